/*
 * Shows the start page and leads from it into a game. The constructor lays out title bar, logo,
 * texts and buttons, starts a fade-in and asks the persistence layer for a saved game; the reply
 * rebuilds the buttons, with a continue choice if the text qualifies. Each choice sets up a
 * GameSession, after two dialogs in the case of an engine game, and then clears the welcome cell
 * in the container. Rebuilding destroys the old buttons, so keyboard focus is given out again
 * afterwards and once more when the page is shown.
 */
#include "presentation/views/welcome_screen.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeySequence>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/engine_roster.h"
#include "application/game_session.h"
#include "application/game_state_notifier.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/keyboard_shortcuts_dialog.h"
#include "presentation/views/mini_board.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/setup_dialogs.h"
#include "presentation/views/title_bar.h"

namespace corvina {
namespace {

constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kDarkBlue = 0xFF3F6FB5;

// False for an empty string as well as for one made of white space alone.
bool hasNonBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

// The logo: a wooden rounded square with the small board.
class Logo final : public QWidget {
  public:
    explicit Logo(QWidget* parent) : QWidget(parent) { setFixedSize(104, 104); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(8, 6, 88, 88);
        // Six faint layers, the largest first, add up to a soft shadow that is darkest near the
        // square. The largest reaches 4 pixels out at the sides, 1 above and 9 below, so the
        // shadow falls downwards; it spans 4 to 100 across and 5 to 103 down, inside the 104-pixel
        // widget.
        for (int i = 6; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.adjusted(-i + 2, -i + 5, i - 2, i + 3), 20 + i, 20 + i);
            p.fillPath(shadow, QColor(0, 0, 0, 14));
        }
        QLinearGradient wood(box.topLeft(), box.bottomRight());
        wood.setColorAt(0, QColor(0xC8, 0x9B, 0x6A));
        wood.setColorAt(1, QColor(0x6B, 0x43, 0x22));
        QPainterPath path;
        path.addRoundedRect(box, 20, 20);
        p.fillPath(path, wood);
        MiniBoard::paintBoard(p, box.center() - QPointF(28, 28));
    }
};

QLabel* spacedText(const QString& text, int px, bool bold, double spacing, const QString& colour,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(f);
    text_size::setFont(*label, px);
    label->setAlignment(Qt::AlignHCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

}  // namespace

// A quick test, not a parse: the text must exist, hold more than white space and contain a full
// stop, as move numbers do. "1. e4 e5" passes, while a lone "*" is not blank but has no full stop
// and fails.
bool isContinuableSavedGame(const std::optional<std::string>& text) {
    return text && hasNonBlank(*text) && text->find('.') != std::string::npos;
}

WelcomeButton::WelcomeButton(Icon icon, QString title, QString subtitle, QColor colour,
                             bool isPrimary, QWidget* parent)
    : HoverButton(parent),
      icon_(icon),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      colour_(colour),
      isPrimary_(isPrimary) {
    setObjectName(title_);
    setAccessibleDescription(subtitle_);
    text_size::fixToHint(*this);
}

QSize WelcomeButton::sizeHint() const {
    return {text_size::px(346), text_size::px(72)};
}

void WelcomeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = hoverProgress();
    // The margin of 3 pixels is where the halo of a hovered secondary button is drawn.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    if (isPrimary_) {
        QColor fill = colour_;
        // Never fully faded: the alpha runs from 0.85 at rest to 1 under the pointer, with 0.925
        // halfway.
        fill.setAlphaF(static_cast<float>(0.85 + 0.15 * t));
        p.fillPath(shape, fill);
    } else {
        if (t > 0) {
            QColor glow = colour_;
            glow.setAlphaF(static_cast<float>(0.12 * t));
            QPainterPath halo;
            halo.addRoundedRect(box.adjusted(-3, -2, 3, 4), 16, 16);
            p.fillPath(halo, glow);
        }
        // lighter(100) leaves the colour unchanged and 125 is the brightest; halfway the factor is
        // 100 + 12, as the fraction is cut off.
        p.fillPath(shape, QColor(0x2A, 0x2A, 0x2A).lighter(100 + static_cast<int>(25 * t)));
        QColor border = colour_;
        border.setAlphaF(static_cast<float>(t));
        // At rest a faint white outline marks the edge. As soon as hovering begins, the button's
        // own colour takes over, starting almost transparent.
        p.setPen(QPen(t > 0 ? border : QColor(255, 255, 255, 20), 1.5));
        p.drawPath(shape);
    }
    const QColor iconColour = isPrimary_ ? QColor(Qt::white) : colour_;
    drawIcon(p, icon_, QRectF(box.left() + 18, box.center().y() - 14, 28, 28), iconColour);
    QFont title = font();
    title.setPixelSize(text_size::px(16));
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text starts at 62, past the icon, and ends 38 pixels before the right edge, so it stays
    // clear of the arrow that starts at 34.
    p.drawText(QRectF(box.left() + 62, box.top() + text_size::px(12), box.width() - 100,
                      text_size::px(22)),
               Qt::AlignLeft | Qt::AlignVCenter, title_);
    QFont sub = font();
    sub.setPixelSize(text_size::px(12));
    p.setFont(sub);
    p.setPen(isPrimary_ ? QColor(255, 255, 255, 210) : QColor(0x99, 0x99, 0x99));
    p.drawText(QRectF(box.left() + 62, box.top() + text_size::px(36), box.width() - 100,
                      text_size::px(18)),
               Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
    drawIcon(p, Icon::arrowForward, QRectF(box.right() - 34, box.center().y() - 10, 20, 20),
             isPrimary_ ? QColor(Qt::white) : QColor(0x90, 0x90, 0x90));
}

// The centred, fading column.
class WelcomeScreen::Content final : public QWidget {
  public:
    using QWidget::QWidget;
};

WelcomeScreen::WelcomeScreen(StateContainer& container, WindowControl& window, QWidget* parent)
    : QWidget(parent),
      container_(container),
      window_(window),
      titleBar_(new TitleBar(window, this)),
      content_(new Content) {
    // The hint at the bottom promises "?" here too: it opens the same help as on the game page.
    auto* help = new QAction(this);
    // Keyboard layouts differ in whether "?" is reported with Shift, so both forms are registered.
    help->setShortcuts(
        {QKeySequence(Qt::Key_Question), QKeySequence(Qt::SHIFT | Qt::Key_Question)});
    // The shortcut works only while this page or one of its children has the focus, one reason why
    // focusFirstChoice() matters.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    help->setAutoRepeat(false);
    connect(help, &QAction::triggered, this, [this] {
        // An overlay that is already open, the help included, keeps a second one from being
        // stacked on top.
        if (!ModalOverlay::isOpenIn(this)) KeyboardShortcutsDialog::show(this);
    });
    addAction(help);
    setFocusPolicy(Qt::StrongFocus);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(titleBar_);
    // Centred, and scrollable when the window is short.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder fill the viewport, which gives the stretches above and below the content
    // room to centre it. When the window is too short, the holder keeps its minimum height and
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // The theme's thin dark bar, as the other views have, not the platform's bright one.
    scroll->verticalScrollBar()->setStyleSheet(AppTheme::scrollBarStyleSheet());
    scroll->horizontalScrollBar()->setStyleSheet(AppTheme::scrollBarStyleSheet());
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(16, 24, 16, 24);
    centre->addStretch(1);
    // The content was created without a parent; the layout gives it one here, and the holder owns
    // it from then on.
    centre->addWidget(content_, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    scroll->setWidget(holder);
    page->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Logo(content_), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(
        spacedText(QStringLiteral("Corvina"), 40, true, 6, QStringLiteral("white"), content_));
    column->addSpacing(4);
    column->addWidget(spacedText(QStringLiteral("Chess Engine & Analysis"), 13, false, 3,
                                 QStringLiteral("#8A8A8A"), content_));
    column->addSpacing(36);
    buttonColumn_ = new QVBoxLayout;
    buttonColumn_->setSpacing(12 - 6);  // each button keeps 3 pixels of room for its glow
    column->addLayout(buttonColumn_);
    column->addSpacing(28);
    column->addWidget(spacedText(QStringLiteral("? for keyboard shortcuts"), 12, false, 1,
                                 QStringLiteral("#707070"), content_));
    // Built before the saved game is asked for, so the page is usable at once; checkSavedGame()
    // builds the buttons again when the answer comes.
    rebuildButtons();

    auto* effect = new QGraphicsOpacityEffect(content_);
    // Transparent from the start, so the content does not flash at full strength before the first
    // animation step.
    effect->setOpacity(0.0);
    content_->setGraphicsEffect(effect);
    fadeController_.setDuration(800);
    fadeController_.setStartValue(0.0);
    fadeController_.setEndValue(1.0);
    fadeController_.setEasingCurve(QEasingCurve::OutCubic);
    // Removing the effect at the end also deletes it, while this handler still holds the pointer.
    // The animation must therefore not be run a second time without a new effect and handler.
    connect(&fadeController_, &QVariantAnimation::valueChanged, this,
            [this, effect](const QVariant& v) {
                fadeIn_ = v.toDouble();
                effect->setOpacity(fadeIn_);
                // Fully shown, the content needs no effect (and draws faster without it).
                if (fadeIn_ >= 1.0) content_->setGraphicsEffect(nullptr);
            });
    fadeController_.start();
    checkSavedGame();
}

// The reply captures this page, so it is wrapped by the liveness guard. It rebuilds the buttons
// whether or not a game was found, which makes button pointers taken earlier invalid.
void WelcomeScreen::checkSavedGame() {
    container_.read(cells::persistence)
        ->loadGame(liveness_.guard([this](std::optional<std::string> text) {
            hasSavedGame_ = isContinuableSavedGame(text);
            rebuildButtons();
        }));
}

// A layout item does not own its widget, so both are deleted. They go at once and not through
// deleteLater(), so this must not be called from inside a button's own click handler.
void WelcomeScreen::rebuildButtons() {
    while (QLayoutItem* item = buttonColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto add = [this](WelcomeButton* b, std::function<void()> tap) {
        b->setOnClick(std::move(tap));
        buttonColumn_->addWidget(b, 0, Qt::AlignHCenter);
    };
    add(new WelcomeButton(Icon::robot, QStringLiteral("Play vs Engine"),
                          QStringLiteral("Choose your color, difficulty & time"),
                          QColor::fromRgba(colors::kAccent), true, content_),
        [this] { showColorPicker(); });
    if (hasSavedGame_) {
        add(new WelcomeButton(Icon::play, QStringLiteral("Continue Game"),
                              QStringLiteral("Resume where you left off"), QColor::fromRgba(kGreen),
                              false, content_),
            [this] { continueGame(); });
    }
    add(new WelcomeButton(Icon::grid, QStringLiteral("Free Play"),
                          QStringLiteral("Move pieces freely, analyze positions"),
                          QColor::fromRgba(kDarkBlue), false, content_),
        [this] { freePlay(); });
    // Deleting the old buttons may have taken the focus with them, so it is handed out again.
    focusFirstChoice();
}

void WelcomeScreen::focusFirstChoice() {
    // The focus is taken when nobody has it, or when its holder is inside or around this page. A
    // widget in another branch or window keeps it.
    QWidget* focus = QApplication::focusWidget();
    // The window or the view around us holding the focus is no choice of the user's.
    const bool elsewhere = focus != nullptr && !focus->isAncestorOf(this) && !isAncestorOf(focus);
    // While the page is hidden nothing happens, as in the constructor's first build; showEvent()
    // makes up for it.
    if (buttons().isEmpty() || elsewhere || !isVisible()) return;
    buttons().front()->setFocus(Qt::OtherFocusReason);
}

void WelcomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the window is on screen: the window system may hand the focus out on its own.
    QTimer::singleShot(0, this, [this] { focusFirstChoice(); });
}

// Read from the layout and not from a separate list, so the order is the one on screen, top to
// bottom, and cannot fall out of step after a rebuild.
QList<WelcomeButton*> WelcomeScreen::buttons() const {
    QList<WelcomeButton*> list;
    for (int i = 0; i < buttonColumn_->count(); ++i) {
        if (auto* b = dynamic_cast<WelcomeButton*>(buttonColumn_->itemAt(i)->widget()))
            list.push_back(b);
    }
    return list;
}

// The title must match exactly. Null is an ordinary answer, for example for "Continue Game" when
// no saved game was found.
WelcomeButton* WelcomeScreen::button(const QString& title) const {
    for (WelcomeButton* b : buttons()) {
        if (b->title() == title) return b;
    }
    return nullptr;
}

void WelcomeScreen::showColorPicker() {
    // The callback is made before show() has returned the overlay it must close, so both share a
    // holder that is filled in afterwards. The QPointer in it turns null if the overlay is
    // destroyed first, which the callback checks.
    auto picker = std::make_shared<QPointer<ModalOverlay>>();
    *picker = ColorPickerDialog::show(this, liveness_.guard([this, picker](bool white) {
        if (*picker != nullptr) (*picker)->finish();
        playVsEngine(white);
    }),
                                      {});
}

void WelcomeScreen::playVsEngine(bool playerIsWhite) {
    NewGameDialog::show(
        this, playerIsWhite, liveness_.guard([this](std::optional<NewGameResult> result) {
            // A cancelled dialog gives no result. An answer that comes when the page is no longer
            // visible is dropped too, so it cannot start a game over whatever has replaced the
            // page.
            if (!result || !isVisible()) return;
            GameSession(container_)
                .playAgainstEngine(result->playerIsWhite, result->difficulty, result->timeControl);
            enterGame();
        }),
        levelNoteFor(container_.read(cells::engineRoster)->forGames()));
}

void WelcomeScreen::continueGame() {
    GameSession(container_).continueSavedGame();
    enterGame();
}

void WelcomeScreen::freePlay() {
    GameSession(container_).newGame();
    enterGame();
}

// Engine game, saved game and free play all call GameSession first and this last, so the cell
// changes only after the session has been asked for its game. Nothing is hidden here: leaving the
// page is up to whoever watches the cell.
void WelcomeScreen::enterGame() {
    container_.replace(cells::showWelcome, false);
}

void WelcomeScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(colors::kPage));
}

}  // namespace corvina
