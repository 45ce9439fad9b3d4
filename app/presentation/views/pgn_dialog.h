// PgnDialog: the modal "Import / Export" dialog. Famous games, PGN text typed, pasted or read
// from a file (a list when it holds several games), FEN positions, and the export of the
// current game and position. It works only through the controllers and PgnService.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "application/multi_game_notifier.h"
#include "application/pgn_listing_job.h"
#include "application/state_container.h"
#include "infrastructure/services/famous_games.h"
#include "infrastructure/time/clock.h"
#include "presentation/views/modal_overlay.h"

class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QLabel;
class QProgressBar;

namespace corvina {

class Clipboard;
class FileDialog;
class GameCardList;
class StatusLine;
class TextButton;
class IconButton;

// The platform parts the dialog uses; each one left empty is the real one.
struct PgnDialogServices {
    std::shared_ptr<FileDialog> files;
    std::shared_ptr<Clipboard> clipboard;
    PgnListingJob::Runner runner;
};

// The file name proposed by "Save PGN to File": White_vs_Black[_Date].pgn, every character
// other than ASCII letters, digits, "_", "-" and "." made "_".
QString suggestedSaveName(const HeaderMap& headers);

class PgnDialog final : public DialogCard {
  public:
    enum class Tab { famousGames = 0, importPgn = 1, importFen = 2, exportGame = 3 };
    struct QuickPosition {
        const char* name;
        const char* fen;
    };
    static const std::array<QuickPosition, 6> kQuickPositions;
    // A text of several games above this size is not copied into the text field: the field
    // takes a text in at some 200 ms a megabyte, on the UI thread. Every game listed keeps its
    // own text, so nothing is lost.
    static constexpr std::size_t kEditorLimit = 32u << 10;
    // Texts up to this size are listed (well under a millisecond) and shown at once; larger ones
    // are listed on a worker, as a file is.
    static constexpr qsizetype kListAtOnceLimit = 32 << 10;

    // Opens the dialog modally over the window of `anchor`; `closed` runs when it has closed.
    static PgnDialog* show(QWidget* anchor, StateContainer& container,
                           PgnDialogServices services = {}, std::function<void()> closed = {});
    // Opens the dialog and reads `path` as "Open PGN File" does: one game loads (and the dialog
    // closes), several are listed to choose from, a failure is reported in the dialog.
    static PgnDialog* showWithFile(QWidget* anchor, StateContainer& container, const QString& path,
                                   PgnDialogServices services = {},
                                   std::function<void()> closed = {});

    PgnDialog(StateContainer& container, PgnDialogServices services, QWidget* parent = nullptr);
    ~PgnDialog() override;

    // The operations of the dialog, as its buttons call them.
    void showStatus(const QString& message, bool success = false);
    void loadFamousGame(const GameInfo& game);
    void showGamePreview(const GameInfo& game);
    void loadPgn();
    void pastePgnFromClipboard();
    void openPgnFile();
    void openPgnPath(const QString& path);
    // Stops reading a file or listing a large text.
    void cancelListing();
    void loadGameFromList(int index);
    void showMultiGamePreview(int index);
    void loadFen();
    void loadFenString(const std::string& fen);
    void pasteFenFromClipboard();
    void copyToClipboard(const QString& text, const QString& label);
    void savePgnFile(const QString& pgn);
    void backToImport();
    void close();

    // What the dialog shows, for its callers and tests (empty for a tab not built yet).
    Tab currentTab() const;
    void setCurrentTab(Tab tab);
    QString pgnText() const;
    void setPgnText(const QString& text);
    QString fenText() const;
    void setFenText(const QString& text);
    QString statusMessage() const;
    bool statusIsSuccess() const;
    const std::optional<GameList>& multiGameList() const { return multiGameList_; }
    bool isShowingGameList() const;
    bool isListing() const { return job_ != nullptr; }
    bool isOpen() const { return !closed_; }
    QString currentPositionFen() const;
    QString exportFen() const;
    QString exportPgn() const;
    GameCardList* gameList() const { return gameList_; }
    QLabel* gameCountLabel() const { return gameCount_; }
    ModalOverlay* overlay() const { return overlay_; }
    ModalOverlay* preview() const { return preview_; }
    QTabBar* tabBar() const { return tabs_; }

    QSize sizeHint() const override;

  private:
    // The tab's page, built on first use.
    QWidget* built(Tab tab);
    void buildNextPageLater();
    QWidget* buildFamousGamesTab();
    QWidget* buildImportPgnTab();
    QWidget* buildMultiGameList();
    QWidget* buildImportFenTab();
    QWidget* buildExportTab();
    // Loads a game's text into the game controller. A game the reader cut short is loaded too,
    // but the dialog stays open and says where the reading stopped.
    enum class Loaded { no, whole, cut };
    Loaded loadGameText(const std::string& text);
    void setMultiGameList(std::optional<GameList> games);
    void startListing(PgnListingJob::Source source, std::size_t keepTextUpTo,
                      PgnListingJob::Done done);
    void onFileListed(PgnListing listing);
    void onPastedListed(const QString& text, PgnListing listing);
    void onTypedListed(PgnListing listing);
    void refreshFromGame();
    void updateProgress();
    FileDialog& files();
    Clipboard& clipboard();

    StateContainer& container_;
    PgnDialogServices services_;
    std::shared_ptr<Clock> clock_;
    QPointer<ModalOverlay> overlay_;
    QPointer<ModalOverlay> preview_;
    bool closed_ = false;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<bool, 4> pageBuilt_{};
    StatusLine* status_ = nullptr;
    QStackedWidget* importPages_ = nullptr;
    QPlainTextEdit* pgnEdit_ = nullptr;
    QPlainTextEdit* fenEdit_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    GameCardList* gameList_ = nullptr;
    QLabel* gameCount_ = nullptr;
    QLabel* currentFen_ = nullptr;
    QLabel* exportFen_ = nullptr;
    QPlainTextEdit* exportPgn_ = nullptr;
    std::optional<GameList> multiGameList_;
    std::unique_ptr<PgnListingJob> job_;
    Timer progressTimer_;
};

}  // namespace corvina
