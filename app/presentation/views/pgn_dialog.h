// PgnDialog: the modal "Import / Export" dialog. It hosts four tabs (famous games, PGN import,
// FEN import, export), each its own view, and the status line above them; what they do is the
// import controller's (ImportNotifier). The operations below forward to the tabs and to it, as
// the buttons do, for the dialog's callers and tests.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "application/import_notifier.h"
#include "application/state_container.h"
#include "infrastructure/services/famous_games.h"
#include "presentation/views/modal_overlay.h"

class QStackedWidget;
class QTabBar;
class QLabel;

namespace corvina {

class ExportTab;
class FamousGamesTab;
class GameCardList;
class ImportFenTab;
class ImportPgnTab;
class PositionEditorDialog;
class StatusLine;

// The platform parts the dialog uses; each one left empty is the real one.
using PgnDialogServices = ImportServices;

class PgnDialog final : public DialogCard {
  public:
    enum class Tab { famousGames = 0, importPgn = 1, importFen = 2, exportGame = 3 };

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
    // The position editor over this dialog, from `fen`; this dialog closes once it is done.
    void setUpPosition(const std::string& fen);
    void copyToClipboard(const QString& text, const QString& label);
    void savePgnFile(const QString& pgn);
    void backToImport();
    void close();

    // What the dialog shows, for its callers and tests.
    Tab currentTab() const;
    void setCurrentTab(Tab tab);
    QString pgnText() const;
    void setPgnText(const QString& text);
    QString fenText() const;
    void setFenText(const QString& text);
    QString statusMessage() const;
    bool statusIsSuccess() const;
    std::optional<GameList> multiGameList() const { return importer_.state().games; }
    bool isShowingGameList() const;
    bool isListing() const { return importer_.state().listing.has_value(); }
    bool isOpen() const { return !closed_; }
    QString currentPositionFen() const;
    QString exportFen() const;
    QString exportPgn() const;
    GameCardList* gameList();
    QLabel* gameCountLabel();
    ModalOverlay* overlay() const { return overlay_; }
    ModalOverlay* preview() const { return preview_; }
    PositionEditorDialog* positionEditor() const;
    QTabBar* tabBar() const { return tabs_; }

    QSize sizeHint() const override;

  private:
    // The tab's page, built on first use.
    QWidget* built(Tab tab);
    void buildNextPageLater();
    ImportPgnTab& importPgnTab();
    ImportFenTab& importFenTab();
    void draw(const ImportState& state);

    StateContainer& container_;
    ImportNotifier& importer_;
    QPointer<ModalOverlay> overlay_;
    QPointer<ModalOverlay> preview_;
    QPointer<PositionEditorDialog> editor_;
    int session_ = 0;  // the import session this dialog shows
    bool closed_ = false;
    bool readingFile_ = false;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 4> tabPages_{};
    StatusLine* status_ = nullptr;
};

}  // namespace corvina
