/*
 * Hosts the tabs of the import and export dialog and connects them to the import controller, which
 * holds the state and does the work. Operations are forwarded to the controller, and its states
 * come back through draw(), which updates the status line, brings up the PGN tab for a file and
 * closes the dialog when the work is finished. A session number taken in the constructor separates
 * this dialog's states from those of another one. Tab pages are built late, so code that reads a
 * page has to handle a null one. close() ends the session, the preview and the overlay together.
 */
#include "presentation/views/pgn_dialog.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "application/qt_watch.h"
#include "infrastructure/window/clipboard.h"
#include "infrastructure/window/qt_file_dialog.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/export_tab.h"
#include "presentation/views/famous_games_tab.h"
#include "presentation/views/import_fen_tab.h"
#include "presentation/views/import_pgn_tab.h"
#include "presentation/views/pgn_previews.h"
#include "presentation/views/position_editor_dialog.h"

namespace corvina {
namespace {

// The real platform parts in place of those left empty. The file dialogs open over `window`.
PgnDialogServices withDefaults(PgnDialogServices services, QWidget* window) {
    // show() runs this with the anchor's window before the constructor runs it with the dialog's
    // parent. The second pass then finds both parts set and keeps them, so the file dialogs open
    // over the anchor's window.
    if (!services.files) services.files = std::make_shared<QtFileDialog>(window);
    if (!services.clipboard) services.clipboard = std::make_shared<QtClipboard>();
    return services;
}

}  // namespace

PgnDialog* PgnDialog::show(QWidget* anchor, StateContainer& container, PgnDialogServices services,
                           std::function<void()> closed) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("PgnDialog"));
    auto* dialog =
        new PgnDialog(container, withDefaults(std::move(services), anchor->window()), nullptr);
    // Set before the overlay opens, because close() reaches the overlay through this pointer.
    dialog->overlay_ = overlay;
    // A click outside or Escape closes it as its close button does.
    QPointer<PgnDialog> self(dialog);
    // The guarded pointer covers a dismissal that comes after the card has been deleted.
    overlay->setOnDismissed([self] {
        if (self != nullptr) self->close();
    });
    if (closed) {
        // Tied to the destruction of the overlay, so the callback runs whether the dialog was
        // closed by its button, by a dismissal or by finished work. It should not use the dialog,
        // which may be gone by then.
        QObject::connect(overlay, &QObject::destroyed, [closed = std::move(closed)] { closed(); });
    }
    overlay->setCard(dialog);
    overlay->open();
    return dialog;
}

PgnDialog* PgnDialog::showWithFile(QWidget* anchor, StateContainer& container, const QString& path,
                                   PgnDialogServices services, std::function<void()> closed) {
    // The dialog is opened before the file is read, so that progress or a failure has a place to
    // appear. If reading ends at once, the returned dialog can already be closed; isOpen() tells.
    PgnDialog* dialog = show(anchor, container, std::move(services), std::move(closed));
    dialog->openPgnPath(path);
    return dialog;
}

PgnDialog::PgnDialog(StateContainer& container, PgnDialogServices services, QWidget* parent)
    : DialogCard(parent), container_(container), importer_(container.get(cells::pgnImport)) {
    setObjectName(QStringLiteral("PgnDialogCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    auto* header = new DialogHeader(Icon::importExport, QStringLiteral("Import / Export"), this);
    header->setOnClose([this] { close(); });
    column->addWidget(header);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("PgnTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    for (const char* title : {"Famous Games", "Import PGN", "Import FEN", "Export"}) {
        tabs_->addTab(QString::fromUtf8(title));
    }
    tabs_->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; color: #9A9A9A; padding: 9px 6px;"
                       " border: none; border-bottom: 2px solid #3A3A3A; font-weight: 600; }"
                       "QTabBar::tab:selected { color: white; border-bottom: 2px solid #E94560; }"
                       "QTabBar::tab:hover:!selected { color: #D0D0D0; }"));
    text_size::setFont(*tabs_, 13);
    column->addWidget(tabs_);

    status_ = new StatusLine(this);
    column->addWidget(status_);

    // A fresh session: empty fields, no status, no list.
    importer_.open(withDefaults(std::move(services), parent));
    // The number of the session just opened. draw() and close() compare it with the controller's,
    // so when another dialog has opened a newer session, this one neither shows its states nor
    // ends it.
    session_ = importer_.state().session;
    // The tab bar and the status line have to exist by now, since draw() uses both.
    keepWhileAlive(*this, importer_.watch([this](const ImportState& state) { draw(state); }));

    // Only the first tab is built with the dialog, the others on the turns after it or when
    // first needed: that keeps the opening frame short.
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_, 1);
    // Empty placeholders keep each index of the stack equal to its tab's index from the start;
    // built() swaps them for the real pages one by one.
    for (int i = 0; i < 4; ++i) pages_->addWidget(new QWidget(pages_));
    built(Tab::famousGames);
    // Connected only after the tabs were added and the stack was filled: adding the first tab to a
    // QTabBar already emits currentChanged, and the handler needs the pages.
    QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentWidget(built(static_cast<Tab>(index)));
        // The export page is told about each switch, to it and away from it. While it is not built
        // there is nobody to tell; on a switch to it, the line above has just built it.
        if (auto* exporting = static_cast<ExportTab*>(tabPages_[3])) {
            exporting->setCurrent(index == static_cast<int>(Tab::exportGame));
        }
    });
    buildNextPageLater();
}

PgnDialog::~PgnDialog() = default;

PositionEditorDialog* PgnDialog::positionEditor() const {
    return editor_;
}

void PgnDialog::setUpPosition(const std::string& fen) {
    QPointer<PgnDialog> self(this);
    // Over this dialog; once the position is loaded or played, this one has done its work.
    editor_ = PositionEditorDialog::show(this, container_, fen, [self] {
        if (self != nullptr) self->close();
    });
}

void PgnDialog::buildNextPageLater() {
    // One page a turn, after the opening frame, so that switching tabs only shows them.
    QTimer::singleShot(0, this, [this] {
        // Builds the first missing page, then asks for another turn. If the user has already
        // opened the third tab, the turns build the second and the fourth; the turn that finds
        // nothing missing sets no new timer. The timer's context object drops a pending turn when
        // the dialog is destroyed.
        for (std::size_t i = 0; i < tabPages_.size(); ++i) {
            if (tabPages_[i] != nullptr) continue;
            built(static_cast<Tab>(i));
            buildNextPageLater();
            return;
        }
    });
}

// Builds the page on the first call and returns the same one afterwards, so it may be called
// whenever a page is needed. It does not select the tab; setCurrentTab() does that.
QWidget* PgnDialog::built(Tab tab) {
    const auto i = static_cast<std::size_t>(tab);
    if (tabPages_[i] != nullptr) return tabPages_[i];
    QWidget* page = nullptr;
    switch (tab) {
        case Tab::famousGames:
            page = new FamousGamesTab(
                importer_, [this](const GameInfo& game) { showGamePreview(game); }, this);
            break;
        case Tab::importPgn:
            page = new ImportPgnTab(
                importer_, [this](int index) { showMultiGamePreview(index); }, this);
            break;
        case Tab::importFen:
            page = new ImportFenTab(
                importer_, container_, [this](const std::string& fen) { setUpPosition(fen); },
                this);
            break;
        case Tab::exportGame:
            page = new ExportTab(importer_, container_, this);
            break;
    }
    tabPages_[i] = page;
    QWidget* placeholder = pages_->widget(static_cast<int>(i));
    // Has to be read before the swap, because removing the visible placeholder makes the stack
    // choose another current page.
    const bool current = pages_->currentWidget() == placeholder;
    // Inserting first pushes the placeholder one place on, and removing it brings the later pages
    // back to their indices. For the third tab, the page goes in at 2, the placeholder moves to 3
    // and the fourth tab's widget to 4, then back to 3.
    pages_->insertWidget(static_cast<int>(i), page);
    pages_->removeWidget(placeholder);
    // removeWidget() only takes the placeholder out of the stack, it does not delete it.
    placeholder->deleteLater();
    if (current) pages_->setCurrentWidget(page);
    // The export page is often built in the background while another tab is shown, so it must
    // learn here whether it is in front.
    if (tab == Tab::exportGame) static_cast<ExportTab*>(page)->setCurrent(currentTab() == tab);
    return page;
}

ImportPgnTab& PgnDialog::importPgnTab() {
    return *static_cast<ImportPgnTab*>(built(Tab::importPgn));
}

ImportFenTab& PgnDialog::importFenTab() {
    return *static_cast<ImportFenTab*>(built(Tab::importFen));
}

QSize PgnDialog::sizeHint() const {
    return {640, 740};
}

void PgnDialog::draw(const ImportState& state) {
    // States that arrive after closing, or that belong to another dialog's session, are not this
    // dialog's to show.
    if (closed_ || state.session != session_) return;
    if (state.status) {
        // Shown only when the text or its kind differs, so that a state that changed something
        // else leaves the line alone.
        if (status_->message() != state.status->text ||
            status_->isSuccess() != state.status->success) {
            status_->showMessage(state.status->text, state.status->success);
        }
    } else if (!status_->message().isEmpty()) {
        status_->clear();
    }
    // A file is read on the "Import PGN" tab, where its progress and its games are shown.
    const bool readingFile = state.listing && state.listing->readsFile;
    // Switches only when reading begins, not on each state while it goes on. The user can look at
    // another tab during a long read without being pulled back.
    if (readingFile && !readingFile_) setCurrentTab(Tab::importPgn);
    readingFile_ = readingFile;
    if (state.finished) close();
}

// The flag is set before anything else because the steps below can lead back here: ending the
// session may publish a state to draw(), and finishing the overlay may report a dismissal. Both
// then return at once. The preview lies over the dialog and is finished before it; the guarded
// pointers are null when either is already gone.
void PgnDialog::close() {
    if (closed_) return;
    closed_ = true;
    if (importer_.state().session == session_) importer_.close();
    if (preview_ != nullptr) preview_->finish();
    if (overlay_ != nullptr) overlay_->finish();
}

void PgnDialog::showStatus(const QString& message, bool success) {
    importer_.showStatus(message, success);
}

void PgnDialog::loadFamousGame(const GameInfo& game) {
    importer_.loadFamousGame(game);
}

// The callback keeps its own copy of the game, since the reference may not last until "Load Game"
// is clicked, and a guarded pointer, since the dialog may not either.
void PgnDialog::showGamePreview(const GameInfo& game) {
    QPointer<PgnDialog> self(this);
    preview_ = openGamePreview(this, qt(game.name),
                               qt(game.white + " vs " + game.black + " (" + game.year + ")"),
                               qt(game.pgn), [self, game] {
                                   if (self != nullptr) self->loadFamousGame(game);
                               });
}

void PgnDialog::loadPgn() {
    importer_.loadPgn(pgnText());
}

void PgnDialog::pastePgnFromClipboard() {
    importer_.pastePgnFromClipboard();
}

void PgnDialog::openPgnFile() {
    importer_.openPgnFile();
}

void PgnDialog::openPgnPath(const QString& path) {
    // Selects the tab at once instead of waiting for draw(), which does so only when a state
    // reports a file being read.
    setCurrentTab(Tab::importPgn);
    importer_.openPgnPath(path);
}

void PgnDialog::cancelListing() {
    importer_.cancelListing();
}

void PgnDialog::loadGameFromList(int index) {
    importer_.loadGameFromList(index);
}

void PgnDialog::showMultiGamePreview(int index) {
    // A copy of the list, so that the game and its text below come from the same list even if the
    // controller's state changes meanwhile. An index outside it opens no preview.
    const GameList games = importer_.state().shownGames;
    if (index < 0 || index >= static_cast<int>(games.size())) return;
    const PgnGameInfo game = games[static_cast<std::size_t>(index)];
    QPointer<PgnDialog> self(this);
    preview_ =
        openGamePreview(this, qt(game.white + " vs " + game.black), qt(game.displaySubtitle()),
                        qt(games.text(static_cast<std::size_t>(index))), [self, index] {
                            if (self != nullptr) self->loadGameFromList(index);
                        });
}

void PgnDialog::backToImport() {
    importer_.backToImport();
}

void PgnDialog::loadFen() {
    importer_.loadFen(fenText());
}

void PgnDialog::loadFenString(const std::string& fen) {
    importer_.loadFenString(fen);
}

void PgnDialog::pasteFenFromClipboard() {
    importer_.pasteFenFromClipboard();
}

void PgnDialog::copyToClipboard(const QString& text, const QString& label) {
    importer_.copyToClipboard(text, label);
}

void PgnDialog::savePgnFile(const QString& pgn) {
    importer_.savePgnFile(pgn);
}

PgnDialog::Tab PgnDialog::currentTab() const {
    return static_cast<Tab>(tabs_->currentIndex());
}

void PgnDialog::setCurrentTab(Tab tab) {
    // The tab bar's signal does the rest: it builds the page if needed and raises it. Selecting
    // the tab that is already current emits nothing.
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

// A tab not built yet shows, once built, what the controller has put into its field.
QString PgnDialog::pgnText() const {
    // The fixed indices here and in the getters below follow the values of Tab and must change
    // with them. A const getter cannot build the page, so it reads the controller's field instead.
    const auto* tab = static_cast<const ImportPgnTab*>(tabPages_[1]);
    return tab != nullptr ? tab->pgnText() : importer_.state().pgnField.text;
}

// Unlike the getter, this needs the page itself and builds it if it is missing.
void PgnDialog::setPgnText(const QString& text) {
    importPgnTab().setPgnText(text);
}

QString PgnDialog::fenText() const {
    const auto* tab = static_cast<const ImportFenTab*>(tabPages_[2]);
    return tab != nullptr ? tab->fenText() : importer_.state().fenField.text;
}

void PgnDialog::setFenText(const QString& text) {
    importFenTab().setFenText(text);
}

QString PgnDialog::statusMessage() const {
    return status_->message();
}

bool PgnDialog::statusIsSuccess() const {
    return status_->isSuccess();
}

bool PgnDialog::isShowingGameList() const {
    const auto* tab = static_cast<const ImportPgnTab*>(tabPages_[1]);
    return tab != nullptr ? tab->isShowingGameList() : importer_.state().showsGameList();
}

QString PgnDialog::currentPositionFen() const {
    // This text exists only on the page, so it is empty until the page is built. The two export
    // getters below behave the same way.
    const auto* tab = static_cast<const ImportFenTab*>(tabPages_[2]);
    return tab != nullptr ? tab->currentPositionFen() : QString();
}

QString PgnDialog::exportFen() const {
    const auto* tab = static_cast<const ExportTab*>(tabPages_[3]);
    return tab != nullptr ? tab->exportFen() : QString();
}

QString PgnDialog::exportPgn() const {
    const auto* tab = static_cast<const ExportTab*>(tabPages_[3]);
    return tab != nullptr ? tab->exportPgn() : QString();
}

GameCardList* PgnDialog::gameList() {
    return importPgnTab().gameList();
}

QLabel* PgnDialog::gameCountLabel() {
    return importPgnTab().gameCountLabel();
}

}  // namespace corvina
