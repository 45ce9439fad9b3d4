// The published state of the analysis controller.
#pragma once

#include <optional>

#include "infrastructure/engine/engine_client.h"

namespace corvina {

struct EngineAnalysisState {
    static constexpr int kDepth = 8;

    bool isEnabled = false;
    bool isComputing = false;
    EngineResultPtr result;  // null: none yet
    int depth = kDepth;
    // The engine failed on this analysis and a restart did not help: the user is asked.
    bool engineFailed = false;

    struct Changes {
        std::optional<bool> isEnabled = {};
        std::optional<bool> isComputing = {};
        EngineResultPtr result = {};  // null keeps the current one
        std::optional<bool> engineFailed = {};
    };
    EngineAnalysisState copyWith(const Changes& c) const {
        EngineAnalysisState next = *this;
        if (c.isEnabled) next.isEnabled = *c.isEnabled;
        if (c.isComputing) next.isComputing = *c.isComputing;
        if (c.result) next.result = c.result;
        if (c.engineFailed) next.engineFailed = *c.engineFailed;
        return next;
    }
};

}  // namespace corvina
