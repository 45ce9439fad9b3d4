#include "infrastructure/services/pgn_file.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <memory>

#include "domain/pgn/pgn_listing.h"

#include "infrastructure/services/settings_json.h"
#include "infrastructure/services/text_file.h"

namespace corvina {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlank = " \t\r\n\f\v";

// A tag read from the file's bytes, as the whole file decoded would give it: most are UTF-8
// already.
bool decodeTag(std::string_view value, std::string& out) {
    if (isValidUtf8(value) && !value.starts_with(kBom)) return false;
    out = TextFile::decode(std::string(value));
    return true;
}

constexpr int kMaxThreads = 4;

// Bytes read from the file, left unset until then.
struct Chunk {
    explicit Chunk(std::size_t room)
        : bytes(std::make_unique_for_overwrite<char[]>(room)), capacity(room) {}
    std::string_view text() const { return {bytes.get(), size}; }
    std::unique_ptr<char[]> bytes;
    std::size_t capacity;
    std::size_t size = 0;
};
// Smaller pieces cost more in threads started than they save.
constexpr std::size_t kMinPieceBytes = 64 * 1024;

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
    std::uint64_t base = 0;  // where the buffer starts in the file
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
    const std::size_t chunkSize = std::max<std::size_t>(chunkBytes, 1);
    const int threads = std::clamp(QThread::idealThreadCount(), 1, kMaxThreads);
    // Pieces are listed on their own threads, oldest first into the table; a few wait their
    // turn while the file is read on.
    // Their tables are used again, so that their room is not found anew for each piece.
    std::deque<std::future<GameTable>> listing;
    std::vector<GameTable> spare;
    const auto takeOldest = [&] {
        GameTable& table = spare.emplace_back(listing.front().get());
        listing.pop_front();
        out.games.append(table);
    };
    const auto listPiece = [&](std::shared_ptr<const Chunk> chunk, std::size_t from, std::size_t to,
                               std::uint64_t at) {
        GameTable table;
        if (!spare.empty()) {
            table = std::move(spare.back());
            spare.pop_back();
            table.clear();
        }
        // Without a thread to be had, the piece is listed here when its turn comes.
        listing.push_back(std::async(std::launch::async | std::launch::deferred,
                                     [chunk, from, to, at, table = std::move(table)]() mutable {
                                         table.reserve((to - from) / 400, (to - from) / 4);
                                         table.list(chunk->text().substr(from, to - from), at,
                                                    &decodeTag);
                                         return std::move(table);
                                     }));
        while (listing.size() > static_cast<std::size_t>(2 * threads)) takeOldest();
    };
    // Chunks are used again once their pieces are listed: a new one would be found room for
    // and filled with zeros first.
    std::vector<std::shared_ptr<Chunk>> chunks;
    const auto freeChunk = [&](std::size_t bytes) {
        for (auto& c : chunks) {
            if (c.use_count() == 1 && c->capacity >= bytes) return c;
        }
        std::erase_if(chunks, [](const auto& c) { return c.use_count() == 1; });  // too small
        return chunks.emplace_back(std::make_shared<Chunk>(bytes));
    };
    std::string carried;  // the end of the last chunk, not yet listed
    std::size_t want = chunkSize;
    qint64 read = 0;
    for (bool atEnd = false; !atEnd;) {
        if (stop()) return {QStringLiteral("cancelled"), {}};
        const std::shared_ptr<Chunk> buffer = freeChunk(carried.size() + want);
        const std::size_t had = carried.size();
        std::memcpy(buffer->bytes.get(), carried.data(), had);
        const qint64 n = file.read(buffer->bytes.get() + had, static_cast<qint64>(want));
        if (n < 0) return {file.errorString(), {}};
        buffer->size = had + static_cast<std::size_t>(n);
        read += n;
        if (bytesRead != nullptr) bytesRead->store(read);
        atEnd = n == 0 || file.atEnd();
        const std::string_view text = buffer->text();
        // Whole lines only: how a line is read (a tag pair that opens a game, or move text)
        // depends on the whole line.
        const std::string_view lines =
            atEnd ? text : text.substr(0, text.find_last_of("\r\n") + 1);  // npos + 1: none
        // Cut where a game starts that any reading before it would start too, into pieces
        // of about equal size; the last piece goes on in the next chunk, or ends the file.
        const std::size_t pieces = std::clamp<std::size_t>(lines.size() / kMinPieceBytes, 1,
                                                           static_cast<std::size_t>(threads));
        std::size_t from = 0;
        for (std::size_t k = 1; k <= pieces - (atEnd ? 1 : 0); ++k) {
            const std::size_t cut = pgn::gameStartBefore(lines, lines.size() * k / pieces, from);
            if (cut == std::string_view::npos) continue;
            listPiece(buffer, from, cut, base + from);
            from = cut;
        }
        if (atEnd) {
            listPiece(buffer, from, text.size(), base + from);
            break;
        }
        if (from == 0) {
            // No such start: the games are listed here, and the last one again with the next
            // chunk from its start, which the lines before it fix. A chunk of one game grows
            // until the game ends.
            GameTable games;
            games.list(lines, 0, &decodeTag);
            if (games.size() < 2) {
                carried.assign(text);
                want *= 2;
                continue;
            }
            from = static_cast<std::size_t>(games.offset(games.size() - 1));
            GameTable kept;
            kept.appendFirst(games, games.size() - 1, base);
            std::promise<GameTable> done;
            done.set_value(std::move(kept));
            listing.push_back(done.get_future());
        }
        carried.assign(text.substr(from));
        base += from;
        want = chunkSize;
    }
    while (!listing.empty()) {
        if (stop()) return {QStringLiteral("cancelled"), {}};
        takeOldest();
    }
    return out;
}

std::shared_ptr<const GameTexts> PgnFile::texts(const QString& path, const FileStamp& stamp) {
    return std::make_shared<FileTexts>(path, stamp.size);
}

}  // namespace corvina
