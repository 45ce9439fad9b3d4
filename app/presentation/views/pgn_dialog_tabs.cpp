// The four tab views of PgnDialog.
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "infrastructure/services/famous_games.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/pgn_dialog.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

// The shared look of the PGN and FEN editors. The PGN editor appends the scroll bar sheet to it,
// while the FEN editor uses it alone because its scroll bar is switched off.
const QString kEditStyle = QStringLiteral(
    "QPlainTextEdit { background: #1E1E1E; color: #E8E8E8; border: 1px solid #3A3A3A;"
    " border-radius: 8px; padding: 6px; selection-background-color: #E94560; }"
    "QPlainTextEdit:focus { border: 1px solid #E94560; }");

// A faint rounded panel, the ground of the cards and boxes of the tabs.
class Panel final : public QWidget {
  public:
    explicit Panel(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the antialiased edge inside the widget: at 100 by 50 the
        // shape runs from 0.5 to 99.5 and from 0.5 to 49.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // An alpha of 12 out of 255 is about 5 % white, so whatever lies behind the panel still
        // shows through.
        p.fillPath(shape, QColor(255, 255, 255, 12));
    }
};

// Gives the accent fill to the main action of a tab. The caller still has to place the button in a
// layout and set its click handler.
TextButton* primaryButton(const QString& text, Icon icon, QWidget* parent) {
    auto* b = new TextButton(text, QColor::fromRgba(colors::kAccent), Qt::white, parent);
    b->setIcon(icon);
    return b;
}

TextButton* secondaryButton(const QString& text, Icon icon, QWidget* parent) {
    auto* b = new TextButton(text, QColor::fromRgba(colors::kSecondary), Qt::white, parent);
    b->setIcon(icon);
    return b;
}

// Wraps a tab's content in a vertical scroll area. QScrollArea takes ownership of the content,
// which is why the tabs can create theirs without a parent.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    // The content has to follow the viewport's width, because the horizontal scroll bar is off and
    // anything wider would be cut off out of reach.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                        AppTheme::scrollBarStyleSheet());
    // QScrollArea::setWidget turns on the content's background fill, so both fills are cleared
    // after that call. Done earlier, the content would be filled again and hide the dialog's
    // ground.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

// Used for labels that start empty and are kept in members, so their text can be set later. The
// mouse and keyboard flags let part of it be selected and copied.
QLabel* selectable(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(monospaceFont(12));
    label->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A FEN is one long line, and wrapping lets it break at the spaces between its fields instead
    // of forcing the dialog wider.
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Builds one card for each game in the catalogue, once, when the tab is made. The dialog is
// reached only through the two handlers of each card.
QWidget* PgnDialog::buildFamousGamesTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(8);
    for (const GameInfo& game : FamousGames::all()) {
        auto* card = new Panel(content);
        // The card carries the game's name as its object name, so it can be found among the
        // content's children.
        card->setObjectName(qt(game.name));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 12, 10);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(dialogLabel(qt(game.name), 15, true, QStringLiteral("white"), card));
        text->addWidget(dialogLabel(qt(game.white + " vs " + game.black + " (" + game.year + ")"),
                                    12, false, QStringLiteral("#A8A8A8"), card));
        row->addLayout(text, 1);
        auto* preview = new IconButton(Icon::visibility, QStringLiteral("Preview"), 36, card, true);
        auto* load = new IconButton(Icon::play, QStringLiteral("Load Game"), 36, card);
        // Both handlers hold their own copy of the game. They run long after this loop has ended,
        // when its reference can no longer be relied on.
        preview->setOnClick([this, game] { showGamePreview(game); });
        load->setOnClick([this, game] { loadFamousGame(game); });
        row->addWidget(preview);
        row->addWidget(load);
        column->addWidget(card);
    }
    // The content grows to fill the viewport, and this stretch takes up the spare height. Without
    // it a short list would have its cards pulled apart or made taller.
    column->addStretch();
    return scrolling(content, this);
}

// Returns a stack of two pages, the editor at index 0 and the list of games at index 1. The stack
// has to exist first, since both pages take it as their parent.
QWidget* PgnDialog::buildImportPgnTab() {
    importPages_ = new QStackedWidget(this);

    auto* editor = new QWidget(importPages_);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    pgnEdit_ = new QPlainTextEdit(editor);
    pgnEdit_->setObjectName(QStringLiteral("PgnText"));
    pgnEdit_->setFont(monospaceFont(12));
    // The two sheets go in as one string because each setStyleSheet call replaces the sheet set
    // before it.
    pgnEdit_->setStyleSheet(kEditStyle + AppTheme::scrollBarStyleSheet());
    // A placeholder is not part of the document, so the editor still reads as empty while this
    // sample shows.
    pgnEdit_->setPlaceholderText(QStringLiteral(
        "Paste PGN here (supports multi-game files!)...\n\n[Event \"?\"]\n[Site \"?\"]\n"
        "[Date \"????.??.??\"]\n...\n1. e4 e5 2. Nf3 Nc6..."));
    column->addWidget(pgnEdit_, 1);

    // While a file is read or a large text listed: what is being done, how far, and a way out.
    progressRow_ = new QWidget(editor);
    progressRow_->setObjectName(QStringLiteral("FileProgress"));
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progressLabel_ = dialogLabel(QString(), 12, false, QStringLiteral("#C0C0C0"), progressRow_);
    progressBar_ = new QProgressBar(progressRow_);
    // A thousand steps let the bar move by tenths of a percent: 25 % done is a value of 250.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #3A3A3A; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: #E94560; border-radius: 3px; }"));
    auto* cancel = new TextButton(QStringLiteral("Cancel"), std::nullopt, Qt::white, progressRow_);
    cancel->setOnClick([this] { cancelListing(); });
    progress->addWidget(progressLabel_);
    progress->addWidget(progressBar_, 1);
    progress->addWidget(cancel);
    // The row starts hidden, and a hidden widget takes no room in its layout, so the editor gets
    // that height until progress is shown.
    progressRow_->hide();
    column->addWidget(progressRow_);

    auto* buttons = new QHBoxLayout;
    auto* paste =
        secondaryButton(QStringLiteral("Paste from Clipboard"), Icon::contentPaste, editor);
    auto* load = primaryButton(QStringLiteral("Load PGN"), Icon::play, editor);
    paste->setOnClick([this] { pastePgnFromClipboard(); });
    load->setOnClick([this] { loadPgn(); });
    buttons->addWidget(paste, 1);
    buttons->addWidget(load, 1);
    column->addLayout(buttons);
    auto* open = secondaryButton(QStringLiteral("Open PGN File"), Icon::folderOpen, editor);
    open->setOnClick([this] { openPgnFile(); });
    column->addWidget(open);

    // The order of these two calls sets the page indexes. A QStackedWidget shows the first page
    // added to it, so the tab opens on the editor.
    importPages_->addWidget(editor);
    importPages_->addWidget(buildMultiGameList());
    return importPages_;
}

// Builds the second page of the import stack and must run after importPages_ is set. The count
// label and the list are left empty here and kept in members to be filled later.
QWidget* PgnDialog::buildMultiGameList() {
    auto* page = new QWidget(importPages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* back = new IconButton(Icon::arrowBack, QStringLiteral("Back to import"), 32, page, true);
    back->setOnClick([this] { backToImport(); });
    header->addWidget(back);
    gameCount_ = dialogLabel(QString(), 15, true, QStringLiteral("white"), page);
    gameCount_->setObjectName(QStringLiteral("GameCount"));
    // The stretch gives the count all the spare width, which pushes the hint to the right edge.
    header->addWidget(gameCount_, 1);
    header->addWidget(dialogLabel(QStringLiteral("Select a game to load"), 12, false,
                                  QStringLiteral("#9A9A9A"), page));
    column->addLayout(header);
    gameList_ = new GameCardList(page);
    // The list reports a row number, not a game, so the dialog must keep its games in the order of
    // the rows for both handlers to find the right one.
    gameList_->setOnPreview([this](int row) { showMultiGamePreview(row); });
    gameList_->setOnLoad([this](int row) { loadGameFromList(row); });
    column->addWidget(gameList_, 1);
    return page;
}

// Offers two ways to load a position: the text box goes through loadFen, which takes no argument,
// while the quick tiles pass their FEN straight to loadFenString.
QWidget* PgnDialog::buildImportFenTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(10);

    auto* current = new Panel(content);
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
    fenEdit_->setStyleSheet(kEditStyle);
    fenEdit_->setPlaceholderText(
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    // Room for two lines, measured after the font is set so that the monospace spacing counts.
    // With a spacing of 15 the height is 2 * 15 + 22 = 52, and 14 of the 22 go to the padding and
    // border of kEditStyle, 6 + 1 at top and bottom.
    fenEdit_->setFixedHeight(2 * fenEdit_->fontMetrics().lineSpacing() + 22);
    fenEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(fenEdit_);
    auto* buttons = new QHBoxLayout;
    auto* paste =
        secondaryButton(QStringLiteral("Paste from Clipboard"), Icon::contentPaste, content);
    auto* load = primaryButton(QStringLiteral("Load FEN"), Icon::play, content);
    paste->setOnClick([this] { pasteFenFromClipboard(); });
    load->setOnClick([this] { loadFen(); });
    buttons->addWidget(paste, 1);
    buttons->addWidget(load, 1);
    column->addLayout(buttons);

    column->addSpacing(4);
    column->addWidget(
        dialogLabel(QStringLiteral("Quick Positions"), 13, true, QStringLiteral("white"), content));
    for (const QuickPosition& position : kQuickPositions) {
        auto* tile = new Panel(content);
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
        // Ignored makes the layout disregard the width of the text, so a long FEN is cut at the
        // label's edge instead of widening the tile. The minimum of 40 keeps some of it in view.
        fen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(fen);
        row->addLayout(text, 1);
        auto* play = new IconButton(Icon::play, QStringLiteral("Load Position"), 32, tile);
        // The handler keeps its own string, so a later click does not depend on the loop's
        // reference.
        const std::string value = position.fen;
        play->setOnClick([this, value] { loadFenString(value); });
        row->addWidget(play);
        column->addWidget(tile);
    }
    column->addStretch();
    return scrolling(content, this);
}

// Lays out the FEN box above the PGN box, both empty at first. They are for display only: copying
// and saving do not read their text back.
QWidget* PgnDialog::buildExportTab() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);

    auto* fenBox = new Panel(page);
    auto* box = new QVBoxLayout(fenBox);
    box->setContentsMargins(14, 8, 10, 12);
    auto* fenHead = new QHBoxLayout;
    fenHead->addWidget(
        dialogLabel(QStringLiteral("FEN"), 13, true, QStringLiteral("#E94560"), fenBox), 1);
    auto* copyFen = new TextButton(QStringLiteral("Copy"), std::nullopt, Qt::white, fenBox);
    copyFen->setObjectName(QStringLiteral("CopyFen"));
    copyFen->setIcon(Icon::contentCopy);
    fenHead->addWidget(copyFen);
    box->addLayout(fenHead);
    exportFen_ = selectable(QString(), fenBox);
    exportFen_->setObjectName(QStringLiteral("ExportFen"));
    box->addWidget(exportFen_);
    column->addWidget(fenBox);

    auto* pgnHead = new QHBoxLayout;
    pgnHead->addWidget(
        dialogLabel(QStringLiteral("PGN"), 13, true, QStringLiteral("#E94560"), page), 1);
    auto* copyPgn = new TextButton(QStringLiteral("Copy"), std::nullopt, Qt::white, page);
    copyPgn->setObjectName(QStringLiteral("CopyPgn"));
    copyPgn->setIcon(Icon::contentCopy);
    pgnHead->addWidget(copyPgn);
    column->addLayout(pgnHead);
    exportPgn_ = codeBox(QString(), page);
    exportPgn_->setObjectName(QStringLiteral("ExportPgn"));
    // The sheet that codeBox has set is kept and extended, since setting the scroll bar sheet
    // alone would replace it.
    exportPgn_->setStyleSheet(exportPgn_->styleSheet() + AppTheme::scrollBarStyleSheet());
    column->addWidget(exportPgn_, 1);
    auto* save = primaryButton(QStringLiteral("Save PGN to File"), Icon::save, page);
    column->addWidget(save);

    // The three handlers ask for the FEN or PGN at the moment of the click, so the result matches
    // the dialog's state then and not when the tab was built.
    copyFen->setOnClick([this] { copyToClipboard(exportFen(), QStringLiteral("FEN")); });
    copyPgn->setOnClick([this] { copyToClipboard(exportPgn(), QStringLiteral("PGN")); });
    save->setOnClick([this] { savePgnFile(exportPgn()); });
    return page;
}

}  // namespace corvina
