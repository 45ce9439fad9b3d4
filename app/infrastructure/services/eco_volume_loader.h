// Hands the opening browser one volume's groups without blocking the window: the tables are
// read and grouped off the UI thread, and the answer comes back on the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "domain/entities/eco_opening.h"

namespace corvina {

class EcoService;

class EcoVolumeLoader {
  public:
    using Done = std::function<void(std::vector<EcoOpeningGroup>)>;
    virtual ~EcoVolumeLoader() = default;

    // Calls `done` on the UI thread with the groups of `letter`, unless `context` is destroyed
    // first. A volume whose tables cannot be read never answers.
    virtual void byVolume(std::string letter, QObject* context, Done done) = 0;
};

// Reads through an EcoService on the global thread pool; the service must outlive the reads.
class ThreadedEcoLoader final : public EcoVolumeLoader {
  public:
    explicit ThreadedEcoLoader(EcoService& service) : service_(service) {}
    void byVolume(std::string letter, QObject* context, Done done) override;

    // The loader of the process-wide service.
    static ThreadedEcoLoader& shared();

  private:
    EcoService& service_;
};

}  // namespace corvina
