// Listing and loading agree on any bytes: every listed game's token count is what loading
// the game's own text finds, loading plays no more half-moves than that, and where it stops
// it names a token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/pgn/pgn_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using corvina::PgnService;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto infos = PgnService::parseMultiple(text);
    for (const auto& info : infos) {
        const corvina::PgnLoadResult loaded = PgnService::loadWithReport(info.pgn);
        if (loaded.tokens != info.moveCount) std::abort();
        if (loaded.halfMoves > loaded.tokens) std::abort();
        if (loaded.stop.has_value() == (loaded.halfMoves == loaded.tokens)) std::abort();
        if (loaded.stop && loaded.stop->token.empty()) std::abort();
        if (loaded.game && static_cast<int>(loaded.game->moves().size()) != loaded.halfMoves) {
            std::abort();
        }
    }
    return 0;
}
