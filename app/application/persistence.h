// What the controllers need of persistence, as callbacks on the user-interface thread. The
// program adapts PersistenceService to it; tests hold an in-memory fake.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "infrastructure/services/persistence_service.h"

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
    virtual void saveGuessStats(int total, int correct) = 0;
    virtual void loadGuessStats(StatsCallback done) = 0;
};

// Over the process-wide service (or the one given); answers arrive on the thread of the event
// loop this adapter was made on, and not at all once the adapter is gone.
class PersistenceServiceAdapter final : public Persistence {
  public:
    explicit PersistenceServiceAdapter(PersistenceService& service);
    ~PersistenceServiceAdapter() override;

    void saveGame(std::string pgn) override;
    void loadGame(TextCallback done) override;
    void saveBoardTheme(std::string id) override;
    void loadBoardTheme(TextCallback done) override;
    void savePieceSet(std::string id) override;
    void loadPieceSet(TextCallback done) override;
    void saveGuessStats(int total, int correct) override;
    void loadGuessStats(StatsCallback done) override;

  private:
    PersistenceService& service_;
    std::unique_ptr<QObject> context_;
};

}  // namespace corvina
