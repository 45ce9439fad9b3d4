// GamePage: the title bar over the game layout (wide above 900 pixels, narrow otherwise), the
// keyboard shortcuts, the quit confirmation during a game against the engine, and the
// game-over check after every change.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "application/state_container.h"
#include "infrastructure/window/window_control.h"
#include "presentation/views/game_result.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/pgn_dialog.h"

class QAction;

namespace corvina {

class AccessiblePlay;
class ChessBoard;
class EngineInfoPanel;
class EvaluationGraph;
class ReviewSummaryCard;
class GameControls;
class GlassModeController;
class GuessTheMoveOverlay;
class MultiBoardCompareView;
class RetroAnalysisTimeline;
class ThermicEvaluationBar;
class ReviewProgressStrip;
class GameNavigatorBar;
class MoveListPanel;
class OpeningTreePanel;
class PlayerInfoBar;
class TitleBar;

// Board size of each layout for the area under the title bar: the board shrinks until the
// column around it fits the height (wide: every view of the column, with the navigator's
// height when a collection is open; narrow: the toolbar of `controlsHeight` and both player
// bars), down to kMinBoard, below which the column scrolls.
inline constexpr int kMinBoard = 200;
// A reviewed line's graph (`graphHeight`) stands under the board too.
int wideBoardSize(int width, int height, int navigatorHeight = 0, int graphHeight = 0);
int narrowBoardSize(int width, int height = 1 << 20, int controlsHeight = 0);
inline bool isWideLayout(int width) {
    return width > 900;
}

// The side's lead in whole pawns, 0 when not ahead.
int capturedValue(int materialBalance, bool white);

class GamePage final : public QWidget {
  public:
    GamePage(StateContainer& container, WindowControl& window, QWidget* parent = nullptr);
    ~GamePage() override;

    // Dialogs of other parts, opened by keys and by their toolbar buttons; a key without its
    // dialog is not handled, and its button is not shown.
    void setOnOpenPgnDialog(std::function<void()> open);
    void setOnOpenShortcuts(std::function<void()> open);
    // The import/export dialog (Ctrl+P) and the shortcuts dialog ("?") are the defaults.
    void openPgnDialog();
    // The PGN dialog listing these games of the collection (those reaching the position shown).
    void showGamesReaching(const GameList& collection, std::vector<int> numbers);
    void openShortcuts();
    // The position editor, from the position shown.
    void openPositionEditor();
    // Opens a PGN file as the dialog's "Open PGN File" does: one game loads, several are
    // listed in the dialog to choose from (the file given on the command line comes here).
    void openPgnFile(const QString& path);
    void setPgnDialogServices(PgnDialogServices services) { pgnServices_ = std::move(services); }
    PgnDialog* pgnDialog() const { return pgnDialog_; }
    ModalOverlay* shortcutsDialog() const { return shortcutsDialog_; }
    GameNavigatorBar* navigatorBar() const { return navigator_; }
    OpeningTreePanel* openingTreePanel() const { return openingTree_; }
    ReviewProgressStrip* reviewStrip() const { return reviewStrip_; }

    // The quit confirmation's entry, as a close request reaches it.
    void onCloseRequested();

    bool isEngineGameRunning() const;
    bool isWide() const { return wide_; }
    ChessBoard* board() const { return board_; }
    GameControls* controls() const { return controls_; }
    ThermicEvaluationBar* evaluationBar() const { return evalBar_; }
    RetroAnalysisTimeline* timeline() const { return timeline_; }
    EvaluationGraph* evaluationGraph() const { return graph_; }
    ReviewSummaryCard* reviewSummary() const { return reviewCard_; }
    EngineInfoPanel* enginePanel() const { return enginePanel_; }
    PlayerInfoBar* topBar() const { return topBar_; }
    PlayerInfoBar* bottomBar() const { return bottomBar_; }
    TitleBar* titleBar() const { return titleBar_; }
    MultiBoardCompareView* compareView() const { return compare_; }
    GlassModeController* glassMode() const { return glass_; }
    GuessTheMoveOverlay* trainerPanel() const { return trainer_; }
    // The move field, the spoken moves and the keys that read the game aloud.
    AccessiblePlay* accessiblePlay() const { return access_; }
    ModalOverlay* quitDialog() const { return quitDialog_; }
    ModalOverlay* gameOverDialog() const { return gameOverDialog_; }
    bool gameOverShown() const { return gameOver_.isShown(); }
    // The board column's scroll bar: shown when the column is taller than the window.
    QScrollBar* columnScrollBar() const { return columnScroll_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void refresh();
    void relayout();
    void layOutBody();
    // From `y` down at `x`: the player bars around a board of size `b` with the evaluation bar
    // beside it, then the progress line, the timeline and the navigator; answers the y below.
    int placeBoardColumn(int x, int y, int b, int evalX, int evalWidth);
    // Range and place of the column scroll bar for a column ending at contentBottom unscrolled.
    void placeColumnScroll(int contentBottom, int barX);
    // The trainer's overlay, the toolbar's mode buttons, glass mode and the side boards.
    void setUpTrainerAndModes();
    // The keyboard shortcuts, one action each on the page (see addKey).
    void setUpKeys();
    // Each side's next and previous judged move of a reviewed line.
    void setUpReviewKeys();
    // Tab goes from the board to the toolbar, the panels and the title bar, in that order.
    void setUpFocusOrder();
    QAction* addKey(const QList<QKeySequence>& keys, std::function<void()> run);
    void checkGameOver();
    void showQuitConfirmation();

    StateContainer& container_;
    WindowControl& window_;
    TitleBar* titleBar_;
    ChessBoard* board_;
    PlayerInfoBar* topBar_;
    PlayerInfoBar* bottomBar_;
    MoveListPanel* moveList_;
    GameControls* controls_;
    ThermicEvaluationBar* evalBar_;
    RetroAnalysisTimeline* timeline_;
    EngineInfoPanel* enginePanel_;
    QWidget* progress_;
    GameNavigatorBar* navigator_;
    OpeningTreePanel* openingTree_;
    ReviewProgressStrip* reviewStrip_;
    MultiBoardCompareView* compare_;
    EvaluationGraph* graph_;
    ReviewSummaryCard* reviewCard_;
    GuessTheMoveOverlay* trainer_ = nullptr;
    GlassModeController* glass_ = nullptr;
    QScrollBar* columnScroll_ = nullptr;
    AccessiblePlay* access_ = nullptr;
    bool relayingOut_ = false;
    bool wide_ = true;
    bool listeningToWindow_ = false;
    bool closeDialogOpen_ = false;
    GameOverCheck gameOver_;
    GameState lastGame_;  // as the last check saw it
    QPointer<ModalOverlay> quitDialog_;
    QPointer<ModalOverlay> gameOverDialog_;
    std::function<void()> openPgnDialog_;
    std::function<void()> openShortcuts_;
    PgnDialogServices pgnServices_;
    QPointer<PgnDialog> pgnDialog_;
    QPointer<ModalOverlay> shortcutsDialog_;
    QAction* undoKey_ = nullptr;
    QAction* redoKey_ = nullptr;
    QAction* pgnKey_ = nullptr;
    QAction* helpKey_ = nullptr;
};

}  // namespace corvina
