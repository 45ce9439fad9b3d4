// Where the engine program is found: beside the host (the build tree), in "../lib/corvina" of the
// host (the installed tree), in the host's "bin", in "bin" of the working directory, in the
// working directory, and last on the search path by its bare name.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace corvina {

struct EngineCommand {
    QString program;  // always a path to a file: the engine is never started through a shell
    QStringList arguments;
};

// "corvina_engine" with the platform's executable suffix.
QString engineFileName();

// The five candidate paths, in the order they are tried.
QStringList defaultEngineCandidates();

// The first candidate that is an existing file; otherwise what findOnPath makes of the bare
// file name (empty: not found). nullopt when neither yields a program.
std::optional<EngineCommand> resolveEngineCommand(
    const QStringList& candidates, const std::function<QString(const QString&)>& findOnPath);

// The above with the default candidates and the system's search path.
std::optional<EngineCommand> resolveEngineCommand();

}  // namespace corvina
