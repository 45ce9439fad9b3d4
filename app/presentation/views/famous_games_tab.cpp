/*
 * Builds a scrolling column with one card for each game in FamousGames::all(), once, in the
 * constructor. A card's buttons pass its game to the preview callback or to the importer, and the
 * tab keeps no state of its own.
 */
#include "presentation/views/famous_games_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "application/import_notifier.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/pgn_tab_widgets.h"

namespace corvina {

FamousGamesTab::FamousGamesTab(ImportNotifier& importer, Preview preview, QWidget* parent)
    : QScrollArea(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(8);
    for (const GameInfo& game : FamousGames::all()) {
        auto* card = new TabPanel(content);
        card->setObjectName(qt(game.name));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 12, 10);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(dialogLabel(qt(game.name), 15, true, QStringLiteral("white"), card));
        text->addWidget(dialogLabel(qt(game.white + " vs " + game.black + " (" + game.year + ")"),
                                    12, false, QStringLiteral("#A8A8A8"), card));
        row->addLayout(text, 1);
        auto* show = new IconButton(Icon::visibility, QStringLiteral("Preview"), 36, card, true);
        auto* load = new IconButton(Icon::play, QStringLiteral("Load Game"), 36, card);
        // Both buttons keep their own copy of the game, so a click does not depend on the loop's
        // reference. The importer is captured by reference and must outlive the cards.
        show->setOnClick([preview, game] { preview(game); });
        load->setOnClick([&importer, game] { importer.loadFamousGame(game); });
        row->addWidget(show);
        row->addWidget(load);
        column->addWidget(card);
    }
    // The stretch takes the spare height, so a short list stays at the top with its cards
    // unstretched.
    column->addStretch();
    setUpScrolling(this, content);
}

}  // namespace corvina
