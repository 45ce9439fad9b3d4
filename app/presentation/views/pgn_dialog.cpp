/*
 * Turns PGN and FEN input into the current game, and the current game back into text. Typed,
 * pasted and file PGN all become a PgnListing: fewer than two games are loaded or put in the text
 * field, more are shown as a list. Small texts are parsed at once, while large ones and files go
 * through job_, which holds one listing at a time; typed and pasted text ends in the same handler
 * by either route. Pages are built late, so code that uses a page's widgets calls built() first or
 * checks for null. A complete load ends in close(), and callbacks that may arrive later check
 * closed_ or a QPointer.
 */
#include "presentation/views/pgn_dialog.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/qt_watch.h"
#include "chess/notation.h"
#include "infrastructure/services/pgn_service.h"
#include "infrastructure/services/text_file.h"
#include "infrastructure/window/clipboard.h"
#include "infrastructure/window/qt_file_dialog.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/pgn_previews.h"

namespace corvina {
namespace {

const FileFilter kPgnFilter{QStringLiteral("PGN Files"), QStringLiteral("pgn")};

// True for an empty text as well, since the search then finds nothing either.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

const std::array<PgnDialog::QuickPosition, 6> PgnDialog::kQuickPositions{{
    {"Starting Position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"King + Pawn vs King", "8/8/8/8/8/4K3/4P3/4k3 w - - 0 1"},
    {"Rook + King vs King", "8/8/8/8/8/4K3/R7/4k3 w - - 0 1"},
    {"Queen + King vs King", "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1"},
    {"Lucena Position", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"},
    {"Philidor Position", "4k3/R7/8/8/4PK2/8/8/4r3 b - - 0 1"},
}};

QString suggestedSaveName(const HeaderMap& headers) {
    const auto tag = [&headers](const char* name, const char* fallback) {
        const std::string* value = headers.find(std::string_view(name));
        return value != nullptr ? *value : std::string(fallback);
    };
    std::string name = tag("White", "White") + "_vs_" + tag("Black", "Black");
    // A missing or empty date is left out together with its "_", so the name does not end in a
    // stray separator.
    if (const std::string* date = headers.find(std::string_view("Date"));
        date != nullptr && !date->empty()) {
        name += "_" + *date;
    }
    // Byte by byte: every byte of a non-ASCII character becomes "_", like any other.
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        // Plain ASCII ranges, unlike isalnum, do not depend on the locale. Slashes, backslashes
        // and colons fall outside them, so a tag cannot add a directory to the proposed name.
        const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                          (b >= '0' && b <= '9') || c == '_' || c == '-' || c == '.';
        if (!keep) c = '_';
    }
    return qt(name) + QStringLiteral(".pgn");
}

// The returned pointer is for access only. The dialog can close itself after a load, so a caller
// that keeps the pointer should hold it in a QPointer, as the callbacks here do.
PgnDialog* PgnDialog::show(QWidget* anchor, StateContainer& container, PgnDialogServices services,
                           std::function<void()> closed) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("PgnDialog"));
    auto* dialog = new PgnDialog(container, std::move(services));
    // close() ends the dialog through this pointer, so it is set before the overlay can be opened
    // or dismissed.
    dialog->overlay_ = overlay;
    // A click outside or Escape closes it as its close button does.
    QPointer<PgnDialog> self(dialog);
    overlay->setOnDismissed([self] {
        if (self != nullptr) self->close();
    });
    if (closed) {
        // Tied to the overlay's destruction rather than to close(), so it also runs when the
        // overlay is deleted along with its parent. The signal comes from the QObject destructor,
        // when the overlay is no longer usable as a ModalOverlay; `closed` must not touch it.
        QObject::connect(overlay, &QObject::destroyed, [closed = std::move(closed)] { closed(); });
    }
    overlay->setCard(dialog);
    overlay->open();
    return dialog;
}

// The dialog is opened before the file is read, so progress and errors have somewhere to appear.
// The outcome is handled by onFileListed, as for a file chosen by hand.
PgnDialog* PgnDialog::showWithFile(QWidget* anchor, StateContainer& container, const QString& path,
                                   PgnDialogServices services, std::function<void()> closed) {
    PgnDialog* dialog = show(anchor, container, std::move(services), std::move(closed));
    dialog->setCurrentTab(Tab::importPgn);
    dialog->openPgnPath(path);
    return dialog;
}

PgnDialog::PgnDialog(StateContainer& container, PgnDialogServices services, QWidget* parent)
    : DialogCard(parent),
      container_(container),
      services_(std::move(services)),
      clock_(container.read(cells::clock)) {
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
    // The order must match the values of Tab: tab indices are cast to Tab and back without a
    // lookup.
    for (const char* title : {"Famous Games", "Import PGN", "Import FEN", "Export"}) {
        tabs_->addTab(QString::fromUtf8(title));
    }
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; color: #9A9A9A; padding: 9px 6px;"
        " border: none; border-bottom: 2px solid #3A3A3A; font-size: 13px; font-weight: 600; }"
        "QTabBar::tab:selected { color: white; border-bottom: 2px solid #E94560; }"
        "QTabBar::tab:hover:!selected { color: #D0D0D0; }"));
    column->addWidget(tabs_);

    status_ = new StatusLine(*clock_, this);
    column->addWidget(status_);

    // Only the first tab is built with the dialog, the others on the turns after it or when
    // first needed: that keeps the opening frame short.
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_, 1);
    // Empty placeholders give the stack its four indices from the start, so page i belongs to Tab
    // i even while pages are built out of order.
    for (int i = 0; i < 4; ++i) pages_->addWidget(new QWidget(pages_));
    // Built by hand because adding the first tab already made it current, before the handler below
    // was connected. The handler needs pages_, so it cannot be connected any earlier.
    built(Tab::famousGames);
    QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentWidget(built(static_cast<Tab>(index)));
        // The export text is not kept up to date while its tab is hidden, so arriving there has to
        // write it out.
        refreshFromGame();
    });

    watchWhileAlive(*this, container_, cells::gameState,
                    [this](const GameState&) { refreshFromGame(); });
    refreshFromGame();
    buildNextPageLater();
}

PgnDialog::~PgnDialog() = default;

// Each turn builds the first page still missing and posts the next turn. With only the first page
// built, three turns build the rest and a fourth finds nothing and ends the chain. The timer is
// bound to the dialog, so a pending turn is dropped if the dialog is destroyed.
void PgnDialog::buildNextPageLater() {
    // One page a turn, after the opening frame, so that switching tabs only shows them.
    QTimer::singleShot(0, this, [this] {
        for (std::size_t i = 0; i < pageBuilt_.size(); ++i) {
            // Pages may have been built out of turn meanwhile, by a tab switch or a listing.
            if (pageBuilt_[i]) continue;
            built(static_cast<Tab>(i));
            buildNextPageLater();
            return;
        }
    });
}

// Swaps the placeholder for the real page on the first call and returns that same page afterwards.
// Callers use it for its side effect too: once it returns, the page's widgets exist.
QWidget* PgnDialog::built(Tab tab) {
    const auto i = static_cast<std::size_t>(tab);
    if (pageBuilt_[i]) return pages_->widget(static_cast<int>(i));
    // Marked before building, so a nested call for the same tab gets the placeholder back instead
    // of building a second page.
    pageBuilt_[i] = true;
    QWidget* page = nullptr;
    switch (tab) {
        case Tab::famousGames:
            page = buildFamousGamesTab();
            break;
        case Tab::importPgn:
            page = buildImportPgnTab();
            break;
        case Tab::importFen:
            page = buildImportFenTab();
            break;
        case Tab::exportGame:
            page = buildExportTab();
            break;
    }
    QWidget* placeholder = pages_->widget(static_cast<int>(i));
    // Must be read before the swap, because removing the current widget makes the stack choose
    // another one.
    const bool current = pages_->currentWidget() == placeholder;
    // Inserting at i pushes the placeholder to i + 1; removing it then moves the later pages back,
    // so the indices match Tab again.
    pages_->insertWidget(static_cast<int>(i), page);
    pages_->removeWidget(placeholder);
    // removeWidget only takes the widget out of the stack and does not delete it.
    placeholder->deleteLater();
    if (current) pages_->setCurrentWidget(page);
    // Its position and export text follow the game from now on.
    if (tab == Tab::importFen || tab == Tab::exportGame) refreshFromGame();
    return page;
}

QSize PgnDialog::sizeHint() const {
    return {640, 740};
}

FileDialog& PgnDialog::files() {
    // Created on first use, when the dialog already sits in its overlay. In the constructor
    // window() would give the dialog itself, as show() creates it without a parent.
    if (!services_.files) services_.files = std::make_shared<QtFileDialog>(window());
    return *services_.files;
}

Clipboard& PgnDialog::clipboard() {
    if (!services_.clipboard) services_.clipboard = std::make_shared<QtClipboard>();
    return *services_.clipboard;
}

// May be called repeatedly, from the header button, the overlay's dismissal or a finished load.
// closed_ is set first, so a call that comes back through the overlay returns at once. Dropping
// the job and finishing the preview before the overlay leaves neither running behind a closed
// dialog.
void PgnDialog::close() {
    if (closed_) return;
    closed_ = true;
    job_.reset();
    if (preview_ != nullptr) preview_->finish();
    if (overlay_ != nullptr) overlay_->finish();
}

void PgnDialog::showStatus(const QString& message, bool success) {
    status_->showMessage(message, success);
}

// A failed load keeps the dialog open with the error, so another game can be chosen.
void PgnDialog::loadFamousGame(const GameInfo& game) {
    if (container_.get(cells::gameState).loadPgn(game.pgn)) {
        showStatus(QStringLiteral("Loaded: ") + qt(game.name), true);
        close();
    } else {
        showStatus(QStringLiteral("Failed to load game"));
    }
}

void PgnDialog::showGamePreview(const GameInfo& game) {
    QPointer<PgnDialog> self(this);
    preview_ = openGamePreview(this, qt(game.name),
                               qt(game.white + " vs " + game.black + " (" + game.year + ")"),
                               qt(game.pgn), [self, game] {
                                   if (self != nullptr) self->loadFamousGame(game);
                               });
}

void PgnDialog::loadPgn() {
    const QString typed = pgnText();
    if (typed.isEmpty()) {
        showStatus(QStringLiteral("Please enter or paste a PGN"));
        return;
    }
    // A listing still running would otherwise deliver later and replace the result of this one.
    cancelListing();
    // The size counts UTF-16 units: 32768 are still listed at once, 32769 go to the worker.
    if (typed.size() > kListAtOnceLimit) {
        // A listed text is not needed again: it is in the field, and each game has its own.
        startListing(PgnListingJob::Text{typed}, 0,
                     [this](PgnListing listing) { onTypedListed(std::move(listing)); });
        return;
    }
    PgnListing listing;
    listing.text = typed.toStdString();
    std::vector<PgnGameInfo> games = PgnService::parseMultiple(listing.text);
    // A single game leaves listing.games empty, so the handler loads the text itself instead of
    // showing a list of one.
    if (games.size() > 1) listing.games = GameList(std::move(games));
    onTypedListed(std::move(listing));
}

void PgnDialog::onTypedListed(PgnListing listing) {
    if (listing.games.size() < 2) {
        switch (loadGameText(listing.text)) {
            case Loaded::whole:
                showStatus(QStringLiteral("PGN loaded successfully"), true);
                close();
                break;
            case Loaded::no:
                showStatus(QStringLiteral("Invalid PGN format"));
                break;
            // The game is loaded as far as it could be read, and loadGameText has already said
            // where it stopped; closing would hide that message.
            case Loaded::cut:
                break;
        }
        return;
    }
    // Counted before the list is moved away.
    const auto count = listing.games.size();
    setMultiGameList(std::move(listing.games));
    showStatus(QStringLiteral("Found %1 games - select one to load").arg(count), true);
}

void PgnDialog::pastePgnFromClipboard() {
    const std::optional<QString> text = clipboard().text();
    // With nothing to paste, the field, the list and the status stay as they are, and a running
    // listing goes on.
    if (!text || text->isEmpty()) return;
    built(Tab::importPgn);
    cancelListing();
    if (text->size() > kListAtOnceLimit) {
        // The handler takes its own copy of the text, because the listing is asked to keep none.
        startListing(PgnListingJob::Text{*text}, 0, [this, pasted = *text](PgnListing listing) {
            onPastedListed(pasted, std::move(listing));
        });
        return;
    }
    PgnListing listing;
    std::vector<PgnGameInfo> games = PgnService::parseMultiple(text->toStdString());
    if (games.size() > 1) listing.games = GameList(std::move(games));
    onPastedListed(*text, std::move(listing));
}

// Unlike typed text, a pasted single game is not loaded yet: it waits in the field for loadPgn().
void PgnDialog::onPastedListed(const QString& text, PgnListing listing) {
    if (listing.games.size() < 2) {
        // Into the field whatever its size: it is the only place the text can be loaded from.
        setPgnText(text);
        // Leaves the list page if an earlier text had opened it, so the pasted text is visible.
        setMultiGameList(std::nullopt);
        showStatus(QStringLiteral("Pasted from clipboard"), true);
        return;
    }
    // A text too large for the field empties it: the old text no longer goes with the list.
    setPgnText(static_cast<std::size_t>(text.size()) <= kEditorLimit ? text : QString());
    const auto count = listing.games.size();
    setMultiGameList(std::move(listing.games));
    showStatus(QStringLiteral("Found %1 games").arg(count), true);
}

void PgnDialog::openPgnFile() {
    QPointer<PgnDialog> self(this);
    files().openFile(QStringLiteral("Open PGN File"), kPgnFilter,
                     [self](std::optional<QString> path) {
                         // No path means the user cancelled. closed_ is checked besides the
                         // pointer because a closed dialog can exist for a while before it is
                         // deleted.
                         if (self == nullptr || self->closed_ || !path) return;
                         self->openPgnPath(*path);
                     });
}

void PgnDialog::openPgnPath(const QString& path) {
    // Reading and listing run on a worker; the dialog shows progress and can cancel.
    setCurrentTab(Tab::importPgn);
    startListing(PgnListingJob::File{path}, kEditorLimit,
                 [this](PgnListing listing) { onFileListed(std::move(listing)); });
}

void PgnDialog::startListing(PgnListingJob::Source source, std::size_t keepTextUpTo,
                             PgnListingJob::Done done) {
    // The progress widgets are used unchecked below, so their page has to exist first.
    built(Tab::importPgn);
    // The job dies with the dialog, and with it any delivery still to come.
    job_ = std::make_unique<PgnListingJob>(
        std::move(source),
        [this, done = std::move(done)](PgnListing listing) {
            // Clears the job and hides the progress row before the result is handled, so
            // isListing() is already false when the handler shows its status.
            cancelListing();
            if (!closed_) done(std::move(listing));
        },
        services_.runner ? services_.runner : PgnListingJob::threadPool(), keepTextUpTo);
    progressRow_->show();
    // Sets the bar at once; otherwise the row would show the previous listing's values until the
    // first tick, 50 ms later.
    updateProgress();
    progressTimer_ = clock_->periodic(50, [this] { updateProgress(); });
}

// Harmless when nothing is being listed or the import page is not built, so callers need not check
// first.
void PgnDialog::cancelListing() {
    job_.reset();
    progressTimer_.cancel();
    if (progressRow_ != nullptr) progressRow_->hide();
}

void PgnDialog::updateProgress() {
    // close() drops the job but does not cancel the timer, so a tick can still arrive without one.
    if (job_ == nullptr) return;
    const int permille = static_cast<int>(job_->progress() * 1000);
    progressBar_->setValue(permille);
    // For a file the first half of the scale counts as reading: 0.25 gives 250 and "Reading file",
    // 0.5 gives 500 and "Listing games". A text that is already in memory shows the second label
    // from the start.
    progressLabel_->setText(job_->readsFile() && permille < 500
                                ? QStringLiteral("Reading file\u2026")
                                : QStringLiteral("Listing games\u2026"));
}

void PgnDialog::onFileListed(PgnListing listing) {
    // Checked first: a failed read that delivers no text would otherwise be reported as an empty
    // file.
    if (!listing.error.isEmpty()) {
        showStatus(QStringLiteral("Error reading file: ") + listing.error);
        return;
    }
    // A listed text too large for the field has been dropped: it is not empty.
    if (listing.games.size() < 2 && isBlank(listing.text)) {
        showStatus(QStringLiteral("File is empty"));
        return;
    }
    if (listing.games.size() < 2) {
        const Loaded loaded = loadGameText(listing.text);
        if (loaded == Loaded::whole) {
            showStatus(QStringLiteral("Loaded from file"), true);
            close();
        }
        // A whole game has closed the dialog and a cut one has shown its own message; only a text
        // that gave no game goes on.
        if (loaded != Loaded::no) return;
        // Puts the rejected text in the field so it can be corrected there, unless it exceeds the
        // limit, counted here in UTF-8 bytes.
        setPgnText(listing.text.size() <= kEditorLimit ? qt(listing.text) : QString());
        showStatus(QStringLiteral("Could not parse PGN \u2014 check the content"));
        return;
    }
    setPgnText(qt(listing.text));  // empty when too large for the field
    const auto count = listing.games.size();
    setMultiGameList(std::move(listing.games));
    showStatus(QStringLiteral("Found %1 games in file").arg(count), true);
}

// Only the cut case is reported here. The other two are left to the callers, whose wording differs
// for typed text and files.
PgnDialog::Loaded PgnDialog::loadGameText(const std::string& text) {
    const PgnLoadResult report = container_.get(cells::gameState).loadPgnWithReport(text);
    if (!report.game) return Loaded::no;
    if (!report.stop) return Loaded::whole;
    showStatus(qt(report.statusText()));
    return Loaded::cut;
}

// Hands over the whole collection and not just the chosen game, which is what lets Next and Prev
// move through it afterwards. An index outside the list, or no list at all, is ignored.
void PgnDialog::loadGameFromList(int index) {
    if (!multiGameList_ || index < 0 || index >= static_cast<int>(multiGameList_->size())) return;
    const PgnGameInfo game = (*multiGameList_)[static_cast<std::size_t>(index)];
    container_.get(cells::multiGame).loadCollection(*multiGameList_, game.index);
    showStatus(qt("Loaded: " + game.white + " vs " + game.black + " (Use Next/Prev to navigate)"),
               true);
    close();
}

void PgnDialog::showMultiGamePreview(int index) {
    if (!multiGameList_ || index < 0 || index >= static_cast<int>(multiGameList_->size())) return;
    const PgnGameInfo& game = (*multiGameList_)[static_cast<std::size_t>(index)];
    QPointer<PgnDialog> self(this);
    preview_ = openGamePreview(this, qt(game.white + " vs " + game.black),
                               qt(game.displaySubtitle()), qt(game.pgn), [self, index] {
                                   if (self != nullptr) self->loadGameFromList(index);
                               });
}

// Only the list is dropped; whatever the text field holds stays there.
void PgnDialog::backToImport() {
    setMultiGameList(std::nullopt);
}

void PgnDialog::loadFen() {
    const QString fen = fenText().trimmed();
    if (fen.isEmpty()) {
        showStatus(QStringLiteral("Please enter or paste a FEN string"));
        return;
    }
    loadFenString(fen.toStdString());
}

void PgnDialog::loadFenString(const std::string& fen) {
    try {
        // Engine play is stopped before the position is replaced, so it does not carry on from the
        // old one.
        container_.get(cells::enginePlay).stopPlaying();
        if (const std::optional<std::string> reason = chess::validateFen(fen)) {
            showStatus(QStringLiteral("Invalid FEN: ") + qt(*reason));
            return;
        }
        container_.get(cells::gameState).loadFen(fen);
        showStatus(QStringLiteral("Position loaded"), true);
        close();
    } catch (const std::exception& error) {
        showStatus(QStringLiteral("Invalid FEN: ") + QString::fromUtf8(error.what()));
    }
}

void PgnDialog::pasteFenFromClipboard() {
    // A clipboard without text and one holding only whitespace are treated alike. Trimming also
    // removes a line break copied along with the FEN.
    const QString text = clipboard().text().value_or(QString()).trimmed();
    if (text.isEmpty()) {
        showStatus(QStringLiteral("Clipboard is empty"));
        return;
    }
    setFenText(text);
    showStatus(QStringLiteral("Pasted from clipboard"), true);
}

void PgnDialog::copyToClipboard(const QString& text, const QString& label) {
    clipboard().setText(text);
    showStatus(label + QStringLiteral(" copied to clipboard"), true);
}

void PgnDialog::savePgnFile(const QString& pgn) {
    // The name comes from the current game's headers, not from `pgn`, so the two agree only if
    // `pgn` was made from that game.
    const QString name = suggestedSaveName(container_.read(cells::gameState).headers());
    QPointer<PgnDialog> self(this);
    files().saveFile(QStringLiteral("Save PGN"), name, kPgnFilter,
                     [self, pgn](std::optional<QString> path) {
                         if (self == nullptr || self->closed_ || !path) return;
                         if (const auto error = TextFile::write(*path, pgn.toStdString())) {
                             self->showStatus(QStringLiteral("Error saving file: ") + *error);
                             return;
                         }
                         self->showStatus(QStringLiteral("Saved to ") + *path, true);
                     });
}

PgnDialog::Tab PgnDialog::currentTab() const {
    return static_cast<Tab>(tabs_->currentIndex());
}

// Selecting another tab runs the handler from the constructor, which builds the page and refreshes
// it. Selecting the current tab again does nothing.
void PgnDialog::setCurrentTab(Tab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

QString PgnDialog::pgnText() const {
    return pgnEdit_ != nullptr ? pgnEdit_->toPlainText() : QString();
}

void PgnDialog::setPgnText(const QString& text) {
    // Lets the text be set before the tab has ever been shown; pgnEdit_ is null until then.
    built(Tab::importPgn);
    pgnEdit_->setPlainText(text);
}

QString PgnDialog::fenText() const {
    return fenEdit_ != nullptr ? fenEdit_->toPlainText() : QString();
}

void PgnDialog::setFenText(const QString& text) {
    built(Tab::importFen);
    fenEdit_->setPlainText(text);
}

QString PgnDialog::statusMessage() const {
    return status_->message();
}

bool PgnDialog::statusIsSuccess() const {
    return status_->isSuccess();
}

bool PgnDialog::isShowingGameList() const {
    // Page 1 is the list and page 0 the text entry, as setMultiGameList selects them.
    return importPages_ != nullptr && importPages_->currentIndex() == 1;
}

QString PgnDialog::currentPositionFen() const {
    return currentFen_ != nullptr ? currentFen_->text() : QString();
}

QString PgnDialog::exportFen() const {
    return exportFen_ != nullptr ? exportFen_->text() : QString();
}

QString PgnDialog::exportPgn() const {
    return exportPgn_ != nullptr ? exportPgn_->toPlainText() : QString();
}

void PgnDialog::setMultiGameList(std::optional<GameList> games) {
    built(Tab::importPgn);
    multiGameList_ = std::move(games);
    // A list of one game is stored but not shown, so multiGameList() can hold a value while
    // isShowingGameList() is false.
    const bool list = multiGameList_ && multiGameList_->size() > 1;
    if (list) {
        gameList_->setGames(*multiGameList_);
        gameCount_->setText(QString::number(multiGameList_->size()) +
                            QStringLiteral(" Games Found"));
    } else {
        // Empties the cards too, so the hidden page does not keep the games of the previous list.
        gameList_->setGames(GameList());
    }
    importPages_->setCurrentIndex(list ? 1 : 0);
}

// Runs on each game change, on tab switches and after the FEN and export pages are built. Labels
// whose page does not exist yet are skipped and get filled by the call that follows their
// building.
void PgnDialog::refreshFromGame() {
    const GameState game = container_.read(cells::gameState);
    const QString fen = qt(game.fen());
    if (currentFen_ != nullptr) currentFen_->setText(fen);
    // The export tab is written out only while it is shown.
    if (currentTab() == Tab::exportGame && exportFen_ != nullptr) {
        exportFen_->setText(fen);
        const QString pgn = qt(PgnService::generate(game));
        // Setting the text resets the cursor, selection and scroll position, so an unchanged PGN
        // is left alone.
        if (exportPgn_->toPlainText() != pgn) exportPgn_->setPlainText(pgn);
    }
}

}  // namespace corvina
