// Hands the opening browser one volume's groups without blocking the window: the tables are
// read and grouped off the UI thread, and the answer comes back on the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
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

// Reads through an EcoService on the global thread pool. A service given by reference must
// outlive the reads; one given shared is kept alive by every read under way.
class ThreadedEcoLoader final : public EcoVolumeLoader {
  public:
    explicit ThreadedEcoLoader(EcoService& service) : service_(service) {}
    explicit ThreadedEcoLoader(std::shared_ptr<EcoService> service)
        : service_(*service), owned_(std::move(service)) {}
    void byVolume(std::string letter, QObject* context, Done done) override;

  private:
    EcoService& service_;
    std::shared_ptr<EcoService> owned_;
};

}  // namespace corvina
