// Engine figures through the UCI pipe, as the application sees them: search speed beside
// stockfish and ethereal measured in the same run, stop and isready latency during a search,
// and peak memory against the hash size.
//
//   bench_engine [seconds per position, default 2]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "uci_pipe.h"

namespace {

using Clock = std::chrono::steady_clock;

using Uci = corvina::tools::UciPipe;

// Reads until an "info depth N" line with N >= depth.
void untilDepth(Uci& e, long long depth) {
    // The loop also ends when readLine has no line to give, so returning does not prove that the
    // depth was reached.
    while (auto l = e.readLine()) {
        if (!l->starts_with("info depth ")) continue;
        // The prefix "info depth " is 11 characters long, so the number starts at offset 11. For
        // "info depth 12 seldepth 18" atoll reads 12 and stops at the space.
        if (std::atoll(l->c_str() + 11) >= depth) return;
    }
}

// Finds the first word equal to name that is followed by a number. In "info depth 12 nodes 5000
// time 40", asking for "nodes" gives 5000.
std::optional<long long> field(const std::string& line, const std::string& name) {
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        if (token == name) {
            long long v = 0;
            // A failed read leaves the stream in its error state, which also ends the outer loop,
            // so a name without a number after it yields nothing.
            if (in >> v) return v;
        }
    }
    return std::nullopt;
}

// The speed test goes through all of these, the latency test cycles through them, and the memory
// test uses the entry at index 1.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/pp3ppp/4p3/2P5/1P1r4/P3K3/5PPP/3R4 b - - 0 30",
};

// Totals over all positions, so the speed is weighted by time: 14,000,000 nodes in 14,000 ms make
// 1,000,000 nodes per second.
struct Speed {
    long long nodes = 0;
    long long ms = 0;
    double nps() const {
        return ms > 0 ? static_cast<double>(nodes) * 1000.0 / static_cast<double>(ms) : 0.0;
    }
};

// Runs one engine through all the positions in a single process, and returns nothing if it cannot
// be started.
std::optional<Speed> measureSpeed(const std::string& path, int seconds) {
    Uci e(path);
    if (!e.started()) return std::nullopt;
    e.send("uci");
    e.until("uciok");
    // Every engine gets the same thread count and hash size, and is told not to use a book,
    // because a move taken from a book would involve no search to measure.
    e.send("setoption name Threads value 1");
    e.send("setoption name Hash value 64");
    e.send("setoption name OwnBook value false");
    Speed total;
    for (const char* fen : kPositions) {
        e.send("ucinewgame");
        // Waiting for "readyok" lets the engine finish its new-game work before the search clock
        // starts.
        e.send("isready");
        e.until("readyok");
        e.send(std::string("position fen ") + fen);
        e.send("go movetime " + std::to_string(seconds * 1000));
        long long nodes = 0;
        long long ms = 0;
        for (const auto& l : e.until("bestmove")) {
            const auto n = field(l, "nodes");
            const auto t = field(l, "time");
            // The counters in info lines grow during a search, so the last line holding both
            // values gives the final figures. Lines lacking either one are ignored.
            if (n && t) {
                nodes = *n;
                ms = *t;
            }
        }
        total.nodes += nodes;
        total.ms += ms;
    }
    return total;
}

struct Latency {
    double medianMs = 0;
    double maxMs = 0;
};

// Takes a copy because it sorts, and needs at least one sample. For an even count it picks the
// upper middle value: with 20 samples that is index 10, the eleventh smallest.
Latency summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Reads one entry of Linux's /proc status file. For "VmHWM:   20480 kB" the text after the key is
// converted, stol skipping the blanks and stopping before the unit. The result is -1 if the file
// or the key is not there.
long statusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    return -1;
}

// The kernel keeps this high-water mark of resident memory for the life of the process, so it must
// be read while the engine is still running.
long peakKb(pid_t pid) {
    return statusKb(pid, "VmHWM:");
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 through atoi, and is then raised to the minimum of one
    // second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    const std::string ours = CORVINA_BIN_DIR "/corvina_engine";

    std::printf("Search speed, one thread, %d s on each of %zu positions\n", seconds,
                std::size(kPositions));
    std::optional<Speed> mine;
    std::optional<Speed> ethereal;
    for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
             {"corvina_engine", ours},
             {"stockfish", "/usr/games/stockfish"},
             {"ethereal", "/usr/games/ethereal-chess"}}) {
        const auto s = measureSpeed(path, seconds);
        if (!s) {
            std::printf("  %-16s not found at %s\n", name.c_str(), path.c_str());
            continue;
        }
        std::printf("  %-16s %12lld nodes %7lld ms %8.2f M nodes/s\n", name.c_str(), s->nodes,
                    s->ms, s->nps() / 1e6);
        if (name == "corvina_engine") mine = s;
        if (name == "ethereal") ethereal = s;
    }
    // The ratio needs both engines, and a speed above zero to divide by.
    if (mine && ethereal && ethereal->nps() > 0)
        std::printf("  ratio corvina / ethereal: %.2fx (target 1.5x)\n",
                    mine->nps() / ethereal->nps());

    // Latency during a search: from writing the command to reading its answer.
    {
        Uci e(ours);
        e.send("uci");
        e.until("uciok");
        std::vector<double> stop;
        std::vector<double> ready;
        for (int i = 0; i < 20; ++i) {
            e.send(std::string("position fen ") +
                   kPositions[static_cast<std::size_t>(i) % std::size(kPositions)]);
            // An infinite search should not finish by itself, so the "bestmove" read below is the
            // answer to "stop".
            e.send("go infinite");
            // Waiting for some depth makes sure that the search is under way before the clock
            // starts.
            untilDepth(e, 6);
            auto t = Clock::now();
            e.send("isready");
            e.until("readyok");
            ready.push_back(msSince(t));
            untilDepth(e, 9);
            t = Clock::now();
            e.send("stop");
            // Reading up to "bestmove" also uses up the remaining info lines, which the next try's
            // untilDepth could otherwise mistake for its own.
            e.until("bestmove");
            stop.push_back(msSince(t));
        }
        const Latency s = summarise(stop);
        const Latency r = summarise(ready);
        std::printf("\nLatency during a search (20 tries; target under 5 ms)\n");
        std::printf("  stop -> bestmove    median %.3f ms  max %.3f ms\n", s.medianMs, s.maxMs);
        std::printf("  isready -> readyok  median %.3f ms  max %.3f ms\n", r.medianMs, r.maxMs);
    }

    // An idle engine holds no table pages, and a new game hands them back rather than clearing.
    {
        Uci e(ours);
        e.send("uci");
        e.until("uciok");
        e.send("isready");
        e.until("readyok");
        const double idleMb = static_cast<double>(statusKb(e.pid(), "VmRSS:")) / 1024.0;
        std::vector<double> newGames;
        for (int i = 0; i < 5; ++i) {
            const auto t = Clock::now();
            // The commands go out in one batch with a single "isready" behind them, so each sample
            // covers all hundred: 50 ms would mean 0.5 ms per new game.
            for (int k = 0; k < 100; ++k) e.send("ucinewgame");
            e.send("isready");
            e.until("readyok");
            newGames.push_back(msSince(t));
        }
        std::printf(
            "\nHash 64 MB: resident %.1f MB after the handshake; 100 ucinewgame + "
            "isready median %.1f ms (5 tries)\n",
            idleMb, summarise(newGames).medianMs);
    }

    // Peak resident memory after a search that fills the table.
    std::printf("\nPeak memory (target: hash + 20 MB)\n");
    // Each size gets a new process, because a peak never falls again and would carry over from one
    // size to the next.
    for (int hash : {16, 64, 256}) {
        Uci e(ours);
        e.send("uci");
        e.until("uciok");
        e.send("setoption name Hash value " + std::to_string(hash));
        // The answer shows that the new hash size has been handled before the search begins.
        e.send("isready");
        e.until("readyok");
        e.send(std::string("position fen ") + kPositions[1]);
        e.send("go movetime " + std::to_string(seconds * 1000));
        e.until("bestmove");
        const double mb = static_cast<double>(peakKb(e.pid())) / 1024.0;
        std::printf("  Hash %4d MB: peak %6.1f MB, %5.1f MB above the hash\n", hash, mb, mb - hash);
    }
    return 0;
}
