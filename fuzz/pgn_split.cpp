// splitMultipleGames and parseMultiple on any bytes: they agree, and no game is empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/pgn/pgn_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using corvina::PgnService;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto games = PgnService::splitMultipleGames(text);
    const auto infos = PgnService::parseMultiple(text);
    // The sizes must match before the loop, which uses one index for both lists.
    if (games.size() != infos.size()) std::abort();
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (games[i].empty() || infos[i].pgn != games[i]) std::abort();
        // The expected count comes from parsing the split text on its own, so a listing that
        // counted tokens from a neighbouring game would fail here.
        if (infos[i].moveCount != static_cast<int>(PgnService::parse(games[i]).moves.size())) {
            std::abort();
        }
    }
    return 0;
}
