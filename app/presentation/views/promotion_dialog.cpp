/*
 * Asks which piece a pawn becomes and passes the choice to a callback. show() builds a modal card
 * with one clickable tile per entry of kChoices and returns at once; the answer comes later, from
 * a tile's click or from the overlay being dismissed. Both routes go through one shared holder
 * that is emptied on first use, so whichever comes first decides and the other does nothing.
 */
#include "presentation/views/promotion_dialog.h"

#include <QHash>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "presentation/theme/app_theme.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/piece_renderer.h"

namespace corvina {
namespace {

// One clickable piece. It shares ownership of the renderer, so the image cache lives at least as
// long as the tile that paints from it.
class PromotionTile final : public HoverButton {
  public:
    PromotionTile(QString set, QString code, std::shared_ptr<PieceRenderer> renderer,
                  QWidget* parent)
        : HoverButton(parent),
          set_(std::move(set)),
          code_(std::move(code)),
          renderer_(std::move(renderer)) {
        setFixedSize(64, 64);
        setObjectName(code_);
        static const QHash<QChar, QString> names{{u'Q', QStringLiteral("Queen")},
                                                 {u'R', QStringLiteral("Rook")},
                                                 {u'B', QStringLiteral("Bishop")},
                                                 {u'N', QStringLiteral("Knight")}};
        // The last letter of the code is the type: "bN" is read aloud as "Knight". The colour is
        // left out.
        setAccessibleName(names.value(code_.back()));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A faint white whose opacity follows the hover: alpha 12 at progress 0, 27 at 0.5 and 42
        // at 1.
        QColor fill(255, 255, 255, static_cast<int>(12 + 30 * hoverProgress()));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // 56 units of image in the 64-unit tile; the renderer keeps its own 5 % margin inside.
        renderer_->draw(p, QRectF(4, 4, 56, 56), set_, code_);
    }

  private:
    QString set_;
    QString code_;
    std::shared_ptr<PieceRenderer> renderer_;
};

}  // namespace

ModalOverlay* PromotionDialog::show(QWidget* anchor, bool white, const QString& pieceSet,
                                    std::shared_ptr<PieceRenderer> renderer, Answer answer) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/false);
    overlay->setObjectName(QStringLiteral("PromotionDialog"));
    // Each handler below keeps its own copy of deliver, but all the copies point to this one
    // answer, so using it up in one is seen by the rest.
    auto shared = std::make_shared<Answer>(std::move(answer));
    const auto deliver = [shared](std::optional<char> type) {
        // The answer is taken out before it is called, so a second delivery, even one made from
        // inside the call, finds it empty. An empty answer passed in is skipped as well.
        if (*shared) std::exchange(*shared, nullptr)(type);
    };
    overlay->setOnDismissed([deliver] { deliver(std::nullopt); });

    auto* card = new DialogCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Promote to:"), card);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    text_size::setFont(*title, 18);
    title->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const char type : kChoices) {
        // The rules use lower-case letters, the image names upper-case ones: 'q' for White becomes
        // "wQ".
        const QString code = QString(QLatin1Char(white ? 'w' : 'b')) +
                             QChar::fromLatin1(static_cast<char>(type - 'a' + 'A'));
        auto* tile = new PromotionTile(pieceSet, code, renderer, card);
        // type is captured by value, as the loop variable is gone by the time of the click. The
        // overlay is told to finish before the answer runs.
        tile->setOnClick([overlay, deliver, type] {
            overlay->finish();
            deliver(type);
        });
        // The queen, the piece nearly every promotion takes.
        if (type == 'q') overlay->setDefaultButton(tile);
        row->addWidget(tile);
    }
    column->addLayout(row);
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
