/*
 * Builds a scrolling column with the game's present FEN, a field to type one in, and a tile for
 * each quick position. The buttons only pass requests to the importer or to the position editor's
 * callback. A FEN that the importer supplies comes back through its state, and `draw` puts it in
 * the field. The label of the present position is fed separately, by the game state in the
 * container. Both watches are set up at the end of the constructor, when the widgets they write to
 * exist.
 */
#include "presentation/views/import_fen_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "application/game_state_notifier.h"
#include "application/import_notifier.h"
#include "application/qt_watch.h"
#include "chess/setup.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/pgn_tab_widgets.h"
#include "presentation/views/text_button.h"

namespace corvina {

// The number of rows must match the array's size: a missing row would leave null pointers, and the
// constructor makes a std::string from each `fen`. The name serves both as the tile's title and as
// its object name.
const std::array<ImportFenTab::QuickPosition, 6> ImportFenTab::kQuickPositions{{
    {"Starting Position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"King + Pawn vs King", "8/8/8/8/8/4K3/4P3/4k3 w - - 0 1"},
    {"Rook + King vs King", "8/8/8/8/8/4K3/R7/4k3 w - - 0 1"},
    {"Queen + King vs King", "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1"},
    {"Lucena Position", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"},
    {"Philidor Position", "4k3/R7/8/8/4PK2/8/8/4r3 b - - 0 1"},
}};

ImportFenTab::ImportFenTab(ImportNotifier& importer, StateContainer& container,
                           std::function<void(const std::string& fen)> setUpPosition,
                           QWidget* parent)
    : QScrollArea(parent), importer_(importer) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(10);

    auto* current = new TabPanel(content);
    auto* box = new QVBoxLayout(current);
    box->setContentsMargins(14, 10, 14, 12);
    box->addWidget(dialogLabel(QStringLiteral("Current Position"), 12, true,
                               QStringLiteral("#E94560"), current));
    currentFen_ = selectable(QString(), current);
    currentFen_->setObjectName(QStringLiteral("CurrentFen"));
    box->addWidget(currentFen_);
    column->addWidget(current);

    column->addWidget(dialogLabel(QStringLiteral("Load a position from FEN"), 13, true,
                                  QStringLiteral("white"), content));
    fenEdit_ = new QPlainTextEdit(content);
    fenEdit_->setObjectName(QStringLiteral("FenText"));
    fenEdit_->setFont(monospaceFont(12));
    fenEdit_->setStyleSheet(tabEditStyle());
    fenEdit_->setPlaceholderText(
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    // Room for two lines of text plus 22 pixels for the frame and padding: with a line spacing of
    // 16 the field is 2 * 16 + 22 = 54 high. The font must be set before this, since its metrics
    // are read here.
    fenEdit_->setFixedHeight(2 * fenEdit_->fontMetrics().lineSpacing() + 22);
    fenEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(fenEdit_);
    auto* buttons = new QHBoxLayout;
    auto* paste =
        secondaryButton(QStringLiteral("Paste from Clipboard"), Icon::contentPaste, content);
    auto* load = primaryButton(QStringLiteral("Load FEN"), Icon::play, content);
    paste->setOnClick([this] { importer_.pasteFenFromClipboard(); });
    load->setOnClick([this] { importer_.loadFen(fenText()); });
    ModalOverlay::markDefault(load);
    buttons->addWidget(paste, 1);
    buttons->addWidget(load, 1);
    column->addLayout(buttons);
    auto* setUp = secondaryButton(QStringLiteral("Set Up Position"), Icon::edit, content);
    setUp->setObjectName(QStringLiteral("SetUpPosition"));
    // `container` is captured by reference, so it must outlive the tab; the callback is copied and
    // may be empty, in which case a click does nothing.
    setUp->setOnClick([this, &container, setUpPosition] {
        // The field's position when it reads (rules aside: the editor shows what is wrong),
        // else the one on the board.
        const std::string typed = fenText().trimmed().toStdString();
        // The text is trimmed first, so a field holding only blanks counts as empty and the
        // board's FEN is used. The same happens with text that `readSetup` cannot turn into a
        // setup.
        const bool reads = !typed.empty() && chess::readSetup(typed).setup.has_value();
        if (setUpPosition) setUpPosition(reads ? typed : container.read(cells::gameState).fen());
    });
    column->addWidget(setUp);

    column->addSpacing(4);
    column->addWidget(
        dialogLabel(QStringLiteral("Quick Positions"), 13, true, QStringLiteral("white"), content));
    for (const QuickPosition& position : kQuickPositions) {
        auto* tile = new TabPanel(content);
        tile->setObjectName(QString::fromUtf8(position.name));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 8, 10, 8);
        auto* text = new QVBoxLayout;
        text->setSpacing(1);
        text->addWidget(
            dialogLabel(QString::fromUtf8(position.name), 13, true, QStringLiteral("white"), tile));
        auto* fen = new QLabel(tile);
        fen->setFont(monospaceFont(10));
        fen->setStyleSheet(QStringLiteral("color: #8A8A8A;"));
        fen->setText(QString::fromUtf8(position.fen));
        fen->setMinimumWidth(40);
        // A FEN is one long word. Ignoring its width hint lets the label shrink to 40 pixels and
        // be cut off, where it would otherwise force the whole column wider than the dialog.
        fen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(fen);
        row->addLayout(text, 1);
        auto* play = new IconButton(Icon::play, QStringLiteral("Load Position"), 32, tile);
        const std::string value = position.fen;
        // Sends the tile's own FEN straight to the importer; whatever is typed in the field plays
        // no part.
        play->setOnClick([this, value] { importer_.loadFenString(value); });
        row->addWidget(play);
        column->addWidget(tile);
    }
    column->addStretch();
    setUpScrolling(this, content);

    // The position shown follows the game while the dialog is open.
    watchWhileAlive(*this, container, cells::gameState,
                    [this](const GameState& game) { currentFen_->setText(qt(game.fen())); });
    // Fills the label at once, so that it need not wait for the next change of the game.
    currentFen_->setText(qt(container.read(cells::gameState).fen()));
    keepWhileAlive(*this, importer_.watch([this](const ImportState& state) { draw(state); }));
    draw(importer_.state());
}

QString ImportFenTab::fenText() const {
    return fenEdit_->toPlainText();
}

void ImportFenTab::setFenText(const QString& text) {
    fenEdit_->setPlainText(text);
}

QString ImportFenTab::currentPositionFen() const {
    return currentFen_->text();
}

// Writes the field only for a revision not yet shown, so other state changes leave the user's
// typing alone. If revision 3 was drawn and the user edits it, further notices with revision 3
// change nothing, while revision 4 replaces the text. The counter starts at 0, so revision 0
// counts as already drawn. Session 0 is skipped too.
void ImportFenTab::draw(const ImportState& state) {
    if (state.session == 0 || state.fenField.revision == fieldRevision_) return;
    fieldRevision_ = state.fenField.revision;
    setFenText(state.fenField.text);
}

}  // namespace corvina
