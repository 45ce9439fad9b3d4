// A PersistenceService behind the controllers' interface.
#pragma once

#include <QObject>
#include <memory>

#include "application/persistence.h"
#include "infrastructure/services/persistence_service.h"

namespace corvina {

// Answers arrive on the thread of the event loop this adapter was made on, and not at all once
// the adapter is gone.
class PersistenceServiceAdapter final : public Persistence {
  public:
    // Over a service that outlives the adapter.
    explicit PersistenceServiceAdapter(PersistenceService& service);
    // Over a service of its own, which goes with the adapter once its queued work is done.
    explicit PersistenceServiceAdapter(std::unique_ptr<PersistenceService> service);
    ~PersistenceServiceAdapter() override;

    void saveGame(std::string pgn) override;
    void loadGame(TextCallback done) override;
    void saveBoardTheme(std::string id) override;
    void loadBoardTheme(TextCallback done) override;
    void savePieceSet(std::string id) override;
    void saveViewSetting(std::string key, std::string value) override;
    void loadViewSetting(std::string key, TextCallback done) override;
    void loadPieceSet(TextCallback done) override;
    void saveGuessStats(int total, int correct) override;
    void loadGuessStats(StatsCallback done) override;

  private:
    std::unique_ptr<PersistenceService> owned_;  // before service_: it may be what that names
    PersistenceService& service_;
    std::unique_ptr<QObject> context_;
};

}  // namespace corvina
