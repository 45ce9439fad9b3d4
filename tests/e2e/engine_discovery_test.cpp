// The first start, asked to look for the installed engines (the harness leaves them alone
// otherwise): a few seconds after the window is up, Debian's engines are checked by a handshake,
// each checked program ends, the list is stored, and a notice says what was found. Screenshot:
// <build>/artifacts/engine_discovery.png.
#include "e2e_support.h"

namespace {

using namespace e2e;

class EngineDiscovery : public EndToEnd {
  protected:
    QString settings() const {
        QFile file(home_.path() + QStringLiteral("/data/corvina_data/settings.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The program's children running one of /usr/games' engines.
    int engineChildren() const {
        int n = 0;
        const QString parent = QString::number(program_.processId());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!cmd.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
            const QByteArray program = cmd.readAll().split('\0').value(0);
            const QString text = QString::fromUtf8(status.readAll());
            if (program.startsWith("/usr/games/") &&
                text.contains(QStringLiteral("PPid:\t") + parent + QLatin1Char('\n')))
                ++n;
        }
        return n;
    }
};

TEST_F(EngineDiscovery, InstalledEnginesAreFoundAfterTheFirstStart) {
    if (!QFileInfo(QStringLiteral("/usr/games/stockfish")).isExecutable())
        GTEST_SKIP() << "stockfish not installed";
    ASSERT_TRUE(launch({}, {{QStringLiteral("CORVINA_DISCOVER_ENGINES"), QStringLiteral("1")}}));
    // Nothing is looked for while the start is under way.
    EXPECT_FALSE(settings().contains(QStringLiteral("/usr/games/stockfish")));
    ASSERT_TRUE(waitFor(30000, [&] {
        return settings().contains(QStringLiteral("/usr/games/stockfish"));
    })) << settings().toStdString();
    // The notice of what was found, over the welcome screen.
    settle(window_, 2000);
    save(QStringLiteral("engine_discovery.png"));
    for (const char* found : {"toga2", "glaurung", "ethereal-chess"}) {
        if (QFileInfo(QStringLiteral("/usr/games/") + found).isExecutable()) {
            EXPECT_TRUE(settings().contains(QStringLiteral("/usr/games/") + found)) << found;
        }
    }
    // Listed, not chosen: ours still analyses and plays.
    EXPECT_TRUE(settings().contains(QStringLiteral("\\\"analysis\\\":\\\"own\\\"")))
        << settings().toStdString();
    // Each program checked was ended after its handshake.
    EXPECT_TRUE(waitFor(10000, [&] { return engineChildren() == 0; }));
}

}  // namespace
