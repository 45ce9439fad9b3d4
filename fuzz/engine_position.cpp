// Long "position ... moves" commands: each input byte after the first picks a legal move (or,
// for 0xFF, writes a text that is no legal move, after which the engine ignores the rest of the
// list). The position the engine reports ("d") must be the one the rules library reaches, and
// "go depth 1" must answer a legal move, or "(none)" exactly when there is none.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chess/game.h"
#include "chess/notation.h"
#include "engine/uci_engine.h"

namespace {

constexpr std::array<std::string_view, 4> kStarts = {
    "",  // startpos
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/1P6/8/8/8/8/K7/8 w - - 99 80",
};

// Stops the run with what was compared, so a finding explains itself.
void require(bool condition, const std::string& command, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "%s\n%.*s\n", command.c_str(), static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view start = kStarts[data[0] % kStarts.size()];
    chess::Game game = start.empty() ? chess::Game() : chess::Game(start);
    std::string command =
        start.empty() ? "position startpos moves" : "position fen " + std::string(start) + " moves";
    bool following = true;  // the engine plays the list up to its first illegal move
    for (std::size_t i = 1; i < size; ++i) {
        const auto moves = game.moves();
        if (data[i] == 0xFF || moves.empty()) {
            command += data[i] % 2 ? " a1a1" : " z9";  // never legal
            following = false;
            continue;
        }
        const auto& m = moves[data[i] % moves.size()];
        const std::string uci = chess::toUci(m.move);
        command += ' ' + uci;
        if (following)
            require(game.move(chess::parseSquare(m.from).value(), chess::parseSquare(m.to).value(),
                              m.promotion),
                    command, "rules library refused its own move");
    }

    // One engine for the whole run, as in a long session; each input sets its own position.
    static std::string fen;
    static std::string best;
    static engine::UciEngine uci = [] {
        engine::UciEngine::Config config;
        config.defaultHashMb = 1;
        config.maxHashMb = 1;
        return engine::UciEngine(
            [](std::string_view line) {
                if (line.starts_with("Fen: ")) fen = line.substr(5);
                if (line.starts_with("bestmove ")) best = line.substr(9, line.find(' ', 9) - 9);
            },
            config);
    }();
    static const bool options = uci.handle("setoption name OwnBook value false");
    (void)options;
    fen.clear();
    best.clear();
    uci.handle(command);
    uci.handle("d");
    require(fen == game.fen(), command, "engine: " + fen + "\nrules: " + game.fen());
    uci.handle("go depth 1");
    uci.stopAndWait();
    const auto legal = game.moves();
    if (legal.empty()) {
        require(best == "(none)", command, "bestmove " + best + " with no legal move");
    } else {
        bool found = false;
        for (const auto& m : legal) found = found || chess::toUci(m.move) == best;
        require(found, command, "bestmove " + best + " is not legal in " + game.fen());
    }
    return 0;
}
