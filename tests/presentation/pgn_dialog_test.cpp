/*
 * Drives the import/export dialog through its public calls and its named buttons, then checks the
 * status text, the listed games and the live board. In a typical test the fakes are loaded first,
 * the dialog is opened and acted on, settle() delivers the queued results, and the checks follow.
 * A replacement for the worker's runner is set before open(), because that is where the services
 * are handed over, while the clipboard and file fakes are shared pointers and can be refilled
 * later. The board's half-move count tells listing from loading: it stays at 0 until a game is
 * taken over. A few tests at file level check the save name and the list labels without a dialog.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "application/multi_game_notifier.h"
#include "infrastructure/services/pgn_service.h"
#include "presentation/pgn_dialog_support.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/game_list_view.h"
#include "presentation/views/import_fen_tab.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/pgn_previews.h"

namespace corvina::testing {
namespace {

// Tests depend on the details: the games have 2, 3 and 1 half-moves, so the count on the board
// shows which one was loaded, and among the White names only "Eve" holds an "e".
const char* const kThreeGames =
    "[Event \"One\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n\n1. e4 e5 *\n\n"
    "[Event \"Two\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n\n1. d4 d5 2. c4 *\n\n"
    "[Event \"Three\"]\n[White \"Eve\"]\n[Black \"Fay\"]\n\n1. c4 *\n";

// The helpers read the harness's live board and not the dialog, so they show what the user's game
// has become, whatever the dialog reports.
class PgnDialogTest : public DialogFixture {
  protected:
    std::string fen() { return h_.board().fen(); }
    // Counts half-moves: "1. e4 e5 2. Nf3" gives 3.
    std::size_t plies() { return h_.board().moves().size(); }
};

TEST_F(PgnDialogTest, OpensFreshOnTheFamousGamesTab) {
    open();
    EXPECT_EQ(dialog_->currentTab(), PgnDialog::Tab::famousGames);
    ASSERT_EQ(dialog_->tabBar()->count(), 4);
    EXPECT_EQ(dialog_->tabBar()->tabText(0), "Famous Games");
    EXPECT_EQ(dialog_->tabBar()->tabText(3), "Export");
    EXPECT_TRUE(dialog_->pgnText().isEmpty());
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    EXPECT_FALSE(dialog_->multiGameList().has_value());
    EXPECT_TRUE(clickNamed(dialog_, "CloseDialog"));
    settle(h_);
    EXPECT_FALSE(dialogOpen());
}

// Pasting several games fills the text field and lists them in one step. Loading the same text
// from the field lists them again with a different message, and picking one makes the whole list
// the current collection.
TEST_F(PgnDialogTest, PastedGamesListThenLoadOneAsACollection) {
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importPgn);
    clipboard_->content = QString::fromUtf8(kThreeGames);
    dialog_->pastePgnFromClipboard();
    EXPECT_EQ(dialog_->statusMessage(), "Found 3 games");
    EXPECT_TRUE(dialog_->statusIsSuccess());
    EXPECT_EQ(dialog_->pgnText(), QString::fromUtf8(kThreeGames));
    EXPECT_TRUE(dialog_->isShowingGameList());

    // Going back hides the list but keeps the text, so loadPgn() below can list the same games
    // without another paste.
    dialog_->backToImport();
    EXPECT_FALSE(dialog_->isShowingGameList());
    EXPECT_EQ(dialog_->pgnText(), QString::fromUtf8(kThreeGames));

    dialog_->loadPgn();
    EXPECT_EQ(dialog_->statusMessage(), "Found 3 games - select one to load");
    ASSERT_TRUE(dialog_->isShowingGameList());
    EXPECT_EQ(dialog_->gameCountLabel()->text(), "3 Games Found");
    EXPECT_EQ(dialog_->gameList()->count(), 3);
    EXPECT_EQ(plies(), 0u);  // listing loads nothing

    // The index counts from 0, so 1 is "Two" with "1. d4 d5 2. c4", three half-moves. All three
    // games go into the collection, not just the chosen one.
    dialog_->loadGameFromList(1);
    settle(h_);
    EXPECT_FALSE(dialogOpen());
    const MultiGameState& multi = h_.c().read(cells::multiGame);
    EXPECT_EQ(multi.games.size(), 3u);
    EXPECT_EQ(multi.currentIndex, 1);
    EXPECT_EQ(plies(), 3u);
}

// The column filters and the search box are combined: a game has to match both to stay in the
// list.
TEST_F(PgnDialogTest, ColumnFiltersNarrowTheListWithTheSearch) {
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importPgn);
    clipboard_->content = QString::fromUtf8(kThreeGames);
    dialog_->pastePgnFromClipboard();
    ASSERT_TRUE(dialog_->isShowingGameList());
    auto* panel = dialog_->findChild<QWidget*>(QStringLiteral("GameFilters"));
    auto* white = dialog_->findChild<QLineEdit*>(QStringLiteral("FilterWhite"));
    auto* search = dialog_->findChild<QLineEdit*>(QStringLiteral("GameSearch"));
    auto* count = dialog_->findChild<QLabel*>(QStringLiteral("GameSearchCount"));
    ASSERT_TRUE(panel && white && search && count);
    // isVisibleTo(dialog_) tests whether the panel itself is hidden below the dialog, whatever the
    // state of the windows above it.
    EXPECT_FALSE(panel->isVisibleTo(dialog_));
    EXPECT_TRUE(clickNamed(dialog_, "GameFiltersToggle"));
    EXPECT_TRUE(panel->isVisibleTo(dialog_));
    EXPECT_EQ(white->accessibleName(), "White filter");

    // Of Ann, Cid and Eve just Eve matches, so 1 of 3 remains. A filter that also looked at Black
    // would let Dee's game through and give 2.
    white->setText(QStringLiteral("e"));  // Dee is Black: White only
    EXPECT_EQ(dialog_->gameList()->count(), 1);
    EXPECT_EQ(count->text(), "1 of 3 games");
    // "one" finds the first game by its event, but its White is Ann, who fails the "e" filter, so
    // nothing is left. "three" finds Eve's game, which passes both.
    search->setText(QStringLiteral("one"));  // with the field's words
    EXPECT_EQ(dialog_->gameList()->count(), 0);
    search->setText(QStringLiteral("three"));
    EXPECT_EQ(dialog_->gameList()->count(), 1);
    EXPECT_EQ(white->text(), "e");

    // Clearing empties the column filters and leaves the search alone, so "three" still narrows
    // the list to one game.
    EXPECT_TRUE(clickNamed(dialog_, "ClearGameFilters"));
    EXPECT_TRUE(white->text().isEmpty());
    EXPECT_EQ(search->text(), "three");
    EXPECT_EQ(dialog_->gameList()->count(), 1);
    // A new list starts with no filters.
    white->setText(QStringLiteral("ann"));
    // The clipboard still holds the three games. The full count of 3 afterwards shows that the old
    // search "three" no longer narrows the list either, since it would leave 1.
    dialog_->backToImport();
    dialog_->pastePgnFromClipboard();
    EXPECT_TRUE(white->text().isEmpty());
    EXPECT_EQ(dialog_->gameList()->count(), 3);
}

// Takes loadPgn() through its outcomes for a single game: no text, nothing readable, partly
// readable and whole. The dialog closes only for the whole game.
TEST_F(PgnDialogTest, LoadPgnOfOneGameOrNone) {
    open();
    dialog_->loadPgn();
    EXPECT_EQ(dialog_->statusMessage(), "Please enter or paste a PGN");
    EXPECT_FALSE(dialog_->statusIsSuccess());

    // A white pawn cannot reach e5 on the first move, so no half-move can be read. That counts as
    // an invalid text, not as a game cut short, and the board is left alone.
    dialog_->setPgnText("1. e5");
    dialog_->loadPgn();
    EXPECT_EQ(dialog_->statusMessage(), "Invalid PGN format");
    EXPECT_EQ(plies(), 0u);
    EXPECT_TRUE(dialogOpen());

    // A game cut short is loaded, and the dialog stays to say where the reading stopped.
    dialog_->setPgnText("1. e4 e5 2. Nf4 Nc6 *");
    // No white knight can reach f4 on move 2, so reading stops after e4 and e5. The total of 4
    // counts Nf4 and the Nc6 behind it as well.
    dialog_->loadPgn();
    EXPECT_EQ(plies(), 2u);
    EXPECT_EQ(dialog_->statusMessage(), "Loaded 2 of 4 half-moves: stopped at 'Nf4' (move 2)");
    EXPECT_TRUE(dialogOpen());

    // The board still holds the two half-moves from the text before. Ending at 3 and not 5 shows
    // that loading replaces the game instead of adding to it.
    dialog_->setPgnText("1. e4 e5 2. Nf3 *");
    dialog_->loadPgn();
    settle(h_);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(plies(), 3u);
}

// Without clipboard text the PGN paste leaves both field and status as they were, unlike the FEN
// paste, which reports an empty clipboard. A single pasted game goes into the field and is neither
// listed nor loaded.
TEST_F(PgnDialogTest, PasteWithoutTextDoesNothing) {
    open();
    dialog_->setPgnText("kept");
    dialog_->pastePgnFromClipboard();
    EXPECT_EQ(dialog_->pgnText(), "kept");
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    clipboard_->content = "1. d4 d5";
    dialog_->pastePgnFromClipboard();
    EXPECT_EQ(dialog_->pgnText(), "1. d4 d5");
    EXPECT_EQ(dialog_->statusMessage(), "Pasted from clipboard");
}

// A file with one readable game skips the list: it is loaded at once and the dialog closes.
TEST_F(PgnDialogTest, OpenFileOneGameLoadsAndCloses) {
    open();
    openThroughDialog(writeFile("one.pgn", "[White \"Ann\"]\n\n1. e4 e5 2. Nf3 *\n"));
    ASSERT_EQ(files_->requests.size(), 1u);
    EXPECT_EQ(files_->requests[0].filter.label, "PGN Files");
    EXPECT_EQ(files_->requests[0].filter.extension, "pgn");
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(plies(), 3u);
}

// With more than one game in the file nothing is loaded yet. The text goes into the field and the
// list waits for a choice.
TEST_F(PgnDialogTest, OpenFileOfSeveralGamesListsThem) {
    open();
    openThroughDialog(writeFile("three.pgn", kThreeGames));
    EXPECT_EQ(dialog_->statusMessage(), "Found 3 games in file");
    EXPECT_TRUE(dialog_->isShowingGameList());
    EXPECT_EQ(dialog_->pgnText(), QString::fromUtf8(kThreeGames));
    EXPECT_EQ(plies(), 0u);
}

// Too large for the text field: the games are listed, the status says why the file's text is
// not shown, and the field keeps what the user had typed, also back on the import page.
TEST_F(PgnDialogTest, AFileTooLargeForTheFieldStillLists) {
    // The filler alone is as long as the editor limit, so the tags and moves around it push the
    // file over, whatever value the constant has.
    const QByteArray comment(static_cast<qsizetype>(ImportNotifier::kEditorLimit), 'x');
    open();
    dialog_->setPgnText("typed before");
    openThroughDialog(writeFile("large.pgn", "[Event \"A\"]\n\n1. e4 {" + comment +
                                                 "} e5 *\n\n[Event \"B\"]\n\n1. d4 *\n"));
    EXPECT_EQ(dialog_->statusMessage(), "Found 2 games in file (too large to show as text)");
    EXPECT_TRUE(dialog_->isShowingGameList());
    // Counts e4 and e5; the huge brace comment between them adds nothing to the move count.
    EXPECT_EQ((*dialog_->multiGameList())[0].moveCount, 2);
    dialog_->backToImport();
    EXPECT_EQ(dialog_->pgnText(), "typed before");

    // One game that cannot be read, too large to show for mending: said so, the field kept.
    openThroughDialog(writeFile("large bad.pgn", "[Event \"A\"]\n\n1. e5 {" + comment + "} *\n"));
    // A small unreadable file is put into the field for mending. This one is too large for that,
    // so the message gives the size as the reason and the typed text survives.
    EXPECT_EQ(
        dialog_->statusMessage(),
        QString::fromUtf8("Could not parse PGN \u2014 the file is too large to show as text"));
    EXPECT_FALSE(dialog_->statusIsSuccess());
    EXPECT_EQ(dialog_->pgnText(), "typed before");
    EXPECT_EQ(plies(), 0u);
}

TEST_F(PgnDialogTest, CancelledOpenChangesNothing) {
    open();
    // An empty optional is the fake's answer for a file dialog that was cancelled.
    files_->answers.push_back(std::nullopt);
    dialog_->openPgnFile();
    settle(h_);
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    EXPECT_FALSE(dialog_->isListing());
}

// Every failed read keeps the dialog open, says why, and leaves the game as it was.
TEST_F(PgnDialogTest, BadFilesAreReportedAndLoseNothing) {
    // One move is played first so that the board differs from the starting position; a failed read
    // that reset the game would then show up in fen().
    h_.playMoves({"d2d4"});
    const std::string before = fen();
    const QString missing = dir_.filePath("gone.pgn");
    QDir(dir_.path()).mkdir("folder.pgn");
    // The files are written while this table is built, before the dialog opens. The picture's
    // bytes are passed with their length of 16 because they contain zeros, and without it the
    // array would end at the first one.
    const struct {
        QString path;
        QString status;
    } cases[] = {
        {writeFile("unreadable.pgn", "[Event \"x\"]\n\n1. e5 e4 *\n"),
         QString::fromUtf8("Could not parse PGN \u2014 check the content")},
        {writeFile("empty.pgn", ""), "File is empty"},
        {writeFile("blank.pgn", " \n\t\r\n"), "File is empty"},
        {writeFile("picture.pgn", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         "Error reading file: it is not a text file"},
        {missing, "Error reading file: the file no longer exists"},
        {dir_.filePath("folder.pgn"), "Error reading file: it is a folder, not a file"},
    };
    open();
    // One dialog serves all the cases, so each failure must also leave it able to open the next
    // file.
    for (const auto& c : cases) {
        openThroughDialog(c.path);
        EXPECT_EQ(dialog_->statusMessage(), c.status) << c.path.toStdString();
        EXPECT_FALSE(dialog_->statusIsSuccess());
        EXPECT_TRUE(dialogOpen());
        EXPECT_EQ(fen(), before);
    }
    // The unreadable game's text was put into the field to be mended.
    openThroughDialog(cases[0].path);
    // The field holds the file's text unchanged, down to the last newline.
    EXPECT_EQ(dialog_->pgnText(), "[Event \"x\"]\n\n1. e5 e4 *\n");
}

TEST_F(PgnDialogTest, OldEncodingsAndOddPathsRead) {
    open();
    // Latin-1 names, then a byte-order mark, under a folder with non-ASCII letters.
    QDir(dir_.path()).mkdir(QString::fromUtf8("partidas ñ ü"));
    // The literal is split after \xF1 because a hex escape takes in as many hex digits as follow,
    // and the "e" of "ez" would become part of it.
    const QString latin = writeFile(QString::fromUtf8("partidas ñ ü/löwe.pgn"),
                                    "[White \"M\xFCller\"]\n[Black \"Nu\xF1"
                                    "ez\"]\n\n1. e4 *\n");
    openThroughDialog(latin);
    EXPECT_EQ(plies(), 1u);
    // The file's single byte FC has become the two UTF-8 bytes C3 BC, so headers are kept as UTF-8
    // whatever the file's encoding was.
    EXPECT_EQ(*h_.board().headers().find(std::string_view("White")), "M\xC3\xBCller");
    // Loading a single game closes the dialog, so the second file needs a new one.
    open();
    // The byte-order mark stands directly before the first bracket; the White tag is found only if
    // the mark is not taken as part of the text.
    openThroughDialog(writeFile("bom.pgn", "\xEF\xBB\xBF[White \"A\"]\n\n1. d4 *\n"));
    EXPECT_EQ(*h_.board().headers().find(std::string_view("White")), "A");
}

TEST_F(PgnDialogTest, ClosingWhileReadingDropsTheFile) {
    std::function<void()> held;
    // Keeps the worker's task instead of running it, so the test decides when the reading ends. It
    // must be set before open().
    services_.runner = [&held](std::function<void()> task) { held = std::move(task); };
    open();
    openThroughDialog(writeFile("one.pgn", "1. e4 *"));
    EXPECT_TRUE(dialog_->isListing());
    dialog_->overlay()->dismiss();  // a click outside, or Escape
    settle(h_);
    // Runs the task when its dialog has already been dismissed. The result must be dropped: the
    // file holds one readable game, which would otherwise put a half-move on the board.
    held();  // the worker ends after the dialog has gone
    settle(h_);
    EXPECT_EQ(plies(), 0u);
}

// Cancel differs from dismissing in that the dialog stays open. In both cases a result that
// arrives later is ignored.
TEST_F(PgnDialogTest, CancelStopsTheRead) {
    std::function<void()> held;
    services_.runner = [&held](std::function<void()> task) { held = std::move(task); };
    open();
    openThroughDialog(writeFile("one.pgn", "1. e4 *"));
    ASSERT_TRUE(dialog_->isListing());
    EXPECT_TRUE(clickNamed(dialog_, "Cancel"));
    EXPECT_FALSE(dialog_->isListing());
    // The task itself is not stopped by Cancel; it still runs to its end here, and its result must
    // not load the game.
    held();
    settle(h_);
    EXPECT_EQ(plies(), 0u);
    EXPECT_TRUE(dialogOpen());
}

// A large text, pasted or typed, is listed on the worker as a file is: progress, cancel, and
// the newest action wins.
TEST_F(PgnDialogTest, LargeTextsListOnTheWorker) {
    std::function<void()> held;
    services_.runner = [&held](std::function<void()> task) { held = std::move(task); };
    QString large;
    int count = 0;
    // Adds whole games until the text is strictly longer than the limit for listing at once, so it
    // has to go through the runner. count ends as the number of games in it.
    while (large.size() <= ImportNotifier::kListAtOnceLimit) {
        large += QStringLiteral("[Event \"E%1\"]\n[White \"W\"]\n\n1. e4 e5 *\n\n").arg(++count);
    }
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importPgn);
    auto* progress = dialog_->findChild<QWidget*>(QStringLiteral("FileProgress"));
    ASSERT_NE(progress, nullptr);

    clipboard_->content = large;
    dialog_->pastePgnFromClipboard();
    EXPECT_TRUE(dialog_->isListing());
    EXPECT_TRUE(progress->isVisibleTo(dialog_));
    EXPECT_TRUE(clickNamed(dialog_, "Cancel"));
    EXPECT_FALSE(dialog_->isListing());
    // The cancelled listing finishes late and must change neither the field nor the status.
    held();
    settle(h_);
    EXPECT_TRUE(dialog_->pgnText().isEmpty());
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());

    // A small paste while the large one lists: shown at once, the large one dropped.
    dialog_->pastePgnFromClipboard();
    // The paste just above still used the large text, and its task is now held. The small text is
    // listed on the spot without the runner, so held keeps the large one's task.
    clipboard_->content = QString::fromUtf8(kThreeGames);
    dialog_->pastePgnFromClipboard();
    EXPECT_FALSE(dialog_->isListing());
    EXPECT_EQ(dialog_->statusMessage(), "Found 3 games");
    // The outdated large listing ends after the newer small one. The list must stay at 3 games and
    // not jump to the large text's count.
    held();
    settle(h_);
    EXPECT_EQ(dialog_->gameList()->count(), 3);

    clipboard_->content = large;
    dialog_->pastePgnFromClipboard();
    held();
    settle(h_);
    EXPECT_FALSE(progress->isVisibleTo(dialog_));
    EXPECT_EQ(dialog_->statusMessage(),
              QStringLiteral("Found %1 games (too large to show as text)").arg(count));
    EXPECT_EQ(dialog_->gameList()->count(), count);
    // Too large for the field, which keeps what it had; each game has its own text.
    EXPECT_EQ(dialog_->pgnText(), QString::fromUtf8(kThreeGames));

    dialog_->backToImport();
    // A paste does not put a text this large into the field, but setPgnText() does. loadPgn() then
    // lists from the field, so the message has no remark about the size.
    dialog_->setPgnText(large);
    dialog_->loadPgn();
    ASSERT_TRUE(dialog_->isListing());
    held();
    settle(h_);
    EXPECT_EQ(dialog_->statusMessage(),
              QStringLiteral("Found %1 games - select one to load").arg(count));
    EXPECT_TRUE(dialog_->isShowingGameList());
    EXPECT_EQ(plies(), 0u);
}

TEST_F(PgnDialogTest, FenLoading) {
    h_.playMoves({"e2e4"});
    const std::string before = fen();
    open();
    // Text of nothing but spaces and newlines is treated like an empty field.
    dialog_->setFenText("   \n ");
    dialog_->loadFen();
    EXPECT_EQ(dialog_->statusMessage(), "Please enter or paste a FEN string");

    // The board part is sound, but "x" is no side to move, so the whole FEN is refused and the
    // game with e4 stays.
    dialog_->setFenText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1");
    dialog_->loadFen();
    EXPECT_TRUE(dialog_->statusMessage().startsWith("Invalid FEN: "));
    // Something must follow the prefix: the message has to carry a reason.
    EXPECT_GT(dialog_->statusMessage().size(), QString("Invalid FEN: ").size());
    EXPECT_EQ(fen(), before);
    EXPECT_TRUE(dialogOpen());

    dialog_->pasteFenFromClipboard();
    EXPECT_EQ(dialog_->statusMessage(), "Clipboard is empty");
    // The spaces and the newline around the FEN are there to be trimmed; the field must show the
    // bare string.
    clipboard_->content = "  8/8/8/8/8/4K3/Q7/4k3 w - - 0 1 \n";
    dialog_->pasteFenFromClipboard();
    EXPECT_EQ(dialog_->fenText(), "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1");
    EXPECT_EQ(dialog_->statusMessage(), "Pasted from clipboard");
    dialog_->loadFen();
    settle(h_);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(fen(), "8/8/8/8/8/4K3/Q7/4k3 w - - 0 1");
}

// Loading a position during a game against the engine must switch engine play off as well as
// replace the board.
TEST_F(PgnDialogTest, QuickPositionEndsAnEngineGame) {
    h_.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::clubPlayer, TimeControl(5, 0));
    h_.userMove("e2e4");
    settle(h_);
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importFen);
    // The "Lucena Position" tile's button.
    QWidget* tile = nullptr;
    for (auto* w : dialog_->findChildren<QWidget*>()) {
        if (w->objectName() == "Lucena Position") tile = w;
    }
    ASSERT_NE(tile, nullptr);
    // clickNamed() takes the first match below its root, so the tile is passed as the root to get
    // its own button and not another tile's.
    ASSERT_TRUE(clickNamed(tile, "Load Position"));
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::enginePlay).mode, EnginePlayMode::off);
    // Ties the tile to the entry at index 4, so reordering the quick positions means changing this
    // index too.
    EXPECT_EQ(fen(), ImportFenTab::kQuickPositions[4].fen);
    EXPECT_EQ(plies(), 0u);
    EXPECT_FALSE(dialogOpen());
}

// The tabs are built after the dialog has opened, and follow the game, shown or not.
TEST_F(PgnDialogTest, CurrentPositionAndExportFollowTheGame) {
    open();
    // Read while the Famous Games tab is in front: the position is kept up to date without its tab
    // being shown.
    EXPECT_EQ(dialog_->currentPositionFen().toStdString(), fen());
    dialog_->setCurrentTab(PgnDialog::Tab::exportGame);
    const QString pgn = dialog_->exportPgn();
    // Checks the shape of the date and not its value, so the test does not depend on the day it
    // runs.
    EXPECT_TRUE(pgn.contains(QRegularExpression("\\[Date \"\\d{4}\\.\\d\\d\\.\\d\\d\"\\]")));
    // With no moves played, the text after the blank line is just "*", the PGN mark for an
    // unfinished game.
    EXPECT_TRUE(pgn.endsWith("\n\n*"));
    h_.userMove("e2e4");
    settle(h_);
    EXPECT_TRUE(dialog_->exportPgn().endsWith("\n\n1. e4 *"));
    EXPECT_EQ(dialog_->exportFen().toStdString(), fen());
    EXPECT_EQ(dialog_->currentPositionFen().toStdString(), fen());

    ASSERT_TRUE(clickNamed(dialog_, "CopyFen"));
    EXPECT_EQ(clipboard_->content, dialog_->exportFen());
    EXPECT_EQ(dialog_->statusMessage(), "FEN copied to clipboard");
    ASSERT_TRUE(clickNamed(dialog_, "CopyPgn"));
    EXPECT_EQ(clipboard_->content, dialog_->exportPgn());
    EXPECT_EQ(dialog_->statusMessage(), "PGN copied to clipboard");
}

// Names are built as White_vs_Black plus the date, with fallbacks for missing tags and underscores
// for characters that are not kept.
TEST(PgnDialogSaveName, FromTheTags) {
    const auto headers = [](std::initializer_list<std::pair<const char*, const char*>> tags) {
        HeaderMap map;
        for (const auto& [k, v] : tags) map.set(k, v);
        return map;
    };
    EXPECT_EQ(suggestedSaveName(headers({})), "White_vs_Black.pgn");
    // Each "?" turns into one underscore while the dots stay. After "vs" come the separator,
    // Black's "?", the separator before the date and the four of the year, which makes seven in a
    // row.
    EXPECT_EQ(suggestedSaveName(headers({{"White", "?"}, {"Black", "?"}, {"Date", "????.??.??"}})),
              "__vs_______.__.__.pgn");
    // The comma and the space are replaced one by one, hence the double underscore in "Alpha__A".
    EXPECT_EQ(suggestedSaveName(
                  headers({{"White", "Alpha, A"}, {"Black", "Beta, B"}, {"Date", "2024.05.01"}})),
              "Alpha__A_vs_Beta__B_2024.05.01.pgn");
    // The letter after "M" is two bytes in UTF-8 and gives two underscores, so replacement works
    // byte by byte. An empty date is left out together with its separator, and the missing Black
    // falls back to "Black".
    EXPECT_EQ(suggestedSaveName(headers({{"White", "M\xC3\xBCller/x"}, {"Date", ""}})),
              "M__ller_x_vs_Black.pgn");
}

TEST_F(PgnDialogTest, SaveWritesTheShownTextOrSaysWhyNot) {
    h_.userMove("e2e4");
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::exportGame);
    const QString target = dir_.filePath(QString::fromUtf8("partie é.pgn"));
    // The target already exists with other content, so the check further down also proves that
    // saving replaces the old text in full.
    writeFile(QString::fromUtf8("partie é.pgn"), "old");
    files_->answers.push_back(target);
    // The answer is queued before the click, and the status is checked without settle(), so
    // choosing, writing and reporting all have to happen within the click.
    ASSERT_TRUE(clickNamed(dialog_, "Save PGN to File"));
    ASSERT_EQ(files_->requests.size(), 1u);
    EXPECT_TRUE(files_->requests[0].save);
    EXPECT_EQ(files_->requests[0].filter.label, "PGN Files");
    EXPECT_TRUE(files_->requests[0].suggestedName.endsWith(".pgn"));
    EXPECT_EQ(dialog_->statusMessage(), "Saved to " + target);
    EXPECT_TRUE(dialogOpen());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), dialog_->exportPgn());

    // A read-only file is refused and kept as it was.
    const QString locked = writeFile("locked.pgn", "keep");
    // Leaves the owner the right to read but not to write, so the save has to fail.
    QFile::setPermissions(locked, QFile::ReadOwner);
    files_->answers.push_back(locked);
    dialog_->savePgnFile("new text");
    EXPECT_TRUE(dialog_->statusMessage().startsWith("Error saving file: "));
    EXPECT_FALSE(dialog_->statusIsSuccess());
    QFile kept(locked);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

TEST_F(PgnDialogTest, FamousGamesLoadAndPreview) {
    open();
    const auto games = FamousGames::all();
    dialog_->showGamePreview(games[1]);
    settle(h_);
    ASSERT_NE(dialog_->preview(), nullptr);
    auto* preview = dialog_->preview();
    EXPECT_NE(preview->findChild<QPlainTextEdit*>("PreviewPgn"), nullptr);
    EXPECT_EQ(preview->findChild<QPlainTextEdit*>("PreviewPgn")->toPlainText().toStdString(),
              games[1].pgn);
    // Closing the preview removes just that layer; the dialog below stays open and nothing is
    // loaded.
    ASSERT_TRUE(clickNamed(preview, "Close"));
    settle(h_);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(plies(), 0u);

    // The preview was closed above, so it is opened afresh; loading from it closes the dialog too.
    dialog_->showGamePreview(games[1]);
    settle(h_);
    ASSERT_TRUE(clickNamed(dialog_->preview(), "Load Game"));
    settle(h_);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(plies(), 33u);
}

TEST_F(PgnDialogTest, CollectionPreviewLoadsThatGame) {
    open();
    clipboard_->content = QString::fromUtf8(kThreeGames);
    // The paste lists the games although the import tab was never selected.
    dialog_->pastePgnFromClipboard();
    dialog_->showMultiGamePreview(2);
    settle(h_);
    ASSERT_NE(dialog_->preview(), nullptr);
    EXPECT_EQ(dialog_->preview()->findChild<QLabel*>("PreviewHeading")->text(), "Eve vs Fay");
    // The third game has only the Event, White and Black tags, so "?" fills the place of a missing
    // one. The "*" is its result.
    EXPECT_EQ(dialog_->preview()->findChild<QLabel*>("PreviewLine")->text(), "Three (?) - *");
    ASSERT_TRUE(clickNamed(dialog_->preview(), "Load Game"));
    settle(h_);
    EXPECT_EQ(h_.c().read(cells::multiGame).currentIndex, 2);
    EXPECT_EQ(plies(), 1u);
}

// Numbers up to seven digits fit the badges of both lists; a short one keeps the round badge.
TEST(GameListLabels, BadgesFitTheLargestNumber) {
    // Font metrics need a running Qt application, and this test has no fixture to provide one.
    ensureApplication();
    for (const int pixels : {9, 10, 11, 13}) {
        const QFontMetrics metrics(sizedFont(QFont(), pixels, true));
        for (const int minimum : {kCardBadge, kJumpBadge}) {
            // The number needs its own width plus at least 8 pixels in total around it, at each of
            // the font sizes.
            EXPECT_GE(badgeWidth(metrics, 1234567, minimum),
                      metrics.horizontalAdvance(QStringLiteral("1234567")) + 8);
            EXPECT_EQ(badgeWidth(metrics, 12, minimum), minimum);
        }
    }
}

// An odd count means that Black has not answered yet, and the begun move counts: 45 gives 23, 44
// gives 22, 3 gives 2. The singular is used for 1 and 2 half-moves alike.
TEST(GameListLabels, MovesAreHalfMovesRoundedUp) {
    PgnGameInfo game;
    // Only the first entry names std::pair: the list's element type is deduced from it, and the
    // plain braces after it are converted to that type.
    for (const auto& [plies, label] : {std::pair{45, "23 moves"},
                                       {44, "22 moves"},
                                       {0, "0 moves"},
                                       {1, "1 move"},
                                       {2, "1 move"},
                                       {3, "2 moves"}}) {
        game.moveCount = plies;
        EXPECT_EQ(movesLabel(game), label);
    }
}

// The status line keeps its place with or without a message, so nothing below it moves under
// the pointer, and a long reason (the FEN's field count) is shown whole on its lines.
TEST_F(PgnDialogTest, StatusLineKeepsItsPlaceAndShowsTheWholeReason) {
    open();
    dialog_->setCurrentTab(PgnDialog::Tab::importFen);
    settle(h_);
    // No meta-object of its own: found by name.
    auto* status = dynamic_cast<StatusLine*>(dialog_->findChild<QWidget*>("StatusLine"));
    ASSERT_NE(status, nullptr);
    auto* pages = dialog_->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    // Measured before any message is shown; the pages must still be at this height with the
    // message up and after it has gone.
    const int top = pages->mapTo(dialog_.data(), QPoint()).y();
    dialog_->setFenText("8/8/8/8 w");
    dialog_->loadFen();
    settle(h_);
    ASSERT_TRUE(dialog_->statusMessage().startsWith("Invalid FEN: "));
    EXPECT_EQ(pages->mapTo(dialog_.data(), QPoint()).y(), top);
    // Joining the shown lines with single spaces must give back the full message, which proves
    // that nothing was cut off or shortened at a line break.
    EXPECT_EQ(status->shownLines().join(QLatin1Char(' ')).toStdString(),
              dialog_->statusMessage().toStdString())
        << status->width();
    EXPECT_LE(status->shownLines().size(), StatusLine::kMaxLines);
    // Three seconds on the test clock is when the message's wait ends and the line goes empty.
    h_.clock->advance(3000);
    settle(h_);
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    EXPECT_EQ(pages->mapTo(dialog_.data(), QPoint()).y(), top);
}

// A PGN written at 80 columns is previewed line for line, never wrapped a second time.
TEST_F(PgnDialogTest, PreviewsKeepThePgnsOwnLines) {
    const QString line80 = QStringLiteral(
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 h6");
    // Guards the sample itself: an edit that changed its length would make the width checks below
    // meaningless.
    ASSERT_EQ(line80.size(), 80);
    const QString pgn =
        QStringLiteral("[Event \"?\"]\n\n") + line80 + QStringLiteral("\n9. h3 *\n");
    QPointer<ModalOverlay> preview = openGamePreview(&window_, "A vs B", "line", pgn, {});
    settle(h_);
    auto* box = preview->findChild<QPlainTextEdit*>("PreviewPgn");
    ASSERT_NE(box, nullptr);
    const QTextDocument* document = box->document();
    // Each line of the PGN is one text block, and a block laid out on more than one line has been
    // wrapped.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    // And the 80 columns are in view at once.
    EXPECT_GE(box->viewport()->width(), QFontMetrics(box->font()).horizontalAdvance(line80));
    preview->finish();
}

// Each message has its own wait: an earlier wait clears a later message.
TEST_F(PgnDialogTest, StatusWaitsOverlap) {
    open();
    dialog_->showStatus("first");
    h_.clock->advance(2000);
    dialog_->showStatus("second", true);
    EXPECT_EQ(dialog_->statusMessage(), "second");
    // The first message's wait began at 0 and ends at 3000. Here the clock goes from 2000 to 2999,
    // where "second" still stands, and one more millisecond clears it, though its own wait runs to
    // 5000.
    h_.clock->advance(999);
    EXPECT_EQ(dialog_->statusMessage(), "second");
    h_.clock->advance(1);
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    dialog_->showStatus("third");
    h_.clock->advance(2000);  // the second message's wait ends here
    EXPECT_TRUE(dialog_->statusMessage().isEmpty());
    // Shown at 5000, while the wait of "third" still runs to 6000, so two waits are pending when
    // the dialog closes. The last advance goes past both.
    dialog_->showStatus("fourth");
    dialog_->close();
    settle(h_);
    h_.clock->advance(5000);  // the waits ended with the dialog
    EXPECT_EQ(h_.clock->activeTimers(), 0u);
}

}  // namespace
}  // namespace corvina::testing
