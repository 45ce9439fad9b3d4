/*
 * Keeps the tags of many games in one NUL-separated text, with an array of starts to find each tag
 * and parallel arrays for move counts and offsets. Games enter through add, list, appendFirst or
 * read. select first filters, scanning the text for a plain word on several threads if the table
 * is large, then walks a sort order that orderBy computes once per column and keeps behind a
 * mutex. serialize and read turn the arrays into bytes and back. GameCollection pairs a table with
 * a source of game texts, either held one by one or cut from the whole text by offset.
 */
#include "domain/pgn/game_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>

#include "domain/pgn/pgn_listing.h"
#include "domain/pgn/pgn_tree_reader.h"

namespace corvina {
namespace {

constexpr std::size_t K = GameTable::kTags;
// Opens the serialized form, and read refuses bytes that begin otherwise. A new layout needs a new
// value here, or bytes of the former layout could be taken for it.
constexpr std::string_view kMagic = "corvina-games-1";
constexpr std::string_view kBlank = " \t\r\n\f\v";

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Finds a lower-case needle in a text of any case (ASCII letters). The first letter is looked
// for in both cases with memchr, which is many times quicker than a loop over every byte.
class FoldFinder {
  public:
    // The needle needs at least one character. holds tests for that, and GameQuery::parse drops
    // empty plain words before scan could get one.
    explicit FoldFinder(std::string_view needle) : needle_(needle) {
        const char first = needle.front();
        lowerFirst_ = first;
        // A digit or other sign has no second case; both letters are then equal and one search
        // serves for both.
        upperFirst_ = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    }
    // The first match at or after `from`, or nullptr.
    const char* next(const char* from, const char* end) {
        const std::size_t m = needle_.size();
        while (from + m <= end) {
            // Each letter's last hit is remembered and looked for again only once `from` has
            // passed it, so a rare letter does not cost a new memchr at every step. This holds
            // only if one finder is used on one text, with the same `end` and `from` moving
            // forward.
            if (nextLower_ < from) nextLower_ = find(lowerFirst_, from, end);
            if (upperFirst_ == lowerFirst_) {
                nextUpper_ = nextLower_;
            } else if (nextUpper_ < from) {
                nextUpper_ = find(upperFirst_, from, end);
            }
            const char* p = std::min(nextLower_, nextUpper_);
            // The nearer candidate is tried first. If the needle does not fit there, it fits at no
            // later place either.
            if (p == end || p + m > end) return nullptr;
            std::size_t k = 1;
            while (k < m && lower(p[k]) == needle_[k]) ++k;
            if (k == m) return p;
            from = p + 1;
        }
        return nullptr;
    }

  private:
    // A miss gives `end` instead of null, so that std::min above can still pick the nearer hit.
    static const char* find(char c, const char* from, const char* end) {
        const void* p = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return p != nullptr ? static_cast<const char*>(p) : end;
    }
    std::string_view needle_;
    char lowerFirst_;
    char upperFirst_;
    // The remembered hits, or `end` once a letter does not occur again; null until the first
    // search.
    const char* nextLower_ = nullptr;
    const char* nextUpper_ = nullptr;
};

bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool holds(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    FoldFinder finder(needle);
    return finder.next(hay.data(), hay.data() + hay.size()) != nullptr;
}

// Only `hay` is folded; the prefix has to be in lower case already.
bool startsFolded(std::string_view hay, std::string_view prefix) {
    if (hay.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(hay[i]) != prefix[i]) return false;
    }
    return true;
}

// Copies the elements as they lie in memory, so the bytes have this machine's byte order and T
// must be a plain number type.
template <class T>
void appendRaw(std::string& out, const std::vector<T>& v) {
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

template <class T>
bool readRaw(std::string_view& in, std::vector<T>& v, std::size_t count) {
    if (in.size() / sizeof(T) < count) return false;
    v.resize(count);
    std::memcpy(v.data(), in.data(), count * sizeof(T));
    in.remove_prefix(count * sizeof(T));
    return true;
}

// Copied with memcpy because the count may be unaligned: behind the 15 characters of kMagic, the
// first one starts at byte 15. `in` moves on to the next count.
bool readCount(std::string_view& in, std::uint64_t& n) {
    if (in.size() < sizeof n) return false;
    std::memcpy(&n, in.data(), sizeof n);
    in.remove_prefix(sizeof n);
    return true;
}

// The number and moves columns have no tag. select deals with number before it asks for an order,
// and less deals with moves before it calls this.
std::optional<GameTable::Tag> tagOf(GameColumn column) {
    switch (column) {
        case GameColumn::white:
            return GameTable::Tag::white;
        case GameColumn::black:
            return GameTable::Tag::black;
        case GameColumn::event:
            return GameTable::Tag::event;
        case GameColumn::site:
            return GameTable::Tag::site;
        case GameColumn::date:
            return GameTable::Tag::date;
        case GameColumn::result:
            return GameTable::Tag::result;
        case GameColumn::eco:
            return GameTable::Tag::eco;
        case GameColumn::opening:
            return GameTable::Tag::opening;
        default:
            return std::nullopt;
    }
}

// Relies on `moves` being the last GameColumn; a column added behind it would have no slot in
// Orders.
constexpr std::size_t kColumns = static_cast<std::size_t>(GameColumn::moves) + 1;

}  // namespace

// The sort orders kept per column, empty until first asked for. They sit behind a pointer because
// a mutex cannot be moved, while the table can.
struct GameTable::Orders {
    std::mutex mutex;
    std::array<std::vector<std::uint32_t>, kColumns> byColumn;
};

// starts_ begins with a single 0 and holds games * K + 1 entries from then on: the last one is the
// end of the text and also the start of the next game.
GameTable::GameTable() : starts_{0}, orders_(std::make_unique<Orders>()) {}
GameTable::~GameTable() = default;
// The source loses its Orders, so a moved-from table may only be destroyed or assigned to.
GameTable::GameTable(GameTable&&) noexcept = default;
GameTable& GameTable::operator=(GameTable&&) noexcept = default;

void GameTable::reserve(std::size_t games, std::size_t tagBytes) {
    text_.reserve(tagBytes);
    starts_.reserve(games * K + 1);
    moves_.reserve(games);
    offsets_.reserve(games);
}

void GameTable::clear() {
    text_.clear();
    starts_.assign(1, 0);
    moves_.clear();
    offsets_.clear();
    // orderBy recognises an outdated order only by its size. Without this, a table refilled with
    // the same number of games would keep the order of the old ones.
    for (auto& order : orders_->byColumn) order.clear();
}

void GameTable::add(const PgnGameInfo& game) {
    // These must stand in the order of Tag, because tag() finds a value by its position.
    add({game.event, game.white, game.black, game.site, game.eco, game.opening, game.date,
         game.result, game.variation},
        game.moveCount, game.offset);
}

// Tags "Cup" and "Ann" put into an empty table as the first two give the text "Cup\0Ann\0" and the
// starts 0, 4 and 8.
void GameTable::add(const std::array<std::string_view, K>& tags, int moveCount,
                    std::uint64_t offset) {
    for (std::size_t t = 0; t < K; ++t) {
        // The first tag's start is already there, as the end of the game before.
        if (t > 0) starts_.push_back(static_cast<std::uint32_t>(text_.size()));
        // A NUL in a tag would end it early; a search never types one.
        text_.append(tags[t]);
        text_.push_back('\0');
    }
    // Starts are stored in 32 bits, so the text has to stay below 4 GiB.
    assert(text_.size() < (std::size_t{1} << 32));
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    // A negative count is stored as 0; the conversion to unsigned would make it a huge one.
    moves_.push_back(static_cast<std::uint32_t>(std::max(moveCount, 0)));
    offsets_.push_back(offset);
}

// Adds each game that listPgn reports. `base` is where `text` begins within the larger whole, so
// that a text listed in pieces still gets offsets counted from one origin.
bool GameTable::list(std::string_view text, std::uint64_t base, Decode decode,
                     const PgnService::ListProgress& progress) {
    using pgn::ListedTags;
    std::array<std::string, K> made;  // values unescaped or decoded, kept for the next games
    PgnService::ProgressTeller told(text, progress);
    pgn::listPgn(text, [&](const ListedTags& tags, std::size_t moves, std::string_view game) {
        // An empty game is not added, but the progress is still told.
        if (game.empty()) return told.after(game);
        // Both questions are asked once per game, so that games without escapes or wide characters
        // skip the work on each tag.
        const bool escapes = tags.mayEscape(game);
        const bool wide = decode != nullptr && tags.mayBeWide(game);
        std::array<std::string_view, K> values;
        for (std::size_t t = 0; t < K; ++t) {
            const auto index = static_cast<ListedTags::Index>(t);
            std::string_view v = tags.values[t].value_or(ListedTags::unset(index));
            if (escapes && ListedTags::unescaped(index) && v.find('\\') != std::string_view::npos) {
                made[t] = pgn::unescapeTagValue(v);
                v = made[t];
            }
            if (wide && !plainAscii(v)) {
                // A separate string, because `v` may already look into made[t] after unescaping.
                // If decoding fails, the value stays as it was.
                std::string decoded;
                if (decode(v, decoded)) {
                    made[t] = std::move(decoded);
                    v = made[t];
                }
            }
            values[t] = v;
        }
        // `values` may point into `made`, which the next game overwrites; add copies the
        // characters before that. A game 500 bytes into a text with base 1000 gets the offset
        // 1500.
        add(values, static_cast<int>(moves),
            base + static_cast<std::uint64_t>(game.data() - text.data()));
        return told.after(game);
    });
    return told.finish();
}

// Copies the first `count` games of `other`, which must have at least that many. `base` is added
// to their offsets, so tables listed from separate pieces can be joined into one.
void GameTable::appendFirst(const GameTable& other, std::size_t count, std::uint64_t base) {
    // The start of game `count` is also the end of the games before it, so this is the size of
    // their tags.
    const std::size_t bytes = other.starts_[count * K];
    const auto shift = static_cast<std::uint32_t>(text_.size());
    assert(text_.size() + bytes < (std::size_t{1} << 32));
    text_.append(other.text_, 0, bytes);
    starts_.pop_back();  // this table's end is the other's first start
    const std::size_t at = starts_.size();
    starts_.resize(at + count * K + 1);
    // If this text ended at 100, the other table's starts 0, 4 and 8 become 100, 104 and 108. The
    // entry removed above returns as the first of them.
    for (std::size_t i = 0; i <= count * K; ++i) starts_[at + i] = other.starts_[i] + shift;
    moves_.insert(moves_.end(), other.moves_.begin(),
                  other.moves_.begin() + static_cast<std::ptrdiff_t>(count));
    const std::size_t games = offsets_.size();
    offsets_.resize(games + count);
    for (std::size_t i = 0; i < count; ++i) offsets_[games + i] = other.offsets_[i] + base;
    for (auto& order : orders_->byColumn) order.clear();
}

std::string_view GameTable::tag(std::size_t game, Tag tag) const {
    const std::size_t at = game * K + static_cast<std::size_t>(tag);
    // The last character before the next start is the closing NUL, which is left out.
    return std::string_view(text_).substr(starts_[at], starts_[at + 1] - starts_[at] - 1);
}

PgnGameInfo GameTable::info(std::size_t game) const {
    PgnGameInfo g;
    g.index = static_cast<int>(game);
    g.event = tag(game, Tag::event);
    g.white = tag(game, Tag::white);
    g.black = tag(game, Tag::black);
    g.site = tag(game, Tag::site);
    g.eco = tag(game, Tag::eco);
    g.opening = tag(game, Tag::opening);
    g.date = tag(game, Tag::date);
    g.result = tag(game, Tag::result);
    g.variation = tag(game, Tag::variation);
    g.moveCount = moveCount(game);
    g.offset = static_cast<std::size_t>(offset(game));
    return g;
}

std::size_t GameTable::memoryUsed() const {
    std::size_t bytes =
        text_.capacity() + starts_.capacity() * 4 + moves_.capacity() * 4 + offsets_.capacity() * 8;
    for (const auto& order : orders_->byColumn) bytes += order.capacity() * 4;
    return bytes;
}

// Follows the same rules as GameQuery::matches, so a change to one belongs in the other too.
// `skip` is the index of a term the caller has already checked; query.terms.size() skips none.
bool GameTable::matches(std::size_t game, const GameQuery& query, std::size_t skip) const {
    using Field = GameQuery::Field;
    for (std::size_t i = 0; i < query.terms.size(); ++i) {
        if (i == skip) continue;
        const GameQuery::Term& t = query.terms[i];
        bool ok = false;
        switch (t.field) {
            case Field::any: {
                // The first kSearched tags lie side by side and are searched in one go. The NULs
                // between them keep a word from matching across two tags.
                const std::size_t at = game * K;
                ok = holds(std::string_view(text_).substr(starts_[at],
                                                          starts_[at + kSearched] - starts_[at]),
                           t.text);
                break;
            }
            case Field::player:
                ok = holds(tag(game, Tag::white), t.text) || holds(tag(game, Tag::black), t.text);
                break;
            case Field::white:
                ok = holds(tag(game, Tag::white), t.text);
                break;
            case Field::black:
                ok = holds(tag(game, Tag::black), t.text);
                break;
            case Field::event:
                ok = holds(tag(game, Tag::event), t.text);
                break;
            case Field::site:
                ok = holds(tag(game, Tag::site), t.text);
                break;
            case Field::opening:
                ok = holds(tag(game, Tag::opening), t.text);
                break;
            case Field::eco:
                ok = startsFolded(tag(game, Tag::eco), t.text);
                break;
            case Field::result:
                ok = tag(game, Tag::result) == t.text;
                break;
            case Field::year: {
                const int year = gameYear(tag(game, Tag::date));
                ok = year != 0 && year >= t.yearFrom && year <= t.yearTo;
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// Appends the matching games of from..to-1 to `out` in rising order. The term must be a plain
// word, the one at index `skip` in the query.
void GameTable::scan(const GameQuery::Term& term, std::size_t from, std::size_t to,
                     const GameQuery& query, std::size_t skip, std::vector<int>& out,
                     const std::atomic<bool>* cancelled) const {
    // One pass over the games' tags: each match names its game by where it falls, and the
    // search goes on from the next game.
    FoldFinder finder(term.text);
    const char* const base = text_.data();
    // Also valid when `to` is the number of games, thanks to the extra entry at the end of
    // starts_.
    const char* const end = base + starts_[to * K];
    const char* at = base + starts_[from * K];
    std::size_t game = from;
    std::size_t checked = 0;
    while (at < end) {
        const char* p = finder.next(at, end);
        if (p == nullptr) break;
        // The game containing the match is found by moving forward only. The match lies before
        // `end`, so this stops within the range.
        const auto offset = static_cast<std::uint32_t>(p - base);
        while (starts_[(game + 1) * K] <= offset) ++game;
        // The searched tags come first in each game. A first hit behind them therefore means that
        // they hold none, and the rest of the game can be passed over.
        if (offset < starts_[game * K + kSearched] && matches(game, query, skip)) {
            out.push_back(static_cast<int>(game));
        }
        at = base + starts_[(game + 1) * K];
        // The flag is read once per 65536 games with a hit. Returning early leaves `out`
        // incomplete, which select discards.
        if ((++checked & 0xffff) == 0 && cancelled != nullptr && cancelled->load()) return;
    }
}

// Gives the row numbers of the matching games, or no value when cancelled. Filtering yields rows
// in table order; any column other than number then has its full order walked, keeping the rows
// that matched.
std::optional<std::vector<int>> GameTable::select(const GameQuery& query, GameColumn column,
                                                  bool ascending, int threads,
                                                  const std::atomic<bool>* cancelled) const {
    const std::size_t n = size();
    const auto stopped = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    std::vector<int> rows;
    const bool all = query.empty();
    if (!all) {
        // A plain word is found by scanning the tags; the other words are checked on its games.
        std::size_t skip = query.terms.size();
        // Only the first plain word drives the scan. If there is none, `skip` stays past the last
        // term and every game is checked on all terms.
        for (std::size_t i = 0; i < query.terms.size(); ++i) {
            if (query.terms[i].field == GameQuery::Field::any) {
                skip = i;
                break;
            }
        }
        // Below 20000 games one part does it all; above that, `threads` is held between 1 and 16.
        const std::size_t parts =
            n < 20000 ? 1 : static_cast<std::size_t>(std::clamp(threads, 1, 16));
        std::vector<std::vector<int>> found(parts);
        const auto work = [&](std::size_t part) {
            // The parts meet without gaps or overlap: 50000 games in 3 parts give 0 to 16666,
            // 16666 to 33333 and 33333 to 50000, each end excluded. Each part writes only to its
            // own vector, so no lock is needed.
            const std::size_t from = n * part / parts, to = n * (part + 1) / parts;
            if (skip < query.terms.size()) {
                scan(query.terms[skip], from, to, query, skip, found[part], cancelled);
                return;
            }
            for (std::size_t g = from; g < to; ++g) {
                if (matches(g, query, skip)) found[part].push_back(static_cast<int>(g));
                if ((g & 0xffff) == 0 && stopped()) return;
            }
        };
        std::vector<std::thread> workers;
        for (std::size_t p = 1; p < parts; ++p) workers.emplace_back(work, p);
        // The calling thread does part 0 itself. The others must be joined before `found` is read.
        work(0);
        for (std::thread& t : workers) t.join();
        std::size_t total = 0;
        for (const auto& f : found) total += f.size();
        rows.reserve(total);
        // The parts are joined in order, so the rows come out rising without a sort.
        for (const auto& f : found) rows.insert(rows.end(), f.begin(), f.end());
    }
    // After a cancel the rows may be incomplete, so they are not handed out as a result.
    if (stopped()) return std::nullopt;
    if (column == GameColumn::number) {
        // An empty query has skipped the filter and left `rows` empty, so all games are filled in
        // here. The other columns use `all` instead.
        if (all) {
            rows.resize(n);
            std::iota(rows.begin(), rows.end(), 0);
        }
        if (!ascending) std::reverse(rows.begin(), rows.end());
        return rows;
    }
    const std::vector<std::uint32_t>& order = orderBy(column);
    if (stopped()) return std::nullopt;
    std::vector<int> sorted;
    std::vector<bool> keep;
    if (!all) {
        // One flag per game lets the column's order be walked once, with no need to sort the
        // matching rows for each search.
        keep.assign(n, false);
        for (const int r : rows) keep[static_cast<std::size_t>(r)] = true;
    }
    sorted.reserve(all ? n : rows.size());
    const auto emit = [&](std::size_t i) {
        const std::uint32_t g = order[i];
        if (all || keep[g]) sorted.push_back(static_cast<int>(g));
    };
    if (ascending) {
        for (std::size_t i = 0; i < n; ++i) emit(i);
    } else {
        // Groups of equal keys from the last, each in the table's order.
        std::size_t groupEnd = n;
        while (groupEnd > 0) {
            std::size_t groupStart = groupEnd - 1;
            while (groupStart > 0 && sameKey(column, order[groupStart - 1], order[groupEnd - 1])) {
                --groupStart;
            }
            for (std::size_t i = groupStart; i < groupEnd; ++i) emit(i);
            groupEnd = groupStart;
        }
    }
    return sorted;
}

bool GameTable::less(GameColumn column, std::uint32_t a, std::uint32_t b) const {
    if (column == GameColumn::moves) return moves_[a] < moves_[b];
    const Tag t = *tagOf(column);
    return tag(a, t) < tag(b, t);
}

// Equal means that neither sorts before the other, which keeps the groups in select in line with
// the sort itself.
bool GameTable::sameKey(GameColumn column, std::uint32_t a, std::uint32_t b) const {
    return !less(column, a, b) && !less(column, b, a);
}

// The lock lets several searches share the cache: the first one sorts, the others wait and reuse
// the result. The reference outlives the lock, so the table must not be changed while a caller
// still reads it.
const std::vector<std::uint32_t>& GameTable::orderBy(GameColumn column) const {
    const std::lock_guard lock(orders_->mutex);
    std::vector<std::uint32_t>& order = orders_->byColumn[static_cast<std::size_t>(column)];
    // add does not touch the orders; the differing size shows here that games have come in since.
    if (order.size() != size()) {
        order.resize(size());
        std::iota(order.begin(), order.end(), 0u);
        // Stable, so that games with equal keys keep the table's order.
        std::stable_sort(
            order.begin(), order.end(),
            [this, column](std::uint32_t a, std::uint32_t b) { return less(column, a, b); });
    }
    return order;
}

// The counts first, then the arrays, then the tags' text: a reader learns every part's size
// from the start and reads each straight into its place.
std::string GameTable::serialize() const {
    std::string out(kMagic);
    const std::uint64_t counts[2] = {size(), text_.size()};
    out.append(reinterpret_cast<const char*>(counts), sizeof counts);
    out.reserve(out.size() + starts_.size() * 4 + moves_.size() * 4 + offsets_.size() * 8 +
                text_.size());
    appendRaw(out, starts_);
    appendRaw(out, moves_);
    appendRaw(out, offsets_);
    out.append(text_);
    return out;
}

// Runs read over bytes in memory, so both ways in make the same checks.
std::optional<GameTable> GameTable::deserialize(std::string_view bytes) {
    return read(bytes.size(), [bytes](void* to, std::size_t at, std::size_t length) {
        // Comparing with what is left after `at` avoids the sum at + length, which could overflow.
        if (at > bytes.size() || length > bytes.size() - at) return false;
        std::memcpy(to, bytes.data() + at, length);
        return true;
    });
}

// Fetches each part through `readBytes`, so the source need not be in memory as a whole. A failed
// read or a check that does not hold gives no value.
std::optional<GameTable> GameTable::read(std::size_t total, const ReadBytes& readBytes) {
    // The 16 bytes are the two 64-bit counts that serialize writes behind kMagic.
    constexpr std::size_t kHead = kMagic.size() + 16;
    if (total < kHead) return std::nullopt;
    char head[kHead];
    if (!readBytes(head, 0, kHead) || std::string_view(head, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    std::string_view counts(head + kMagic.size(), 16);
    std::uint64_t games = 0, textBytes = 0;
    readCount(counts, games);
    readCount(counts, textBytes);
    // The count is limited before it is multiplied into sizes below.
    if (games > (std::uint64_t{1} << 28)) return std::nullopt;
    const auto n = static_cast<std::size_t>(games);
    const std::size_t sizes[4] = {(n * K + 1) * 4, n * 4, n * 8,
                                  static_cast<std::size_t>(textBytes)};
    // The parts must fill `total` exactly, so bytes cut short no longer agree with their counts
    // and are refused before the arrays are allocated.
    if (kHead + sizes[0] + sizes[1] + sizes[2] + sizes[3] != total) return std::nullopt;
    GameTable table;
    table.starts_.resize(n * K + 1);
    table.moves_.resize(n);
    table.offsets_.resize(n);
    table.text_.resize(sizes[3]);
    void* const places[4] = {table.starts_.data(), table.moves_.data(), table.offsets_.data(),
                             table.text_.data()};
    std::size_t at = kHead;
    // The parts are read in the order in which serialize writes them: starts, moves, offsets,
    // text.
    for (int part = 0; part < 4; ++part) {
        if (!readBytes(places[part], at, sizes[part])) return std::nullopt;
        at += sizes[part];
    }
    // Checked, so that a damaged table cannot point outside its text.
    if (table.starts_.front() != 0 || table.starts_.back() != sizes[3]) return std::nullopt;
    const char* const text = table.text_.data();
    for (std::size_t i = 1; i < table.starts_.size(); ++i) {
        if (table.starts_[i] <= table.starts_[i - 1] || text[table.starts_[i] - 1] != '\0') {
            return std::nullopt;
        }
    }
    // Offsets must rise from game to game, because cutGameText takes the next game's offset as the
    // end of this one.
    for (std::size_t i = 1; i < n; ++i) {
        if (table.offsets_[i] <= table.offsets_[i - 1]) return std::nullopt;
    }
    return table;
}

// A game runs from its offset to the next game's, the last one to the end of `all`. Blanks at both
// ends are cut off, and a game of blanks alone gives an empty view. The result points into `all`,
// which has to outlive it.
std::string_view cutGameText(std::string_view all, const GameTable& table, std::size_t game) {
    const auto start = static_cast<std::size_t>(table.offset(game));
    const std::size_t end =
        game + 1 < table.size() ? static_cast<std::size_t>(table.offset(game + 1)) : all.size();
    // If `all` is shorter than the table expects, the game comes back empty.
    if (start >= end || end > all.size()) return {};
    std::string_view text = all.substr(start, end - start);
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last + 1 - first);
}

namespace {

// Holds one text per game, found by the game's index alone; an index past the end gives an empty
// text.
class HeldTexts final : public GameTexts {
  public:
    explicit HeldTexts(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    std::string text(const GameTable&, std::size_t game) const override {
        return game < texts_.size() ? texts_[game] : std::string();
    }

  private:
    std::vector<std::string> texts_;
};

// Keeps the whole text once and copies a game out of it on request. The table passed in must have
// offsets that count from the start of this text.
class CutTexts final : public GameTexts {
  public:
    explicit CutTexts(std::string text) : text_(std::move(text)) {}
    std::string text(const GameTable& table, std::size_t game) const override {
        return std::string(cutGameText(text_, table, game));
    }

  private:
    std::string text_;
};

}  // namespace

std::shared_ptr<const GameCollection> GameCollection::of(std::vector<PgnGameInfo> games) {
    GameTable table;
    table.reserve(games.size(), games.size() * 64);
    std::vector<std::string> texts;
    texts.reserve(games.size());
    for (PgnGameInfo& g : games) {
        // The table copies the tags before the game's text is moved away. Both are filled in one
        // loop, so the same index leads to a game's tags and its text.
        table.add(g);
        texts.push_back(std::move(g.pgn));
    }
    return std::make_shared<const GameCollection>(std::move(table),
                                                  std::make_shared<HeldTexts>(std::move(texts)));
}

// The table's offsets have to count from the start of `text`, as list makes them with a base of 0.
std::shared_ptr<const GameCollection> GameCollection::cutFrom(GameTable table, std::string text) {
    return std::make_shared<const GameCollection>(std::move(table),
                                                  std::make_shared<CutTexts>(std::move(text)));
}

}  // namespace corvina
