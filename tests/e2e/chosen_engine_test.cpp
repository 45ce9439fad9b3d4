// Another engine chosen for analysis, in the real program: Debian's stockfish, stored as the
// engine for analysis with two threads, runs as the program's own child (started directly)
// and analyses when analysis is switched on from the toolbar. Screenshot:
// <build>/artifacts/chosen_engine_analysis.png.
#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr const char* kStockfish = "/usr/games/stockfish";

class ChosenEngine : public EndToEnd {
  protected:
    // The settings file as the engines dialog leaves it after adding stockfish, setting its
    // Threads to 2 and choosing it for analysis.
    void storeChoice() {
        QDir().mkpath(home_.path() + QStringLiteral("/data/corvina_data"));
        QFile file(home_.path() + QStringLiteral("/data/corvina_data/settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray roster =
            R"({"analysis":"engine1","games":"own","engines":{"engine1":{"label":"Stockfish 15.1",)"
            R"("author":"the Stockfish developers","path":"/usr/games/stockfish",)"
            R"("values":{"Threads":"2"}}}})";
        QByteArray quoted = roster;
        quoted.replace("\"", "\\\"");
        file.write("{\"engines\":\"" + quoted + "\"}");
    }
    // Children of the program running stockfish.
    int stockfishChildren() const {
        int n = 0;
        const QString parent = QString::number(program_.processId());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!cmd.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
            const QByteArray program = cmd.readAll().split('\0').value(0);
            const QString text = QString::fromUtf8(status.readAll());
            if (program == kStockfish &&
                text.contains(QStringLiteral("PPid:\t") + parent + QLatin1Char('\n')))
                ++n;
        }
        return n;
    }
};

TEST_F(ChosenEngine, StockfishAnalysesWhenChosen) {
    if (!QFileInfo(QString::fromUtf8(kStockfish)).isExecutable())
        GTEST_SKIP() << "stockfish not installed";
    storeChoice();
    // A file named on the command line leads straight to the game page (with the import
    // dialog, closed here).
    ASSERT_TRUE(launch({home_.path() + QStringLiteral("/none.pgn")}));
    // The start-up hands the opening book to the engine for analysis: the chosen one.
    EXPECT_TRUE(waitFor(15000, [&] { return stockfishChildren() == 1; }))
        << "stockfish was not started for the analysis";
    settle(window_);
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    settle(window_);

    auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons);
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates);
    ASSERT_LT(*coordinates + 3, buttons->size());
    click(window_.topLeft() + (*buttons)[*coordinates + 3].centre);
    settle(window_, 3000);
    EXPECT_EQ(stockfishChildren(), 1);
    save(QStringLiteral("chosen_engine_analysis.png"));
}

}  // namespace
