#include "application/pgn_listing_job.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include "infrastructure/services/text_file.h"

namespace corvina {

PgnListingJob::Runner PgnListingJob::threadPool() {
    // Not Qt's global pool: the raster paint engine splits large fills into tasks there and
    // waits for them, so a listing running in it would freeze painting on a machine with one
    // or two cores until the whole file is listed.
    static QThreadPool pool;
    return [](std::function<void()> task) { pool.start(std::move(task)); };
}

namespace {

// Each game's own text cut from the file's at the offsets the index holds, as the listing cuts
// it: from its first tag to the next game's, white space trimmed. False when the offsets do not
// fit the text (the index is then not used).
bool cutTexts(std::string_view text, std::vector<PgnGameInfo>& games) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::size_t start = games[i].offset;
        const std::size_t end = i + 1 < games.size() ? games[i + 1].offset : text.size();
        if (start >= end || end > text.size()) return false;
        std::string_view game = text.substr(start, end - start);
        const std::size_t last = game.find_last_not_of(kBlank);
        if (last == std::string_view::npos || kBlank.find(game.front()) != std::string_view::npos) {
            return false;
        }
        games[i].pgn.assign(game.substr(0, last + 1));
    }
    return true;
}

}  // namespace

PgnListing PgnListingJob::run(const Source& source, Progress& progress, std::size_t keepTextUpTo) {
    PgnListing out;
    std::optional<std::vector<PgnGameInfo>> games;
    if (const auto* file = std::get_if<File>(&source)) {
        progress.total.store(QFileInfo(file->path).size());
        if (!file->indexPath.isEmpty()) out.stamp = GameIndex::stampOf(file->path);
        TextFileRead read = TextFile::read(file->path, &progress.read, &progress.cancelled);
        if (!read.ok()) {
            out.error = read.error;
            return out;
        }
        out.text = std::move(read.text);
        if (out.stamp && !progress.cancelled.load()) {
            GameIndex index(file->indexPath);
            games = index.games(file->path, *out.stamp);
            if (games && !cutTexts(out.text, *games)) games.reset();
            out.fromIndex = games.has_value();
        }
    } else {
        out.text = std::get<Text>(source).text.toStdString();
    }
    if (progress.cancelled.load()) return out;
    progress.listing.store(true);
    if (!games) {
        games =
            PgnService::parseMultiple(out.text, [&progress](std::size_t done, std::size_t total) {
                progress.listed.store(total > 0 ? double(done) / double(total) : 1.0);
                return !progress.cancelled.load();
            });
    }
    if (games && games->size() > 1) {
        out.games = GameList(std::move(*games));
        if (out.text.size() > keepTextUpTo) std::string().swap(out.text);
    } else if (games && out.stamp && !out.fromIndex) {
        // A file of one game is not indexed: it lists in no time.
        out.stamp.reset();
    }
    return out;
}

void PgnListingJob::remember(const Source& source, const PgnListing& listing) {
    const auto* file = std::get_if<File>(&source);
    if (file == nullptr || file->indexPath.isEmpty() || listing.fromIndex || !listing.stamp ||
        listing.games.empty()) {
        return;
    }
    // A file that changed while it was read is left for the next time.
    if (GameIndex::stampOf(file->path) != listing.stamp) return;
    GameIndex index(file->indexPath);
    index.store(file->path, *listing.stamp, listing.games.all());
}

PgnListingJob::PgnListingJob(Source source, Done done, const Runner& runner,
                             std::size_t keepTextUpTo)
    : readsFile_(std::holds_alternative<File>(source)),
      progress_(std::make_shared<Progress>()),
      delivery_(std::make_shared<Delivery>(Delivery{std::move(done)})) {
    std::weak_ptr<Delivery> delivery = delivery_;
    runner([source = std::move(source), progress = progress_, delivery, keepTextUpTo]() mutable {
        auto listing = std::make_shared<PgnListing>(run(source, *progress, keepTextUpTo));
        progress->finished.store(true);
        // Kept for the index: the games are immutable and shared, the UI only reads them too.
        const GameList listed = listing->games;
        const bool remembers = listing->stamp && !listing->fromIndex && !listed.empty();
        PgnListing forIndex;
        if (remembers) {
            forIndex.games = listed;
            forIndex.stamp = listing->stamp;
        }
        if (progress->cancelled.load() || QCoreApplication::instance() == nullptr) return;
        // The delivery is looked at only on the UI thread, where the job lives and dies.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [delivery, progress, listing] {
                const std::shared_ptr<Delivery> alive = delivery.lock();
                if (!alive || progress->cancelled.load() || !alive->done) return;
                std::exchange(alive->done, nullptr)(std::move(*listing));
            },
            Qt::QueuedConnection);
        if (remembers) remember(source, forIndex);
    });
}

PgnListingJob::~PgnListingJob() {
    cancel();
}

void PgnListingJob::cancel() {
    progress_->cancelled.store(true);
    delivery_->done = nullptr;
}

bool PgnListingJob::isRunning() const {
    return delivery_->done != nullptr;
}

double PgnListingJob::progress() const {
    if (progress_->finished.load()) return 1.0;
    const double listed = progress_->listing.load() ? progress_->listed.load() : 0.0;
    if (!readsFile_) return listed;
    const qint64 total = progress_->total.load();
    // Before the worker has looked at the file its size is unknown: nothing is read yet.
    const double read =
        total > 0 ? std::min(1.0, double(progress_->read.load()) / double(total)) : 0.0;
    return progress_->listing.load() ? 0.5 + 0.5 * listed : 0.5 * read;
}

}  // namespace corvina
