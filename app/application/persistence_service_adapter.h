// The program's persistence: the process-wide PersistenceService behind the controllers'
// interface.
#pragma once

#include <QObject>
#include <memory>

#include "application/persistence.h"
#include "infrastructure/services/persistence_service.h"

namespace corvina {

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
