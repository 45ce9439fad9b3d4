/*
 * Keeps a list of side games and publishes a whole new state for each change. An edit copies the
 * board list, alters the copy and publishes it, so watchers see the boards and the active index
 * change together. Boards start as branches of the main game, which is only read here. An index
 * outside the list changes nothing, and outside compare mode the list is empty, so every index is
 * refused.
 */
#include "application/comparison_notifier.h"

#include "application/game_state_notifier.h"

namespace corvina {

ComparisonNotifier::ComparisonNotifier(StateContainer& container)
    : Notifier(ComparisonState{}), container_(container) {}

GameState ComparisonNotifier::branchOfMainGame() const {
    return container_.read(cells::gameState).branch();
}

void ComparisonNotifier::enterCompareMode() {
    ComparisonState next;
    next.boards.push_back(branchOfMainGame());
    next.isComparing = true;
    publish(std::move(next));
}

void ComparisonNotifier::exitCompareMode() {
    publish(ComparisonState{});
}

void ComparisonNotifier::addBoard() {
    if (!state().isComparing) return;
    auto boards = state().boards;
    boards.push_back(branchOfMainGame());
    const int added = static_cast<int>(boards.size()) - 1;
    publish(state().copyWith({.boards = std::move(boards), .activeBoard = added}));
}

void ComparisonNotifier::showLine(const std::vector<std::string>& uci, std::size_t plies) {
    GameState board = branchOfMainGame();
    for (std::size_t i = 0; i < uci.size() && i < plies; ++i) {
        const auto move = parseUciMove(uci[i]);
        auto next = move ? board.makeMove(move->from, move->to, move->promotion) : std::nullopt;
        // Stops at the first move that does not parse or is not legal: if the third of five fails,
        // the board shows the position after two.
        if (!next) break;
        board = std::move(*next);
    }
    if (!state().isComparing) {
        ComparisonState next;
        next.boards.push_back(std::move(board));
        next.isComparing = true;
        publish(std::move(next));
        return;
    }
    auto boards = state().boards;
    int shown = state().activeBoard;
    if (state().boardCount() < kMaxBoards) {
        boards.push_back(std::move(board));
        shown = static_cast<int>(boards.size()) - 1;
    } else {
        // With kMaxBoards boards open, the active board's own variation is replaced and the active
        // index stays.
        boards[static_cast<std::size_t>(shown)] = std::move(board);
    }
    publish(state().copyWith({.boards = std::move(boards), .activeBoard = shown}));
}

void ComparisonNotifier::removeBoard(int index) {
    if (!state().isComparing || !isBoard(index)) return;
    // Leaving here means compare mode is never left with an empty list.
    if (state().boardCount() == 1) {
        exitCompareMode();
        return;
    }
    auto boards = state().boards;
    boards.erase(boards.begin() + index);
    int active = state().activeBoard;
    // Keeps the active index on the same game: with board 2 active, removing 0 makes it 1 and
    // removing 3 leaves it 2. Removing the active board shows its left neighbour, or the new first
    // board if it was 0.
    if (index == active)
        active = index == 0 ? 0 : index - 1;
    else if (index < active)
        --active;
    publish(state().copyWith({.boards = std::move(boards), .activeBoard = active}));
}

void ComparisonNotifier::resetBoard(int index) {
    if (!isBoard(index)) return;
    auto boards = state().boards;
    // Branches from the main game as it stands now, not as it stood when this board was added.
    boards[static_cast<std::size_t>(index)] = branchOfMainGame();
    publish(state().copyWith({.boards = std::move(boards)}));
}

void ComparisonNotifier::setActiveBoard(int index) {
    if (!isBoard(index)) return;
    publish(state().copyWith({.activeBoard = index}));
}

bool ComparisonNotifier::makeMoveOnBoard(int index, Square from, Square to,
                                         std::optional<PieceType> promotion) {
    if (!isBoard(index)) return false;
    auto next = state().boards[static_cast<std::size_t>(index)].makeMove(from, to, promotion);
    // A refused move publishes nothing, so watchers are not told.
    if (!next) return false;
    auto boards = state().boards;
    boards[static_cast<std::size_t>(index)] = std::move(*next);
    publish(state().copyWith({.boards = std::move(boards)}));
    return true;
}

void ComparisonNotifier::navigateBoard(int index, int moveIndex) {
    if (!isBoard(index)) return;
    auto boards = state().boards;
    auto& board = boards[static_cast<std::size_t>(index)];
    board = board.goToMove(moveIndex);
    publish(state().copyWith({.boards = std::move(boards)}));
}

}  // namespace corvina
