// The import and export of games and positions, as the "Import / Export" dialog offers them:
// famous games, PGN text typed, pasted or read from a file (listed when it holds several
// games), FEN positions, and the current game written out. The controller makes every decision
// (list at once or on a worker, what a game cut short means, when the dialog is done, the
// status texts and how long they stay); the dialog's tabs draw its state and forward input.
// One dialog at a time: open() starts a session with a fresh state, close() ends it.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/cell.h"
#include "application/game_session.h"
#include "application/liveness.h"
#include "application/multi_game_notifier.h"
#include "application/pgn_listing_job.h"
#include "application/state_container.h"
#include "domain/pgn/game_query.h"
#include "infrastructure/services/famous_games.h"
#include "infrastructure/time/clock.h"

namespace corvina {

class Clipboard;
class FileDialog;

// The platform parts an import session uses; the dialog fills in the real ones it leaves empty.
struct ImportServices {
    std::shared_ptr<FileDialog> files;
    std::shared_ptr<Clipboard> clipboard;
    PgnListingJob::Runner runner;  // empty: the listing pool
};

// The file name proposed by "Save PGN to File": White_vs_Black[_Date].pgn, every character
// other than ASCII letters, digits, "_", "-" and "." made "_".
QString suggestedSaveName(const HeaderMap& headers);

struct ImportStatus {
    QString text;
    bool success = false;
};

// A text the controller puts into one of the dialog's text fields; each new one has a higher
// revision, so that the field takes it once and the user's typing is left alone afterwards.
struct FieldText {
    QString text;
    int revision = 0;  // 0: never set
};

// A file being read or a large text being listed.
struct ListingProgress {
    int permille = 0;
    QString label;  // "Reading file…" or "Listing games…"
    bool readsFile = false;
};

struct ImportState {
    int session = 0;  // the open dialog's session; 0 when none is open
    std::optional<ImportStatus> status;
    // The games of a text of several games; a list of more than one is shown for choosing.
    std::optional<GameList> games;
    // What the list shows of them: the games the search finds, in the order sorted.
    GameList shownGames;
    QString search;
    GameColumn sortColumn = GameColumn::number;
    bool sortAscending = true;
    bool fromIndex = false;  // the file's games came from the index
    bool searching = false;  // a search runs on a worker; shownGames is the one before it
    // Only these games of the collection are shown (those reaching a position), when set.
    std::shared_ptr<const std::vector<int>> within;
    QString withinLabel;
    std::optional<ListingProgress> listing;
    FieldText pgnField;
    FieldText fenField;
    bool finished = false;  // a load has succeeded: the dialog closes

    bool showsGameList() const { return games && games->size() > 1; }
    // "12,408 of 1,128,675 games".
    QString countText() const;
};

class ImportNotifier : public Notifier<ImportState> {
  public:
    static constexpr std::int64_t kStatusLifetimeMs = 3000;
    static constexpr std::int64_t kProgressPeriodMs = 50;
    // A file's text or a text of several games above this size is not put into the PGN field:
    // the field takes a text in at some 200 ms a megabyte, on the UI thread. The field then
    // keeps what it had and the status says the text is too large to show; every game listed
    // keeps its own text, so nothing is lost.
    static constexpr std::size_t kEditorLimit = 32u << 10;
    // Texts up to this size are listed (well under a millisecond) and shown at once; larger ones
    // are listed on a worker, as a file is.
    static constexpr qsizetype kListAtOnceLimit = 32 << 10;
    // Collections up to this many games are searched at once (a few milliseconds); larger ones
    // on a worker, the newest search winning: the list shown stays until its answer arrives.
    static constexpr std::size_t kSearchAtOnceLimit = 20000;

    explicit ImportNotifier(StateContainer& container);
    ~ImportNotifier() override;

    // A fresh session for a dialog that opens; any earlier one ends.
    void open(ImportServices services);
    // Ends the session: the listing, the file dialogs' answers and the status waits are dropped.
    void close();
    void dispose();

    // Each message is cleared when its own wait ends, whatever is shown by then.
    void showStatus(const QString& text, bool success = false);

    void loadFamousGame(const GameInfo& game);

    // "Load PGN" with the text of the field: one game loads, several are listed.
    void loadPgn(const QString& typed);
    void pastePgnFromClipboard();
    // The file dialog, then openPgnPath with the chosen file.
    void openPgnFile();
    void openPgnPath(const QString& path);
    void cancelListing();
    // Index in the games shown. The collection loaded is the games shown, so that the
    // navigator steps through what the search found, in its order.
    void loadGameFromList(int index);
    // Results as the user types (see GameQuery for what is understood).
    void searchGames(const QString& typed);
    void sortGames(GameColumn column, bool ascending);
    // Shows these games of the collection (numbers in it) and says why with `label`; a search
    // then looks among them only.
    void showGamesWithin(const GameList& collection, std::vector<int> numbers,
                         const QString& label);
    void showAllGames();
    void backToImport();

    void loadFen(const QString& typed);
    void loadFenString(const std::string& fen);
    void pasteFenFromClipboard();

    // What the "Export" tab shows for the current game.
    QString exportFen() const;
    QString exportPgn() const;
    void copyToClipboard(const QString& text, const QString& label);
    void savePgnFile(const QString& pgn);

  private:
    enum class Loaded { no, whole, cut };
    // Loads a game's text into the game controller. A game the reader cut short is loaded
    // too, but the dialog stays open and says where the reading stopped.
    Loaded loadGameText(const std::string& text, ImportState& next);
    void setStatus(ImportState& next, const QString& text, bool success);
    void setGames(ImportState& next, std::optional<GameList> games);
    void selectShown(ImportState& next);
    void searchFound(std::uint64_t id, std::vector<int> rows);
    void finish(ImportState& next);
    void startListing(PgnListingJob::Source source, std::size_t keepTextUpTo,
                      PgnListingJob::Done done);
    void stopListing();
    void updateProgress();
    void onTypedListed(PgnListing listing);
    void onPastedListed(const QString& text, PgnListing listing);
    void onFileListed(PgnListing listing);
    // A function that runs only while this controller exists and the session is the same.
    template <class F>
    auto inSession(F f);

    StateContainer& container_;
    GameSession gameSession_;
    std::shared_ptr<Clock> clock_;
    ImportServices services_;
    int session_ = 0;  // 0: no dialog open
    int lastSession_ = 0;
    int fieldRevision_ = 0;
    std::unique_ptr<PgnListingJob> job_;
    std::uint64_t search_ = 0;  // the newest search on a worker
    std::shared_ptr<std::atomic<bool>> searchCancel_;
    Timer progressTimer_;
    std::vector<Timer> statusWaits_;
    Liveness liveness_;
};

namespace cells {
inline const ControllerKey<ImportNotifier> pgnImport{
    "pgnImport", [](StateContainer& c) { return std::make_unique<ImportNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
