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

    struct Changes {
        std::optional<bool> isEnabled = {};
        std::optional<bool> isComputing = {};
        EngineResultPtr result = {};  // null keeps the current one
    };
    EngineAnalysisState copyWith(const Changes& c) const {
        EngineAnalysisState next = *this;
        if (c.isEnabled) next.isEnabled = *c.isEnabled;
        if (c.isComputing) next.isComputing = *c.isComputing;
        if (c.result) next.result = c.result;
        return next;
    }
};

}  // namespace corvina
