// The engines the user can choose besides our own: checking a program by a real handshake,
// finding installed ones, and setting a client up for one. A program is always started
// directly, never through a shell, with its own folder as working directory; nothing the user
// types becomes an argument.
#pragma once

#include <chrono>
#include <functional>
#include <map>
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

// Handshakes with programs the user adds or that are found installed. Each probe starts the
// program, waits for its handshake and ends it; a probe still under way when this goes ends its
// program then, so none outlives the program's exit or a test.
class EngineProbes {
  public:
    explicit EngineProbes(std::shared_ptr<Clock> clock);
    ~EngineProbes();
    EngineProbes(const EngineProbes&) = delete;
    EngineProbes& operator=(const EngineProbes&) = delete;

    // Empty path: our own engine. `done` answers once, from the event loop, unless this goes
    // first.
    void probe(const QString& path, std::function<void(ProbeResult)> done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    std::size_t underWay() const { return running_.size(); }

  private:
    std::shared_ptr<Clock> clock_;
    std::map<int, std::shared_ptr<ChessEngine>> running_;
    int next_ = 0;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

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
