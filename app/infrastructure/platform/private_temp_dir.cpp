#include "infrastructure/platform/private_temp_dir.h"

#include <QDir>
#include <QFile>

#include <QCoreApplication>

#ifdef _WIN32
#include <QtGlobal>
#else
#include <signal.h>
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

namespace {

// Whether a process of that number still runs (or may: one of another user's counts as alive).
bool processRuns(qint64 pid) {
#ifdef _WIN32
    Q_UNUSED(pid);
    return true;  // left alone: Windows empties its temporary folder itself
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

}  // namespace

ProcessTempDir::ProcessTempDir(const QString& base) {
    if (!privateDirAt(base)) return;
    const qint64 own = QCoreApplication::applicationPid();
    QDir folder(base);
    for (const QString& name :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && pid > 0 && pid != own && !processRuns(pid))
            QDir(folder.filePath(name)).removeRecursively();
    }
    path_ = privateDirAt(folder.filePath(QString::number(own)));
}

ProcessTempDir::~ProcessTempDir() {
    if (path_) QDir(*path_).removeRecursively();
}

std::optional<QString> processTempDir() {
    const std::optional<QString> base = privateTempDir();
    if (!base) return std::nullopt;
    // Ends with the program, after the engine that read the book from it.
    static const ProcessTempDir folder(*base);
    return folder.path();
}

}  // namespace corvina
