#include "application/game_state_notifier.h"

#include <stdexcept>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/guess_notifier.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/sound_service.h"

namespace corvina {

std::string uciText(Square from, Square to, std::optional<PieceType> promotion) {
    std::string text = from.algebraic() + to.algebraic();
    if (promotion) {
        if (auto letter = promotionLetter(*promotion)) text += *letter;
    }
    return text;
}

std::optional<UciMove> parseUciMove(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    try {
        UciMove move{Square::fromAlgebraic(text.substr(0, 2)),
                     Square::fromAlgebraic(text.substr(2, 2)), std::nullopt};
        if (text.size() >= 5) {
            const auto type = pieceTypeFromLetter(text[4]);
            if (type && *type != PieceType::king && *type != PieceType::pawn) move.promotion = type;
        }
        return move;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

GameStateNotifier::GameStateNotifier(StateContainer& container)
    : Notifier(GameState::initial()), container_(container) {}

// The order after a user's move. Every entry that plays a move for the user (the board's
// clicks and drags, its promotion dialog) comes here, so this is the one place it is written:
//   1. the trainer grades the move against the record from before it;
//   2. the new record is published;
//   3. the move sound;
//   4. the autosave;
//   then, once the current event has been handled, in one task:
//   5. the engine's turn, in a game against it;
//   6. analysis, outside such a game.
bool GameStateNotifier::makeMove(Square from, Square to, std::optional<PieceType> promotion) {
    if (!acceptsUserMoves()) return false;
    const EnginePlayState play = container_.read(cells::enginePlay);
    auto next = play.isPlaying() && !play.isEnded() ? state().makeMove(from, to, promotion)
                                                    : state().playMove(from, to, promotion);
    if (!next) return false;

    auto& guess = container_.get(cells::guess);
    const GuessState g = guess.state();
    if (g.isActive && !g.isCalculating && !g.result)
        guess.submitGuess(uciText(from, to, promotion));

    publish(std::move(*next));
    playMoveSound(state());
    autoSave();

    container_.read(cells::clock)->post(liveness_.guard([this] {
        container_.get(cells::enginePlay).triggerEngineIfNeeded();
        container_.get(cells::engineAnalysis).analyze();
    }));
    return true;
}

bool GameStateNotifier::acceptsUserMoves() const {
    const EnginePlayState play = container_.read(cells::enginePlay);
    if (!play.isPlaying() || play.isEnded()) return true;
    // In a game against the engine the user moves only their own side, and not while the
    // engine thinks: its reply would belong to a position no longer on the board.
    const bool userIsWhite = play.mode == EnginePlayMode::playAsWhite;
    return !play.isThinking && state().isWhiteTurn() == userIsWhite;
}

bool GameStateNotifier::makeMoveNoNotify(Square from, Square to,
                                         std::optional<PieceType> promotion) {
    auto next = state().makeMove(from, to, promotion);
    if (!next) return false;
    publish(std::move(*next));
    playMoveSound(state());
    autoSave();
    return true;
}

void GameStateNotifier::newGame() {
    publishAndSave(GameState::initial());
    wakeAnalysis();
}

void GameStateNotifier::loadFen(std::string_view fen) {
    publishAndSave(GameState::fromFen(std::string(fen)));
    wakeAnalysis();
}

bool GameStateNotifier::loadPgn(std::string_view text) {
    return loadPgnWithReport(text).game.has_value();
}

PgnLoadResult GameStateNotifier::loadPgnWithReport(std::string_view text) {
    PgnLoadResult report = PgnService::loadWithReport(text);
    if (report.game) {
        publishAndSave(*report.game);
        wakeAnalysis();
    }
    return report;
}

void GameStateNotifier::restoreGame(std::function<void()> done) {
    container_.read(cells::persistence)
        ->loadGame([guard = liveness_.guard([this](std::optional<std::string> text) {
            if (!text) return;
            if (text->find_first_not_of(" \t\r\n") == std::string::npos) return;
            // Shown as saved; saving it again would change nothing.
            if (auto game = PgnService::loadFromPgn(*text)) {
                publish(std::move(*game));
                wakeAnalysis();
            }
        }),
                    done = std::move(done)](std::optional<std::string> text) mutable {
            guard(std::move(text));
            if (done) done();
        });
}

void GameStateNotifier::goToMove(int index) {
    navigate([index](const GameState& g) { return g.goToMove(index); });
}
void GameStateNotifier::goToStart() {
    navigate([](const GameState& g) { return g.goToStart(); });
}
void GameStateNotifier::goToEnd() {
    navigate([](const GameState& g) { return g.goToEnd(); });
}
void GameStateNotifier::goForward() {
    navigate([](const GameState& g) { return g.goForward(); });
}
void GameStateNotifier::goBack() {
    navigate([](const GameState& g) { return g.goBack(); });
}

void GameStateNotifier::enterVariation() {
    navigate([](const GameState& g) { return g.enterVariation(); });
}
void GameStateNotifier::leaveVariation() {
    navigate([](const GameState& g) { return g.leaveVariation(); });
}
void GameStateNotifier::goToLine(std::vector<Branch> branches, int index) {
    navigate([&branches, index](const GameState& g) {
        return g.goToLine(std::move(branches), index).value_or(g);
    });
}

bool GameStateNotifier::acceptsEdits() const {
    const EnginePlayState play = container_.read(cells::enginePlay);
    return !play.isPlaying() || play.isEnded();
}

void GameStateNotifier::edit(const std::function<GameState(const GameState&)>& change) {
    if (!acceptsEdits()) return;
    publishAndSave(change(state()));
    wakeAnalysis();
}

bool GameStateNotifier::applyReview(
    const std::function<std::optional<GameState>(const GameState&)>& change) {
    if (!acceptsEdits()) return false;
    auto next = change(state());
    if (!next) return false;
    publishAndSave(std::move(*next));
    return true;
}

void GameStateNotifier::setComment(std::string comment) {
    edit([&comment](const GameState& g) { return g.setComment(std::move(comment)); });
}
void GameStateNotifier::toggleNag(int nag) {
    edit([nag](const GameState& g) { return g.toggleNag(nag); });
}
void GameStateNotifier::promoteVariation() {
    edit([](const GameState& g) { return g.promoteVariation(); });
}
void GameStateNotifier::makeMainLine() {
    edit([](const GameState& g) { return g.makeMainLine(); });
}
void GameStateNotifier::deleteVariation() {
    edit([](const GameState& g) { return g.deleteVariation(); });
}
void GameStateNotifier::deleteFromHere() {
    edit([](const GameState& g) { return g.deleteFromHere(); });
}

void GameStateNotifier::toggleShape(const BoardShape& shape) {
    draw(toggledShape(state().shapes(), shape));
}
void GameStateNotifier::clearShapes() {
    draw({});
}

// Only the record's marks change: nothing to analyse again, and nothing saved for nothing.
void GameStateNotifier::draw(BoardShapes shapes) {
    const GameState current = state();
    if (current.shapes() == shapes) return;
    publishAndSave(current.withShapes(std::move(shapes)));
}

void GameStateNotifier::navigate(const std::function<GameState(const GameState&)>& step) {
    const GameState current = state();
    GameState next = step(current);
    // A step beyond either end publishes the same record and leaves the engine alone.
    const bool moved =
        next.currentIndex() != current.currentIndex() || next.branches() != current.branches();
    auto& play = container_.get(cells::enginePlay);
    if (moved) play.onNavigate();
    const bool atEnd = !next.canGoForward();
    publish(std::move(next));
    // Back at the end of the record with the engine to move: it is asked again.
    if (moved && atEnd) play.triggerEngineIfNeeded();
    if (moved) wakeAnalysis();
}

// Once the current event has been handled: a load followed by a step to its end is analysed
// once, at the position it ends on.
void GameStateNotifier::wakeAnalysis() {
    container_.read(cells::clock)->post(liveness_.guard([this] {
        container_.get(cells::engineAnalysis).analyze();
    }));
}

void GameStateNotifier::publishAndSave(GameState next) {
    publish(std::move(next));
    autoSave();
}

void GameStateNotifier::playMoveSound(const GameState& game) {
    if (auto sound = soundAfterMove(game, container_.read(cells::soundEnabled)))
        container_.read(cells::sound)->play(*sound);
}

void GameStateNotifier::autoSave() {
    container_.read(cells::persistence)->saveGame(PgnService::generate(state()));
}

}  // namespace corvina
