#include "application/pgn_listing_job.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include "infrastructure/services/pgn_file.h"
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

// A text held in memory (typed, pasted, or read from a pipe): the collection keeps the text and
// cuts each game from it.
std::optional<GameList> listText(std::string& text, PgnListingJob::Progress& progress,
                                 bool keepText) {
    GameTable table;
    table.reserve(text.size() / 400, text.size() / 4);
    const bool listed =
        table.list(text, 0, nullptr, [&progress](std::size_t done, std::size_t total) {
            progress.listed.store(total > 0 ? double(done) / double(total) : 1.0);
            return !progress.cancelled.load();
        });
    if (!listed) return std::nullopt;
    if (table.size() < 2) return GameList();
    return GameList(GameCollection::cutFrom(std::move(table), keepText ? text : std::move(text)));
}

}  // namespace

PgnListing PgnListingJob::run(const Source& source, Progress& progress, std::size_t keepTextUpTo) {
    PgnListing out;
    const auto* file = std::get_if<File>(&source);
    if (file == nullptr) {
        out.text = std::get<Text>(source).text.toStdString();
    } else {
        progress.total.store(QFileInfo(file->path).size());
        out.stamp = GameIndex::stampOf(file->path);
        if (!out.stamp) {
            // Not a file on disk (a pipe, a device): read whole, as it can be read only once.
            TextFileRead read = TextFile::read(file->path, &progress.read, &progress.cancelled);
            if (!read.ok()) {
                out.error = read.error;
                return out;
            }
            out.text = std::move(read.text);
        }
    }
    if (progress.cancelled.load()) return out;
    if (!out.stamp) {
        progress.listing.store(true);
        const bool keep = out.text.size() <= keepTextUpTo;
        if (std::optional<GameList> games = listText(out.text, progress, keep)) {
            out.games = std::move(*games);
            if (!keep && !out.games.empty()) out.text.clear();
        }
        return out;
    }
    // A file on disk: its games come from the index, or from reading it in chunks; their texts
    // are read from it when they are opened.
    std::optional<GameTable> table;
    if (!file->indexPath.isEmpty()) {
        GameIndex index(file->indexPath);
        table = index.table(file->path, *out.stamp);
        out.fromIndex = table.has_value();
    }
    if (!table) {
        progress.chunked.store(true);
        PgnFileListing listed =
            PgnFile::list(file->path, PgnFile::kChunkBytes, &progress.read, &progress.cancelled);
        if (!listed.error.isEmpty()) {
            out.error = listed.error;
            out.stamp.reset();
            return out;
        }
        progress.listed.store(1.0);
        table = std::move(listed.games);
    }
    if (table->size() < 2 || out.stamp->size <= static_cast<qint64>(keepTextUpTo)) {
        // One game is loaded from its text; a small file's text goes into the field.
        TextFileRead read = TextFile::read(file->path);
        if (!read.ok()) {
            out.error = read.error;
            out.stamp.reset();
            return out;
        }
        out.text = std::move(read.text);
    }
    if (table->size() < 2) {
        // A file of one game is not indexed: it lists in no time.
        out.stamp.reset();
        out.fromIndex = false;
        return out;
    }
    std::shared_ptr<const CollectionFile> indexed;
    if (!file->indexPath.isEmpty()) {
        indexed = std::make_shared<const CollectionFile>(
            CollectionFile{file->path, *out.stamp, file->indexPath});
    }
    out.games = GameList(std::make_shared<const GameCollection>(
                             std::move(*table), PgnFile::texts(file->path, *out.stamp)),
                         std::move(indexed));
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
    index.store(file->path, *listing.stamp, listing.games.collection()->table());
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
    // done is not atomic, so cancel() belongs on the UI thread, where the queued call reads it.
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
    // A file on disk is listed as it is read, in chunks.
    if (progress_->chunked.load()) return read;
    return progress_->listing.load() ? 0.5 + 0.5 * listed : 0.5 * read;
}

}  // namespace corvina
