// The published state of a game against the engine.
#pragma once

#include <cstdint>
#include <optional>

#include "domain/values/difficulty.h"
#include "domain/values/time_control.h"
#include "infrastructure/engine/engine_client.h"

namespace corvina {

enum class EnginePlayMode { off, playAsWhite, playAsBlack };

struct EnginePlayState {
    EnginePlayMode mode = EnginePlayMode::off;
    bool isThinking = false;
    DifficultyLevel difficulty = DifficultyLevel::maestro;
    TimeControl timeControl = kDefaultTimeControl;
    std::int64_t whiteClockMs = 0;  // as of White's last move or the start of the game
    std::int64_t blackClockMs = 0;
    bool flagFall = false;
    bool resigned = false;
    bool drawAgreed = false;
    // The engine failed twice in a row on its move; it still counts as thinking, so its clock
    // runs on until the user retries or goes on without it.
    bool engineFailed = false;
    EngineResultPtr lastResult;  // null: none
    // The user's thinking time is being measured and will be charged; false on a move that is
    // not charged (the user's first move as White, a position just set up).
    bool userClockRunning = false;

    std::int64_t engineClockMs() const {
        return mode == EnginePlayMode::playAsBlack ? whiteClockMs : blackClockMs;
    }
    std::int64_t userClockMs() const {
        return mode == EnginePlayMode::playAsBlack ? blackClockMs : whiteClockMs;
    }
    bool isPlaying() const { return mode != EnginePlayMode::off; }
    bool isEnded() const { return flagFall || resigned || drawAgreed; }

    // Mode and time control change only with a new game or stopPlaying.
    struct Changes {
        std::optional<bool> isThinking = {};
        std::optional<DifficultyLevel> difficulty = {};
        std::optional<std::int64_t> whiteClockMs = {};
        std::optional<std::int64_t> blackClockMs = {};
        std::optional<bool> flagFall = {};
        std::optional<bool> resigned = {};
        std::optional<bool> drawAgreed = {};
        std::optional<bool> engineFailed = {};
        std::optional<EngineResultPtr> lastResult = {};
        std::optional<bool> userClockRunning = {};
    };
    EnginePlayState copyWith(const Changes& c) const {
        EnginePlayState next = *this;
        if (c.isThinking) next.isThinking = *c.isThinking;
        if (c.difficulty) next.difficulty = *c.difficulty;
        if (c.whiteClockMs) next.whiteClockMs = *c.whiteClockMs;
        if (c.blackClockMs) next.blackClockMs = *c.blackClockMs;
        if (c.flagFall) next.flagFall = *c.flagFall;
        if (c.resigned) next.resigned = *c.resigned;
        if (c.drawAgreed) next.drawAgreed = *c.drawAgreed;
        if (c.engineFailed) next.engineFailed = *c.engineFailed;
        if (c.lastResult) next.lastResult = *c.lastResult;
        if (c.userClockRunning) next.userClockRunning = *c.userClockRunning;
        return next;
    }
};

}  // namespace corvina
