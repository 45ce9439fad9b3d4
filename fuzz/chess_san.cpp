// SAN input: the first byte picks a starting position, the rest is moves separated by blanks
// or line breaks. A text is accepted only when it is the library's own SAN of a legal move.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chess/game.h"
#include "chess/notation.h"

namespace {

constexpr std::array<std::string_view, 6> kStarts = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4k3/1P6/8/8/8/8/K7/8 w - - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1",
};

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    chess::Game game(kStarts[data[0] % kStarts.size()]);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        const std::string_view token = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));

        const std::string before = game.fen();
        const auto parsed = chess::parseSan(game.position(), token);
        const auto played = game.moveSan(token);
        require(parsed.has_value() == played.has_value());
        if (!played) {
            require(game.fen() == before);
            continue;
        }
        require(played->san == token && played->move == *parsed);
    }
    return 0;
}
