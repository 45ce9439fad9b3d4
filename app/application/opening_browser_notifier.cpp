/*
 * Keeps the browsing state of one opening volume and turns input into new states: each change
 * copies the current state, edits the copy and publishes it. Opening starts a browse and asks the
 * loader for a volume; the answer, which comes later through a callback, brings the groups and the
 * search index together. Until then, typed text is only recorded. The chosen line finally goes to
 * a game session, to study or to play on from.
 */
#include "application/opening_browser_notifier.h"

#include <QObject>

#include "application/cells.h"
#include "application/engine_play_notifier.h"
#include "application/game_session.h"
#include "infrastructure/services/eco_service.h"
#include "infrastructure/services/eco_volume_loader.h"

namespace corvina {

// The indices are used unchecked here. They hold because selectLine tests them against the groups
// shown, and loadVolume drops the selection together with those groups.
std::optional<EcoOpening> OpeningBrowserState::selectedOpening() const {
    if (!selection || !groups) return std::nullopt;
    return group(selection->group).openings[static_cast<std::size_t>(selection->line)];
}

std::string OpeningBrowserState::description() const {
    return EcoService::volumeDescription(volume);
}

OpeningBrowserNotifier::OpeningBrowserNotifier(StateContainer& container)
    : Notifier(OpeningBrowserState{}),
      container_(container),
      context_(std::make_unique<QObject>()) {}

OpeningBrowserNotifier::~OpeningBrowserNotifier() = default;

const std::vector<std::string>& OpeningBrowserNotifier::volumes() {
    return EcoService::volumes();
}

void OpeningBrowserNotifier::open() {
    open(*container_.read(cells::ecoLoader));
}

void OpeningBrowserNotifier::open(EcoVolumeLoader& loader) {
    loader_ = &loader;
    const EnginePlayState play = container_.read(cells::enginePlay);
    OpeningBrowserState fresh;
    fresh.difficulty = play.difficulty;
    fresh.timeControl = play.timeControl;
    publish(std::move(fresh));
    loadVolume(state().volume);
}

void OpeningBrowserNotifier::loadVolume(const std::string& letter) {
    // Nothing can load before open() has given a loader, nor after dispose() has dropped the
    // context.
    if (loader_ == nullptr || context_ == nullptr) return;
    OpeningBrowserState next = state();
    next.volume = letter;
    next.groups.reset();
    next.shown.clear();
    next.search.clear();
    next.expandedGroup.reset();
    next.selection.reset();
    next.isLoading = true;
    index_.reset();
    publish(std::move(next));
    // Each request takes a new number and its answer must still carry the latest. If "B" is asked
    // for as 1 and "C" as 2 before "B" answers, the answer with 1 is dropped.
    const int ticket = ++ticket_;
    loader_->byVolume(letter, context_.get(), [this, ticket](std::vector<EcoOpeningGroup> groups) {
        if (ticket != ticket_) return;
        auto read = std::make_shared<const std::vector<EcoOpeningGroup>>(std::move(groups));
        // The index makes its own lower-cased keys from the groups, so it must be built before
        // `read` is moved into the state, but does not refer to them afterwards.
        index_.emplace(*read);
        OpeningBrowserState loaded = state();
        loaded.groups = std::move(read);
        // What was typed while the volume loaded still applies.
        loaded.shown = index_->filter(QString::fromStdString(loaded.search));
        loaded.isLoading = false;
        publish(std::move(loaded));
    });
}

void OpeningBrowserNotifier::search(const std::string& text) {
    OpeningBrowserState next = state();
    next.search = text;
    if (index_) next.shown = index_->filter(QString::fromStdString(text));
    publish(std::move(next));
}

void OpeningBrowserNotifier::tapGroup(int group) {
    const OpeningBrowserState now = state();
    if (!now.groups || group < 0 || group >= static_cast<int>(now.groups->size())) return;
    if (now.group(group).openings.size() > 1) {
        // An unset expansion equals no group, so the first tap on a group of several lines opens
        // it.
        if (now.expandedGroup == group) {
            OpeningBrowserState next = now;
            next.expandedGroup.reset();
            publish(std::move(next));
            return;
        }
        OpeningBrowserState next = now;
        next.expandedGroup = group;
        publish(std::move(next));
    }
    selectLine(group, 0);
}

void OpeningBrowserNotifier::selectLine(int group, int line) {
    const OpeningBrowserState now = state();
    if (!now.groups || group < 0 || group >= static_cast<int>(now.groups->size())) return;
    if (line < 0 || line >= static_cast<int>(now.group(group).openings.size())) return;
    OpeningBrowserState next = now;
    next.selection = OpeningLineRef{group, line};
    publish(std::move(next));
}

void OpeningBrowserNotifier::chooseDifficulty(DifficultyLevel level) {
    OpeningBrowserState next = state();
    next.difficulty = level;
    publish(std::move(next));
}

void OpeningBrowserNotifier::chooseTimeControl(TimeControl timeControl) {
    OpeningBrowserState next = state();
    next.timeControl = timeControl;
    publish(std::move(next));
}

// The line's move text ends with "*": a game still going on.
bool OpeningBrowserNotifier::study() {
    const std::optional<EcoOpening> line = state().selectedOpening();
    if (!line) return false;
    GameSession(container_).study(line->pgn + " *");
    return true;
}

bool OpeningBrowserNotifier::playOn(bool userPlaysWhite) {
    const OpeningBrowserState now = state();
    const std::optional<EcoOpening> line = now.selectedOpening();
    if (!line) return false;
    GameSession(container_)
        .playFrom(line->pgn + " *", userPlaysWhite, now.difficulty, now.timeControl);
    return true;
}

void OpeningBrowserNotifier::dispose() {
    // The context goes first, so that no volume answer can publish into a closed publication.
    context_.reset();
    closePublication();
}

}  // namespace corvina
