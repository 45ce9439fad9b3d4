// The choices the two setup dialogs share: strength, time control and the custom row, with the
// chip rules. Plain state so the rules are tested without a dialog.
#pragma once

#include <QRgb>

#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"

namespace corvina {

struct SetupChoices {
    DifficultyLevel selectedDifficulty = DifficultyLevel::clubPlayer;
    TimeControl selectedTimeControl = kDefaultTimeControl;
    bool showCustom = false;
    int customMinutes = 10;
    int customIncrement = 5;

    void tapPreset(TimeControl preset) {
        selectedTimeControl = preset;
        showCustom = false;
    }
    // Opening the custom row selects its values; closing it keeps them.
    void tapCustom() {
        showCustom = !showCustom;
        if (showCustom) selectedTimeControl = TimeControl(customMinutes, customIncrement);
    }
    void setCustomMinutes(int minutes) {
        customMinutes = minutes;
        selectedTimeControl = TimeControl(customMinutes, customIncrement);
    }
    void setCustomIncrement(int increment) {
        customIncrement = increment;
        selectedTimeControl = TimeControl(customMinutes, customIncrement);
    }
    bool isPresetSelected(TimeControl preset) const {
        return !showCustom && preset == selectedTimeControl;
    }
};

// The colour of a rating badge.
QRgb ratingColour(int elo);

}  // namespace corvina
