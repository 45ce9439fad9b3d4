// loadFromPgn on any bytes; what loads is written and must read back to the same game, with
// the same comments, glyphs, marks (arrows and circles at each move among them) and variations.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using corvina::PgnService;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto game = PgnService::loadFromPgn(text);
    if (!game) return 0;
    const std::chrono::year_month_day day{std::chrono::year{2026}, std::chrono::month{3},
                                          std::chrono::day{7}};
    const auto again = PgnService::loadFromPgn(PgnService::generate(*game, day));
    if (!again || again->moves() != game->moves() || again->fen() != game->fen()) std::abort();
    const corvina::MoveLine* tree = game->annotations();
    const corvina::MoveLine* read = again->annotations();
    if ((tree && tree->annotated()) != (read && read->annotated())) std::abort();
    if (tree && read && !(*tree == *read)) std::abort();
    if (game->goToStart().shapes() != again->goToStart().shapes()) std::abort();
    // A game of bare moves has no nodes: no shapes either.
    const auto shapesAt = [](const std::vector<const corvina::MoveNode*>& nodes, std::size_t i) {
        return i < nodes.size() ? nodes[i]->marks->shapes : corvina::BoardShapes{};
    };
    const auto nodes = game->shownNodes();
    const auto nodesAgain = again->shownNodes();
    for (std::size_t i = 0; i < game->moves().size(); ++i) {
        if (shapesAt(nodes, i) != shapesAt(nodesAgain, i)) std::abort();
    }
    return 0;
}
