#include "presentation/pages/game_page.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "application/cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/engine_roster.h"
#include "application/game_review_notifier.h"
#include "application/game_session.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "application/review_cells.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/accessible_play.h"
#include "presentation/views/chess_board.h"
#include "presentation/views/compare_view.h"
#include "presentation/views/confirm_dialog.h"
#include "presentation/views/eco_browser_dialog.h"
#include "presentation/views/engine_failure_notice.h"
#include "presentation/views/engine_info_panel.h"
#include "presentation/views/engines_dialog.h"
#include "presentation/views/evaluation_graph.h"
#include "presentation/views/game_controls.h"
#include "presentation/views/game_navigator_bar.h"
#include "presentation/views/game_over_dialog.h"
#include "presentation/views/glass_mode.h"
#include "presentation/views/guess_the_move.h"
#include "presentation/views/keyboard_shortcuts_dialog.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/move_list_panel.h"
#include "presentation/views/opening_tree_panel.h"
#include "presentation/views/player_info_bar.h"
#include "presentation/views/position_editor_dialog.h"
#include "presentation/views/retro_analysis_timeline.h"
#include "presentation/views/review_progress_strip.h"
#include "presentation/views/review_summary_card.h"
#include "presentation/views/thermic_evaluation_bar.h"
#include "presentation/views/title_bar.h"

namespace corvina {
namespace {

constexpr int kEvalBarWide = 40;
constexpr int kEvalBarNarrow = 30;
constexpr int kSidePanel = 280;
constexpr int kGap = 16;
constexpr int kBarGap = 8;
constexpr int kScrollBarWidth = 8;

// A thin activity line: a block 30 % of the width slides across and starts again. Each 16 ms tick
// adds 2 to a phase that wraps at 200, so one pass takes 100 ticks, about 1.6 s.
class ProgressLine final : public QWidget {
  public:
    explicit ProgressLine(QWidget* parent) : QWidget(parent) {
        setFixedHeight(3);
        timer_.setInterval(16);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 2) % 200;
            update();
        });
    }
    void setRunning(bool running) {
        setVisible(running);
        if (running) {
            timer_.start();
        } else {
            // A hidden line needs no ticks; phase_ is kept, so the next run goes on from where
            // this one stopped.
            timer_.stop();
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(colors::kCard));
        const double w = width() * 0.3;
        // Runs from fully outside on the left to fully outside on the right. At width 300 the
        // block is 90 wide: phase 0 gives -90, phase 100 gives 105, the middle.
        const double x = (phase_ / 200.0) * (width() + w) - w;
        p.fillRect(QRectF(x, 0, w, height()), QColor::fromRgba(colors::kAccent));
    }

  private:
    QTimer timer_;
    int phase_ = 0;
};

// Below the board's column; no space at all without a collection.
void placeNavigator(GameNavigatorBar* bar, int x, int y, int width) {
    const bool shown = bar->sizeHint().height() > 0;
    bar->setGeometry(x, y, width, shown ? GameNavigatorBar::kHeight : 0);
    // placeBoardColumn() reads this visibility to decide whether the bar takes up room in the
    // column.
    bar->setVisible(shown);
}

}  // namespace

// What the wide column holds besides the board, from the title bar to the window's bottom
// edge: margins, the player bars, the progress line and the timeline.
constexpr int kWideColumnRest = kGap + PlayerInfoBar::kHeight + kBarGap + kBarGap +
                                PlayerInfoBar::kHeight + 4 + 3 + kBarGap +
                                RetroAnalysisTimeline::kHeight + kGap;
// The narrow column's rest above the timeline: margins, the toolbar's gap and the player bars.
constexpr int kNarrowColumnRest =
    kGap + kBarGap + PlayerInfoBar::kHeight + kBarGap + kBarGap + PlayerInfoBar::kHeight + kGap;

int wideBoardSize(int width, int height, int navigatorHeight, int graphHeight) {
    const int navigator = navigatorHeight > 0 ? navigatorHeight + kBarGap : 0;
    const int graph = graphHeight > 0 ? graphHeight + kBarGap : 0;
    const int byHeight = height - kWideColumnRest - navigator - graph;
    return std::clamp(std::min(byHeight, width - 400), kMinBoard, 580);
}

int narrowBoardSize(int width, int height, int controlsHeight) {
    const int byHeight = height - kNarrowColumnRest - controlsHeight;
    return std::clamp(std::min(byHeight, width - 40), kMinBoard, 500);
}

// A positive balance is White's lead, a negative one Black's, and only the leading side gets a
// number. The division drops the rest: 350 gives White 3 and Black 0, -350 the reverse, and 50
// gives 0 for both.
int capturedValue(int materialBalance, bool white) {
    if (white) return materialBalance >= 1 ? materialBalance / 100 : 0;
    return materialBalance < 0 ? (-materialBalance) / 100 : 0;
}

GamePage::GamePage(StateContainer& container, WindowControl& window, QWidget* parent)
    : QWidget(parent),
      container_(container),
      window_(window),
      titleBar_(new TitleBar(window, this)),
      board_(new ChessBoard(container, 580, this)),
      topBar_(new PlayerInfoBar(container, false, this)),
      bottomBar_(new PlayerInfoBar(container, true, this)),
      moveList_(new MoveListPanel(container, this)),
      controls_(new GameControls(container, this)),
      evalBar_(new ThermicEvaluationBar(container, this)),
      timeline_(new RetroAnalysisTimeline(container, this)),
      enginePanel_(new EngineInfoPanel(container, this)),
      progress_(new ProgressLine(this)),
      navigator_(new GameNavigatorBar(container, this)),
      openingTree_(new OpeningTreePanel(container, this)),
      reviewStrip_(new ReviewProgressStrip(container, this)),
      compare_(new MultiBoardCompareView(container, this)),
      graph_(new EvaluationGraph(container, this)),
      reviewCard_(new ReviewSummaryCard(container, this)) {
    setFocusPolicy(Qt::StrongFocus);
    columnScroll_ = new QScrollBar(Qt::Vertical, this);
    columnScroll_->setStyleSheet(AppTheme::scrollBarStyleSheet());
    columnScroll_->hide();
    connect(columnScroll_, &QScrollBar::valueChanged, this, [this] { relayout(); });
    new EngineFailureNotice(container_, board_, this);  // owned by the page
    setOnOpenPgnDialog([this] { openPgnDialog(); });
    openingTree_->setOnGamesFound([this](const GameList& collection, std::vector<int> numbers) {
        showGamesReaching(collection, std::move(numbers));
    });
    setOnOpenShortcuts([this] { openShortcuts(); });
    controls_->setOpenPositionEditor([this] { openPositionEditor(); });
    setUpKeys();
    setUpReviewKeys();
    setUpTrainerAndModes();
    access_ = new AccessiblePlay(container_, *this, *board_);
    // What a screen reader calls the panels.
    titleBar_->setAccessibleName(QStringLiteral("Title bar"));
    controls_->setAccessibleName(QStringLiteral("Game controls"));
    evalBar_->setAccessibleName(QStringLiteral("Evaluation bar"));
    timeline_->setAccessibleName(QStringLiteral("Analysis timeline"));
    enginePanel_->setAccessibleName(QStringLiteral("Engine"));
    navigator_->setAccessibleName(QStringLiteral("Collection navigator"));
    progress_->setAccessibleName(QStringLiteral("Engine thinking"));
    const auto changed = [this](const auto&) { refresh(); };
    watchWhileAlive(*this, container_, cells::gameState, changed);
    watchWhileAlive(*this, container_, cells::enginePlay, changed);
    watchWhileAlive(*this, container_, cells::boardOrientation, changed);
    watchWhileAlive(*this, container_, cells::glassMode, changed);
    watchWhileAlive(*this, container_, cells::comparison, changed);
    // The engine panel grows with its result.
    watchWhileAlive(*this, container_, cells::engineAnalysis, [this](const auto&) { relayout(); });
    watchWhileAlive(*this, container_, cells::multiGame, changed);
    keepWhileAlive(*this, container_.read(cells::engineRoster)->watch([this] { refresh(); }));

    // Page start: close requests held back for us.
    listeningToWindow_ = true;
    window_.setPreventClose(true);
    window_.setCloseListener([this] { onCloseRequested(); });
    controls_->setOpenOpeningBrowser([this] { EcoBrowserDialog::show(this, container_); });
    const auto openEngines = [this] { EnginesDialog::show(this, container_); };
    controls_->setOpenEngines(openEngines);
    enginePanel_->setOpenEngines(openEngines);
    refresh();
    setUpFocusOrder();
}

GamePage::~GamePage() {
    if (listeningToWindow_) window_.setCloseListener({});
}

void GamePage::setOnOpenPgnDialog(std::function<void()> open) {
    openPgnDialog_ = open;
    if (pgnKey_ != nullptr) pgnKey_->setEnabled(static_cast<bool>(openPgnDialog_));
    controls_->setOpenPgnDialog(std::move(open));
}

void GamePage::setOnOpenShortcuts(std::function<void()> open) {
    openShortcuts_ = open;
    if (helpKey_ != nullptr) helpKey_->setEnabled(static_cast<bool>(openShortcuts_));
    controls_->setOpenShortcuts(std::move(open));
}

void GamePage::setUpTrainerAndModes() {
    // Glass mode hides every panel but the board; the trainer's panel floats over the board.
    for (QWidget* panel : {static_cast<QWidget*>(topBar_), static_cast<QWidget*>(bottomBar_),
                           static_cast<QWidget*>(moveList_), static_cast<QWidget*>(controls_),
                           static_cast<QWidget*>(timeline_), static_cast<QWidget*>(enginePanel_)}) {
        new GlassModeAware(container_, panel, this);
    }
    // Beside the board (in the side panel, or above the narrow column), hiding no square.
    trainer_ = new GuessTheMoveOverlay(container_, this);
    trainer_->setPlacer([this] { relayout(); });
    reviewStrip_->setOnWantedChanged([this] { relayout(); });
    glass_ = new GlassModeController(container_, window_, this, TitleBar::kHeight);
    controls_->setGuessTheMoveButton(new GuessTheMoveButton(container_));
    controls_->setCompareButton(new CompareButton(container_));
    controls_->setGlassModeButton(new GlassModeButton(container_, window_));
}

// A game can end on the board or through the play state, such as by resignation, and either one
// counts. The answer decides whether the evaluation bar shows and whether closing asks first.
bool GamePage::isEngineGameRunning() const {
    const EnginePlayState play = container_.read(cells::enginePlay);
    return play.mode != EnginePlayMode::off && !container_.read(cells::gameState).isGameOver() &&
           !play.isEnded();
}

void GamePage::refresh() {
    const GameState game = container_.read(cells::gameState);
    const EnginePlayState play = container_.read(cells::enginePlay);
    const bool whiteBottom = container_.read(cells::boardOrientation);
    QString whiteLabel = QStringLiteral("White");
    QString blackLabel = QStringLiteral("Black");
    // The engine playing by its name, when it is not ours.
    const EngineEntry& playing = container_.read(cells::engineRoster)->forGames();
    const QString engineLabel = playing.id == kOwnEngineId ? QStringLiteral("Corvina Engine")
                                                           : QString::fromStdString(playing.label);
    if (play.mode == EnginePlayMode::playAsWhite) {
        whiteLabel = QStringLiteral("You");
        blackLabel = engineLabel;
    } else if (play.mode == EnginePlayMode::playAsBlack) {
        whiteLabel = engineLabel;
        blackLabel = QStringLiteral("You");
    }
    const int balance = game.materialBalance();
    // A fallen flag, a resignation or an agreed draw ends the game as the rules do.
    const bool over = game.isGameOver() || play.isEnded();
    const auto info = [&](PlayerInfoBar* bar, bool white) {
        bar->setInfo(white ? whiteLabel : blackLabel, game.isWhiteTurn() == white && !over,
                     capturedValue(balance, white));
    };
    // The top bar is Black's when White is at the bottom. The bars keep their clocks when the
    // board turns: only their places change.
    if (topBar_->isWhite() == whiteBottom) std::swap(topBar_, bottomBar_);
    info(topBar_, topBar_->isWhite());
    info(bottomBar_, bottomBar_->isWhite());
    undoKey_->setEnabled(play.mode == EnginePlayMode::off);
    redoKey_->setEnabled(play.mode == EnginePlayMode::off);
    static_cast<ProgressLine*>(progress_)->setRunning(
        play.isThinking && !container_.read(cells::comparison).isComparing);
    relayout();
    update();
    checkGameOver();
}

void GamePage::resizeEvent(QResizeEvent*) {
    relayout();
}

namespace {
// Panels wrapped for glass mode are placed through their wrapper.
void place(QWidget* panel, int x, int y, int w, int h) {
    GlassModeAware::outer(panel)->setGeometry(x, y, w, h);
}
}  // namespace

void GamePage::relayout() {
    if (relayingOut_) return;  // setting the scroll range may call back
    relayingOut_ = true;
    layOutBody();
    if (access_ != nullptr) access_->placeOverBoard();
    relayingOut_ = false;
}

void GamePage::wheelEvent(QWheelEvent* event) {
    if (!columnScroll_->isVisible()) return;
    // One wheel notch is 120 units and moves the column by 48 px; turning up gives a positive
    // delta and so a smaller value. The scroll bar keeps the result within its range and its
    // signal starts the new layout.
    columnScroll_->setValue(columnScroll_->value() - event->angleDelta().y() / 120 * 48);
    event->accept();
}

void GamePage::keyPressEvent(QKeyEvent* event) {
    // Typing a move anywhere on the page opens the move field with what was typed.
    if (access_ != nullptr && access_->takeTypedKey(*event)) return;
    QWidget::keyPressEvent(event);
}

void GamePage::setUpFocusOrder() {
    QList<QWidget*> order{board_};
    const auto focusable = [](QWidget* root) {
        QList<QWidget*> found;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus) found.push_back(w);
        }
        return found;
    };
    for (QWidget* panel : {static_cast<QWidget*>(controls_), static_cast<QWidget*>(navigator_),
                           static_cast<QWidget*>(titleBar_)}) {
        order += focusable(panel);
    }
    setTabOrder(this, board_);
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void GamePage::layOutBody() {
    titleBar_->setGeometry(0, 0, width(), TitleBar::kHeight);
    // The board's column scrolls (narrow: the whole body); glass mode and the side boards
    // always start at the top.
    const bool glass = container_.read(cells::glassMode);
    const bool comparing = container_.read(cells::comparison).isComparing;
    if (glass || comparing) {
        columnScroll_->hide();
        columnScroll_->setValue(0);
    }
    const int w = width();
    const int h = height() - TitleBar::kHeight;
    const int top = TitleBar::kHeight + kGap;
    wide_ = isWideLayout(w);
    const bool running = isEngineGameRunning();
    // While a game against the engine runs the bar gives way (an empty place when wide).
    evalBar_->setVisible(!glass && !running && !comparing);
    // The side boards take the place of the whole body.
    compare_->setVisible(comparing);
    for (QWidget* body : {static_cast<QWidget*>(board_), GlassModeAware::outer(topBar_),
                          GlassModeAware::outer(bottomBar_), GlassModeAware::outer(moveList_),
                          GlassModeAware::outer(controls_), GlassModeAware::outer(timeline_),
                          GlassModeAware::outer(enginePanel_)}) {
        body->setVisible(!comparing);
    }
    if (comparing || glass) navigator_->hide();
    if (comparing || glass) openingTree_->hide();
    reviewStrip_->setVisible(reviewStrip_->wanted() && !comparing && !glass);
    // A reviewed line's graph and summary; nothing of them for a line without evaluations.
    const bool graphShown = graph_->wanted() && !glass && !comparing;
    graph_->setVisible(graphShown);
    const int graphHeight = graphShown ? EvaluationGraph::kHeight : 0;
    const bool cardShown = reviewCard_->wanted() && !glass && !comparing;
    reviewCard_->setVisible(cardShown);
    const bool trainer = trainer_->content() != GuessTheMoveOverlay::Content::none;
    // As wide as the side panel, or as the narrow column and glass mode allow.
    trainer_->setPanelWidth(wide_ && !glass ? kSidePanel : std::clamp(w - 2 * kGap, 200, 520));
    trainer_->setVisible(trainer && !comparing);
    const int trainerHeight = trainer ? trainer_->height() + kBarGap : 0;
    if (comparing) {
        compare_->setGeometry(0, TitleBar::kHeight, w, h);
        compare_->raise();
        return;
    }
    if (glass) {
        // Only the board (and the progress line under it) is left: centred, at the top, under
        // the trainer's panel when it is on.
        const int b = wide_ ? wideBoardSize(w, h) : narrowBoardSize(w, h);
        const int left = std::max(0, (w - b) / 2);
        trainer_->move(std::max(0, (w - trainer_->width()) / 2), top);
        board_->setBoardSize(b);
        board_->move(left, top + trainerHeight);
        progress_->setGeometry(left, top + trainerHeight + b + 4, b, 3);
        return;
    }
    const int navigatorHeight = navigator_->sizeHint().height() > 0 ? GameNavigatorBar::kHeight : 0;
    if (wide_) {
        const int b = wideBoardSize(w, h, navigatorHeight, graphHeight);
        // Evaluation bar (or its empty place), centre column, side panel.
        const int total = kEvalBarWide + kGap + b + kGap + kSidePanel;
        const int left = std::max(0, (w - total) / 2);
        const int centre = left + kEvalBarWide + kGap;
        const int scrolled = columnScroll_->value();
        const int y = placeBoardColumn(centre, top - scrolled, b, left, kEvalBarWide);
        // The centre column scrolls under the title bar when it is taller than the window;
        // its scroll bar sits in the gap before the side panel, which stays put.
        placeColumnScroll(y - kBarGap + kGap + scrolled, centre + b + (kGap - kScrollBarWidth) / 2);
        // The game controls and the engine panel above the move list.
        const int side = centre + b + kGap;
        int sideY = top;
        const int controlsHeight = controls_->heightForWidth(kSidePanel);
        place(controls_, side, sideY, kSidePanel, controlsHeight);
        sideY += controlsHeight + kBarGap;
        const int panelHeight = enginePanel_->heightForWidth(kSidePanel);
        place(enginePanel_, side, sideY, kSidePanel, panelHeight);
        sideY += panelHeight + kBarGap;
        if (reviewStrip_->wanted()) {
            reviewStrip_->setGeometry(side, sideY, kSidePanel, ReviewProgressStrip::kHeight);
            sideY += ReviewProgressStrip::kHeight + kBarGap;
        }
        if (trainer) {
            trainer_->move(side, sideY);
            sideY += trainerHeight;
        }
        if (openingTree_->wanted()) {
            openingTree_->setGeometry(side, sideY, kSidePanel, OpeningTreePanel::kHeight);
            sideY += OpeningTreePanel::kHeight + kBarGap;
        }
        if (cardShown) {
            reviewCard_->setGeometry(side, sideY, kSidePanel, ReviewSummaryCard::kHeight);
            sideY += ReviewSummaryCard::kHeight + kBarGap;
        }
        place(moveList_, side, sideY, kSidePanel, std::max(120, height() - sideY - kGap));
        GlassModeAware::outer(moveList_)->show();
    } else {
        const int evalWidth = running ? 0 : kEvalBarNarrow + kBarGap;
        // The toolbar takes the window's width: over a board shrunk to the height it would
        // wrap into many rows and push the board down further.
        const int controlsWidth = std::max(0, w - 2 * kBarGap);
        const int controlsHeight = controls_->heightForWidth(controlsWidth);
        const int b = narrowBoardSize(w, h, controlsHeight + trainerHeight);
        const int left = std::max(0, (w - (evalWidth + b)) / 2);
        const int scrolled = columnScroll_->value();
        int y = top - scrolled;
        place(controls_, kBarGap, y, controlsWidth, controlsHeight);
        y += controlsHeight + kBarGap;
        if (trainer) {
            trainer_->move(std::max(0, (w - trainer_->width()) / 2), y);
            y += trainerHeight;
        }
        y = placeBoardColumn(left + evalWidth, y, b, left, kEvalBarNarrow);
        const int panelHeight = enginePanel_->heightForWidth(evalWidth + b);
        place(enginePanel_, left, y, evalWidth + b, panelHeight);
        int below = panelHeight;
        if (reviewStrip_->wanted()) {
            reviewStrip_->setGeometry(left, y + panelHeight + kBarGap, evalWidth + b,
                                      ReviewProgressStrip::kHeight);
            below += kBarGap + ReviewProgressStrip::kHeight;
        }
        if (cardShown) {
            reviewCard_->setGeometry(left, y + below + kBarGap, evalWidth + b,
                                     ReviewSummaryCard::kHeight);
            below += kBarGap + ReviewSummaryCard::kHeight;
        }
        // The narrow column has no move list: the engine panel (and what follows it) closes it.
        GlassModeAware::outer(moveList_)->hide();
        // The column scrolls under the title bar when it is taller than the window.
        placeColumnScroll(y + below + kGap + scrolled, w - kScrollBarWidth);
    }
}

int GamePage::placeBoardColumn(int x, int y, int b, int evalX, int evalWidth) {
    place(topBar_, x, y, b, PlayerInfoBar::kHeight);
    y += PlayerInfoBar::kHeight + kBarGap;
    board_->setBoardSize(b);
    board_->move(x, y);
    evalBar_->placeBar(QRect(evalX, y, evalWidth, b));
    y += b + kBarGap;
    place(bottomBar_, x, y, b, PlayerInfoBar::kHeight);
    y += PlayerInfoBar::kHeight + 4;
    progress_->setGeometry(x, y, b, 3);
    y += 3 + kBarGap;
    if (graph_->isVisibleTo(this)) {
        graph_->setGeometry(x, y, b, EvaluationGraph::kHeight);
        y += EvaluationGraph::kHeight + kBarGap;
    }
    place(timeline_, x, y, b, RetroAnalysisTimeline::kHeight);
    y += RetroAnalysisTimeline::kHeight + kBarGap;
    placeNavigator(navigator_, x, y, b);
    if (navigator_->isVisibleTo(this)) y += GameNavigatorBar::kHeight + kBarGap;
    // Wide, the opening tree stands in the side panel, over the move list.
    openingTree_->setVisible(openingTree_->wanted());
    if (openingTree_->wanted() && !wide_) {
        openingTree_->setGeometry(x, y, b, OpeningTreePanel::kHeight);
        y += OpeningTreePanel::kHeight + kBarGap;
    }
    return y;
}

// Takes the bottom of the content as if unscrolled. With content down to 900 in a page 800 high
// the range is 0 to 100; content that fits gives the range 0 to 0 and a hidden bar.
void GamePage::placeColumnScroll(int contentBottom, int barX) {
    const int h = height() - TitleBar::kHeight;
    const int overflow = std::max(0, contentBottom - height());
    columnScroll_->setRange(0, overflow);
    columnScroll_->setPageStep(std::max(1, h));
    columnScroll_->setGeometry(barX, TitleBar::kHeight, kScrollBarWidth, h);
    columnScroll_->setVisible(overflow > 0);
    if (overflow > 0) {
        columnScroll_->raise();
        // Raised last, so that the scrolled column passes beneath the title bar and not over it.
        titleBar_->raise();
    }
}

void GamePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // In glass mode the page paints no background of its own, so whatever the window shows behind
    // it remains visible.
    if (!container_.read(cells::glassMode)) p.fillRect(rect(), QColor::fromRgba(colors::kPage));
}

namespace {
// The record grew by one move at the position shown before: a move made on the board (by the
// user or the engine), not a load or a step through the history.
bool isMoveMade(const GameState& before, const GameState& after) {
    if (&before.moves() == &after.moves()) return false;  // navigation shares the moves
    const auto at = static_cast<std::size_t>(before.currentIndex() + 1);
    if (after.currentIndex() != static_cast<int>(at) || after.moves().size() != at + 1 ||
        before.moves().size() < at)
        return false;
    return std::equal(before.moves().begin(), before.moves().begin() + static_cast<long>(at),
                      after.moves().begin());
}
}  // namespace

void GamePage::checkGameOver() {
    const GameState game = container_.read(cells::gameState);
    const EnginePlayState play = container_.read(cells::enginePlay);
    const bool moved = isMoveMade(lastGame_, game);
    lastGame_ = game;
    const bool over = isGameFinished(game, play);
    // Loading or stepping to a finished game shows its result in the move list only; the
    // dialog is for an end reached now, by a move on the board or by the play flags.
    if (over && !gameOver_.isShown() && !moved && !play.isEnded()) {
        gameOver_.check(true);  // this end is known, and not announced
        return;
    }
    if (!gameOver_.check(over)) return;
    const GameResult result = GameResult::fromGameState(game, play);
    QPointer<GamePage> self(this);
    // After the frame in which the end was found; not when the board has moved on meanwhile
    // (a new game that stops engine play passes through the old end on its way).
    QTimer::singleShot(0, this, [self, result] {
        if (self == nullptr || !self->isVisible() || !self->gameOver_.isShown()) return;
        if (!isGameFinished(self->container_.read(cells::gameState),
                            self->container_.read(cells::enginePlay)))
            return;
        std::function<void()> review;
        if (self->container_.read(cells::reviewEngines)) {
            review = [self] {
                if (self != nullptr) self->container_.get(cells::gameReview).start();
            };
        }
        self->gameOverDialog_ = GameOverDialog::show(
            self, result,
            [self] {
                if (self == nullptr) return;
                self->gameOver_.clear();
                GameSession(self->container_).newGame();
            },
            std::move(review));
    });
}

void GamePage::onCloseRequested() {
    // Closing the window again while the question is up must not open a second one.
    if (closeDialogOpen_) return;
    if (!isEngineGameRunning()) {
        // A plain close() would be held back again and lead straight back here; destroy() gets
        // past the prevention.
        window_.destroy();
        return;
    }
    showQuitConfirmation();
}

void GamePage::showQuitConfirmation() {
    // Only the last callback below lowers this flag; until then onCloseRequested() ignores further
    // requests.
    closeDialogOpen_ = true;
    QPointer<GamePage> self(this);
    quitDialog_ = ConfirmDialog::show(
        this,
        {QStringLiteral("Quit Corvina?"),
         QStringLiteral("A game is in progress. Are you sure you want to quit? Your current game "
                        "will be lost."),
         QStringLiteral("Quit"), QColor::fromRgba(colors::kCloseHover)},
        /*dismissible=*/false,
        [self] {
            if (self != nullptr) self->window_.destroy();
        },
        [self] {
            if (self != nullptr) self->closeDialogOpen_ = false;
        });
    quitDialog_->setObjectName(QStringLiteral("QuitDialog"));
}

void GamePage::openPgnDialog() {
    // One overlay at a time: the request is dropped while another is open in the page.
    if (ModalOverlay::isOpenIn(this)) return;
    pgnDialog_ = PgnDialog::show(this, container_, pgnServices_);
}

void GamePage::showGamesReaching(const GameList& collection, std::vector<int> numbers) {
    if (ModalOverlay::isOpenIn(this)) return;
    pgnDialog_ = PgnDialog::show(this, container_, pgnServices_);
    pgnDialog_->setCurrentTab(PgnDialog::Tab::importPgn);
    container_.get(cells::pgnImport)
        .showGamesWithin(collection, std::move(numbers),
                         QStringLiteral("Games reaching the position on the board"));
}

void GamePage::openPositionEditor() {
    if (ModalOverlay::isOpenIn(this)) return;
    PositionEditorDialog::show(this, container_, container_.read(cells::gameState).fen());
}

void GamePage::openShortcuts() {
    if (ModalOverlay::isOpenIn(this)) return;
    shortcutsDialog_ = KeyboardShortcutsDialog::show(this);
}

void GamePage::openPgnFile(const QString& path) {
    // An open PGN dialog is reused and turned to its import tab, so a second file does not stack a
    // second dialog.
    if (pgnDialog_ != nullptr && pgnDialog_->isOpen()) {
        pgnDialog_->setCurrentTab(PgnDialog::Tab::importPgn);
        pgnDialog_->openPgnPath(path);
        return;
    }
    pgnDialog_ = PgnDialog::showWithFile(this, container_, path, pgnServices_);
}

QAction* GamePage::addKey(const QList<QKeySequence>& keys, std::function<void()> run) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    // While the focus is on the page: a dialog over it holds the focus, and with it its keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setAutoRepeat(false);  // holding a key steps once
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    return action;
}

void GamePage::setUpReviewKeys() {
    StateContainer* c = &container_;
    struct ReviewKey {
        QKeySequence key;
        const char* text;
        bool white;
        bool forward;
    };
    // Alt with the arrows: the plain arrows step through the game, and a move field keeps
    // Ctrl with them for its words.
    const ReviewKey keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Right), "Next mistake by White", true, true},
        {QKeySequence(Qt::ALT | Qt::Key_Left), "Previous mistake by White", true, false},
        {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right), "Next mistake by Black", false, true},
        {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left), "Previous mistake by Black", false,
         false},
    };
    for (const ReviewKey& k : keys) {
        QAction* action = addKey({k.key}, [c, white = k.white, forward = k.forward] {
            goToJudgedMove(*c, white, forward);
        });
        action->setText(QString::fromLatin1(k.text));
        action->setObjectName(QString::fromLatin1(k.text));
    }
}

void GamePage::setUpKeys() {
    StateContainer* c = &container_;
    addKey({QKeySequence(Qt::Key_Left)}, [c] { c->get(cells::gameState).goBack(); });
    addKey({QKeySequence(Qt::Key_Right)}, [c] { c->get(cells::gameState).goForward(); });
    addKey({QKeySequence(Qt::Key_Down)}, [c] { c->get(cells::gameState).enterVariation(); });
    addKey({QKeySequence(Qt::Key_Up)}, [c] { c->get(cells::gameState).leaveVariation(); });
    addKey({QKeySequence(Qt::Key_Home)}, [c] { c->get(cells::gameState).goToStart(); });
    addKey({QKeySequence(Qt::Key_End)}, [c] { c->get(cells::gameState).goToEnd(); });
    // Taking moves back is for free play only; refresh() follows the engine play mode.
    undoKey_ =
        addKey({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [c] { c->get(cells::gameState).goBack(); });
    redoKey_ =
        addKey({QKeySequence(Qt::CTRL | Qt::Key_Y)}, [c] { c->get(cells::gameState).goForward(); });
    // A new board only: a game against the engine goes on from it.
    addKey({QKeySequence(Qt::CTRL | Qt::Key_N)}, [c] { c->get(cells::gameState).newGame(); });
    addKey({QKeySequence(Qt::CTRL | Qt::Key_F)},
           [c] { c->replace(cells::boardOrientation, !c->read(cells::boardOrientation)); });
    pgnKey_ = addKey({QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] {
        if (openPgnDialog_) openPgnDialog_();
    });
    // "?" is Shift+/ on most layouts; a synthesised key may carry the Shift.
    helpKey_ = addKey({QKeySequence(Qt::Key_Question), QKeySequence(Qt::SHIFT | Qt::Key_Question)},
                      [this] {
                          if (openShortcuts_) openShortcuts_();
                      });
    pgnKey_->setEnabled(static_cast<bool>(openPgnDialog_));
    helpKey_->setEnabled(static_cast<bool>(openShortcuts_));
}

}  // namespace corvina
