#include "infrastructure/platform/replace_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace corvina {

bool replaceFile(const QString& path, std::string_view bytes) {
    const QFileInfo target(path);
    // Not QSaveFile: it resolves a link and writes where the link points.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!file.open()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) return false;
#ifndef _WIN32
    // On disk before the rename, so a crash leaves the old file or the new one.
    if (::fsync(file.handle()) != 0) return false;
#endif
    const std::filesystem::path from = QDir::toNativeSeparators(file.fileName()).toStdWString();
    file.close();
    std::error_code error;
    // rename replaces the name itself: a link there is replaced, not followed.
    std::filesystem::rename(from, QDir::toNativeSeparators(path).toStdWString(), error);
    if (error) return false;
    file.setAutoRemove(false);
    return true;
}

}  // namespace corvina
