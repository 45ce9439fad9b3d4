// corvina --export IN.pgn -o OUT.pgn: every game of a file through the program's own reader and
// writer, without a window; corvina --annotate IN.pgn -o OUT.pgn: every game reviewed by the
// engine on the way. Called by the host through the module's tool entry.
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "application/game_review_notifier.h"
#include "application/pgn_annotator.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_setup.h"
#include "infrastructure/time/qt_clock.h"
#include "module_abi.h"

namespace {

// One entry point serves two commands, and the presence of --annotate among the arguments decides
// between them. Each command parses its own arguments, reads the whole input into memory and opens
// the output only once the complete text exists, so a failed read leaves an old output file alone.
// The plain export runs straight through, while annotation works through callbacks on a local
// event loop, whose last callback stores the text and ends the loop. Both return 0 or 1, and
// errors go to stderr through fail.
int fail(const std::string& message) {
    std::fprintf(stderr, "corvina: %s\n", message.c_str());
    return 1;
}

int runExport(const std::vector<std::string_view>& args) {
    std::string in, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A flag in last place has no value and is skipped like an unknown word; the check after
        // the loop then reports the usage.
        if (args[i] == "--export" && i + 1 < args.size()) {
            in = args[++i];
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            out = args[++i];
        }
    }
    if (in.empty() || out.empty()) return fail("usage: corvina --export IN.pgn -o OUT.pgn");
    QFile input(QString::fromUtf8(in.data(), static_cast<qsizetype>(in.size())));
    if (!input.open(QIODevice::ReadOnly)) {
        return fail("cannot read " + in + ": " + input.errorString().toStdString());
    }
    const QByteArray bytes = input.readAll();
    const corvina::PgnExport exported = corvina::PgnService::exportAll(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (const std::string& line : exported.report) std::fprintf(stderr, "%s\n", line.c_str());
    QFile output(QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())));
    // The order matters: opening empties the old file, a short write counts as failure, and flush
    // brings out errors in buffered data that the destructor could not report.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(exported.text.data(), static_cast<qint64>(exported.text.size())) !=
            static_cast<qint64>(exported.text.size()) ||
        !output.flush()) {
        return fail("cannot write " + out + ": " + output.errorString().toStdString());
    }
    // The file has been written even when this returns 1; the report above goes with it.
    return exported.whole ? 0 : 1;
}

std::optional<std::int64_t> positiveNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops at the x and is refused, as are "", "+5", "0"
    // and values beyond 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<QByteArray> readFile(const std::string& path, std::string& error) {
    QFile input(QString::fromStdString(path));
    if (!input.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path + ": " + input.errorString().toStdString();
        return std::nullopt;
    }
    return input.readAll();
}

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    QFile output(QString::fromStdString(path));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !output.flush()) {
        error = "cannot write " + path + ": " + output.errorString().toStdString();
        return false;
    }
    return true;
}

int runAnnotate(const std::vector<std::string_view>& args) {
    constexpr const char* kUsage =
        "usage: corvina --annotate IN.pgn -o OUT.pgn [--depth N | --nodes N] [--jobs J]";
    std::string in, out;
    corvina::ReviewLimit limit{corvina::GameReviewNotifier::kDefaultNodes, 0};
    // hardware_concurrency may return 0 when the count is unknown; at least one engine is still
    // needed.
    int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--annotate" && hasValue) {
            in = args[++i];
        } else if (args[i] == "-o" && hasValue) {
            out = args[++i];
        } else if ((args[i] == "--depth" || args[i] == "--nodes" || args[i] == "--jobs") &&
                   hasValue) {
            // Kept before ++i moves on to the value, since the message and the comparisons below
            // need the option's name.
            const std::string_view option = args[i];
            const auto value = positiveNumber(args[++i]);
            if (!value) return fail(std::string(option) + " takes a positive number\n" + kUsage);
            // Capped before narrowing to int, so 500 gives {0, 99}. Each limit option assigns both
            // fields, so the later of --depth and --nodes wins.
            if (option == "--depth")
                limit = {0, static_cast<int>(std::min<std::int64_t>(*value, 99))};
            if (option == "--nodes") limit = {*value, 0};
            if (option == "--jobs") jobs = static_cast<int>(std::min<std::int64_t>(*value, 64));
        } else {
            return fail(kUsage);
        }
    }
    if (in.empty() || out.empty()) return fail(kUsage);
    std::string error;
    const auto bytes = readFile(in, error);
    // Checked before any engine is created. An empty file is not an error here, as the optional
    // still holds a value.
    if (!bytes) return fail(error);

    auto clock = std::make_shared<corvina::QtClock>();
    std::vector<std::shared_ptr<corvina::EngineClient>> engines;
    for (int i = 0; i < jobs; ++i) {
        engines.push_back(
            std::make_shared<corvina::ChessEngine>(corvina::standardEngineConfig(clock)));
    }
    QEventLoop loop;
    std::string written;
    corvina::AnnotateTotals totals;
    corvina::PgnAnnotator annotator(
        engines, limit, clock,
        {[](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); },
         [](const std::string& line) {
             std::fprintf(stdout, "%s\n", line.c_str());
             // Piped output is usually buffered in blocks; flushing lets a reader see each line as
             // it comes.
             std::fflush(stdout);
         },
         [&](const std::string& text, const corvina::AnnotateTotals& t) {
             written = text;
             totals = t;
             loop.quit();
         }});
    // Posted so that run starts inside the loop: a quit before exec has no effect, and exec would
    // then wait forever.
    clock->post([&] {
        annotator.run(
            std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    });
    loop.exec();
    for (const auto& engine : engines) engine->dispose();
    std::fprintf(stderr, "annotated %d games, %d copied unchanged, %d stopped early\n",
                 totals.annotated, totals.copied, totals.engineFailures);
    if (!writeFile(out, written, error)) return fail(error);
    return 0;
}

}  // namespace

extern "C" Q_DECL_EXPORT int corvina_module_tool(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 0, so argv must hold options only; runAnnotate would refuse a leading program
    // name.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    const bool annotate = std::find(args.begin(), args.end(), "--annotate") != args.end();
    return annotate ? runAnnotate(args) : runExport(args);
}
