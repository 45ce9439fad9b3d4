// The published state of the analysis controller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "infrastructure/engine/engine_client.h"

namespace corvina {

enum class AnalysisMode {
    continuous,  // the position shown is searched until it changes
    quick,       // one search at kDepth
};

struct EngineAnalysisState {
    static constexpr int kDepth = 8;
    static constexpr int kMaxLines = 5;
    static constexpr int kDefaultLines = 3;

    bool isEnabled = false;
    bool isComputing = false;
    // The best line so far, as one result (the bar, the summary); null: none yet for the
    // position shown.
    EngineResultPtr result;
    // The lines by rank, the best first, each from White's point of view.
    std::vector<AnalysisLine> lines;
    // The position the result and the lines belong to: always the one shown, or empty.
    std::string fen;
    std::int64_t nodes = 0;
    std::int64_t nps = 0;
    std::int64_t timeMs = 0;
    int depth = kDepth;
    // The engine failed on this analysis and a restart did not help: the user is asked.
    bool engineFailed = false;

    // Stored view settings.
    AnalysisMode mode = AnalysisMode::continuous;
    int lineCount = kDefaultLines;
    bool showArrows = true;

    // A result and lines for no position any more.
    EngineAnalysisState cleared() const {
        EngineAnalysisState next = *this;
        next.result = nullptr;
        next.lines.clear();
        next.fen.clear();
        next.nodes = next.nps = next.timeMs = 0;
        return next;
    }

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
