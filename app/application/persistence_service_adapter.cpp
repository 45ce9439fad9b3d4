/*
 * Forwards each save straight to the service and attaches the caller's callback to the future of
 * each load. The continuations are bound to a private context object, which decides the thread
 * they run on and cuts them off when it is destroyed.
 */
#include "application/persistence_service_adapter.h"

#include <QFuture>
#include <QObject>

namespace corvina {

PersistenceServiceAdapter::PersistenceServiceAdapter(PersistenceService& service)
    : service_(service), context_(std::make_unique<QObject>()) {}

// The service must not be null, since the reference is bound to it here. Members are destroyed in
// reverse order, so the context goes before the owned service and its last work can no longer call
// back.
PersistenceServiceAdapter::PersistenceServiceAdapter(std::unique_ptr<PersistenceService> service)
    : owned_(std::move(service)), service_(*owned_), context_(std::make_unique<QObject>()) {}

PersistenceServiceAdapter::~PersistenceServiceAdapter() = default;

void PersistenceServiceAdapter::saveGame(std::string pgn) {
    service_.saveGame(std::move(pgn));
}

void PersistenceServiceAdapter::loadGame(TextCallback done) {
    // Naming a context makes the callback run in that object's thread instead of wherever the
    // future happens to finish.
    service_.loadGame().then(context_.get(), std::move(done));
}

void PersistenceServiceAdapter::saveBoardTheme(std::string id) {
    service_.saveBoardTheme(std::move(id));
}

void PersistenceServiceAdapter::loadBoardTheme(TextCallback done) {
    service_.loadBoardTheme().then(context_.get(), std::move(done));
}

void PersistenceServiceAdapter::savePieceSet(std::string id) {
    service_.savePieceSet(std::move(id));
}

void PersistenceServiceAdapter::loadPieceSet(TextCallback done) {
    service_.loadPieceSet().then(context_.get(), std::move(done));
}

void PersistenceServiceAdapter::saveViewSetting(std::string key, std::string value) {
    service_.saveViewSetting(std::move(key), std::move(value));
}

void PersistenceServiceAdapter::loadViewSetting(std::string key, TextCallback done) {
    service_.loadViewSetting(std::move(key)).then(context_.get(), std::move(done));
}

void PersistenceServiceAdapter::saveGuessStats(int total, int correct) {
    service_.saveGuessStats(total, correct);
}

void PersistenceServiceAdapter::loadGuessStats(StatsCallback done) {
    service_.loadGuessStats().then(context_.get(), std::move(done));
}

}  // namespace corvina
