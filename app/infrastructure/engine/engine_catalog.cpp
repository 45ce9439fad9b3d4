/*
 * Turns program paths into engine clients and finds the programs worth offering. Both the
 * configuration and the probe go through engineConfigFor, so a probed program starts the same way
 * as one put to use. A probe rejects an unusable file first, then runs a real handshake; its
 * client stays in running_ until the answer removes it or the destructor disposes it. The folder
 * search and the watcher work on the file system alone and start nothing.
 */
#include "infrastructure/engine/engine_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

#include "infrastructure/engine/engine_process.h"
#include "infrastructure/engine/engine_setup.h"

namespace corvina {
namespace {

// The paths are made absolute now and captured by value, so every restart launches the same file
// even though the child runs in another working directory: /opt/x/engine runs in /opt/x.
EngineTransportFactory transportFor(const QString& path) {
    const QFileInfo info(path);
    const QString program = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    return [program, folder] {
        return std::make_unique<EngineProcess>(EngineCommand{program, {}}, folder);
    };
}

// Matches the opening words of ChessEngine::lastFailure(), so the two wordings must change
// together; a text that matches none gets the general message at the end.
std::string messageFor(const std::string& failure, std::chrono::milliseconds timeout) {
    // Rounds up to whole seconds: 5000 ms gives 5 and 1200 ms gives 2, so a short timeout never
    // reads as 0.
    if (failure.starts_with("no uciok"))
        return "The program does not answer as a UCI engine (no \"uciok\" within " +
               std::to_string((timeout.count() + 999) / 1000) + " seconds).";
    if (failure.starts_with("the engine's output ended"))
        return "The program ended during its start: it crashed or does not speak UCI.";
    if (failure.starts_with("no readyok"))
        return "The program does not answer \"isready\" after its handshake.";
    return "The program could not be started.";
}

}  // namespace

// isFile() matters because folders usually carry the executable bit too.
bool isRunnableProgram(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isExecutable();
}

std::shared_ptr<void> watchPrograms(const QStringList& paths, std::function<void()> changed) {
    auto* watcher = new QFileSystemWatcher;
    QSet<QString> folders;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.exists()) watcher->addPath(info.absoluteFilePath());
        // The folder tells of a program that comes back, and of one replaced by renaming.
        if (QFileInfo(info.absolutePath()).isDir()) folders.insert(info.absolutePath());
    }
    for (const QString& folder : folders) watcher->addPath(folder);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, [changed] { changed(); });
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher,
                     [changed] { changed(); });
    // Dropped from inside its own signal, too: it goes once that has returned.
    return std::shared_ptr<void>(watcher, [](QFileSystemWatcher* w) {
        // Disconnecting first keeps signals raised before the deferred deletion from reaching
        // `changed`.
        w->disconnect();
        w->deleteLater();
    });
}

EngineProbes::EngineProbes(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

EngineProbes::~EngineProbes() {
    alive_.reset();  // no answer from here on, also not from inside dispose()
    // With alive_ gone, a late init callback returns before it touches running_, so this loop's
    // map cannot change under it.
    for (auto& [id, client] : running_) client->dispose();
}

void EngineProbes::probe(const QString& path, std::function<void(ProbeResult)> done,
                         std::chrono::milliseconds timeout) {
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        std::string problem;
        if (!info.exists()) {
            problem = "The file does not exist.";
        } else if (!info.isFile() || !info.isExecutable()) {
            problem = "The file is not an executable program.";
        }
        if (!problem.empty()) {
            // Posted rather than called, so `done` runs only after probe() has returned, as it
            // does for a handshake.
            clock_->post([alive = std::weak_ptr<const char>(alive_), done, problem] {
                if (!alive.expired()) done({false, problem, {}});
            });
            return;
        }
    }
    ChessEngineConfig config = engineConfigFor(path, {}, clock_);
    // Each reply gets the full timeout, so with 5000 ms the two waits together can last 10
    // seconds.
    config.uciTimeout = timeout;
    config.readyTimeout = timeout;
    // Held here, not by its own answer: a client that held itself would outlive everything.
    const int id = next_++;
    auto client = std::make_shared<ChessEngine>(std::move(config));
    running_.emplace(id, client);
    client->init([this, alive = std::weak_ptr<const char>(alive_), id, done, timeout](bool ok) {
        if (alive.expired()) return;
        const auto found = running_.find(id);
        if (found == running_.end()) return;
        // This copy keeps the client alive past the erase, since its identity or failure is still
        // to be read.
        const std::shared_ptr<ChessEngine> probed = found->second;
        running_.erase(found);
        ProbeResult result;
        result.ok = ok;
        if (ok) {
            result.identity = probed->identity();
        } else {
            result.message = messageFor(probed->lastFailure(), timeout);
        }
        // Answers come from the loop, never from inside the client: it can be ended here.
        probed->dispose();
        // Comes last because `done` may start another probe or destroy this object; no member is
        // used afterwards.
        done(std::move(result));
    });
}

// PATH comes first, so its folders win over the fixed ones; an unset PATH leaves just those.
QStringList usualEngineFolders() {
    QStringList folders =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/games") << QStringLiteral("/usr/local/games")
            << QStringLiteral("/usr/local/bin") << QStringLiteral("/opt/homebrew/bin");
    return folders;
}

// Results follow the order of `names`, and for each name the first folder with a program not yet
// listed wins.
QStringList installedEngineCandidates(const QStringList& folders) {
    // Engines that speak UCI, under the names their packages install them as.
    static const QStringList names = {
        QStringLiteral("stockfish"), QStringLiteral("ethereal-chess"), QStringLiteral("ethereal"),
        QStringLiteral("toga2"),     QStringLiteral("glaurung"),       QStringLiteral("fruit"),
        QStringLiteral("lc0"),       QStringLiteral("berserk"),        QStringLiteral("rodent"),
        QStringLiteral("koivisto"),  QStringLiteral("igel"),           QStringLiteral("weiss"),
    };
    QStringList found;
    QSet<QString> seen;
    for (const QString& name : names) {
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(name);
            if (!isRunnableProgram(path)) continue;
            const QString real = QFileInfo(path).canonicalFilePath();
            // If ethereal links to the ethereal-chess already found, both share one real path and
            // the link is skipped; later folders are still tried for that name.
            if (seen.contains(real)) continue;
            seen.insert(real);
            found << QFileInfo(path).absoluteFilePath();
            break;
        }
    }
    return found;
}

// An empty path keeps the transport that standardEngineConfig chose.
ChessEngineConfig engineConfigFor(const QString& path, std::vector<EngineSetting> settings,
                                  std::shared_ptr<Clock> clock) {
    ChessEngineConfig config = standardEngineConfig(std::move(clock));
    if (!path.isEmpty()) config.transportFactory = transportFor(path);
    config.settings = std::move(settings);
    return config;
}

}  // namespace corvina
