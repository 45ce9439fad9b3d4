#include "infrastructure/services/eco_volume_loader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "infrastructure/services/eco_service.h"

namespace corvina {

void ThreadedEcoLoader::byVolume(std::string letter, QObject* context, Done done) {
    EcoService* service = &service_;
    // The worker never touches the receiver: the answer goes to the application object and is
    // delivered there, on the UI thread, only if the receiver still exists.
    QThreadPool::globalInstance()->start([service, keep = owned_, letter = std::move(letter),
                                          receiver = QPointer<QObject>(context),
                                          done = std::move(done)]() mutable {
        auto groups = service->byVolume(letter);
        if (!groups) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver = std::move(receiver), done = std::move(done),
             groups = std::move(*groups)]() mutable {
                if (receiver) done(std::move(groups));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace corvina
