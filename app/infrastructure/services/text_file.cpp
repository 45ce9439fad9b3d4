#include "infrastructure/services/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "chess/text.h"
#include "infrastructure/services/settings_json.h"

namespace corvina {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr qint64 kChunk = qint64{1} << 20;
constexpr int kPollMs = 100;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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

TextFileRead TextFile::read(const QString& path, std::atomic<qint64>* bytesRead,
                            const std::atomic<bool>* cancelled) {
    const QFileInfo info(path);
    if (!info.exists()) return {{}, QStringLiteral("the file no longer exists")};
    if (info.isDir()) return {{}, QStringLiteral("it is a folder, not a file")};
    const auto stop = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    std::string bytes;
    std::string chunk(static_cast<std::size_t>(kChunk), '\0');
    const auto take = [&](qint64 n) -> bool {
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (bytesRead != nullptr) bytesRead->store(static_cast<qint64>(bytes.size()));
        return static_cast<qint64>(bytes.size()) <= kMaxBytes;
    };
#ifdef _WIN32
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
    if (file.size() > kMaxBytes) return {{}, QStringLiteral("the file is too large")};
    bytes.reserve(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)));
    while (!stop()) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0) return {{}, file.errorString()};
        if (n == 0) break;
        if (!take(n)) return {{}, QStringLiteral("the file is too large")};
    }
#else
    // Never blocks: a named pipe without a writer, or a device, would hold the worker in open()
    // or read() for ever, out of reach of Cancel and of the program's end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {{}, systemError(errno)};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {{}, systemError(errno)};
    if (S_ISDIR(st.st_mode)) return {{}, QStringLiteral("it is a folder, not a file")};
    const bool regular = S_ISREG(st.st_mode);
    if (regular && st.st_size > kMaxBytes) return {{}, QStringLiteral("the file is too large")};
    if (regular) bytes.reserve(static_cast<std::size_t>(st.st_size));
    // Read in chunks so that a progress display can follow; a file that grows is still read
    // to its end. Anything but a plain file is waited on in short polls, so Cancel is heard.
    while (!stop()) {
        if (!regular) {
            pollfd wait{fd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, kPollMs);
            if (ready < 0 && errno != EINTR) return {{}, systemError(errno)};
            if (ready <= 0) continue;
        }
        const ssize_t n = ::read(fd, chunk.data(), static_cast<std::size_t>(kChunk));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return {{}, systemError(errno)};
        }
        if (n == 0) break;
        if (!take(n)) return {{}, QStringLiteral("the file is too large")};
        // A device that never ends (/dev/zero) is told from text by its first chunk.
        if (!regular && looksBinary(bytes)) return {{}, QStringLiteral("it is not a text file")};
    }
#endif
    if (stop()) return {{}, QStringLiteral("cancelled")};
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
    // QSaveFile writes beside the target and renames it into place on commit. Unbuffered, so
    // that every failed write reaches it: a buffered one fails only in the flush on commit,
    // which QSaveFile does not check, and a full disk would leave an empty file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    const char* data = utf8.data();
    auto left = static_cast<qint64>(utf8.size());
    while (left > 0) {
        const qint64 n = file.write(data, left);
        if (n <= 0) {
            const QString why =
                file.error() != QFileDevice::NoError ? file.errorString() : systemError(errno);
            file.cancelWriting();
            return why;
        }
        data += n;
        left -= n;
    }
#ifndef _WIN32
    // Some file systems report a full disk only when the data goes out.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const QString why = systemError(errno);
        file.cancelWriting();
        return why;
    }
#endif
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace corvina
