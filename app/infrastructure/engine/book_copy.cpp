#include "infrastructure/engine/book_copy.h"

#include <string_view>

#include <QDir>

#include "infrastructure/platform/private_temp_dir.h"
#include "infrastructure/platform/replace_file.h"

namespace corvina {

BookCopy writeBookCopy(std::span<const char> bytes, std::optional<QString> folder) {
    if (bytes.empty()) return {.path = std::nullopt, .outcome = BookOutcome::nothingToLoad};
    if (!folder) return {.path = std::nullopt, .outcome = BookOutcome::noFolder};
    const QString path = QDir(*folder).absoluteFilePath(QString::fromLatin1(kBookFileName));
    // Replaced whole or not at all; a link under the name is replaced, not written through.
    if (!replaceFile(path, std::string_view(bytes.data(), bytes.size())))
        return {.path = std::nullopt, .outcome = BookOutcome::notWritten};
    const QByteArray nativePath = QDir::toNativeSeparators(path).toUtf8();
    std::string text(nativePath.constData(), static_cast<std::size_t>(nativePath.size()));
    // The path becomes part of a command line; a line break in it would smuggle in others.
    if (text.find_first_of("\r\n") != std::string::npos)
        return {.path = std::nullopt, .outcome = BookOutcome::noFolder};
    return {.path = std::move(text), .outcome = BookOutcome::loaded};
}

BookCopy writeBookCopy(std::span<const char> bytes) {
    return writeBookCopy(bytes, processTempDir());
}

}  // namespace corvina
