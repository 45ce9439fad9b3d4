// The opening browser: one volume of the encyclopedia, a search over it, the group shown open
// and the line chosen, the strength and time control to play on with, and the two ways out
// (study the line, or play on from it against the engine). The dialog draws this state and
// forwards the user's input here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/cell.h"
#include "application/opening_search.h"
#include "application/state_container.h"
#include "domain/entities/eco_opening.h"
#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"

class QObject;

namespace corvina {

class EcoVolumeLoader;

// A line of a group: indices into the volume's groups and into that group's lines.
struct OpeningLineRef {
    int group = 0;
    int line = 0;
    bool operator==(const OpeningLineRef&) const = default;
};

struct OpeningBrowserState {
    std::string volume = "B";
    // The volume's groups once read; null while it loads. Shared between states.
    std::shared_ptr<const std::vector<EcoOpeningGroup>> groups;
    // Indices of the groups that match the search, in order; empty while loading.
    std::vector<int> shown;
    std::string search;  // as typed, UTF-8
    std::optional<int> expandedGroup;
    std::optional<OpeningLineRef> selection;
    DifficultyLevel difficulty = DifficultyLevel::maestro;
    TimeControl timeControl = kDefaultTimeControl;
    bool isLoading = true;

    const EcoOpeningGroup& group(int index) const {
        return (*groups)[static_cast<std::size_t>(index)];
    }
    // The line of `selection`, or none.
    std::optional<EcoOpening> selectedOpening() const;
    std::string description() const;  // of the volume, for the row of tabs
    bool showsNoOpenings() const { return !isLoading && shown.empty(); }
};

class OpeningBrowserNotifier : public Notifier<OpeningBrowserState> {
  public:
    explicit OpeningBrowserNotifier(StateContainer& container);
    ~OpeningBrowserNotifier();

    // A fresh browse, as the dialog opens: volume "B", no search, no selection, and the engine
    // play controller's strength and time control. Volumes come from `loader` (which outlives
    // this browse), or from the container's.
    void open();
    void open(EcoVolumeLoader& loader);

    static const std::vector<std::string>& volumes();  // "A" ... "E"
    // Clears the search, the expansion and the selection at once; the groups follow when read.
    // Only the last volume asked for is shown.
    void loadVolume(const std::string& letter);
    // Expansion and selection stay.
    void search(const std::string& text);
    // A group with several lines opens (showing its first line chosen) or, when open, closes
    // and keeps the line chosen; a group of one line has that line chosen.
    void tapGroup(int group);
    void selectLine(int group, int line);
    void chooseDifficulty(DifficultyLevel level);
    void chooseTimeControl(TimeControl timeControl);

    // Each answers false, doing nothing, while no line is chosen.
    bool study();
    bool playOn(bool userPlaysWhite);

    void dispose();

  private:
    StateContainer& container_;
    EcoVolumeLoader* loader_ = nullptr;
    // Answers to an earlier volume request are dropped: only the last tab tapped is shown.
    int ticket_ = 0;
    std::optional<OpeningSearch> index_;
    // Volume answers arrive through it, and not at all once it is gone.
    std::unique_ptr<QObject> context_;
};

namespace cells {
inline const ControllerKey<OpeningBrowserNotifier> openingBrowser{
    "openingBrowser",
    [](StateContainer& c) { return std::make_unique<OpeningBrowserNotifier>(c); }};
}  // namespace cells

}  // namespace corvina
