// bench_collection [GAMES [FILE]]: FILE (or a file of GAMES games, 1,000,000 by default, built
// from Debian's real games as bench_pgn's corpus is) opened as a collection: listed and
// indexed, opened again from the index, searched, sorted, and its opening tree built and asked
// for the start position. Wall-clock times of one run each; the peak is the process's resident
// peak (getrusage), read after the first open and at the end.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "application/pgn_listing_job.h"
#include "domain/pgn/game_query.h"
#include "domain/pgn/opening_tree.h"
#include "infrastructure/services/text_file.h"
#include "pgn_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvina;
    QCoreApplication app(argc, argv);
    const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 1000000;
    QTemporaryDir dir;
    QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("games.pgn");
    if (argc <= 2) {
        const std::string text =
            bench::generatePgnCorpus(std::filesystem::path(CORVINA_SOURCE_DIR), count);
        if (text.empty()) {
            std::fprintf(stderr, "no corpus: run scripts/install-deps.sh\n");
            return 1;
        }
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    const double fileMb = static_cast<double>(QFileInfo(path).size()) / 1e6;
    const QString index = dir.filePath("collections.sqlite");
    const PgnListingJob::Source source = PgnListingJob::File{path, index};
    std::printf("file: %.1f MB\n", fileMb);

    PgnListingJob::Progress p1;
    auto t = Clock::now();
    PgnListing first = PgnListingJob::run(source, p1, 0);
    const double listMs = msSince(t);
    const double peakAfterList = peakMb();
    t = Clock::now();
    PgnListingJob::remember(source, first);
    const double storeMs = msSince(t);
    std::printf("games: %zu\n", first.games.size());
    std::printf("first open to the list: %.0f ms (peak RSS %.0f MB = %.2f x file)\n", listMs,
                peakAfterList, peakAfterList / fileMb);
    std::printf("index written (after the list is shown): %.0f ms, %.1f MB on disk\n", storeMs,
                static_cast<double>(QFileInfo(index).size() +
                                    QFileInfo(index + QStringLiteral("-wal")).size()) /
                    1e6);
    const GameList games = first.games;
    first = PgnListing{};

    PgnListingJob::Progress p2;
    t = Clock::now();
    PgnListing again = PgnListingJob::run(source, p2, 0);
    std::printf("open again from the index: %.0f ms (from index: %s)\n", msSince(t),
                again.fromIndex ? "yes" : "no");
    again = PgnListing{};

    // Where the time of the open again goes.
    t = Clock::now();
    const TextFileRead whole = TextFile::read(path);
    std::printf("  of which reading the file: %.0f ms\n", msSince(t));
    t = Clock::now();
    {
        GameIndex db(index);
        const auto rows = db.games(path, *GameIndex::stampOf(path));
        std::printf("  of which the index's rows: %.0f ms (%zu)\n", msSince(t),
                    rows ? rows->size() : 0);
    }

    for (const char* typed : {"c", "ca", "carl", "year:1990-1999", "result:1-0 e4"}) {
        t = Clock::now();
        const auto rows = selectGames(games.all(), GameQuery::parse(typed), GameColumn::number);
        std::printf("search \"%s\": %.1f ms, %zu games\n", typed, msSince(t), rows.size());
    }
    t = Clock::now();
    const auto byDate = selectGames(games.all(), {}, GameColumn::date);
    std::printf("sort by date: %.0f ms\n", msSince(t));

    t = Clock::now();
    const auto tree = OpeningTree::build(games.all(), 4);
    std::printf("opening tree, 30 half-moves, 4 threads: %.0f ms, %zu positions, %.0f MB\n",
                msSince(t), tree->positions(), static_cast<double>(tree->memoryUsed()) / 1e6);
    t = Clock::now();
    const auto moves = tree->movesFrom(chess::Position::startpos());
    std::printf("opening tree query, start position: %.3f ms, %zu moves\n", msSince(t),
                moves.size());
    std::printf("peak RSS at the end: %.0f MB\n", peakMb());
    return byDate.empty() ? 1 : 0;
}
