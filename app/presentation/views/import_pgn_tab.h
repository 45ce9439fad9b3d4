// The "Import PGN" tab of the import dialog: the PGN text field with its buttons and the
// progress of a file being read, or, when a text holds several games, the list to choose from.
#pragma once

#include <QStackedWidget>
#include <array>
#include <functional>

#include "application/import_notifier.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace corvina {

class GameCardList;
class TextButton;

class ImportPgnTab final : public QStackedWidget {
  public:
    // `preview` opens the preview of the game at that index of the list.
    ImportPgnTab(ImportNotifier& importer, std::function<void(int)> preview,
                 QWidget* parent = nullptr);

    QString pgnText() const;
    void setPgnText(const QString& text);
    bool isShowingGameList() const { return currentIndex() == 1; }
    GameCardList* gameList() const { return gameList_; }
    QLabel* gameCountLabel() const { return gameCount_; }
    QLineEdit* searchField() const { return search_; }
    QComboBox* sortChoice() const { return sort_; }
    QLabel* searchCountLabel() const { return countLine_; }
    // The column filters under the search field, shown by the "Filters" button.
    QWidget* filterPanel() const { return filterPanel_; }

  private:
    QWidget* buildEditor();
    QWidget* buildGameList(std::function<void(int)> preview);
    QWidget* buildFilters(QWidget* parent);
    GameFilters filters() const;
    QString query() const;  // the search field's words with the filters
    void search();
    void emptyFilters();  // without searching
    void drawFilterState();
    void draw(const ImportState& state);

    ImportNotifier& importer_;
    QPlainTextEdit* pgnEdit_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    GameCardList* gameList_ = nullptr;
    QLabel* gameCount_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* sort_ = nullptr;
    TextButton* filtersButton_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    // Player, White, Black, Event, Site, Year, ECO, Opening; then the result's choice.
    std::array<QLineEdit*, 8> filterFields_{};
    QComboBox* resultFilter_ = nullptr;
    TextButton* clearFilters_ = nullptr;
    QLabel* countLine_ = nullptr;  // "X of Y games"
    TextButton* showAll_ = nullptr;
    GameList listed_;
    int fieldRevision_ = 0;
};

}  // namespace corvina
