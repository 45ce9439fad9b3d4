#include "domain/pgn/opening_tree.h"

#include <algorithm>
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

}  // namespace

void OpeningTree::add(const PgnGameInfo& game) {
    Opening opening;
    pgn::readPgn(game.pgn, opening);
    std::optional<chess::Position> start =
        opening.fen ? chess::Position::fromFen(*opening.fen) : chess::Position::startpos();
    if (!start) return;
    chess::Position pos = *start;
    const int year = gameYear(game.date);
    const bool white = game.result == "1-0", black = game.result == "0-1",
               draw = game.result == "1/2-1/2";
    chess::MoveList toTarget;
    const std::size_t plies = std::min<std::size_t>(opening.moves.size(), kPlies);
    for (std::size_t i = 0; i < plies; ++i) {
        const chess::SanReading read = chess::readSan(pos, opening.moves[i], toTarget);
        if (read.matches != 1) return;
        std::vector<Stats>& moves = nodes_[pos.key()];
        auto it = std::find_if(moves.begin(), moves.end(),
                               [&](const Stats& s) { return s.move == read.move.raw(); });
        if (it == moves.end()) {
            moves.push_back(Stats{});
            it = moves.end() - 1;
            it->move = read.move.raw();
        }
        ++it->games;
        it->white += white;
        it->black += black;
        it->draws += draw;
        if (year != 0) {
            ++it->years;
            it->yearSum += static_cast<std::uint64_t>(year);
        }
        chess::Undo undo;
        pos.makeMove(read.move, undo);
    }
}

void OpeningTree::merge(OpeningTree&& other) {
    for (auto& [key, moves] : other.nodes_) {
        std::vector<Stats>& mine = nodes_[key];
        if (mine.empty()) {
            mine = std::move(moves);
            continue;
        }
        for (const Stats& s : moves) {
            auto it = std::find_if(mine.begin(), mine.end(),
                                   [&](const Stats& m) { return m.move == s.move; });
            if (it == mine.end()) {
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

std::optional<OpeningTree> OpeningTree::build(const std::vector<PgnGameInfo>& games, int threads,
                                              const Progress& progress) {
    threads = std::clamp(threads, 1, 16);
    const std::size_t total = games.size();
    std::vector<OpeningTree> parts(static_cast<std::size_t>(threads));
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    const auto work = [&](std::size_t part) {
        const std::size_t from = total * part / parts.size();
        const std::size_t to = total * (part + 1) / parts.size();
        for (std::size_t i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
            parts[part].add(games[i]);
            if ((i - from) % 1024 == 1023) done.fetch_add(1024, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t p = 1; p < parts.size(); ++p) workers.emplace_back(work, p);
    if (!progress) {
        work(0);
    } else {
        // This thread reads its own part in slices, and tells progress between them.
        const std::size_t to = total / parts.size();
        for (std::size_t i = 0; i < to && !stop.load(); ++i) {
            parts[0].add(games[i]);
            if (i % 1024 == 1023) {
                done.fetch_add(1024, std::memory_order_relaxed);
                if (!progress(std::min(done.load(), total), total)) stop.store(true);
            }
        }
    }
    for (std::thread& t : workers) t.join();
    if (stop.load()) return std::nullopt;
    OpeningTree tree = std::move(parts[0]);
    for (std::size_t p = 1; p < parts.size(); ++p) tree.merge(std::move(parts[p]));
    if (progress) progress(total, total);
    return tree;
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
        t.averageYear = s.years > 0 ? static_cast<int>((s.yearSum + s.years / 2) / s.years) : 0;
        out.push_back(std::move(t));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TreeMove& a, const TreeMove& b) { return a.games > b.games; });
    return out;
}

std::size_t OpeningTree::memoryUsed() const {
    std::size_t bytes = nodes_.bucket_count() * sizeof(void*);
    for (const auto& [key, moves] : nodes_) {
        bytes += sizeof(key) + sizeof(moves) + 2 * sizeof(void*) + moves.capacity() * sizeof(Stats);
    }
    return bytes;
}

}  // namespace corvina
