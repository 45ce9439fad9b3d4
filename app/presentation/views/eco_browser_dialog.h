// The "Opening Encyclopedia" dialog: volume tabs, a search over the volume, the list of opening
// groups with the lines of the expanded one, and a panel to study the selected line or to play
// on from its last position against the engine.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // its close button, Escape or a click outside.
    static ModalOverlay* show(QWidget* anchor, StateContainer& container);
    static ModalOverlay* show(QWidget* anchor, StateContainer& container, EcoVolumeLoader& loader);

    EcoBrowserDialog(StateContainer& container, EcoVolumeLoader& loader,
                     std::function<void()> close, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {880, 640}; }

    // What the dialog shows, for tests.
    const std::string& selectedVolume() const { return selectedVolume_; }
    bool isLoading() const { return isLoading_; }
    // The listed groups, in order; empty while none are listed.
    std::vector<const EcoOpeningGroup*> filteredGroups() const;
    const EcoOpeningGroup* expandedGroup() const;
    const std::optional<EcoOpening>& selectedOpening() const { return selectedOpening_; }
    DifficultyLevel difficulty() const { return difficulty_; }
    const TimeControl& timeControl() const { return timeControl_; }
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
    void loadVolume(const std::string& letter);
    void onSearch(const QString& text);
    void tapRow(int row);
    void selectOpening(int group, int line);
    void loadAndStudy();
    void loadAndPlay(bool userPlaysWhite);
    QWidget* buildOpeningList();
    QWidget* buildActionPanel();
    void showList();
    void showActionPanel();
    void showVolumeTabs();

    StateContainer& container_;
    EcoVolumeLoader& loader_;
    std::function<void()> close_;

    std::string selectedVolume_ = "B";
    std::optional<std::vector<EcoOpeningGroup>> allGroups_;
    std::optional<std::vector<int>> filteredGroups_;  // indices into allGroups_
    std::optional<int> expandedGroup_;
    std::optional<EcoOpening> selectedOpening_;
    std::optional<OpeningListModel::Selection> selection_;
    DifficultyLevel difficulty_ = DifficultyLevel::maestro;
    TimeControl timeControl_ = kDefaultTimeControl;
    bool isLoading_ = true;
    // Answers to an earlier volume request are dropped: only the last tab tapped is shown.
    int loadTicket_ = 0;
    std::optional<OpeningSearch> searchIndex_;

    OpeningListModel model_;
    std::vector<std::pair<std::string, HoverButton*>> tabs_;
    class ElidedLabel;
    ElidedLabel* description_;
    QLineEdit* search_;
    QStackedWidget* listStack_;
    QWidget* progress_;
    QLabel* noOpenings_;
    QListView* list_;
    QScrollArea* panelScroll_;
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
