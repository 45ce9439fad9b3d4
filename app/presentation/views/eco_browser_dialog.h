// The "Opening Encyclopedia" dialog: volume tabs, a search over the volume, the list of opening
// groups with the lines of the expanded one, and a panel to study the selected line or to play
// on from its last position against the engine. It draws the opening browser's state
// (application/opening_browser_notifier.h) and hands the user's input to it.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "application/opening_browser_notifier.h"
#include "application/state_container.h"
#include "domain/entities/eco_opening.h"
#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"
#include "presentation/views/opening_list.h"

class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QStackedWidget;

namespace corvina {

class CompactDifficultySelector;
class CompactTimeSelector;
class EcoVolumeLoader;
class HoverButton;
class ModalOverlay;

class EcoBrowserDialog final : public QWidget {
  public:
    // Opens the dialog over the window of `anchor`; it closes itself after study or play, by
    // its close button, Escape or a click outside. The volumes come from the container's
    // loader, or from the one given.
    static ModalOverlay* show(QWidget* anchor, StateContainer& container);
    static ModalOverlay* show(QWidget* anchor, StateContainer& container, EcoVolumeLoader& loader);

    EcoBrowserDialog(StateContainer& container, EcoVolumeLoader& loader,
                     std::function<void()> close, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {880, 640}; }

    // What the dialog shows, for tests.
    std::string selectedVolume() const { return drawn_.volume; }
    bool isLoading() const { return drawn_.isLoading; }
    // The listed groups, in order; empty while none are listed.
    std::vector<const EcoOpeningGroup*> filteredGroups() const;
    const EcoOpeningGroup* expandedGroup() const;
    std::optional<EcoOpening> selectedOpening() const { return drawn_.selectedOpening(); }
    DifficultyLevel difficulty() const { return drawn_.difficulty; }
    TimeControl timeControl() const { return drawn_.timeControl; }
    QString description() const;
    bool showsNoOpeningsFound() const;
    bool showsProgress() const;
    bool showsActionPanel() const;

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    const OpeningListModel& model() const { return model_; }
    HoverButton* volumeTab(const std::string& letter) const;
    HoverButton* studyButton() const { return study_; }
    HoverButton* whiteButton() const { return white_; }
    HoverButton* blackButton() const { return black_; }
    CompactDifficultySelector* difficultySelector() const { return difficultySelector_; }
    CompactTimeSelector* timeSelector() const { return timeSelector_; }
    QWidget* actionPanel() const;

  private:
    void tapRow(int row);
    void closeAfter(bool done);
    QWidget* buildOpeningList();
    QWidget* buildActionPanel();
    void draw(const OpeningBrowserState& state);
    void showList();
    void showActionPanel();
    void showVolumeTabs();
    void showChoices();

    OpeningBrowserNotifier& browser_;
    std::function<void()> close_;
    OpeningBrowserState drawn_;

    OpeningListModel model_;
    std::vector<std::pair<std::string, HoverButton*>> tabs_;
    class ElidedLabel;
    ElidedLabel* description_;
    QLineEdit* search_;
    QStackedWidget* listStack_;
    QWidget* progress_;
    QLabel* noOpenings_;
    QListView* list_;
    QWidget* panelScroll_;
    QLabel* panelEco_;
    QLabel* panelPlies_;
    QLabel* panelMain_;
    QLabel* panelVariation_;
    QLabel* panelPgn_;
    CompactDifficultySelector* difficultySelector_;
    CompactTimeSelector* timeSelector_;
    HoverButton* study_;
    HoverButton* white_;
    HoverButton* black_;
};

}  // namespace corvina
