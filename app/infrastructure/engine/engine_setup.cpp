/*
 * Assembles a client configuration from the caller's clock, a new trace and two environment
 * variables, which are read once per call.
 */
#include "infrastructure/engine/engine_setup.h"

#include <cstdio>

#include <QFileInfo>
#include <QtGlobal>

#include "infrastructure/engine/engine_process.h"

namespace corvina {

ChessEngineConfig standardEngineConfig(std::shared_ptr<Clock> clock) {
    ChessEngineConfig config;
    config.clock = std::move(clock);
    config.trace = std::make_shared<UciTrace>();
    if (qEnvironmentVariableIntValue("CORVINA_UCI_LOG") == 1) {
        config.trace->setEcho([](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        });
    }
    // Started directly, never through a shell, like the engine found beside the program.
    const QString program = qEnvironmentVariable("CORVINA_ENGINE");
    // Unset or empty leaves the config's own transportFactory in place.
    if (!program.isEmpty()) {
        const QString path = QFileInfo(program).absoluteFilePath();
        // The lambda holds its own copy of the absolute path, so later changes of working
        // directory don't matter; each call makes a new process.
        config.transportFactory = [path] {
            return std::make_unique<EngineProcess>(EngineCommand{path, {}});
        };
    }
    return config;
}

}  // namespace corvina
