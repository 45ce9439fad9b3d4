#include "application/pgn_file_job.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include "infrastructure/services/text_file.h"

namespace corvina {

PgnFileJob::Runner PgnFileJob::threadPool() {
    return
        [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); };
}

PgnFileListing PgnFileJob::run(const QString& path, Progress& progress) {
    progress.total.store(QFileInfo(path).size());
    TextFileRead read = TextFile::read(path, &progress.read);
    PgnFileListing out;
    if (!read.ok()) {
        out.error = read.error;
        return out;
    }
    out.text = std::move(read.text);
    if (progress.cancelled.load()) return out;
    progress.listing.store(true);
    std::optional<std::vector<PgnGameInfo>> games =
        PgnService::parseMultiple(out.text, [&progress](std::size_t done, std::size_t total) {
            progress.listed.store(total > 0 ? double(done) / double(total) : 1.0);
            return !progress.cancelled.load();
        });
    if (games && games->size() > 1) out.games = GameList(std::move(*games));
    return out;
}

PgnFileJob::PgnFileJob(QString path, Done done, const Runner& runner)
    : progress_(std::make_shared<Progress>()),
      delivery_(std::make_shared<Delivery>(Delivery{std::move(done)})) {
    std::weak_ptr<Delivery> delivery = delivery_;
    runner([path = std::move(path), progress = progress_, delivery]() mutable {
        auto listing = std::make_shared<PgnFileListing>(run(path, *progress));
        progress->finished.store(true);
        if (progress->cancelled.load()) return;
        // The delivery is looked at only on the UI thread, where the job lives and dies.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [delivery, progress, listing] {
                const std::shared_ptr<Delivery> alive = delivery.lock();
                if (!alive || progress->cancelled.load() || !alive->done) return;
                std::exchange(alive->done, nullptr)(std::move(*listing));
            },
            Qt::QueuedConnection);
    });
}

PgnFileJob::~PgnFileJob() {
    cancel();
}

void PgnFileJob::cancel() {
    progress_->cancelled.store(true);
    delivery_->done = nullptr;
}

bool PgnFileJob::isRunning() const {
    return delivery_->done != nullptr;
}

double PgnFileJob::progress() const {
    const qint64 total = progress_->total.load();
    const double read =
        total > 0 ? std::min(1.0, double(progress_->read.load()) / double(total)) : 1.0;
    if (progress_->finished.load()) return 1.0;
    return progress_->listing.load() ? 0.5 + 0.5 * progress_->listed.load() : 0.5 * read;
}

}  // namespace corvina
