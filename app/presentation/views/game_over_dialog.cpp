/*
 * Assembles the dialog for a finished game: a headline painted from the result above a row of
 * buttons, on a card in a modal overlay that a click outside does not dismiss. Each of its buttons
 * first finishes the overlay, and then runs the caller's callback if it has one. The static show
 * does all the wiring, opens the overlay and returns it to the caller.
 */
#include "presentation/views/game_over_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "presentation/theme/app_theme.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// Score, title and reason, painted in one block.
class ResultHeadline final : public QWidget {
  public:
    // Keeps its own copy of the result, since painting goes on after the caller's reference may
    // have ended. The height of 140 holds the three bands of paintEvent: score from 0 to 56, title
    // from 60 to 100, reason from 104 to 132.
    ResultHeadline(GameResult result, QWidget* parent)
        : QWidget(parent), result_(std::move(result)) {
        setFixedHeight(140);
        setMinimumWidth(280);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor color = QColor::fromRgba(result_.color);
        QColor faded = color;
        faded.setAlphaF(0.6f);
        QFont score(QStringLiteral("monospace"));
        // Lets Qt pick another fixed-width font where no family of that name exists.
        score.setStyleHint(QFont::Monospace);
        score.setPixelSize(text_size::px(40));
        score.setBold(true);
        p.setFont(score);
        p.setPen(faded);
        p.drawText(QRectF(0, 0, width(), 56), Qt::AlignCenter,
                   QString::fromStdString(result_.scoreText));
        QFont title = font();
        title.setPixelSize(text_size::px(28));
        title.setBold(true);
        p.setFont(title);
        p.setPen(color);
        p.drawText(QRectF(0, 60, width(), 40), Qt::AlignCenter,
                   QString::fromStdString(result_.title));
        QFont reason = font();
        reason.setPixelSize(text_size::px(15));
        p.setFont(reason);
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawText(QRectF(0, 104, width(), 28), Qt::AlignCenter,
                   QString::fromStdString(result_.reason));
    }

  private:
    GameResult result_;
};

class CloseCross final : public HoverButton {
  public:
    explicit CloseCross(QWidget* parent) : HoverButton(parent) {
        setFixedSize(32, 32);
        setToolTip(QStringLiteral("Close"));
        setObjectName(QStringLiteral("Close"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // lighter takes a percentage: 100 leaves the grey as it is, and a hover progress of 1
        // brings it to 140. The 16-pixel icon sits 8 pixels in from each side.
        drawIcon(p, Icon::close, QRectF(8, 8, 16, 16),
                 QColor(0xB0, 0xB0, 0xB0).lighter(100 + static_cast<int>(40 * hoverProgress())));
    }
};

}  // namespace

// Both callbacks are taken by value and moved into the click handlers, so they may outlast the
// caller's own.
ModalOverlay* GameOverDialog::show(QWidget* anchor, const GameResult& result,
                                   std::function<void()> onNewGame,
                                   std::function<void()> onReviewGame) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/false);
    overlay->setObjectName(QStringLiteral("GameOverDialog"));
    // Made without a parent; setCard hands it to the overlay once it is filled.
    auto* card = new DialogCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 12, 24, 24);
    auto* top = new QHBoxLayout;
    if (onReviewGame) {
        // In the row of the close cross, at its height: the card keeps its size and its buttons
        // their places.
        auto* reviewGame = new TextButton(QStringLiteral("Review the game"), std::nullopt,
                                          QColor(0xC8, 0xC8, 0xC8), card);
        reviewGame->setObjectName(QStringLiteral("ReviewTheGame"));
        reviewGame->setIcon(Icon::assessment);
        reviewGame->setFixedHeight(32);
        top->addWidget(reviewGame);
        // This button exists only when the callback is set, so the call needs no test. The move
        // empties the parameter, so the check for it has to come first.
        reviewGame->setOnClick([overlay, onReviewGame = std::move(onReviewGame)] {
            overlay->finish();
            onReviewGame();
        });
    }
    // Keeps the cross at the right edge whether or not the review button stands before it.
    top->addStretch();
    auto* cross = new CloseCross(card);
    top->addWidget(cross);
    column->addLayout(top);
    column->addWidget(new ResultHeadline(result, card));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* review =
        new TextButton(QStringLiteral("Review"), QColor(0x3A, 0x3A, 0x3A), Qt::white, card);
    auto* newGame = new TextButton(QStringLiteral("New Game"), QColor::fromRgba(colors::kAccent),
                                   Qt::white, card);
    newGame->setIcon(Icon::replay);
    // Equal stretch factors share the row evenly between the two buttons.
    buttons->addWidget(review, 1);
    buttons->addWidget(newGame, 1);
    column->addSpacing(8);
    column->addLayout(buttons);

    cross->setOnClick([overlay] { overlay->finish(); });
    // Does the same as the cross and runs no callback; onReviewGame belongs to the button in the
    // top row.
    review->setOnClick([overlay] { overlay->finish(); });
    newGame->setOnClick([overlay, onNewGame = std::move(onNewGame)] {
        overlay->finish();
        // Unlike onReviewGame, this callback may be empty while its button is there, and calling
        // an empty std::function throws.
        if (onNewGame) onNewGame();
    });
    overlay->setDefaultButton(newGame);
    overlay->setCard(card);
    // Opened last, with the card and the default button already in place.
    overlay->open();
    return overlay;
}

}  // namespace corvina
