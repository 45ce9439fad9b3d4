/*
 * Turns text, clipboard contents, files and FEN strings into the main game or into a list of games
 * to choose from, and exports the game again. Most actions copy the published state, change the
 * copy and publish it once at the end. Text with fewer than two games is treated as a single game;
 * with more, the list is shown and can be searched, sorted and narrowed. Long texts, files and
 * searches of large collections run on a worker, and their results come back as callbacks. Each
 * opening has its own session number, 0 meaning closed, by which callbacks from an earlier session
 * are recognised and dropped.
 */
#include "application/import_notifier.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <new>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "chess/notation.h"
#include "infrastructure/services/text_file.h"
#include "infrastructure/window/clipboard.h"
#include "infrastructure/window/file_dialog.h"

namespace corvina {
namespace {

const FileFilter kPgnFilter{QStringLiteral("PGN Files"), QStringLiteral("pgn")};

// Empty text counts as blank too, since the search finds nothing in it.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// A file is taken for a game only when it holds a tag or a move: any other text would load as
// an empty game, in place of the user's one.
bool holdsPgn(std::string_view text) {
    const PgnParseResult parsed = PgnService::parse(text);
    return !parsed.headers.empty() || !parsed.moves.empty();
}

const QString kTooLargeToShow = QStringLiteral(" (too large to show as text)");

// Listed at once, on the UI thread: only texts up to kListAtOnceLimit come here.
PgnListing listAtOnce(const QString& text) {
    PgnListing listing;
    listing.text = text.toStdString();
    std::vector<PgnGameInfo> games = PgnService::parseMultiple(listing.text);
    // A single game leaves the list empty. The handlers test for fewer than two games and then
    // work from the text itself.
    if (games.size() > 1) listing.games = GameList(std::move(games));
    return listing;
}

}  // namespace

// Builds White_vs_Black, adds the date if there is one, and then replaces what is not a plain
// letter, digit, "_", "-" or ".". White "A/B" with no Black or Date tag gives "A_B_vs_Black.pgn",
// so a tag cannot bring a path separator into the name. The fallback stands in for a missing tag,
// not for an empty one.
QString suggestedSaveName(const HeaderMap& headers) {
    const auto tag = [&headers](const char* name, const char* fallback) {
        const std::string* value = headers.find(std::string_view(name));
        return value != nullptr ? *value : std::string(fallback);
    };
    std::string name = tag("White", "White") + "_vs_" + tag("Black", "Black");
    if (const std::string* date = headers.find(std::string_view("Date"));
        date != nullptr && !date->empty()) {
        name += "_" + *date;
    }
    // Byte by byte: every byte of a non-ASCII character becomes "_", like any other.
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                          (b >= '0' && b <= '9') || c == '_' || c == '-' || c == '.';
        if (!keep) c = '_';
    }
    return qt(name) + QStringLiteral(".pgn");
}

ImportNotifier::ImportNotifier(StateContainer& container)
    : Notifier(ImportState{}),
      container_(container),
      gameSession_(container),
      clock_(container.read(cells::clock)) {}

ImportNotifier::~ImportNotifier() = default;

// Ties a callback to the session open at the time of wrapping. One wrapped in session 3 does
// nothing after close, when session_ is 0, nor after the next open, when it is 4. The test against
// 0 refuses a callback wrapped while closed, which would otherwise match a closed dialog.
template <class F>
auto ImportNotifier::inSession(F f) {
    return liveness_.guard([this, session = session_, f = std::move(f)](auto&&... args) mutable {
        if (session_ == session && session != 0) f(std::forward<decltype(args)>(args)...);
    });
}

// close comes first because it clears services_ and drops the old job and timers; the new services
// are stored after it. Numbers go on from lastSession_ and do not restart, so a late callback
// cannot match the new session.
void ImportNotifier::open(ImportServices services) {
    close();
    services_ = std::move(services);
    session_ = ++lastSession_;
    ImportState fresh;
    fresh.session = session_;
    publish(std::move(fresh));
}

// A second call returns at once, so dispose can follow an ordinary close without publishing again.
void ImportNotifier::close() {
    if (session_ == 0) return;
    session_ = 0;
    job_.reset();
    progressTimer_.cancel();
    statusWaits_.clear();
    services_ = {};
    publish(ImportState{});
}

// In this order, because close still publishes the empty state.
void ImportNotifier::dispose() {
    close();
    closePublication();
}

// For a message that is the whole change. Methods that already hold a changed copy use setStatus,
// so that message and change are published together.
void ImportNotifier::showStatus(const QString& text, bool success) {
    if (session_ == 0) return;
    ImportState next = state();
    setStatus(next, text, success);
    publish(std::move(next));
}

// Changes the caller's copy; the caller must publish it. The wait for clearing the message starts
// here all the same.
void ImportNotifier::setStatus(ImportState& next, const QString& text, bool success) {
    next.status = ImportStatus{text, success};
    // Waits that have ended are dropped; the rest keep running on their own.
    std::erase_if(statusWaits_, [](const Timer& t) { return !t.isActive(); });
    statusWaits_.push_back(clock_->singleShot(kStatusLifetimeMs, inSession([this] {
                                                  // Read when the wait ends, not when it starts: a
                                                  // copy kept from the start would undo what was
                                                  // published in between.
                                                  ImportState cleared = state();
                                                  cleared.status.reset();
                                                  publish(std::move(cleared));
                                              })));
}

void ImportNotifier::finish(ImportState& next) {
    next.finished = true;
}

void ImportNotifier::loadFamousGame(const GameInfo& game) {
    if (session_ == 0) return;
    ImportState next = state();
    if (container_.get(cells::gameState).loadPgn(game.pgn)) {
        setStatus(next, QStringLiteral("Loaded: ") + qt(game.name), true);
        finish(next);
    } else {
        setStatus(next, QStringLiteral("Failed to load game"), false);
    }
    publish(std::move(next));
}

// Loads into the main game at once and reports how far it got. On "no" the game is unchanged and
// the caller words the message. On "cut" the reader stopped early: what it read is loaded, the
// status is set here from its report, and the callers neither replace that message nor finish the
// dialog.
ImportNotifier::Loaded ImportNotifier::loadGameText(const std::string& text, ImportState& next) {
    const PgnLoadResult report = container_.get(cells::gameState).loadPgnWithReport(text);
    if (!report.game) return Loaded::no;
    if (!report.stop) return Loaded::whole;
    setStatus(next, qt(report.statusText()), false);
    return Loaded::cut;
}

void ImportNotifier::loadPgn(const QString& typed) {
    if (session_ == 0) return;
    if (typed.isEmpty()) {
        showStatus(QStringLiteral("Please enter or paste a PGN"));
        return;
    }
    // Ends an earlier listing, whose result could otherwise arrive after this one and replace it.
    stopListing();
    if (typed.size() > kListAtOnceLimit) {
        // A listed text is not needed again: it is in the field, and each game has its own.
        startListing(PgnListingJob::Text{typed}, 0,
                     [this](PgnListing listing) { onTypedListed(std::move(listing)); });
        return;
    }
    onTypedListed(listAtOnce(typed));
}

// Reached both directly and from the worker, so it starts from the state as it is now.
void ImportNotifier::onTypedListed(PgnListing listing) {
    ImportState next = state();
    if (listing.games.size() < 2) {
        switch (loadGameText(listing.text, next)) {
            case Loaded::whole:
                setStatus(next, QStringLiteral("PGN loaded successfully"), true);
                finish(next);
                break;
            case Loaded::no:
                setStatus(next, QStringLiteral("Invalid PGN format"), false);
                break;
            case Loaded::cut:
                break;
        }
    } else {
        // Counted before the list is moved into the state; the message needs the number
        // afterwards.
        const auto count = listing.games.size();
        setGames(next, std::move(listing.games));
        setStatus(next, QStringLiteral("Found %1 games - select one to load").arg(count), true);
    }
    publish(std::move(next));
}

void ImportNotifier::pastePgnFromClipboard() {
    if (session_ == 0 || !services_.clipboard) return;
    const std::optional<QString> text = services_.clipboard->text();
    if (!text || text->isEmpty()) return;
    stopListing();
    if (text->size() > kListAtOnceLimit) {
        // The text travels with the callback because a keep limit of 0 is passed, and
        // onPastedListed may need it for the field.
        startListing(PgnListingJob::Text{*text}, 0, [this, pasted = *text](PgnListing listing) {
            onPastedListed(pasted, std::move(listing));
        });
        return;
    }
    onPastedListed(*text, listAtOnce(*text));
}

// Unlike typed text, a single pasted game is not loaded: it goes into the field, and loadPgn loads
// it from there.
void ImportNotifier::onPastedListed(const QString& text, PgnListing listing) {
    ImportState next = state();
    if (listing.games.size() < 2) {
        // Into the field whatever its size: it is the only place the text can be loaded from.
        next.pgnField = {text, ++fieldRevision_};
        // Removes a list left from an earlier paste or file, which would not belong to the text
        // now in the field.
        setGames(next, std::nullopt);
        setStatus(next, QStringLiteral("Pasted from clipboard"), true);
    } else {
        // A text too large for the field leaves the field as it was, and says so.
        const bool shown = static_cast<std::size_t>(text.size()) <= kEditorLimit;
        // The revision grows with every fill, so pasting the same text twice still yields a
        // different field value.
        if (shown) next.pgnField = {text, ++fieldRevision_};
        const auto count = listing.games.size();
        setGames(next, std::move(listing.games));
        setStatus(
            next,
            QStringLiteral("Found %1 games").arg(count) + (shown ? QString() : kTooLargeToShow),
            true);
    }
    publish(std::move(next));
}

void ImportNotifier::openPgnFile() {
    if (session_ == 0 || !services_.files) return;
    // The path comes back through a callback and is dropped if the dialog was closed meanwhile. No
    // path changes nothing.
    services_.files->openFile(QStringLiteral("Open PGN File"), kPgnFilter,
                              inSession([this](std::optional<QString> path) {
                                  if (path) openPgnPath(*path);
                              }));
}

void ImportNotifier::openPgnPath(const QString& path) {
    if (session_ == 0) return;
    // Reading and listing run on a worker; the dialog shows progress and can cancel.
    startListing(PgnListingJob::File{path, container_.read(cells::collectionIndex)}, kEditorLimit,
                 [this](PgnListing listing) { onFileListed(std::move(listing)); });
}

// The order of the cases matters. An error is reported first, since a listing that failed with no
// text would otherwise be called an empty file. Blank text is sorted out next, then a single game
// is loaded, and what is left is a list.
void ImportNotifier::onFileListed(PgnListing listing) {
    ImportState next = state();
    next.fromIndex = listing.fromIndex;
    if (!listing.error.isEmpty()) {
        setStatus(next, QStringLiteral("Error reading file: ") + listing.error, false);
    } else if (listing.games.size() < 2 && isBlank(listing.text)) {
        // A listed text too large for the field has been dropped: it is not empty.
        setStatus(next, QStringLiteral("File is empty"), false);
    } else if (listing.games.size() < 2) {
        switch (holdsPgn(listing.text) ? loadGameText(listing.text, next) : Loaded::no) {
            case Loaded::whole:
                setStatus(next, QStringLiteral("Loaded from file"), true);
                finish(next);
                break;
            case Loaded::no:
                // Into the field to be mended; one too large for it leaves the field as it was.
                if (listing.text.size() <= kEditorLimit) {
                    next.pgnField = {qt(listing.text), ++fieldRevision_};
                    setStatus(next, QStringLiteral("Could not parse PGN \u2014 check the content"),
                              false);
                } else {
                    setStatus(next,
                              QStringLiteral("Could not parse PGN \u2014 the file is too large "
                                             "to show as text"),
                              false);
                }
                break;
            case Loaded::cut:
                break;
        }
    } else {
        // The worker drops a text too large for the field; the field then keeps what it had.
        const bool shown = !listing.text.empty();
        if (shown) next.pgnField = {qt(listing.text), ++fieldRevision_};
        // Taken before the move below, as for typed text.
        const auto count = listing.games.size();
        setGames(next, std::move(listing.games));
        setStatus(next,
                  QStringLiteral("Found %1 games in file").arg(count) +
                      (shown ? QString() : kTooLargeToShow),
                  true);
    }
    publish(std::move(next));
}

// Replaces a job still held, so one listing at most is current. Work goes to the runner from the
// services if there is one, else to the thread pool. keepTextUpTo is the size up to which a listed
// text comes back with its games.
void ImportNotifier::startListing(PgnListingJob::Source source, std::size_t keepTextUpTo,
                                  PgnListingJob::Done done) {
    // The job dies with the session, and with it any delivery still to come.
    job_ = std::make_unique<PgnListingJob>(
        std::move(source),
        [this, done = std::move(done)](PgnListing listing) {
            stopListing();
            if (session_ != 0) done(std::move(listing));
        },
        services_.runner ? services_.runner : PgnListingJob::threadPool(), keepTextUpTo);
    progressTimer_ = clock_->periodic(kProgressPeriodMs, [this] { updateProgress(); });
    // Called once by hand so that progress shows without waiting for the first timer period.
    updateProgress();
}

void ImportNotifier::cancelListing() {
    stopListing();
}

// Publishes on its own when progress was showing. Callers must therefore run it before they copy
// state(): a copy taken earlier still holds the progress and would bring it back when published.
void ImportNotifier::stopListing() {
    job_.reset();
    progressTimer_.cancel();
    if (!state().listing) return;
    ImportState next = state();
    next.listing.reset();
    publish(std::move(next));
}

void ImportNotifier::updateProgress() {
    if (job_ == nullptr) return;
    ListingProgress progress;
    progress.readsFile = job_->readsFile();
    // Progress in thousandths, rounded down: 0.4567 gives 456. For a file, values below 500 are
    // labelled as reading and the rest as listing; a text has no reading part.
    progress.permille = static_cast<int>(job_->progress() * 1000);
    progress.label = job_->readsFile() && progress.permille < 500
                         ? QStringLiteral("Reading file\u2026")
                         : QStringLiteral("Listing games\u2026");
    ImportState next = state();
    // Ticks that change nothing visible are not published. The label needs no comparison, as it
    // follows from these two values.
    if (next.listing && next.listing->permille == progress.permille &&
        next.listing->readsFile == progress.readsFile) {
        return;
    }
    next.listing = std::move(progress);
    publish(std::move(next));
}

// The index is a row of the list as shown, after search and sort, not a position in the file. With
// games 7, 2 and 5 shown, index 1 loads game 2. The shown list is also what loadCollection
// receives, along with the row. An index outside it is ignored.
void ImportNotifier::loadGameFromList(int index) {
    if (session_ == 0) return;
    ImportState next = state();
    if (!next.games || index < 0) return;
    const GameList games = next.shownGames;
    if (index >= static_cast<int>(games.size())) return;
    const PgnGameInfo game = games[static_cast<std::size_t>(index)];
    container_.get(cells::multiGame).loadCollection(games, index);
    setStatus(next,
              qt("Loaded: " + game.white + " vs " + game.black + " (Use Next/Prev to navigate)"),
              true);
    finish(next);
    publish(std::move(next));
}

// The locale is fixed, so the grouping does not depend on the system: 1234 of 56789 reads "1,234
// of 56,789 games". Without a list the total is 0.
QString ImportState::countText() const {
    const QLocale locale(QLocale::English);
    const qsizetype all = games ? static_cast<qsizetype>(games->size()) : 0;
    return locale.toString(static_cast<qlonglong>(shownGames.size())) + QStringLiteral(" of ") +
           locale.toString(static_cast<qlonglong>(all)) + QStringLiteral(" games");
}

// Puts another list, or none, in place and resets search, sort order and restriction, which
// belonged to the old one. A caller that wants a restriction must set it afterwards, as
// showGamesWithin does.
void ImportNotifier::setGames(ImportState& next, std::optional<GameList> games) {
    if (searchCancel_) searchCancel_->store(true);
    // Outdates results of the old list that are already queued, which the cancel flag can no
    // longer stop; searchFound compares this number.
    ++search_;
    next.games = std::move(games);
    next.search.clear();
    next.sortColumn = GameColumn::number;
    next.sortAscending = true;
    next.searching = false;
    next.within.reset();
    next.withinLabel.clear();
    next.shownGames = next.games ? *next.games : GameList();
}

namespace {

// Keeps the rows that are also in within, in their sorted order: rows 4, 1, 3 with within 1, 4
// become 4, 1. Null means no restriction, while an empty set removes every row. The numbers index
// the flags directly, so both vectors must stay between 0 and games - 1. The flags spare a search
// through within for each row.
void keepWithin(std::vector<int>& rows, const std::vector<int>* within, std::size_t games) {
    if (within == nullptr) return;
    std::vector<bool> in(games, false);
    for (const int n : *within) in[static_cast<std::size_t>(n)] = true;
    std::erase_if(rows, [&in](int r) { return !in[static_cast<std::size_t>(r)]; });
}

}  // namespace

// Works out the shown rows from the search text, the sort order and the restriction in next, which
// the caller then publishes. Up to kSearchAtOnceLimit games the rows are ready on return. Above
// it, next keeps the old rows with searching set, and searchFound publishes the new ones later.
void ImportNotifier::selectShown(ImportState& next) {
    if (!next.games) return;
    // Whatever runs is outdated now.
    if (searchCancel_) searchCancel_->store(true);
    searchCancel_.reset();
    // A new number even when the answer is found at once below, or a slower earlier search could
    // still overwrite it.
    const std::uint64_t id = ++search_;
    next.searching = false;
    const GameQuery query = GameQuery::parse(next.search.toStdString());
    // Nothing to filter or reorder: the full list is taken as it is, without a select.
    if (query.empty() && next.sortColumn == GameColumn::number && next.sortAscending &&
        !next.within) {
        next.shownGames = *next.games;
        return;
    }
    // Shared with the worker, so the collection lives until the search is done even if the dialog
    // drops its list.
    const std::shared_ptr<const GameCollection> collection = next.games->collection();
    const GameColumn column = next.sortColumn;
    const bool ascending = next.sortAscending;
    const std::shared_ptr<const std::vector<int>> within = next.within;
    if (collection->size() <= kSearchAtOnceLimit) {
        std::vector<int> rows = *collection->table().select(query, column, ascending);
        keepWithin(rows, within.get(), collection->size());
        next.shownGames = GameList(*next.games, std::move(rows));
        return;
    }
    next.searching = true;
    // A flag of its own for each search, shared by both sides: cancelling this search cannot stop
    // a later one, and the worker may go on reading it after searchCancel_ has been reset.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    searchCancel_ = cancel;
    // Wrapped here, while the session is known. The wrapped call touches the notifier, so the
    // worker passes it on and does not run it itself.
    auto found =
        inSession([this, id](std::vector<int>& rows) { searchFound(id, std::move(rows)); });
    const PgnListingJob::Runner run =
        services_.runner ? services_.runner : PgnListingJob::threadPool();
    run([collection, query, column, ascending, within, cancel, found]() mutable {
        std::optional<std::vector<int>> rows =
            collection->table().select(query, column, ascending, 4, cancel.get());
        // The flag is read again because it may have been set after the select had finished.
        // Without an application object there is nowhere to deliver to.
        if (!rows || cancel->load() || QCoreApplication::instance() == nullptr) return;
        keepWithin(*rows, within.get(), collection->size());
        // Queued to the application object's thread, where found checks the session and publishes.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [found, rows = std::move(*rows)]() mutable { found(rows); }, Qt::QueuedConnection);
    });
}

// The id settles which search counts: if search 5 has queued its rows and the user types on,
// search_ is 6 and those rows are dropped. The fresh copy of the state keeps whatever was
// published while the worker ran.
void ImportNotifier::searchFound(std::uint64_t id, std::vector<int> rows) {
    if (id != search_ || !state().games) return;
    searchCancel_.reset();
    ImportState next = state();
    next.searching = false;
    next.shownGames = GameList(*next.games, std::move(rows));
    publish(std::move(next));
}

void ImportNotifier::searchGames(const QString& typed) {
    // Unchanged text does not start the search again, so setting the field to what it already
    // shows costs nothing.
    if (session_ == 0 || !state().games || typed == state().search) return;
    ImportState next = state();
    next.search = typed;
    selectShown(next);
    publish(std::move(next));
}

// The search text and the restriction stay in force; just the order is replaced before the rows
// are selected again.
void ImportNotifier::sortGames(GameColumn column, bool ascending) {
    if (session_ == 0 || !state().games) return;
    ImportState next = state();
    next.sortColumn = column;
    next.sortAscending = ascending;
    selectShown(next);
    publish(std::move(next));
}

// Lists the whole collection first and then restricts it to the given numbers, so that
// showAllGames can lift the restriction later. setGames must come before the restriction is set,
// because it clears it.
void ImportNotifier::showGamesWithin(const GameList& collection, std::vector<int> numbers,
                                     const QString& label) {
    if (session_ == 0 || !collection.collection()) return;
    ImportState next = state();
    setGames(next, collection.whole());
    next.within = std::make_shared<const std::vector<int>>(std::move(numbers));
    next.withinLabel = label;
    selectShown(next);
    const auto count = next.within->size();
    setStatus(next,
              QLocale(QLocale::English).toString(static_cast<qulonglong>(count)) +
                  QStringLiteral(" games reach the position on the board"),
              true);
    publish(std::move(next));
}

// Lifts the restriction but keeps the search text and sort order, which setGames would have reset.
void ImportNotifier::showAllGames() {
    if (session_ == 0 || !state().games || !state().within) return;
    ImportState next = state();
    next.within.reset();
    next.withinLabel.clear();
    selectShown(next);
    publish(std::move(next));
}

// Taking the list away also outdates a running search. The texts in the fields stay.
void ImportNotifier::backToImport() {
    if (session_ == 0) return;
    ImportState next = state();
    setGames(next, std::nullopt);
    publish(std::move(next));
}

void ImportNotifier::loadFen(const QString& typed) {
    // Trimmed here because loadFenString takes its text as it stands.
    const QString fen = typed.trimmed();
    if (fen.isEmpty()) {
        showStatus(QStringLiteral("Please enter or paste a FEN string"));
        return;
    }
    loadFenString(fen.toStdString());
}

// Validated here for the reason, which the message shows; GameSession::loadFen reports no more
// than success or failure. It makes the same check, so its result is not needed once this one has
// passed. Going through the session ends a game against the engine before the board changes.
void ImportNotifier::loadFenString(const std::string& fen) {
    if (session_ == 0) return;
    ImportState next = state();
    try {
        if (const std::optional<std::string> reason = chess::validateFen(fen)) {
            setStatus(next, QStringLiteral("Invalid FEN: ") + qt(*reason), false);
        } else {
            gameSession_.loadFen(fen);
            setStatus(next, QStringLiteral("Position loaded"), true);
            finish(next);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the FEN. This handler must stand before the
        // general one, which would also catch bad_alloc and report the text as invalid.
        throw;
    } catch (const std::exception& error) {
        setStatus(next, QStringLiteral("Invalid FEN: ") + QString::fromUtf8(error.what()), false);
    }
    publish(std::move(next));
}

void ImportNotifier::pasteFenFromClipboard() {
    if (session_ == 0 || !services_.clipboard) return;
    // An unavailable clipboard text and a blank one are treated alike. A text found here goes into
    // the field without being checked; loadFen does that.
    const QString text = services_.clipboard->text().value_or(QString()).trimmed();
    if (text.isEmpty()) {
        showStatus(QStringLiteral("Clipboard is empty"));
        return;
    }
    ImportState next = state();
    next.fenField = {text, ++fieldRevision_};
    setStatus(next, QStringLiteral("Pasted from clipboard"), true);
    publish(std::move(next));
}

// Reads the main game and not the dialog's state, so it works without an open session, as
// exportPgn does.
QString ImportNotifier::exportFen() const {
    return qt(container_.read(cells::gameState).fen());
}

QString ImportNotifier::exportPgn() const {
    return qt(PgnService::generate(container_.read(cells::gameState)));
}

void ImportNotifier::copyToClipboard(const QString& text, const QString& label) {
    if (session_ == 0 || !services_.clipboard) return;
    services_.clipboard->setText(text);
    showStatus(label + QStringLiteral(" copied to clipboard"), true);
}

// Writes the text handed in, captured when the file dialog opens, so moves played while it is open
// are not in the file. The suggested name comes from the main game's headers, not from that text.
void ImportNotifier::savePgnFile(const QString& pgn) {
    if (session_ == 0 || !services_.files) return;
    const QString name = suggestedSaveName(container_.read(cells::gameState).headers());
    services_.files->saveFile(
        QStringLiteral("Save PGN"), name, kPgnFilter,
        inSession([this, pgn](std::optional<QString> path) {
            if (!path) return;
            // A value here is the error text; none means the file was written.
            if (const auto error = TextFile::write(*path, pgn.toStdString())) {
                showStatus(QStringLiteral("Error saving file: ") + *error);
                return;
            }
            showStatus(QStringLiteral("Saved to ") + *path, true);
        }));
}

}  // namespace corvina
