/*
 * Makes or accepts a per-user folder under the temporary location and returns its path.
 * privateTempDir builds the name and privateDirAt does the work, in a Windows pair or a POSIX pair
 * chosen at build time; only the POSIX one inspects owner and mode.
 */
#include "infrastructure/platform/private_temp_dir.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <QtGlobal>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace corvina {

#ifdef _WIN32

std::optional<QString> privateTempDir() {
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = QStringLiteral("user");
    return privateDirAt(QDir::tempPath() + QStringLiteral("/corvina-") + user);
}

std::optional<QString> privateDirAt(const QString& path) {
    if (!QDir().mkpath(path)) return std::nullopt;
    return path;
}

#else

std::optional<QString> privateTempDir() {
    return privateDirAt(QDir::tempPath() + QStringLiteral("/corvina-") +
                        QString::number(geteuid()));
}

std::optional<QString> privateDirAt(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is no failure yet: the checks below decide whether it is accepted.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // lstat: a link is refused, never followed.
    if (::lstat(native.constData(), &st) != 0) return std::nullopt;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return std::nullopt;
    // Ownership is settled first; then a folder open to others is narrowed, or refused if that
    // fails.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0)
        return std::nullopt;
    return path;
}

#endif

}  // namespace corvina
