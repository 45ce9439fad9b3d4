/*
 * Picks the program to launch by testing full paths in order and falling back to a lookup by bare
 * name; the overload without parameters feeds the real places and lookup into the one that
 * decides.
 */
#include "infrastructure/engine/engine_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvina {

QString engineFileName() {
#ifdef _WIN32
    return QStringLiteral("corvina_engine.exe");
#else
    return QStringLiteral("corvina_engine");
#endif
}

QStringList defaultEngineCandidates() {
    const QString name = engineFileName();
    // Needs a live QCoreApplication; without one Qt returns an empty path.
    const QDir hostDir(QCoreApplication::applicationDirPath());
    // Read afresh on each call, so a changed working directory changes the last two candidates.
    const QDir workDir(QDir::currentPath());
    return {hostDir.filePath(name),
            QDir(hostDir.filePath(QStringLiteral("../lib/corvina"))).filePath(name),
            QDir(hostDir.filePath(QStringLiteral("bin"))).filePath(name),
            QDir(workDir.filePath(QStringLiteral("bin"))).filePath(name), workDir.filePath(name)};
}

std::optional<EngineCommand> resolveEngineCommand(
    const QStringList& candidates, const std::function<QString(const QString&)>& findOnPath) {
    for (const QString& candidate : candidates) {
        // A directory of the same name is passed over, since isFile holds only for files or links
        // to them.
        if (QFileInfo(candidate).isFile()) return EngineCommand{candidate, {}};
    }
    // A bare name is resolved here, to a full path, so that no shell ever interprets it.
    const QString found = findOnPath ? findOnPath(engineFileName()) : QString();
    // Empty both when the lookup fails and when the caller passed no findOnPath.
    if (found.isEmpty()) return std::nullopt;
    return EngineCommand{QFileInfo(found).absoluteFilePath(), {}};
}

std::optional<EngineCommand> resolveEngineCommand() {
    return resolveEngineCommand(defaultEngineCandidates(), [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    });
}

}  // namespace corvina
