/*
 * Keeps three view settings in notifiers that start at a default, publish a change at once and
 * then save it through the persistence cell. restore asks for the stored value and publishes it
 * from a callback if it is a known one, without saving it back; otherwise the current value stays.
 * Theme and piece set ids are checked against the header's tables by exact text.
 */
#include "application/view_settings.h"

#include <algorithm>

#include "application/cells.h"

namespace corvina {

bool isBoardThemeId(std::string_view id) {
    return std::ranges::any_of(kBoardThemes, [id](const BoardTheme& t) { return t.id == id; });
}

bool isPieceSetId(std::string_view id) {
    return std::ranges::any_of(kPieceSets, [id](const PieceSetInfo& s) { return s.id == id; });
}

const BoardTheme& boardThemeFor(std::string_view id) {
    for (const auto& theme : kBoardThemes)
        if (theme.id == id) return theme;
    // The fallback is the first row, walnut-maple, while a new notifier starts at
    // kDefaultBoardTheme, tournament-slate.
    return kBoardThemes.front();
}

const BoardTheme& activeBoardTheme(StateContainer& container) {
    return boardThemeFor(container.read(cells::boardTheme));
}

BoardThemeNotifier::BoardThemeNotifier(StateContainer& container)
    : Notifier(std::string(kDefaultBoardTheme)), container_(container) {}

void BoardThemeNotifier::setTheme(std::string_view id) {
    // An unknown id is neither published nor saved.
    if (!isBoardThemeId(id)) return;
    publish(std::string(id));
    container_.read(cells::persistence)->saveBoardTheme(std::string(id));
}

void BoardThemeNotifier::restore() {
    container_.read(cells::persistence)
        ->loadBoardTheme(liveness_.guard([this](std::optional<std::string> stored) {
            if (stored && isBoardThemeId(*stored)) publish(std::move(*stored));
        }));
}

PieceSetNotifier::PieceSetNotifier(StateContainer& container)
    : Notifier(std::string(kDefaultPieceSet)), container_(container) {}

void PieceSetNotifier::setSet(std::string_view id) {
    if (!isPieceSetId(id)) return;
    publish(std::string(id));
    container_.read(cells::persistence)->savePieceSet(std::string(id));
}

void PieceSetNotifier::restore() {
    container_.read(cells::persistence)
        ->loadPieceSet(liveness_.guard([this](std::optional<std::string> stored) {
            if (stored && isPieceSetId(*stored)) publish(std::move(*stored));
        }));
}

namespace {
// Used for both saving and loading; changing it would leave earlier saved choices unread.
constexpr const char* kLargerTextKey = "largerText";
}

LargerTextNotifier::LargerTextNotifier(StateContainer& container)
    : Notifier(false), container_(container) {}

void LargerTextNotifier::set(bool larger) {
    // Setting the current value again publishes nothing and writes nothing.
    if (larger == state()) return;
    publish(larger);
    container_.read(cells::persistence)->saveViewSetting(kLargerTextKey, larger ? "true" : "false");
}

void LargerTextNotifier::restore() {
    container_.read(cells::persistence)
        ->loadViewSetting(kLargerTextKey,
                          liveness_.guard([this](std::optional<std::string> stored) {
                              // Exactly the two texts that set writes are accepted; anything else,
                              // such as "1", leaves the current value.
                              if (stored && (*stored == "true" || *stored == "false"))
                                  publish(*stored == "true");
                          }));
}

}  // namespace corvina
