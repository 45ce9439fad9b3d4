// The listed games of a collection, kept compact: every game's tags in one block of text, its
// move count and where its text starts, about fifty bytes a game beside the tags themselves.
// A million games' headers fit in a fraction of their file, are searched in a few passes over
// that block, and are saved and read back whole. A game's own text is not kept: GameTexts
// gives it when the game is opened.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/game_query.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {

class GameTable {
  public:
    // The first six are what a plain word of a search looks at.
    enum class Tag { event, white, black, site, eco, opening, date, result, variation };
    static constexpr int kTags = 9;
    static constexpr int kSearched = 6;

    GameTable();
    ~GameTable();
    GameTable(GameTable&&) noexcept;
    GameTable& operator=(GameTable&&) noexcept;

    void reserve(std::size_t games, std::size_t tagBytes);
    // No games, the room kept.
    void clear();
    // Its tags, move count and offset; the text and the index are not kept.
    void add(const PgnGameInfo& game);
    void add(const std::array<std::string_view, kTags>& tags, int moveCount, std::uint64_t offset);
    // Lists the games of `text` into the table, each at its offset in the text plus `base`. A
    // tag value with a byte above ASCII is given to `decode` (when there is one), which puts
    // the text it stands for in `out` and returns true, or returns false when it stands as is.
    // `progress` is told as PgnService::parseMultiple tells it; false when it asked to stop.
    using Decode = bool (*)(std::string_view bytes, std::string& out);
    bool list(std::string_view text, std::uint64_t base = 0, Decode decode = nullptr,
              const PgnService::ListProgress& progress = nullptr);
    // The games of `other` after these, its offsets moved on by `base`.
    void append(const GameTable& other, std::uint64_t base = 0) {
        appendFirst(other, other.size(), base);
    }
    // The same for its first `count` games.
    void appendFirst(const GameTable& other, std::size_t count, std::uint64_t base = 0);

    std::size_t size() const { return moves_.size(); }
    std::string_view tag(std::size_t game, Tag tag) const;
    int moveCount(std::size_t game) const { return static_cast<int>(moves_[game]); }
    std::uint64_t offset(std::size_t game) const { return offsets_[game]; }
    // The game as listed, with `index` its number in the table and no text.
    PgnGameInfo info(std::size_t game) const;
    std::size_t memoryUsed() const;

    // The games that match, sorted by `column` (ties in the order of the table); none when
    // `cancelled` was set meanwhile. Runs on up to `threads` threads.
    std::optional<std::vector<int>> select(const GameQuery& query, GameColumn column,
                                           bool ascending, int threads = 1,
                                           const std::atomic<bool>* cancelled = nullptr) const;

    // The table as bytes, and back; none when the bytes are not a table's.
    std::string serialize() const;
    static std::optional<GameTable> deserialize(std::string_view bytes);
    // The same from bytes read piece by piece into their places: `read` fills `length` bytes
    // from `at` of the `total`, false when it cannot.
    using ReadBytes = std::function<bool(void* to, std::size_t at, std::size_t length)>;
    static std::optional<GameTable> read(std::size_t total, const ReadBytes& read);

  private:
    struct Orders;
    bool matches(std::size_t game, const GameQuery& query, std::size_t skip) const;
    void scan(const GameQuery::Term& term, std::size_t from, std::size_t to, const GameQuery& query,
              std::size_t skip, std::vector<int>& out, const std::atomic<bool>* cancelled) const;
    // Every game in the column's order, computed once per column and kept.
    const std::vector<std::uint32_t>& orderBy(GameColumn column) const;
    bool sameKey(GameColumn column, std::uint32_t a, std::uint32_t b) const;
    bool less(GameColumn column, std::uint32_t a, std::uint32_t b) const;

    std::string text_;                   // each game's tags in Tag order, each followed by a NUL
    std::vector<std::uint32_t> starts_;  // kTags a game and one at the end: where each tag starts
    std::vector<std::uint32_t> moves_;
    std::vector<std::uint64_t> offsets_;
    std::unique_ptr<Orders> orders_;
};

// Where the games' own texts come from: the file, or a text held in memory. Read from any
// thread.
class GameTexts {
  public:
    virtual ~GameTexts() = default;
    // The game's text; empty when it can no longer be read.
    virtual std::string text(const GameTable& table, std::size_t game) const = 0;
};

// A table with its texts: what a loaded collection is. Immutable, shared between threads.
class GameCollection {
  public:
    GameCollection(GameTable table, std::shared_ptr<const GameTexts> texts)
        : table_(std::move(table)), texts_(std::move(texts)) {}
    // Games held whole, each with its own text (small collections, tests).
    static std::shared_ptr<const GameCollection> of(std::vector<PgnGameInfo> games);
    // Games listed from a text held here: each text cut from it at its offset.
    static std::shared_ptr<const GameCollection> cutFrom(GameTable table, std::string text);

    const GameTable& table() const { return table_; }
    std::size_t size() const { return table_.size(); }
    std::string text(std::size_t game) const {
        return texts_ ? texts_->text(table_, game) : std::string();
    }

  private:
    GameTable table_;
    std::shared_ptr<const GameTexts> texts_;
};

// The game's text in `all` from its offset to the next game's (or to `size`), blanks trimmed.
std::string_view cutGameText(std::string_view all, const GameTable& table, std::size_t game);

}  // namespace corvina
