/*
 * Replays the opening moves of a collection's games, either to count what was played from the
 * positions met or to find the games that reach one position. Both jobs share the games out
 * between threads with forEachGame and step through a game with walkOpening, which hands positions
 * to a callback. Nodes are keyed by the position's key, so transpositions meet in one node. While
 * threads run they write to separate trees or lists, which are joined in part order once the
 * threads have ended. A finished tree can be queried, or written to bytes and read back.
 */
#include "domain/pgn/opening_tree.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "chess/notation.h"
#include "domain/pgn/game_query.h"
#include "domain/pgn/pgn_main_line.h"
#include "domain/pgn/pgn_reader.h"

namespace corvina {
namespace {

// The first tokens of a game's line and its "FEN" tag; the rest of the text is passed over.
class Opening final : public pgn::MainLineReader<pgn::MoveTokens> {
  public:
    // Stays empty without the tag, and the game then starts from the usual first position; a
    // repeated tag replaces the value before it.
    std::optional<std::string> fen;
    std::vector<std::string> moves;
    void header(std::string_view name, std::string_view value) override {
        if (name == "FEN") fen.emplace(value);
    }
    bool endGame(std::string_view) override {
        if (moves.empty()) moves = std::move(line.moves);
        return false;  // one game only
    }
};

// Plays the first half-moves of a game's line, telling each position and the move played from
// it; the last position reached is told with no move. Stops where a move cannot be played.
template <class F>
void walkOpening(std::string_view text, std::size_t plies, F onPosition) {
    Opening opening;
    pgn::readPgn(text, opening);
    std::optional<chess::Position> start =
        opening.fen ? chess::Position::fromFen(*opening.fen) : chess::Position::startpos();
    // A FEN that cannot be read gives no position at all, so the game adds nothing.
    if (!start) return;
    chess::Position pos = *start;
    chess::MoveList toTarget;
    plies = std::min(opening.moves.size(), plies);
    for (std::size_t i = 0; i < plies; ++i) {
        const chess::SanReading read = chess::readSan(pos, opening.moves[i], toTarget);
        // The token must fit exactly one move: with none or several, the positions after it would
        // be guesses.
        if (read.matches != 1) return;
        if (!onPosition(pos, &read.move)) return;
        chess::Undo undo;
        pos.makeMove(read.move, undo);
    }
    // With 30 plies allowed, a longer game tells 30 positions with a move and then the 31st,
    // reached by the last of them, with null.
    onPosition(pos, nullptr);
}

// Runs work(game) for every game on `threads` threads, the calling one telling progress.
template <class Work>
bool forEachGame(std::size_t total, int threads, const OpeningTree::Progress& progress, Work work) {
    // Callers that keep one result per part clamp to the same 1 to 16, so that `part` stays within
    // their vectors.
    const auto parts = static_cast<std::size_t>(std::clamp(threads, 1, 16));
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    const auto run = [&](std::size_t part) {
        // The shares are contiguous and leave no gap: 10 games in 3 parts give 0-3, 3-6 and 6-10,
        // the end excluded. With fewer games than parts, some shares are empty.
        const std::size_t from = total * part / parts;
        const std::size_t to = total * (part + 1) / parts;
        for (std::size_t i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
            work(part, i);
            // Counted in whole blocks to keep the threads off the shared counter. Two threads with
            // 2500 games each add 2048 each, so `done` ends at 4096 and the full 5000 is told
            // after the join.
            if ((i - from) % 1024 == 1023) {
                done.fetch_add(1024, std::memory_order_relaxed);
                // Part 0 runs on the calling thread, so the callback is not called from the
                // workers.
                if (part == 0 && progress && !progress(std::min(done.load(), total), total)) {
                    stop.store(true);
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t p = 1; p < parts; ++p) workers.emplace_back(run, p);
    run(0);
    // Joining also makes the workers' results visible to the caller, which is why relaxed counting
    // is enough above.
    for (std::thread& t : workers) t.join();
    if (stop.load()) return false;
    if (progress) progress(total, total);
    return true;
}

}  // namespace

void OpeningTree::add(const GameCollection& games, std::size_t game) {
    const GameTable& table = games.table();
    const int year = gameYear(table.tag(game, GameTable::Tag::date));
    const std::string_view result = table.tag(game, GameTable::Tag::result);
    // Another result, such as "*", sets none of the three: the game is counted, and wins and draws
    // may add up to less than games.
    const bool white = result == "1-0", black = result == "0-1", draw = result == "1/2-1/2";
    walkOpening(games.text(game), kPlies, [&](const chess::Position& pos, const chess::Move* m) {
        // Leaving before the lookup below keeps a position with no move played from it out of the
        // tree.
        if (m == nullptr) return false;
        const chess::Move move = *m;
        std::vector<Stats>& moves = nodes_[pos.key()];
        auto it = std::find_if(moves.begin(), moves.end(),
                               [&](const Stats& s) { return s.move == move.raw(); });
        if (it == moves.end()) {
            moves.push_back(Stats{});
            // push_back may have moved the elements, so the iterator is taken anew.
            it = moves.end() - 1;
            it->move = move.raw();
        }
        ++it->games;
        it->white += white;
        it->black += black;
        it->draws += draw;
        // Dated games have their own count, so that undated ones do not pull the average down.
        if (year != 0) {
            ++it->years;
            it->yearSum += static_cast<std::uint64_t>(year);
        }
        return true;
    });
}

void OpeningTree::merge(OpeningTree&& other) {
    for (auto& [key, moves] : other.nodes_) {
        std::vector<Stats>& mine = nodes_[key];
        // Empty means the lookup has just made the node, so the other tree's list is taken whole.
        if (mine.empty()) {
            mine = std::move(moves);
            continue;
        }
        for (const Stats& s : moves) {
            auto it = std::find_if(mine.begin(), mine.end(),
                                   [&](const Stats& m) { return m.move == s.move; });
            if (it == mine.end()) {
                // New moves go to the end, so merging the parts in order keeps moves as first met
                // in the table, whatever the number of threads.
                mine.push_back(s);
                continue;
            }
            it->games += s.games;
            it->white += s.white;
            it->draws += s.draws;
            it->black += s.black;
            it->years += s.years;
            it->yearSum += s.yearSum;
        }
    }
}

std::optional<OpeningTree> OpeningTree::build(const GameCollection& games, int threads,
                                              const Progress& progress) {
    threads = std::clamp(threads, 1, 16);
    // One tree per part, so adding games needs no lock.
    std::vector<OpeningTree> parts(static_cast<std::size_t>(threads));
    if (!forEachGame(games.size(), threads, progress,
                     [&](std::size_t part, std::size_t game) { parts[part].add(games, game); })) {
        return std::nullopt;
    }
    OpeningTree tree = std::move(parts[0]);
    for (std::size_t p = 1; p < parts.size(); ++p) tree.merge(std::move(parts[p]));
    return tree;
}

std::optional<OpeningTree> OpeningTree::build(const std::vector<PgnGameInfo>& games, int threads,
                                              const Progress& progress) {
    // The games are copied into a temporary collection, which lives until the call returns.
    return build(*GameCollection::of(games), threads, progress);
}

std::optional<std::vector<int>> OpeningTree::gamesReaching(const GameCollection& games,
                                                           const chess::Position& position,
                                                           int threads, const Progress& progress) {
    threads = std::clamp(threads, 1, 16);
    const std::uint64_t key = position.key();
    std::vector<std::vector<int>> found(static_cast<std::size_t>(threads));
    const bool whole =
        forEachGame(games.size(), threads, progress, [&](std::size_t part, std::size_t game) {
            bool reached = false;
            walkOpening(games.text(game), kPlies,
                        [&](const chess::Position& pos, const chess::Move*) {
                            reached = pos.key() == key;
                            // Ends the walk at the first match, so `reached` stays true and the
                            // game is listed once.
                            return !reached;
                        });
            if (reached) found[part].push_back(static_cast<int>(game));
        });
    if (!whole) return std::nullopt;
    std::vector<int> out;
    // Parts hold rising, contiguous ranges, so joining them in order gives sorted game numbers.
    for (const auto& f : found) out.insert(out.end(), f.begin(), f.end());
    return out;
}

std::vector<TreeMove> OpeningTree::movesFrom(const chess::Position& position) const {
    std::vector<TreeMove> out;
    const auto found = nodes_.find(position.key());
    if (found == nodes_.end()) return out;
    chess::MoveList legal;
    position.legalMoves(legal);
    for (const Stats& s : found->second) {
        // A key shared by another position (a hash collision) shows no move that is not legal.
        const auto* m = std::find_if(legal.begin(), legal.end(),
                                     [&](chess::Move l) { return l.raw() == s.move; });
        if (m == legal.end()) continue;
        TreeMove t;
        t.move = *m;
        t.san = chess::toSan(position, *m);
        t.games = static_cast<int>(s.games);
        t.whiteWins = static_cast<int>(s.white);
        t.draws = static_cast<int>(s.draws);
        t.blackWins = static_cast<int>(s.black);
        // Half the divisor is added to round to the nearest year: 2001 and 2002 give (4003 + 1) /
        // 2 = 2002.
        t.averageYear = s.years > 0 ? static_cast<int>((s.yearSum + s.years / 2) / s.years) : 0;
        out.push_back(std::move(t));
    }
    // Stable, so equally played moves keep the node's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TreeMove& a, const TreeMove& b) { return a.games > b.games; });
    return out;
}

std::size_t OpeningTree::memoryUsed() const {
    // An estimate: the bucket array, then per node its key, list header, two pointers of overhead
    // and the list's capacity, used or not.
    std::size_t bytes = nodes_.bucket_count() * sizeof(void*);
    for (const auto& [key, moves] : nodes_) {
        bytes += sizeof(key) + sizeof(moves) + 2 * sizeof(void*) + moves.capacity() * sizeof(Stats);
    }
    return bytes;
}

namespace {
constexpr std::string_view kTreeMagic = "corvina-tree-1";

template <class T>
void put(std::string& out, T value) {
    // Copies the value as it lies in memory, so the bytes follow the machine's byte order.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool take(std::string_view& in, T& value) {
    // Too few bytes leave both `in` and `value` untouched.
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}
}  // namespace

std::string OpeningTree::serialize() const {
    std::string out(kTreeMagic);
    put(out, static_cast<std::uint64_t>(nodes_.size()));
    for (const auto& [key, moves] : nodes_) {
        put(out, key);
        put(out, static_cast<std::uint32_t>(moves.size()));
        // Written field by field, which leaves out the struct's padding: a move takes 2 + 5 * 4 +
        // 8 = 30 bytes. deserialize must read the same fields in the same order.
        for (const Stats& s : moves) {
            put(out, s.move);
            put(out, s.games);
            put(out, s.white);
            put(out, s.draws);
            put(out, s.black);
            put(out, s.years);
            put(out, s.yearSum);
        }
    }
    return out;
}

std::optional<OpeningTree> OpeningTree::deserialize(std::string_view in) {
    if (!in.starts_with(kTreeMagic)) return std::nullopt;
    in.remove_prefix(kTreeMagic.size());
    std::uint64_t count = 0;
    // A node takes at least 12 bytes, so a count above the bytes left cannot be true; refusing it
    // here keeps a damaged count from reserving a huge table.
    if (!take(in, count) || count > in.size()) return std::nullopt;
    OpeningTree tree;
    tree.nodes_.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t key = 0;
        std::uint32_t moves = 0;
        // The limit bounds the resize below, which comes before the moves themselves are read.
        if (!take(in, key) || !take(in, moves) || moves > 256) return std::nullopt;
        std::vector<Stats>& node = tree.nodes_[key];
        node.resize(moves);
        for (Stats& s : node) {
            if (!take(in, s.move) || !take(in, s.games) || !take(in, s.white) ||
                !take(in, s.draws) || !take(in, s.black) || !take(in, s.years) ||
                !take(in, s.yearSum)) {
                return std::nullopt;
            }
        }
    }
    // Bytes left over are refused, and so is a repeated key, which would leave fewer nodes than
    // the count.
    if (!in.empty() || tree.nodes_.size() != count) return std::nullopt;
    return tree;
}

}  // namespace corvina
