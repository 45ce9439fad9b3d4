// bench_collection [GAMES [FILE [--list-only]]]: FILE (or a file of GAMES games, 1,000,000 by
// default, built from Debian's real games as bench_pgn's corpus is, and written to FILE when it
// does not exist yet) opened
// as a collection: listed and indexed, opened again from the index, a game's text read, searched
// keystroke by keystroke, sorted, and its opening tree built and asked for the start position
// and for the games reaching a position. Wall-clock times of one run each; the peak is the
// process's resident peak (getrusage), read after the first open and at the end. With
// --list-only it stops after the first open, so that /usr/bin/time -v gives listing's peak.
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
#include "chess/notation.h"
#include "domain/pgn/game_query.h"
#include "domain/pgn/game_table.h"
#include "domain/pgn/opening_tree.h"
#include "infrastructure/services/text_file.h"
#include "pgn_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns fractional milliseconds, so sub-millisecond steps such as the tree query still print a
// useful figure.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// On Linux ru_maxrss counts kilobytes, hence the 1024. It is a high-water mark that does not fall
// when memory is freed, so a later reading includes all earlier peaks.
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
    // Removed with its contents when main returns. The index lives here even when FILE is given,
    // so the first open starts without one on every run.
    QTemporaryDir dir;
    QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("games.pgn");
    // A named FILE that already exists is used as it is, and GAMES then has no effect.
    if (argc <= 2 || !QFileInfo::exists(path)) {
        const std::string text =
            bench::generatePgnCorpus(std::filesystem::path(CORVINA_SOURCE_DIR), count);
        if (text.empty()) {
            std::fprintf(stderr, "no corpus: run scripts/install-deps.sh\n");
            return 1;
        }
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its size is read below.
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    const double fileMb = static_cast<double>(QFileInfo(path).size()) / 1e6;
    const QString index = dir.filePath("collections.sqlite");
    const PgnListingJob::Source source = PgnListingJob::File{path, index};
    std::printf("file: %.1f MB\n", fileMb);

    const bool listOnly = argc > 3 && std::string(argv[3]) == "--list-only";
    // A corpus built in this run has already raised the peak, so the figure after listing has to
    // be read against this one.
    const double peakBefore = peakMb();

    PgnListingJob::Progress p1;
    auto t = Clock::now();
    PgnListing first = PgnListingJob::run(source, p1, 0);
    const double listMs = msSince(t);
    const double peakAfterList = peakMb();
    std::printf("games: %zu\n", first.games.size());
    std::printf(
        "first open to the list: %.0f ms (peak RSS %.0f MB = %.2f x file; %.0f MB before)\n",
        listMs, peakAfterList, peakAfterList / fileMb, peakBefore);
    // Returns before remember, so neither storing the index nor a second open adds to the peak. An
    // empty list gives exit status 1.
    if (listOnly) return first.games.empty() ? 1 : 0;
    // This has to come before the second open, which looks for what is stored here.
    t = Clock::now();
    PgnListingJob::remember(source, first);
    const double storeMs = msSince(t);
    // SQLite may still hold fresh pages in its -wal file, so both sizes are added. QFileInfo gives
    // 0 for a file that does not exist.
    std::printf("index written (after the list is shown): %.0f ms, %.1f MB on disk\n", storeMs,
                static_cast<double>(QFileInfo(index).size() +
                                    QFileInfo(index + QStringLiteral("-wal")).size()) /
                    1e6);
    // Drops the first listing so that it is not held while the second open runs.
    first = PgnListing{};

    PgnListingJob::Progress p2;
    t = Clock::now();
    PgnListing again = PgnListingJob::run(source, p2, 0);
    std::printf("open again from the index: %.0f ms (from index: %s)\n", msSince(t),
                again.fromIndex ? "yes" : "no");
    // The list is taken out before the listing is cleared, and all later steps read through it.
    const GameList games = again.games;
    again = PgnListing{};
    // Where the time of the open again goes.
    t = Clock::now();
    const FileStamp fileStamp = *GameIndex::stampOf(path);
    std::printf("  of which the file's stamp: %.0f ms\n", msSince(t));
    t = Clock::now();
    {
        // Opened after the clock starts, so this time includes opening the database.
        GameIndex db(index);
        const auto read = db.table(path, fileStamp);
        std::printf("  of which the table read from the index: %.0f ms (%zu games)\n", msSince(t),
                    read ? read->size() : 0);
    }
    // A reference into the collection, so games must stay alive as long as table is used.
    const GameTable& table = games.collection()->table();
    std::printf("held: the table %.0f MB = %.2f x file\n",
                static_cast<double>(table.memoryUsed()) / 1e6,
                static_cast<double>(table.memoryUsed()) / 1e6 / fileMb);

    t = Clock::now();
    std::size_t bytes = 0;
    // With 1,000,000 games the step is 10,001, which gives 100 reads spread over the file. The + 1
    // keeps the step above zero when there are fewer than 100 games.
    for (std::size_t i = 0; i < games.size(); i += games.size() / 100 + 1)
        bytes += games.text(i).size();
    std::printf("a game's text read from the file: %.3f ms each (%zu bytes in all)\n",
                msSince(t) / 100.0, bytes);

    // Parsing the typed text is timed together with the selection, since a keystroke needs both.
    const auto search = [&](const char* typed, GameColumn column) {
        const auto start = Clock::now();
        const auto rows = table.select(GameQuery::parse(typed), column, true, 4);
        std::printf("search \"%s\"%s: %.1f ms, %zu games\n", typed,
                    column == GameColumn::date ? " sorted by date" : "", msSince(start),
                    rows->size());
    };
    // The first six grow one word letter by letter, as a search box would see it. The others try
    // fields and plain words.
    for (const char* typed : {"c", "ca", "car", "carl", "carls", "carlsen", "year:1990-1999",
                              "result:1-0 e4", "white:a black:b", "sicilian"}) {
        search(typed, GameColumn::number);
    }
    t = Clock::now();
    // Runs before the date searches below, so that making the order is timed here and not in the
    // first of them. The result also decides the exit status.
    const auto byDate = table.select({}, GameColumn::date, true, 4);
    std::printf("sort by date, first time (the order is made): %.0f ms\n", msSince(t));
    for (const char* typed : {"", "c", "ca", "carl"}) search(typed, GameColumn::date);

    t = Clock::now();
    const auto tree = OpeningTree::build(*games.collection(), 4);
    std::printf("opening tree, 30 half-moves, 4 threads: %.0f ms, %zu positions, %.0f MB\n",
                msSince(t), tree->positions(), static_cast<double>(tree->memoryUsed()) / 1e6);
    {
        const QString pgn = path;
        const FileStamp stamp = *GameIndex::stampOf(pgn);
        // Opened before the clock restarts, so the store time leaves this out, but it does include
        // serialize.
        GameIndex db(index);
        t = Clock::now();
        db.storeTree(pgn, stamp, tree->serialize());
        std::printf("opening tree stored in the index: %.0f ms, index now %.1f MB on disk\n",
                    msSince(t),
                    static_cast<double>(QFileInfo(index).size() +
                                        QFileInfo(index + QStringLiteral("-wal")).size()) /
                        1e6);
        t = Clock::now();
        const auto stored = db.tree(pgn, stamp);
        // Reading and decoding are timed together. If no tree was stored, or it cannot be decoded,
        // 0 positions are printed.
        const auto read = stored ? OpeningTree::deserialize(*stored) : std::nullopt;
        std::printf("opening tree read back from the index: %.0f ms (%zu positions)\n", msSince(t),
                    read ? read->positions() : 0);
    }
    t = Clock::now();
    const auto moves = tree->movesFrom(chess::Position::startpos());
    std::printf("opening tree query, start position: %.3f ms, %zu moves\n", msSince(t),
                moves.size());
    chess::Position e4 = chess::Position::startpos();
    {
        chess::Undo undo;
        // The SAN is resolved against the position before the move, and makeMove then changes that
        // same position. The undo record is not needed again.
        e4.makeMove(*chess::parseSan(e4, "e4"), undo);
    }
    t = Clock::now();
    // This works from the collection's games, not from the tree built above.
    const auto reaching = OpeningTree::gamesReaching(*games.collection(), e4, 4);
    std::printf("games reaching 1.e4, 4 threads: %.0f ms, %zu games\n", msSince(t),
                reaching->size());
    std::printf("peak RSS at the end: %.0f MB\n", peakMb());
    return byDate->empty() ? 1 : 0;
}
