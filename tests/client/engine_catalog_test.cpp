// Checking programs before they are listed: real processes, small scripts as bad engines, and
// the Debian engines where installed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>

#include "engine_test_support.h"
#include "infrastructure/engine/engine_catalog.h"
#include "infrastructure/time/qt_clock.h"

using corvina::testing::Answers;

namespace corvina {
namespace {

using namespace std::chrono_literals;

// Tests write small shell scripts into a temporary folder and hand their paths to probe(), which
// turns the asynchronous handshake check into a plain return value. Some tests go on to run
// installed engines and skip themselves where these are absent.
class Catalog : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        ASSERT_TRUE(dir.isValid());
    }
    // The ended programs are reaped by the loop.
    void TearDown() override { testing::drainEvents(); }
    // A script in the temporary folder; `mode` its permissions.
    QString script(const QString& name, const QByteArray& body, bool executable = true) {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, since gtest's fatal assertions work only in functions returning
        // void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        // Closing writes out the body before anything runs it; Linux can refuse to execute a file
        // still open for writing.
        file.close();
        auto perms = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) perms |= QFile::ExeOwner;
        file.setPermissions(perms);
        return path;
    }
    // The refusals expected below say "within 2 seconds" for this default of 1500 ms, so changing
    // it can change the text the tests must compare with.
    ProbeResult probe(const QString& path, std::chrono::milliseconds timeout = 1500ms) {
        std::optional<ProbeResult> result;
        probes.probe(
            path, [&](ProbeResult r) { result = std::move(r); }, timeout);
        EXPECT_TRUE(testing::waitFor([&] { return result.has_value(); }));
        // After a failed wait the test goes on with a default result instead of reading an empty
        // optional.
        return result.value_or(ProbeResult{});
    }

    QTemporaryDir dir;
    // Must stay above `probes`, which is constructed from it; members are destroyed in reverse, so
    // the probes go first.
    std::shared_ptr<Clock> clock = std::make_shared<QtClock>();
    EngineProbes probes{clock};
};

TEST_F(Catalog, BadEnginesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        QString path;
        const char* message;
    };
    // The scripts are written while this table is built. /bin/cat sends "uci" straight back, which
    // shows that some output is not enough without "uciok". The mute script uses exec, so that
    // sleep takes the shell's place and ending the process leaves no child behind. The last two
    // leave by themselves, one by a signal and one with exit code 1, and share one message.
    const Case cases[] = {
        {"missing", dir.filePath("nothing"), "The file does not exist."},
        {"not executable", script("plain", "#!/bin/sh\necho uciok\n", false),
         "The file is not an executable program."},
        {"a folder", dir.path(), "The file is not an executable program."},
        {"echoes", QStringLiteral("/bin/cat"),
         "The program does not answer as a UCI engine (no \"uciok\" within 2 seconds)."},
        {"never says uciok", script("mute", "#!/bin/sh\nexec sleep 30\n"),
         "The program does not answer as a UCI engine (no \"uciok\" within 2 seconds)."},
        {"crashes at start", script("crash", "#!/bin/sh\nkill -SEGV $$\n"),
         "The program ended during its start: it crashed or does not speak UCI."},
        {"another protocol",
         script("xboard", "#!/bin/sh\nread l\necho 'Error (unknown command): uci'\nexit 1\n"),
         "The program ended during its start: it crashed or does not speak UCI."},
    };
    for (const Case& c : cases) {
        const ProbeResult r = probe(c.path);
        EXPECT_FALSE(r.ok) << c.what;
        // The whole text is compared, so rewording a refusal in the catalog means changing this
        // table too.
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

// Debian's fairymax speaks the other protocol: it stays, says "uci" is not a command, and
// never says "uciok".
TEST_F(Catalog, AnEngineOfAnotherProtocolIsRefused) {
    const QString fairymax = QStringLiteral("/usr/games/fairymax");
    if (!isRunnableProgram(fairymax)) GTEST_SKIP() << "fairymax not installed";
    const ProbeResult r = probe(fairymax);
    EXPECT_FALSE(r.ok);
    // Either refusal will do: which one comes depends on whether the program is still running when
    // the time is up. Comparing only the beginnings also leaves the number of seconds open.
    EXPECT_TRUE(r.message.starts_with("The program does not answer as a UCI engine") ||
                r.message.starts_with("The program ended during its start"))
        << r.message;
}

// A handshake still under way when its probes go (the program quitting): its program is ended
// then, and no answer comes.
TEST_F(Catalog, AProbeUnderWayEndsWithItsProbes) {
    // The script writes its own process id here, and exec keeps that id, so the number stays valid
    // for the sleep that follows.
    const QString pidFile = dir.filePath("pid");
    const QString path =
        script("slow", "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n");
    bool answered = false;
    // Separate from the fixture's probes, so that the test can destroy it in the middle of a
    // handshake.
    auto own = std::make_unique<EngineProbes>(clock);
    own->probe(path, [&](ProbeResult) { answered = true; });
    EXPECT_EQ(own->underWay(), 1u);
    QFile file(pidFile);
    // The shell creates the file before echo fills it, so existence alone could give an empty
    // read.
    ASSERT_TRUE(testing::waitFor([&] { return file.exists() && file.size() > 0; }, 5000ms));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = static_cast<pid_t>(file.readAll().trimmed().toLongLong());
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists.
    ASSERT_EQ(::kill(pid, 0), 0);
    own.reset();
    // An ended child still counts as existing until it is reaped, hence the wait in place of a
    // single check.
    EXPECT_TRUE(testing::waitFor([&] { return ::kill(pid, 0) != 0; }, 5000ms));
    // An answer already queued would be delivered here, before the flag is checked.
    testing::drainEvents();
    EXPECT_FALSE(answered);
}

// A listed engine whose program leaves the disk, and comes back: the watch tells of both.
TEST_F(Catalog, AProgramThatDisappearsAndComesBackIsNoticed) {
    const QByteArray body = "#!/bin/sh\nexit 0\n";
    const QString path = script("gone", body);
    int changes = 0;
    // The handle is kept in a local to hold the watch for the whole test.
    const std::shared_ptr<void> watch = watchPrograms({path}, [&] { ++changes; });
    ASSERT_TRUE(QFile::remove(path));
    // Above zero, not exactly one: a single removal may be reported more than once.
    ASSERT_TRUE(testing::waitFor([&] { return changes > 0; }, 5000ms));
    EXPECT_FALSE(isRunnableProgram(path));
    // The return is measured against this count, so the earlier reports of the removal cannot pass
    // for it.
    const int seen = changes;
    // Writes the same path again; the permissions are set before the loop next runs, so the check
    // after the wait sees a finished program.
    script("gone", body);
    ASSERT_TRUE(testing::waitFor([&] { return changes > seen; }, 5000ms));
    EXPECT_TRUE(isRunnableProgram(path));
}

TEST_F(Catalog, AMalformedOptionIsSkippedAndTheEngineKept) {
    // Hash is a spin without min and max, so it is dropped; Threads with its range 1 to 4 is kept.
    // The handshake still succeeds, with one option.
    const QString path = script("odd", R"(#!/bin/sh
while read line; do
  case "$line" in
    uci) echo "id name Odd One"; echo "id author Nobody";
         echo "option name Hash type spin default 8"
         echo "option name Threads type spin default 1 min 1 max 4"; echo uciok ;;
    isready) echo readyok ;;
    quit) exit 0 ;;
  esac
done
)");
    const ProbeResult r = probe(path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.identity.name, "Odd One");
    EXPECT_EQ(r.identity.author, "Nobody");
    ASSERT_EQ(r.identity.options.size(), 1u);
    EXPECT_EQ(r.identity.options[0].name, "Threads");
}

TEST_F(Catalog, InstalledEnginesAreFoundOnceAndPassTheirHandshake) {
    const QStringList found = installedEngineCandidates(usualEngineFolders());
    // Stockfish stands for the whole set: where it is installed, the three engines below are
    // expected too.
    if (!found.contains(QStringLiteral("/usr/games/stockfish")))
        GTEST_SKIP() << "Debian's engines not installed";
    for (const char* name : {"ethereal-chess", "toga2", "glaurung"})
        EXPECT_TRUE(found.contains(QStringLiteral("/usr/games/") + name)) << name;
    // removeDuplicates() returns how many entries it took out; it works on a copy because the list
    // is const.
    EXPECT_EQ(QStringList(found).removeDuplicates(), 0);
    const ProbeResult r = probe(QStringLiteral("/usr/games/stockfish"), 5000ms);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.identity.name.starts_with("Stockfish"));
}

}  // namespace
}  // namespace corvina

namespace corvina {
namespace {

// The set-up the program gives a chosen engine, with real programs: stockfish analysing with
// two threads, toga2 answering a game move at a level's rating it cannot play (move time only).
TEST_F(Catalog, ChosenRealEnginesGetTheirValuesAndSearch) {
    // Both programs are checked before either is started, so a skip leaves nothing running.
    for (const char* program : {"/usr/games/stockfish", "/usr/games/toga2"}) {
        if (!isRunnableProgram(QString::fromUtf8(program))) GTEST_SKIP() << program;
    }
    ChessEngine fish(engineConfigFor(QStringLiteral("/usr/games/stockfish"),
                                     {{"Threads", "2"}, {"Hash", "32"}}, clock));
    Answers<EngineResultPtr> analysis;
    std::optional<AnalysisSnapshotPtr> progress;
    fish.analyze(
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1,
        [&](AnalysisSnapshotPtr s) { progress = s; }, analysis.callback());
    // The analysis is left running until its first line has reached depth 5, which proves that the
    // engine searches with its settings; stop() then brings the final answer.
    ASSERT_TRUE(testing::waitFor([&] {
        return progress && *progress && !(*progress)->lines.empty() &&
               (*progress)->lines.front().depth >= 5;
    }));
    fish.stop();
    ASSERT_TRUE(testing::waitFor([&] { return analysis.arrived(); }));
    const std::string log = fish.trace()->text();
    const auto threads = log.find("setoption name Threads value 2");
    ASSERT_NE(threads, std::string::npos) << log;
    // find() gives the first "isready", so the option must have gone out before the handshake's
    // own one.
    EXPECT_LT(threads, log.find("isready"));
    EXPECT_NE(log.find("setoption name Hash value 32"), std::string::npos);
    // The exact version is pinned, so another installed release fails here.
    EXPECT_EQ(fish.engineName(), "Stockfish 15.1");
    fish.dispose();

    ChessEngine toga(engineConfigFor(QStringLiteral("/usr/games/toga2"), {}, clock));
    SearchOptions level;
    level.difficulty = DifficultyLevel::apprentice;
    level.limitElo = 1500;
    const auto move = testing::searchAndWait(
        toga, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 64, level);
    ASSERT_TRUE(move && *move);
    EXPECT_FALSE((*move)->bestMove.empty());
    // The requested 1500 must not show up as an option anywhere in the trace; the level acts
    // through its 800 ms per move alone.
    EXPECT_EQ(toga.trace()->text().find("UCI_Elo"), std::string::npos);
    EXPECT_NE(toga.trace()->text().find("movetime 800"), std::string::npos);
    toga.dispose();
}

}  // namespace
}  // namespace corvina
