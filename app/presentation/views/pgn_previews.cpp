/*
 * Builds the preview of one game and opens it in a modal overlay: heading, subtitle, PGN text and
 * two buttons on one card. Both buttons finish the overlay, and "Load Game" then goes on to the
 * caller's callback. The overlay is returned so that the caller can finish it early.
 */
#include "presentation/views/pgn_previews.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// Wide enough for the 80 columns a PGN is written in, so that its lines are shown as written.
class PreviewCard final : public DialogCard {
  public:
    using DialogCard::DialogCard;
    QSize sizeHint() const override {
        // One column more than the 80 to be shown. In a monospace font one letter gives the width
        // of all.
        const int columns = QFontMetrics(monospaceFont(12)).horizontalAdvance(QString(81, 'M'));
        // The 2 * 22 are the side margins of the card's layout and must follow them. With
        // characters 7 pixels wide this gives 567 + 44 + 16 + 16 = 643; narrow fonts stop at 560.
        return {std::max(560, columns + 2 * 22 + 2 * 8 + 16), 560};
    }
};

}  // namespace

ModalOverlay* openGamePreview(QWidget* anchor, const QString& heading, const QString& line,
                              const QString& pgn, std::function<void()> onLoad) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("GamePreview"));
    auto* card = new PreviewCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(8);
    auto* title = dialogLabel(heading, 19, true, QStringLiteral("white"), card);
    title->setObjectName(QStringLiteral("PreviewHeading"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* sub = dialogLabel(line, 13, false, QStringLiteral("#B0B0B0"), card);
    sub->setObjectName(QStringLiteral("PreviewLine"));
    sub->setWordWrap(true);
    column->addWidget(sub);
    auto* text = codeBox(pgn, card);
    text->setObjectName(QStringLiteral("PreviewPgn"));
    column->addWidget(text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new TextButton(QStringLiteral("Close"), std::nullopt, Qt::white, card);
    auto* load = new TextButton(QStringLiteral("Load Game"), QColor::fromRgba(colors::kAccent),
                                Qt::white, card);
    load->setIcon(Icon::play);
    row->addWidget(close);
    row->addWidget(load);
    column->addLayout(row);
    close->setOnClick([overlay] { overlay->finish(); });
    // The preview is finished first, so that the callback, which may close the dialog underneath,
    // does not run below an open preview. An empty callback just closes the preview.
    load->setOnClick([overlay, onLoad = std::move(onLoad)] {
        overlay->finish();
        if (onLoad) onLoad();
    });
    overlay->setDefaultButton(load);
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
