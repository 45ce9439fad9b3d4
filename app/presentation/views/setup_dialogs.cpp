/*
 * Builds the modal dialogs that ask for a game's level, time control and colour, and hands the
 * result to a callback. The three setup dialogs follow one path: makeSetupCard() gives a card with
 * a scrolling body and a button row, a SetupChoices on the heap holds what is selected, and the
 * main button reads it when clicked. Their show() returns while the dialog is still open, so state
 * the handlers need is held by shared pointers captured in them. The answer is wrapped to run at
 * most once, with a result from the main button or nullopt on dismissal. The colour picker is
 * simpler and passes a bool straight to its callback.
 */
#include "presentation/views/setup_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>
#include <random>

#include "application/engine_roster.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/icons.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/setup_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// A king on a disc: white with ♔ or dark with ♚.
class KingBadge final : public QWidget {
  public:
    KingBadge(bool white, int size, QWidget* parent) : QWidget(parent), white_(white) {
        setFixedSize(size, size);
    }
    void setGlow(double glow) {
        glow_ = glow;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 4 makes room for the glow: its ring lies 1 outside the disc and its pen of
        // 4 reaches 2 further, so it ends 3 out and is not clipped.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (glow_ > 0) {
            QColor glow = QColor::fromRgba(colors::kAccent);
            glow.setAlphaF(static_cast<float>(0.35 * glow_));
            p.setPen(QPen(glow, 4));
            p.drawEllipse(r.adjusted(-1, -1, 1, 1));
        }
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(white_ ? QColor(Qt::white) : QColor(0x22, 0x22, 0x22));
        // Drawn after the glow, so the disc covers the inner half of the ring and only a soft rim
        // shows.
        p.drawEllipse(r);
        QFont f = font();
        // The glyph scales with the disc: a badge of 72 has a disc of 64 and a font of 39 pixels,
        // one of 56 a disc of 48 and a font of 29.
        f.setPixelSize(static_cast<int>(r.height() * 0.62));
        p.setFont(f);
        p.setPen(white_ ? QColor(0x22, 0x22, 0x22) : QColor(Qt::white));
        p.drawText(r, Qt::AlignCenter, QString(QChar(white_ ? 0x2654 : 0x265A)));
    }

  private:
    bool white_;
    double glow_ = 0;
};

// A side to play: a card that lights up while the pointer is over it.
class ColorChoice final : public HoverButton {
  public:
    ColorChoice(bool white, QWidget* parent) : HoverButton(parent) {
        setFixedSize(170, 170);
        setObjectName(white ? QStringLiteral("White") : QStringLiteral("Black"));
        auto* column = new QVBoxLayout(this);
        column->setAlignment(Qt::AlignCenter);
        badge_ = new KingBadge(white, 72, this);
        column->addWidget(badge_, 0, Qt::AlignHCenter);
        column->addWidget(dialogLabel(white ? QStringLiteral("White") : QStringLiteral("Black"), 16,
                                      true, QStringLiteral("white"), this),
                          0, Qt::AlignHCenter);
        column->addWidget(dialogLabel(white ? QStringLiteral("You move first")
                                            : QStringLiteral("Engine moves first"),
                                      12, false, QStringLiteral("#A0A0A0"), this),
                          0, Qt::AlignHCenter);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        badge_->setGlow(hoverProgress());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
        // The fill's alpha runs from 8 at rest to 22 at full hover, so the card brightens
        // gradually.
        p.fillPath(shape, QColor(255, 255, 255, static_cast<int>(8 + 14 * hoverProgress())));
        // The border has no in-between state: it switches from the faint line to the accent one
        // once the hover is more than half way.
        if (hoverProgress() > 0.5) {
            p.setPen(QPen(QColor::fromRgba(colors::kAccent), 2));
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        }
        p.drawPath(shape);
    }

  private:
    KingBadge* badge_;
};

// An icon and a title painted by hand. As there is no label child to carry the text, the
// accessible name is what a screen reader gets.
class TitleRow final : public QWidget {
  public:
    TitleRow(Icon icon, const QString& title, QWidget* parent)
        : QWidget(parent), icon_(icon), title_(title) {
        setFixedHeight(32);
        setAccessibleName(title_);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // An icon of 24 placed 4 down is centred in the row's fixed height of 32; the text starts
        // at 34, which leaves a gap of 10.
        drawIcon(p, icon_, QRectF(0, 4, 24, 24), QColor::fromRgba(colors::kAccent));
        QFont f = font();
        f.setPixelSize(text_size::px(20));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(34, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    }

  private:
    Icon icon_;
    QString title_;
};

// Asks for the whole height of its content; the dialog shrinks it (and it scrolls) only when
// the window is short.
class FullHeightScroll final : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // QScrollArea's own hint is capped at a multiple of the font height, which would make a tall
    // body scroll even with room to spare. This one passes the content's height on uncapped.
    QSize sizeHint() const override {
        const QSize content = widget() != nullptr ? widget()->sizeHint() : QSize();
        return {content.width(), content.height() + 2 * frameWidth()};
    }
};

// A card of `width` holding a scrollable body and a button row.
struct SetupCard {
    // The pointers own nothing: body and buttons are layouts inside the card's widget tree and are
    // valid only as long as the card is.
    DialogCard* card;
    QVBoxLayout* body;
    QHBoxLayout* buttons;
};

// Only the body sits in the scroll area. The button row is a sibling below it, so the buttons stay
// in view however short the window gets. The card has no parent yet; the caller hands it to the
// overlay with setCard().
SetupCard makeSetupCard(int width) {
    auto* card = new DialogCard;
    card->setFixedWidth(width);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 16);
    auto* scroll = new FullHeightScroll(card);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width instead of staying at its own size hint. With
    // the horizontal bar switched off, content that did not follow could be cut off at the side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the content through the viewport (scroll area, viewport,
    // content). Without it the content would paint its own background over the card's.
    scroll->setStyleSheet(
        QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
        AppTheme::scrollBarStyleSheet());
    auto* content = new QWidget;
    // The layout is installed before setWidget(), as QScrollArea requires; widgets can still be
    // added to it afterwards, which is what the dialogs do.
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(24, 20, 24, 8);
    body->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    // The stretch comes first, so buttons added later gather at the right edge in the order they
    // are added.
    buttons->addStretch();
    outer->addLayout(buttons);
    // A floor for short windows: the card may shrink and its body scroll, but not below this
    // height.
    card->setMinimumHeight(200);
    return {card, body, buttons};
}

// Right under the levels, which close the setup body.
void addLevelNote(const SetupCard& parts, const QString& text) {
    // No text means no label and no extra spacing, so a caller can pass the result of
    // levelNoteFor() without testing it. The note is appended to the body, so the call has to come
    // after the SetupBody is added.
    if (text.isEmpty()) return;
    QLabel* note = dialogLabel(text, 12, false, QStringLiteral("#9E9E9E"), parts.card);
    note->setObjectName(QStringLiteral("SetupLevelNote"));
    // The card's width is fixed, so a long engine name has to wrap rather than widen the label.
    note->setWordWrap(true);
    parts.body->addWidget(note);
}

}  // namespace

// Empty when the engine can limit its strength, since the levels then need no explanation.
QString levelNoteFor(const EngineEntry& playing) {
    if (playing.limitsStrength) return {};
    return QString::fromStdString(playing.label) +
           QStringLiteral(" cannot limit its strength: a level sets only its thinking time.");
}

// Forwards to the overload below with the standard title and leaves the level note at its default.
ModalOverlay* DifficultySelector::show(QWidget* anchor, DifficultyLevel current,
                                       TimeControl currentTime,
                                       std::function<void(std::optional<GameSetupResult>)> answer) {
    return show(anchor, current, currentTime, QStringLiteral("New Game"), std::move(answer));
}

ModalOverlay* DifficultySelector::show(QWidget* anchor, DifficultyLevel current,
                                       TimeControl currentTime, const QString& title,
                                       std::function<void(std::optional<GameSetupResult>)> answer,
                                       const QString& levelNote) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("GameSetupDialog"));
    // Shared because show() returns long before a button is clicked; the copy in the Play handler
    // keeps the choices alive until then.
    auto choices = std::make_shared<SetupChoices>();
    choices->selectedDifficulty = current;
    choices->selectedTimeControl = currentTime;
    // The callback sits behind a shared pointer so that the copies of deliver, one in the
    // dismissal handler and one in the Play handler, empty the same function.
    auto shared = std::make_shared<decltype(answer)>(std::move(answer));
    const auto deliver = [shared](std::optional<GameSetupResult> result) {
        // The exchange empties the stored callback before calling it, so a second call, even one
        // made from inside the answer, finds nothing to run. An empty answer passed by the caller
        // is skipped in the same way.
        if (*shared) std::exchange(*shared, nullptr)(result);
    };
    overlay->setOnDismissed([deliver] { deliver(std::nullopt); });
    SetupCard parts = makeSetupCard(460);
    auto* titleRow = new TitleRow(Icon::gamepad, title, parts.card);
    titleRow->setObjectName(QStringLiteral("SetupTitle"));
    titleRow->setAccessibleName(title);
    parts.body->addWidget(titleRow);
    auto* body = new SetupBody(*choices, false, parts.card);
    parts.body->addWidget(body);
    addLevelNote(parts, levelNote);
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, parts.card);
    auto* play = new TextButton(QStringLiteral("Play"), QColor::fromRgba(colors::kAccent),
                                Qt::white, parts.card);
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(play);
    // Cancel reports nothing itself; it takes the dismissal path, so the nullopt comes from one
    // place.
    cancel->setOnClick([overlay] { overlay->dismiss(); });
    play->setOnClick([overlay, choices, deliver] {
        // This order relies on finish() leaving the dismissal handler alone. If it ran that
        // handler, the nullopt would use up the answer and the chosen setup would be lost.
        overlay->finish();
        // The choices are read at the click and not when the dialog is built, so the result holds
        // the latest selection.
        deliver(GameSetupResult{choices->selectedDifficulty, choices->selectedTimeControl});
    });
    overlay->setDefaultButton(play);
    overlay->setCard(parts.card);
    overlay->open();
    return overlay;
}

ModalOverlay* PositionGameDialog::show(QWidget* anchor, bool whiteToMove, DifficultyLevel current,
                                       TimeControl currentTime,
                                       std::function<void(std::optional<NewGameResult>)> answer) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("PositionGameDialog"));
    auto choices = std::make_shared<SetupChoices>();
    choices->selectedDifficulty = current;
    choices->selectedTimeControl = currentTime;
    // The colour starts as the side to move and can be changed. It is shared because both chips
    // write it and Play reads it.
    auto white = std::make_shared<bool>(whiteToMove);
    auto shared = std::make_shared<decltype(answer)>(std::move(answer));
    const auto deliver = [shared](std::optional<NewGameResult> result) {
        if (*shared) std::exchange(*shared, nullptr)(result);
    };
    overlay->setOnDismissed([deliver] { deliver(std::nullopt); });
    SetupCard parts = makeSetupCard(460);
    const QString title = QStringLiteral("Play from this position");
    auto* titleRow = new TitleRow(Icon::gamepad, title, parts.card);
    titleRow->setObjectName(QStringLiteral("SetupTitle"));
    parts.body->addWidget(titleRow);

    auto* colourRow = new QHBoxLayout;
    colourRow->setSpacing(8);
    colourRow->addWidget(
        dialogLabel(QStringLiteral("Play as"), 13, true, QStringLiteral("#B0B0B0"), parts.card));
    auto* asWhite = new Chip(QStringLiteral("White"), parts.card);
    auto* asBlack = new Chip(QStringLiteral("Black"), parts.card);
    asWhite->setObjectName(QStringLiteral("PlayAsWhite"));
    asBlack->setObjectName(QStringLiteral("PlayAsBlack"));
    // Both chips are set from the one flag, so exactly one of them is selected. A click handler
    // has to change the flag first and then call this.
    const auto refresh = [white, asWhite, asBlack] {
        asWhite->setSelected(*white);
        asBlack->setSelected(!*white);
    };
    asWhite->setOnClick([white, refresh] {
        *white = true;
        refresh();
    });
    asBlack->setOnClick([white, refresh] {
        *white = false;
        refresh();
    });
    // Shows the starting colour; until this call neither chip has been told its state.
    refresh();
    colourRow->addWidget(asWhite);
    colourRow->addWidget(asBlack);
    colourRow->addStretch();
    parts.body->addLayout(colourRow);
    parts.body->addWidget(new SetupBody(*choices, false, parts.card));

    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, parts.card);
    auto* play = new TextButton(QStringLiteral("Play"), QColor::fromRgba(colors::kAccent),
                                Qt::white, parts.card);
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(play);
    cancel->setOnClick([overlay] { overlay->dismiss(); });
    // White is captured as the pointer and read at the click, so the last chip clicked counts.
    play->setOnClick([overlay, choices, white, deliver] {
        overlay->finish();
        deliver(NewGameResult{*white, choices->selectedDifficulty, choices->selectedTimeControl});
    });
    overlay->setDefaultButton(play);
    overlay->setCard(parts.card);
    overlay->open();
    return overlay;
}

// Unlike the other setup dialogs this one takes no current level or time, so it opens with the
// defaults of SetupChoices. The colour is settled by the caller, shown in the header and returned
// unchanged in the result.
ModalOverlay* NewGameDialog::show(QWidget* anchor, bool playerIsWhite,
                                  std::function<void(std::optional<NewGameResult>)> answer,
                                  const QString& levelNote) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("NewGameDialog"));
    auto choices = std::make_shared<SetupChoices>();
    auto shared = std::make_shared<decltype(answer)>(std::move(answer));
    // The same run-once wrapper as in DifficultySelector, here with the result type that also
    // carries the colour.
    const auto deliver = [shared](std::optional<NewGameResult> result) {
        if (*shared) std::exchange(*shared, nullptr)(result);
    };
    overlay->setOnDismissed([deliver] { deliver(std::nullopt); });
    SetupCard parts = makeSetupCard(480);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new KingBadge(playerIsWhite, 56, parts.card));
    auto* titles = new QVBoxLayout;
    titles->addWidget(
        dialogLabel(QStringLiteral("New Game"), 20, true, QStringLiteral("white"), parts.card));
    auto* playingAs =
        dialogLabel(QStringLiteral("Playing as ") +
                        (playerIsWhite ? QStringLiteral("White") : QStringLiteral("Black")),
                    13, false, QStringLiteral("#A0A0A0"), parts.card);
    playingAs->setObjectName(QStringLiteral("playingAs"));
    titles->addWidget(playingAs);
    // Title and colour line are stacked beside the badge; the stretch after them keeps the group
    // at the left.
    header->addLayout(titles);
    header->addStretch();
    parts.body->addLayout(header);
    parts.body->addWidget(new SetupBody(*choices, true, parts.card));
    addLevelNote(parts, levelNote);
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, parts.card);
    auto* start = new TextButton(QStringLiteral("Start Game"), QColor::fromRgba(colors::kAccent),
                                 Qt::white, parts.card);
    start->setIcon(Icon::play);
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(start);
    cancel->setOnClick([overlay] { overlay->dismiss(); });
    start->setOnClick([overlay, choices, deliver, playerIsWhite] {
        overlay->finish();
        deliver(NewGameResult{playerIsWhite, choices->selectedDifficulty,
                              choices->selectedTimeControl});
    });
    overlay->setDefaultButton(start);
    overlay->setCard(parts.card);
    overlay->open();
    return overlay;
}

// Reports through two separate callbacks instead of an optional result. The three buttons call
// onSelected without testing it, so it must not be empty.
ModalOverlay* ColorPickerDialog::show(QWidget* anchor, std::function<void(bool white)> onSelected,
                                      std::function<void()> onDismissed) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("ColorPickerDialog"));
    overlay->setOnDismissed(std::move(onDismissed));
    auto* card = new DialogCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 16);
    column->setSpacing(18);
    column->addWidget(
        dialogLabel(QStringLiteral("Choose Your Color"), 20, true, QStringLiteral("white"), card),
        0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* white = new ColorChoice(true, card);
    auto* black = new ColorChoice(false, card);
    row->addWidget(white);
    row->addWidget(black);
    column->addLayout(row);
    auto* random = new TextButton(QStringLiteral("Random"), std::nullopt,
                                  QColor::fromRgba(colors::kAccent), card);
    column->addWidget(random, 0, Qt::AlignHCenter);
    white->setOnClick([onSelected] { onSelected(true); });
    black->setOnClick([onSelected] { onSelected(false); });
    // A fresh generator is seeded at each click, so no state is kept between dialogs. The draw is
    // even, and true means White, as with the White card.
    random->setOnClick([onSelected] {
        std::random_device seed;
        std::mt19937 generator(seed());
        onSelected(std::bernoulli_distribution(0.5)(generator));
    });
    // White is the default button, so the default action picks White and not the random choice.
    overlay->setDefaultButton(white);
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
