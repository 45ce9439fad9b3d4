// Helpers for driving ChessEngine on a real event loop in GoogleTest.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QTest>

#include "answers.h"
#include "infrastructure/engine/chess_engine.h"

namespace corvina::testing {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "client_test";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
}

// Guard only: the wait ends as soon as the condition holds.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds guard = std::chrono::seconds(30)) {
    return QTest::qWaitFor(condition, static_cast<int>(guard.count()));
}

// Delivers whatever answers are already queued.
inline void drainEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
}

// nullopt: no answer came at all.
inline std::optional<EngineResultPtr> searchAndWait(ChessEngine& engine, const std::string& fen,
                                                    int depth, SearchOptions options = {}) {
    Answers<EngineResultPtr> answers;
    engine.calculateBestMove(fen, depth, options, answers.callback());
    if (!waitFor([&] { return answers.arrived(); })) return std::nullopt;
    return answers.only();
}

inline std::optional<bool> initAndWait(ChessEngine& engine) {
    Answers<bool> answers;
    engine.init(answers.callback());
    if (!waitFor([&] { return answers.arrived(); })) return std::nullopt;
    return answers.only();
}

}  // namespace corvina::testing
