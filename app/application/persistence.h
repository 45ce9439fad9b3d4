// What the controllers need of persistence, as callbacks on the user-interface thread. The
// program adapts PersistenceService to it (persistence_service_adapter.h); tests hold an
// in-memory fake.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "infrastructure/services/guess_stats.h"

namespace corvina {

class Persistence {
  public:
    using TextCallback = std::function<void(std::optional<std::string>)>;
    using StatsCallback = std::function<void(std::optional<GuessStats>)>;

    virtual ~Persistence() = default;

    // Saves are started and not waited for; loads answer later, on the event loop.
    virtual void saveGame(std::string pgn) = 0;
    virtual void loadGame(TextCallback done) = 0;
    virtual void saveBoardTheme(std::string id) = 0;
    virtual void loadBoardTheme(TextCallback done) = 0;
    virtual void savePieceSet(std::string id) = 0;
    virtual void loadPieceSet(TextCallback done) = 0;
    // Other view settings, by name ("analysisMode"): short texts in the same settings file.
    virtual void saveViewSetting(std::string key, std::string value) = 0;
    virtual void loadViewSetting(std::string key, TextCallback done) = 0;
    virtual void saveGuessStats(int total, int correct) = 0;
    virtual void loadGuessStats(StatsCallback done) = 0;
};

}  // namespace corvina
