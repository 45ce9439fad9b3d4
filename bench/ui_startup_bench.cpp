// Starts the real program (under Xvfb when there is no display) and prints the time from the
// process start to its first frame and its resident memory when idle on the game page.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// With no DISPLAY set, the process runs itself again under xvfb-run and passes on that run's exit
// code; the inner copy finds DISPLAY set and does the measuring. Each run starts the program with
// its own environment, waits for it to exit by itself, and reads two probe lines from its standard
// output. The samples are sorted and printed only after the last run, so one run that times out or
// lacks a probe line ends everything with code 1 and no figures.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Run again inside an X server of its own.
        QStringList args{QStringLiteral("-a"), QStringLiteral("-s"),
                         QStringLiteral("-screen 0 1600x1000x24"),
                         QCoreApplication::applicationFilePath()};
        QProcess xvfb;
        xvfb.setProcessChannelMode(QProcess::ForwardedChannels);
        xvfb.start(QStringLiteral("xvfb-run"), args);
        // No time limit here: the inner copy makes all the runs, which can outlast the default 30
        // seconds.
        xvfb.waitForFinished(-1);
        return xvfb.exitCode();
    }
    constexpr int kRuns = 7;
    std::vector<double> firstFrame;
    std::vector<long> rss;
    for (int i = 0; i < kRuns; ++i) {
        // A new folder for each run, removed at the end of the pass, so no start finds files an
        // earlier one left there.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("CORVINA_PROBE"), QStringLiteral("1"));
        // The start measured is the program's own, without the installed engines' handshakes.
        env.insert(QStringLiteral("CORVINA_DISCOVER_ENGINES"), QStringLiteral("0"));
        QProcess program;
        program.setProcessEnvironment(env);
        const auto started = std::chrono::steady_clock::now().time_since_epoch();
        program.start(QStringLiteral(CORVINA_BIN_DIR "/corvina"), {});
        if (!program.waitForFinished(30000)) {
            program.kill();
            std::fprintf(stderr, "run %d did not finish\n", i);
            return 1;
        }
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const auto frame =
            QRegularExpression(QStringLiteral("probe first-frame-ns (\\d+)")).match(out);
        const auto memory =
            QRegularExpression(QStringLiteral("probe idle-rss (\\d+) kB")).match(out);
        if (!frame.hasMatch() || !memory.hasMatch()) {
            std::fprintf(stderr, "no probe output: %s\n", qPrintable(out));
            return 1;
        }
        // Both readings must come from the same monotonic clock, which on Linux all processes
        // share: a start at 5,000,000,000 ns and a frame at 5,120,000,000 ns give 120 ms.
        const double ns =
            frame.captured(1).toDouble() -
            static_cast<double>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(started).count());
        firstFrame.push_back(ns / 1e6);
        rss.push_back(memory.captured(1).toLong());
    }
    // Sorting puts the median at index 7 / 2 = 3, the fourth of seven; an even kRuns would pick
    // the upper middle value.
    std::sort(firstFrame.begin(), firstFrame.end());
    std::sort(rss.begin(), rss.end());
    std::printf(
        "start to first frame: median %.1f ms, best %.1f ms, worst %.1f ms (%d runs, target <= 150 "
        "ms)\n",
        firstFrame[kRuns / 2], firstFrame.front(), firstFrame.back(), kRuns);
    std::printf("idle on the game page: median %.1f MB resident, worst %.1f MB (target < 80 MB)\n",
                static_cast<double>(rss[kRuns / 2]) / 1024.0,
                static_cast<double>(rss.back()) / 1024.0);
    return 0;
}
