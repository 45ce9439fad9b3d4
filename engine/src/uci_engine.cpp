/*
 * Reads UCI commands as text lines, keeps the position and options they set, and answers "go" from
 * the book, a perft count or a search. Commands are handled on the caller's thread, while
 * searches, perft and replies about a bad position run on one worker thread. The two share the
 * stop flag and the output, which a mutex guards. A job takes its position and limits as copies,
 * so later commands cannot change them under it. The transposition table is shared, so the worker
 * has to be joined before the table is resized or cleared.
 */
#include "engine/uci_engine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>

#include "chess/notation.h"
#include "chess/text.h"
#include "engine/perft.h"
#include "engine/uci_command.h"

namespace engine {

namespace {

using chess::trim;

// Splits "command rest" into the command word and its arguments.
std::pair<std::string_view, std::string_view> splitCommand(std::string_view line) {
    line = trim(line);
    const std::size_t sp = line.find_first_of(" \t");
    if (sp == std::string_view::npos) return {line, {}};
    return {line.substr(0, sp), trim(line.substr(sp + 1))};
}

// Folds ASCII letters by hand, so the locale plays no part. The four-iterator std::equal makes
// texts of different length unequal instead of reading past the shorter one.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

// The clamp keeps the text at five characters, well inside the buffer: 1.7 prints as "1.000".
std::string formatSharpness(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::clamp(s, 0.0, 1.0));
    return buf;
}

}  // namespace

// The kind picks the fields: CurrMove gets a short line of its own, and only Line carries a score,
// so the Progress line that closes a search in runSearch() goes out with depth and counters alone.
std::string formatInfo(const SearchInfo& info, bool withMultiPv) {
    if (info.kind == SearchInfo::Kind::CurrMove)
        return "info depth " + std::to_string(info.depth) + " currmove " +
               chess::toUci(info.currMove) + " currmovenumber " +
               std::to_string(info.currMoveNumber);
    std::string s =
        "info depth " + std::to_string(info.depth) + " seldepth " + std::to_string(info.seldepth);
    if (info.kind == SearchInfo::Kind::Line) {
        if (withMultiPv) s += " multipv " + std::to_string(info.multiPv);
        if (isMateScore(info.score))
            s += " score mate " + std::to_string(mateInMoves(info.score));
        else
            s += " score cp " + std::to_string(info.score);
        if (info.lowerBound) s += " lowerbound";
    }
    // The divisor is at least 1, so a search shorter than a millisecond does not divide by zero:
    // 500 nodes in 0 ms give nps 500000 beside time 0.
    const std::int64_t ms = std::max<std::int64_t>(info.timeMs, 0);
    const std::uint64_t nps =
        info.nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
    s += " nodes " + std::to_string(info.nodes) + " nps " + std::to_string(nps) + " hashfull " +
         std::to_string(info.hashfull) + " time " + std::to_string(ms);
    if (!info.pv.empty()) {
        s += " pv";
        for (chess::Move m : info.pv) {
            s += ' ';
            s += chess::toUci(m);
        }
    }
    return s;
}

UciEngine::UciEngine(LineSink out) : UciEngine(std::move(out), Config{}) {}

// The table is built from hashMb_, so that member has to be declared ahead of tt_: members are
// initialised in declaration order, whatever order is written here.
UciEngine::UciEngine(LineSink out, Config config)
    : out_(std::move(out)),
      config_(config),
      hashMb_(std::clamp<std::size_t>(config.defaultHashMb, 1, config.maxHashMb)),
      // At the default size at once: its pages are taken only as a search writes them, and a
      // larger Hash the system refuses then has a table to keep.
      tt_(hashMb_, config.pages ? *config.pages : systemPages()),
      search_(std::make_unique<Search>(tt_)),
      rng_(config.seed.value_or(std::random_device{}())) {
    // The table halves its size until the system grants one, so the granted size is read back: 256
    // asked and 128 granted sets both fields to 128. Equal fields mean that no resize is pending.
    hashMb_ = tableMb_ = tt_.megabytes();
    if (config_.clock) search_->setClock(config_.clock);
}

// The job uses this object's members, and destroying a std::thread that is still joinable
// terminates the program.
UciEngine::~UciEngine() {
    stopAndWait();
}

void UciEngine::send(std::string_view line) {
    std::lock_guard lock(outMutex_);
    out_(line);
}

// A thread stays joinable after its job has returned, so this also collects a finished worker. The
// notify wakes a job blocked in waitForStop(). Must not be called from the worker, which cannot
// join itself.
void UciEngine::stopAndWait() {
    if (!worker_.joinable()) return;
    stop_.store(true);
    stop_.notify_all();
    worker_.join();
}

// The old job is joined before the flag is cleared, or it could miss its stop and run on.
// Assigning to a std::thread that is still joinable would also terminate the program.
void UciEngine::startWorker(std::function<void()> job) {
    stopAndWait();
    stop_.store(false);
    worker_ = std::thread(std::move(job));
}

// Call only with no worker running, since a resize releases the buckets a search reads. If a table
// of 64 MB is asked to grow to 4096 and is refused, it stays at 64 and both fields end at 64.
void UciEngine::applyPendingOptions() {
    if (tableMb_ != hashMb_) {
        const std::size_t got = tt_.resize(hashMb_);
        if (got != hashMb_) {
            send("info string Hash " + std::to_string(hashMb_) +
                 " MB refused by the system; the table keeps " + std::to_string(got) + " MB");
        }
        // The option takes what the table has, so the refusal is neither repeated nor retried.
        hashMb_ = tableMb_ = got;
    }
}

// Returns false only for "quit", which ends the loop in runUci(). A search is started and left
// running, so that "stop" can be read meanwhile.
bool UciEngine::handle(std::string_view line) {
    const auto [cmd, args] = splitCommand(line);
    if (cmd == "uci") {
        uci();
    } else if (cmd == "isready") {
        // Answered without waiting for a running search. A finished but unjoined worker counts as
        // running here, so a new Hash size then waits for the next "go" or "ucinewgame".
        if (!worker_.joinable()) applyPendingOptions();
        send("readyok");
    } else if (cmd == "ucinewgame") {
        // The worker uses both the table and the search object, so it is joined before either is
        // cleared.
        stopAndWait();
        applyPendingOptions();
        tt_.clear();
        search_->clear();
        position_ = chess::Position::startpos();
        history_.clear();
        positionError_.reset();
    } else if (cmd == "setoption") {
        setOption(args);
    } else if (cmd == "position") {
        std::string error;
        if (auto p = parsePosition(args, &error)) {
            position_ = p->position;
            history_ = std::move(p->history);
            positionError_.reset();
        } else {
            // Searching the previous position instead would answer a question nobody asked.
            positionError_ = std::move(error);
        }
    } else if (cmd == "go") {
        go(args);
    } else if (cmd == "stop") {
        stopAndWait();
    } else if (cmd == "quit") {
        stopAndWait();
        return false;
    } else if (cmd == "d") {
        display();
    }
    // Anything else ("ponderhit", "debug", "register", unknown words) is ignored.
    return true;
}

void UciEngine::uci() {
    send("id name Corvina Engine");
    send("id author The Corvina developers");
    send("option name Hash type spin default " +
         std::to_string(std::clamp<std::size_t>(config_.defaultHashMb, 1, config_.maxHashMb)) +
         " min 1 max " + std::to_string(config_.maxHashMb));
    send("option name MultiPV type spin default 1 min 1 max 16");
    send("option name OwnBook type check default true");
    send("option name BookFile type string default <empty>");
    send("option name UCI_LimitStrength type check default false");
    send("option name UCI_Elo type spin default " + std::to_string(kDefaultElo) + " min " +
         std::to_string(kMinElo) + " max " + std::to_string(kMaxElo));
    send("uciok");
}

void UciEngine::setOption(std::string_view args) {
    const auto opt = parseSetOption(args);
    if (!opt) return;
    const std::string_view value = opt->value;
    // The whole text has to be a number: "12x" and values too large for 64 bits are rejected and
    // leave the option unchanged, while a readable value out of range is clamped by the caller.
    auto number = [&]() -> std::optional<std::int64_t> {
        std::int64_t v = 0;
        const std::string_view t = trim(value);
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
        return v;
    };
    auto boolean = [&]() -> std::optional<bool> {
        const std::string_view t = trim(value);
        if (equalsIgnoreCase(t, "true")) return true;
        if (equalsIgnoreCase(t, "false")) return false;
        return std::nullopt;
    };
    if (equalsIgnoreCase(opt->name, "Hash")) {
        if (const auto v = number()) {
            // Clamped while still signed: -5 becomes 1, where casting first would turn it into a
            // huge size.
            hashMb_ = static_cast<std::size_t>(
                std::clamp<std::int64_t>(*v, 1, static_cast<std::int64_t>(config_.maxHashMb)));
            // A running search keeps its table; the new size applies from the next one.
            if (!worker_.joinable()) applyPendingOptions();
        }
    } else if (equalsIgnoreCase(opt->name, "MultiPV")) {
        if (const auto v = number())
            multiPv_ = static_cast<int>(std::clamp<std::int64_t>(*v, 1, 16));
    } else if (equalsIgnoreCase(opt->name, "OwnBook")) {
        if (const auto v = boolean()) ownBook_ = *v;
    } else if (equalsIgnoreCase(opt->name, "UCI_LimitStrength")) {
        if (const auto v = boolean()) limitStrength_ = *v;
    } else if (equalsIgnoreCase(opt->name, "UCI_Elo")) {
        if (const auto v = number())
            elo_ = static_cast<int>(std::clamp<std::int64_t>(*v, kMinElo, kMaxElo));
    } else if (equalsIgnoreCase(opt->name, "BookFile")) {
        // The book is read only on the command thread, so it can be replaced while a search runs.
        bookFile_ = opt->value == "<empty>" ? std::string() : opt->value;
        // An unreadable file leaves no book rather than the previous one.
        if (!book_.load(bookFile_)) book_.clear();
    }
}

void UciEngine::go(std::string_view args) {
    GoCommand cmd = parseGo(args, position_);
    if (positionError_) {
        // Copied for the job, because a later "position" may reset positionError_ while the worker
        // still needs the text.
        const std::string reason = *positionError_;
        const bool perft = cmd.perftDepth.has_value();
        const bool infinite = cmd.limits.infinite;
        startWorker([this, reason, perft, infinite] {
            send("info string " + reason);
            if (perft) return;
            // Waiting on the worker keeps the command thread free to read the "stop" that ends the
            // wait.
            if (infinite) waitForStop();
            send("bestmove (none)");
        });
        return;
    }
    if (cmd.perftDepth) {
        const chess::Position root = position_;
        const int depth = *cmd.perftDepth;
        startWorker([this, root, depth] {
            perftDivide(root, depth, stop_, [this](std::string_view l) { send(l); });
        });
        return;
    }
    // Joined first, as the pending resize must not pull the table from under a search. The book is
    // skipped for "go infinite", whose answer has to wait for "stop", while a book move is sent at
    // once.
    stopAndWait();
    applyPendingOptions();
    if (ownBook_ && !cmd.limits.infinite && answerFromBook(cmd.limits)) return;
    SearchRequest request{position_, history_, std::move(cmd.limits), multiPv_};
    const bool limited = limitStrength_;
    bool overlooking = false;  // some root moves are hidden from the search
    if (limited) {
        // The budget is spent as effort, so a level thinks longer over a hard move than over an
        // obvious one, within the time it was given.
        const StrengthPlan plan = strengthPlan(elo_);
        // The levels were rated with this search; a stronger one would move every rating.
        request.params = SearchParams::levels();
        // The smaller budget wins: with 200000 nodes in the plan, "go nodes 50000" aims for 50000.
        request.limits.nodeTarget = std::min(request.limits.nodes.value_or(plan.nodes), plan.nodes);
        // Moves named by the command are searched as given, with none hidden. An empty result from
        // seenMoves() means no restriction, so overlooking stays false.
        if (request.limits.searchMoves.empty()) {
            request.limits.searchMoves = seenMoves(position_, plan, rng_);
            overlooking = !request.limits.searchMoves.empty();
        }
    }
    // The job runs once, so it may move its captured request out, which is what mutable allows.
    startWorker(
        [this, request = std::move(request), shown = multiPv_, limited, overlooking]() mutable {
            runSearch(std::move(request), shown, limited, overlooking);
        });
}

// Returns false when the book has no usable move, and go() then searches instead.
bool UciEngine::answerFromBook(const SearchLimits& limits) {
    if (book_.empty()) return false;
    auto candidates = book_.moves(position_);
    if (!limits.searchMoves.empty()) {
        std::erase_if(candidates, [&](const auto& c) {
            return std::find(limits.searchMoves.begin(), limits.searchMoves.end(), c.first) ==
                   limits.searchMoves.end();
        });
        if (candidates.empty()) return false;
    }
    std::optional<chess::Move> move = book_.pick(position_, rng_);
    if (!move) return false;
    // The draw is made from the whole book, so it can fall outside the moves the command allows;
    // the first allowed candidate then replaces it.
    if (!limits.searchMoves.empty() &&
        std::find(limits.searchMoves.begin(), limits.searchMoves.end(), *move) ==
            limits.searchMoves.end())
        move = candidates.front().first;
    // The total covers only the allowed candidates: weights 30 and 10 with the second played read
    // "weight 10 of 40".
    int total = 0;
    int weight = 0;
    for (const auto& c : candidates) {
        total += c.second;
        if (c.first == *move) weight = c.second;
    }
    const std::string uci = chess::toUci(*move);
    send("info string book move " + uci + " weight " + std::to_string(weight) + " of " +
         std::to_string(total));
    send("info string sharpness " + formatSharpness(0.0));
    send("bestmove " + uci);
    return true;
}

// Sleeps until stopAndWait() sets the flag, and returns at once if it is already set. The loop
// checks the flag again after each wake.
void UciEngine::waitForStop() {
    while (!stop_.load()) stop_.wait(false);
}

void UciEngine::runSearch(SearchRequest request, int shownLines, bool limited, bool overlooking) {
    // Started before the first run, so the reported time also covers a second look.
    const Stopwatch clock;
    const bool inCheck = request.root.inCheck();
    const bool infinite = request.limits.infinite;
    const bool multi = shownLines > 1;
    const auto show = [&](const SearchInfo& info) { send(formatInfo(info, multi)); };
    SearchResult r = search_->run(request, stop_, show);
    // Mated among the moves it saw, a level looks again at all of them.
    if (overlooking && r.score <= -kMateBound && !stop_.load()) {
        // Clearing loses no restriction from the command, since overlooking is set only when the
        // list came from seenMoves().
        request.limits.searchMoves.clear();
        r = search_->run(request, stop_, show);
    }
    // Without a move to play, check at the root tells mate from a drawn score. "bestmove" is still
    // sent, because a GUI waits for one after each "go".
    if (r.best.isNone()) {
        send(inCheck ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
        if (infinite) waitForStop();
        send("info string sharpness " + formatSharpness(r.sharpness));
        send("bestmove (none)");
        return;
    }
    if (infinite) waitForStop();

    // The completed iteration's lines come once, before "bestmove": here with the whole search's
    // nodes and time when the search ended with that iteration, or already sent as it completed
    // when the search went on, and then one closing line carries the final figures. With the
    // strength limited, the played move's line stands for the first.
    const std::int64_t total = clock.elapsedMs();
    std::vector<SearchInfo> lines = std::move(r.lines);
    bool reported = r.linesReported;
    chess::Move best = r.best;
    // A limited level plays its completed iteration's move; a bound from a deeper, unfinished
    // iteration is not part of its play.
    if (limited && !lines.empty()) best = lines.front().pv.front();
    if (!reported) {
        for (SearchInfo& line : lines) {
            if (line.multiPv > shownLines) continue;
            line.timeMs = total;
            send(formatInfo(line, multi));
        }
    }
    // At full strength the bound line belongs to the move played; a limited level plays from its
    // completed lines, so the bound is left out.
    if (r.bound && !limited) {
        r.bound->timeMs = total;
        send(formatInfo(*r.bound, multi));
    } else if (reported || lines.empty()) {
        SearchInfo line;
        line.kind = SearchInfo::Kind::Progress;
        line.nodes = r.nodes;
        line.timeMs = total;
        // Depth and hashfull come from the last line, seldepth is the largest: 14 and 18 give 18.
        // Without lines they keep their defaults.
        for (const SearchInfo& l : lines) {
            line.depth = l.depth;
            line.seldepth = std::max(line.seldepth, l.seldepth);
            line.hashfull = l.hashfull;
        }
        send(formatInfo(line, multi));
    }
    send("info string sharpness " + formatSharpness(r.sharpness));
    send("bestmove " + chess::toUci(best));
}

void UciEngine::display() {
    send("Fen: " + position_.fen());
    char key[32];
    // The cast matches %llx on platforms where a 64-bit integer is another type; the key is padded
    // to 16 digits.
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(position_.key()));
    send(std::string("Key: ") + key);
}

void runUci(std::istream& in, std::ostream& out) {
    UciEngine engine([&out](std::string_view line) {
        out << line << '\n';
        // Flushed per line, or a GUI reading through a pipe could wait on text still in the
        // buffer.
        out.flush();
    });
    std::string line;
    while (std::getline(in, line)) {
        if (!engine.handle(line)) return;
    }
    // Input that ends without "quit" stops a running search too, and its "bestmove" is sent before
    // the return.
    engine.stopAndWait();
}

}  // namespace engine
