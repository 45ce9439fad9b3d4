// An engine that floods its output: the pipe reader must stay fast and bounded. Prints, for each
// case, the wall time until the reader gave up or saw the end, the CPU time and the peak memory.
//
//   bench_client_output [megabytes]   (default 200)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "infrastructure/engine/engine_process.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void run(const char* name, const QString& shellCommand) {
    corvina::EngineProcess process(
        corvina::EngineCommand{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellCommand}});
    long lines = 0;
    bool ended = false;
    QElapsedTimer wall;
    const double cpuBefore = cpuSeconds();
    wall.start();
    process.start({.started = {},
                   .failedToStart = [&] { ended = true; },
                   .line = [&](std::string_view) { ++lines; },
                   .ended = [&] { ended = true; }});
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    std::printf("%-28s %8.2f s wall %8.2f s cpu %8ld lines  peak %ld MB\n", name,
                static_cast<double>(wall.elapsed()) / 1000.0, cpuSeconds() - cpuBefore, lines,
                peakKilobytes() / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long megabytes = argc > 1 ? std::stol(argv[1]) : 200;
    const QString bytes = QString::number(megabytes * 1000 * 1000);
    run("no line break", QStringLiteral("head -c %1 /dev/zero | tr '\\0' x").arg(bytes));
    // 100 kB lines: long, but within the cap.
    run("100 kB lines",
        QStringLiteral("head -c %1 /dev/zero | tr '\\0' x | fold -w 100000").arg(bytes));
    return 0;
}
