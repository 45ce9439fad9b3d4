// Side boards for trying out variations, each an independent branch of the main game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "application/cell.h"
#include "application/state_container.h"
#include "domain/entities/game_state.h"

namespace corvina {

struct ComparisonState {
    std::vector<GameState> boards;
    int activeBoard = 0;
    bool isComparing = false;

    int boardCount() const { return static_cast<int>(boards.size()); }

    struct Changes {
        std::optional<std::vector<GameState>> boards = {};
        std::optional<int> activeBoard = {};
    };
    ComparisonState copyWith(Changes c) const {
        ComparisonState next = *this;
        if (c.boards) next.boards = std::move(*c.boards);
        if (c.activeBoard) next.activeBoard = *c.activeBoard;
        return next;
    }
};

class ComparisonNotifier : public Notifier<ComparisonState> {
  public:
    explicit ComparisonNotifier(StateContainer& container);

    // Always starts afresh with one board branched from the main game.
    void enterCompareMode();
    void exitCompareMode();
    void addBoard();
    // A board branched from the main game with the first `plies` moves of the UCI line played
    // on it (as far as they are legal): added, or in place of the active board when all are
    // in use; comparing starts if it has not.
    void showLine(const std::vector<std::string>& uci, std::size_t plies);
    static constexpr int kMaxBoards = 4;
    // Removing the last board leaves compare mode.
    void removeBoard(int index);
    void resetBoard(int index);
    void setActiveBoard(int index);
    // True when the move was legal on that board.
    bool makeMoveOnBoard(int index, Square from, Square to,
                         std::optional<PieceType> promotion = std::nullopt);
    void navigateBoard(int index, int moveIndex);

  private:
    GameState branchOfMainGame() const;
    bool isBoard(int index) const { return index >= 0 && index < state().boardCount(); }

    StateContainer& container_;
};

namespace cells {
inline const ControllerKey<ComparisonNotifier> comparison{
    "comparison", [](StateContainer& c) { return std::make_unique<ComparisonNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
