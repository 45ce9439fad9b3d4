// The engines the user can choose besides our own: checking a program by a real handshake,
// finding installed ones, and setting a client up for one. A program is always started
// directly, never through a shell, with its own folder as working directory; nothing the user
// types becomes an argument.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "chess_engine.h"

namespace corvina {

struct ProbeResult {
    bool ok = false;
    std::string message;  // why the program cannot be used, for the user; empty when ok
    EngineIdentity identity;
};

// Starts the program, waits for its handshake and ends it. Empty path: our own engine.
// `done` answers once, from the event loop.
void probeEngine(const QString& path, std::shared_ptr<Clock> clock,
                 std::function<void(ProbeResult)> done,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Programs of well-known UCI engines in these folders, each once (by its real path).
QStringList installedEngineCandidates(const QStringList& folders);
// The folders searched: the system's search path and the usual program folders.
QStringList usualEngineFolders();

// Whether the path names a program that can be started.
bool isRunnableProgram(const QString& path);

// Calls `changed` from the loop when one of the programs, or the folder holding it, changes
// (deleted, put back, replaced), until the handle is dropped.
std::shared_ptr<void> watchPrograms(const QStringList& paths, std::function<void()> changed);

// The client's set-up for the program (empty: our own) with these option values.
ChessEngineConfig engineConfigFor(const QString& path, std::vector<EngineSetting> settings,
                                  std::shared_ptr<Clock> clock);

}  // namespace corvina
