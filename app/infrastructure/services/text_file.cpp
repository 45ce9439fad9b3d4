#include "infrastructure/services/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "chess/text.h"
#include "infrastructure/services/settings_json.h"

namespace corvina {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr qint64 kChunk = qint64{1} << 20;

// UTF-8 where the bytes form it, Latin-1 for every byte that does not: collections are often
// files of both kinds joined, and one Latin-1 name must not turn every UTF-8 one into mojibake.
std::string mixedToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t length = utf8SequenceAt(bytes, i)) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        // A Latin-1 byte is the code point of the same number.
        chess::appendUtf8(out, static_cast<unsigned char>(bytes[i++]));
    }
    return out;
}

}  // namespace

bool TextFile::looksBinary(std::string_view bytes) {
    // Judged on the start, as file(1) does: enough to tell a picture or an archive from text.
    const std::string_view head = bytes.substr(0, 8192);
    std::size_t control = 0;
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return true;
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f' && b != 0x1A) ++control;
    }
    return control * 20 > head.size();
}

std::string TextFile::decode(std::string bytes) {
    if (std::string_view(bytes).starts_with(kBom)) bytes.erase(0, kBom.size());
    if (isValidUtf8(bytes)) return bytes;
    return mixedToUtf8(bytes);
}

TextFileRead TextFile::read(const QString& path, std::atomic<qint64>* bytesRead) {
    const QFileInfo info(path);
    if (!info.exists()) return {{}, QStringLiteral("the file no longer exists")};
    if (info.isDir()) return {{}, QStringLiteral("it is a folder, not a file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
    const qint64 size = file.size();
    if (size > kMaxBytes) return {{}, QStringLiteral("the file is too large")};
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<qint64>(size, 0)));
    // Read in chunks so that a progress display can follow; a file that grows is still read
    // to its end.
    std::string chunk(static_cast<std::size_t>(kChunk), '\0');
    while (true) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0) return {{}, file.errorString()};
        if (n == 0) break;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (static_cast<qint64>(bytes.size()) > kMaxBytes) {
            return {{}, QStringLiteral("the file is too large")};
        }
        if (bytesRead != nullptr) bytesRead->store(static_cast<qint64>(bytes.size()));
    }
    if (looksBinary(bytes)) return {{}, QStringLiteral("it is not a text file")};
    return {decode(std::move(bytes)), {}};
}

std::optional<QString> TextFile::write(const QString& path, std::string_view utf8) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("it is a folder, not a file");
    // A file marked read-only is kept, also for a user whom the system would let write it.
    if (info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner)) {
        return QStringLiteral("the file is read-only");
    }
    // QSaveFile writes beside the target and renames it into place on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const auto size = static_cast<qint64>(utf8.size());
    if (file.write(utf8.data(), size) != size) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace corvina
