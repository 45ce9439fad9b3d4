#include "infrastructure/services/pgn_file.h"

#include <QFile>
#include <QFileInfo>

#include "infrastructure/services/text_file.h"

namespace corvina {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlank = " \t\r\n\f\v";

bool plainAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A tag read from the file's bytes, as the whole file decoded would give it.
void decodeTag(std::string& value) {
    if (!plainAscii(value)) value = TextFile::decode(std::move(value));
}

class FileTexts final : public GameTexts {
  public:
    FileTexts(QString path, qint64 size) : path_(std::move(path)), size_(size) {}

    std::string text(const GameTable& table, std::size_t game) const override {
        if (game >= table.size()) return {};
        const auto start = static_cast<qint64>(table.offset(game));
        const qint64 end =
            game + 1 < table.size() ? static_cast<qint64>(table.offset(game + 1)) : size_;
        QFile file(path_);
        if (end <= start || !file.open(QIODevice::ReadOnly) || file.size() != size_ ||
            !file.seek(start)) {
            return {};
        }
        std::string bytes(static_cast<std::size_t>(end - start), '\0');
        if (file.read(bytes.data(), end - start) != end - start) return {};
        std::string text = TextFile::decode(std::move(bytes));
        const std::size_t last = text.find_last_not_of(kBlank);
        if (last == std::string::npos) return {};
        text.resize(last + 1);
        text.erase(0, text.find_first_not_of(kBlank));
        return text;
    }

  private:
    QString path_;
    qint64 size_;
};

}  // namespace

PgnFileListing PgnFile::list(const QString& path, std::size_t chunkBytes,
                             std::atomic<qint64>* bytesRead, const std::atomic<bool>* cancelled) {
    PgnFileListing out;
    const QFileInfo info(path);
    if (!info.exists()) return {QStringLiteral("the file no longer exists"), {}};
    if (info.isDir()) return {QStringLiteral("it is a folder, not a file"), {}};
    if (info.size() > TextFile::kMaxBytes) return {QStringLiteral("the file is too large"), {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {file.errorString(), {}};
    const auto stop = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    out.games.reserve(static_cast<std::size_t>(info.size() / 400),
                      static_cast<std::size_t>(info.size() / 4));
    std::string buffer;      // the games not yet listed, from `base` in the file
    std::uint64_t base = 0;  // where the buffer starts in the file
    qint64 read = 0;
    bool atEnd = false;
    {
        // Judged on the start, as a whole read judges it.
        const QByteArray head = file.peek(8192);
        const std::string_view start(head.constData(), static_cast<std::size_t>(head.size()));
        if (TextFile::looksBinary(start)) return {QStringLiteral("it is not a text file"), {}};
        if (start.starts_with(kBom)) {
            file.seek(static_cast<qint64>(kBom.size()));
            base = kBom.size();
        }
    }
    std::size_t want = std::max<std::size_t>(chunkBytes, 1);
    while (!atEnd) {
        if (stop()) return {QStringLiteral("cancelled"), {}};
        const std::size_t had = buffer.size();
        buffer.resize(had + want);
        const qint64 n = file.read(buffer.data() + had, static_cast<qint64>(want));
        if (n < 0) return {file.errorString(), {}};
        buffer.resize(had + static_cast<std::size_t>(n));
        read += n;
        if (bytesRead != nullptr) bytesRead->store(read);
        atEnd = n == 0 || file.atEnd();
        // Whole lines only: how a line is read (a tag pair that opens a game, or move text)
        // depends on the whole line. The last game may go on in the next chunk: it is listed
        // again from its start, which the lines before it fix. A chunk of one game grows until
        // the game ends.
        std::string_view lines(buffer);
        if (!atEnd) lines = lines.substr(0, lines.find_last_of("\r\n") + 1);  // npos + 1: none
        std::vector<PgnGameInfo> games = PgnService::parseMultiple(lines);
        std::size_t keep = games.size();
        if (!atEnd) {
            if (games.size() < 2) {
                want *= 2;
                continue;
            }
            keep = games.size() - 1;
        }
        for (std::size_t i = 0; i < keep; ++i) {
            PgnGameInfo& g = games[i];
            g.offset += static_cast<std::size_t>(base);
            for (std::string* tag : {&g.event, &g.white, &g.black, &g.site, &g.eco, &g.opening,
                                     &g.date, &g.result, &g.variation}) {
                decodeTag(*tag);
            }
            out.games.add(g);
        }
        if (!atEnd) {
            const std::size_t next = games[keep].offset;
            buffer.erase(0, next);
            base += next;
            want = std::max<std::size_t>(chunkBytes, 1);
        }
    }
    return out;
}

std::shared_ptr<const GameTexts> PgnFile::texts(const QString& path, const FileStamp& stamp) {
    return std::make_shared<FileTexts>(path, stamp.size);
}

}  // namespace corvina
