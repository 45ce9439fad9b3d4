// A file named on the command line in the real program: one that is no game, or is missing, is
// reported in the import dialog and the saved game is kept; a named pipe without a writer is
// waited on until the dialog goes, and the program still ends; the program's temporary copies
// live in a folder of its own that goes with it. Screenshots go to <build>/artifacts/.
#include <unistd.h>

#include <sys/stat.h>

#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr QRgb kErrorRed = 0xFFEF5350;  // the status line's tone for a failure
constexpr QRgb kCard = 0xFF2A2A2A;
const char* const kSaved = "[Event \"Saved\"]\n\n1. d4 d5 *";

class FileArgument : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QDir().mkpath(home_.path() + QStringLiteral("/data/corvina_data"));
        QFile saved(home_.path() + QStringLiteral("/data/corvina_data/current_game.pgn"));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write(kSaved);
    }
    // The dialog's card: 640 x 740 at the window's centre.
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    // A failure's status line on the card: its band is the failure tone, faint, over the card.
    bool errorShown() const {
        return findBlock(screen().copy(card()), blend(kErrorRed, kCard, 38.0 / 255), 8, 4)
            .has_value();
    }
    // The title bar's close button, then until the program has ended.
    bool closeAndEnd() {
        click(window_.topLeft() + QPoint(window_.width() - 23, 18));
        return program_.waitForFinished(15000);
    }
    QString tempRoot() const { return home_.path() + QStringLiteral("/tmp"); }
    QString privateFolder() const {
        return tempRoot() + QStringLiteral("/corvina-") + QString::number(geteuid());
    }
    bool launchWithTemp(const QStringList& arguments) {
        QDir().mkpath(tempRoot());
        qputenv("TMPDIR", tempRoot().toLocal8Bit());
        const bool up = launch(arguments);
        qunsetenv("TMPDIR");
        return up;
    }
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("file_argument_failure.png"));
        EndToEnd::TearDown();
    }
};

TEST_F(FileArgument, ATextThatIsNoGameOrAMissingFileIsReportedAndTheSavedGameKept) {
    const QString notPgn = home_.path() + QStringLiteral("/passwd");
    {
        QFile file(notPgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/bin/false\n");
    }
    const struct {
        QString path;
        QString shot;
    } cases[] = {
        {notPgn, QStringLiteral("file_argument_not_pgn.png")},
        {home_.path() + QStringLiteral("/nonexistent.pgn"),
         QStringLiteral("file_argument_missing.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot.toStdString());
        ASSERT_TRUE(launch({c.path}));
        // Straight to the game page with the dialog, whose status line says what went wrong.
        const bool said = waitFor(30000, [this] { return errorShown(); });
        save(c.shot);
        EXPECT_TRUE(said) << "no failure on the dialog's status line";
        EXPECT_EQ(savedGame().toStdString(), kSaved);
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        settle(window_);
        ASSERT_TRUE(closeAndEnd()) << "the program did not end";
        EXPECT_EQ(savedGame().toStdString(), kSaved);
    }
}

// A pipe with no writer: the dialog shows the read under way; leaving the dialog ends it, and
// the program ends when its window closes. Its temporary folder is its own and goes with it; a
// folder left by a program that was killed is cleared at the next start.
TEST_F(FileArgument, ANamedPipeWaitsUntilLeftAndTheProgramEndsWithItsOwnTemporaryFolder) {
    const QString fifo = home_.path() + QStringLiteral("/pipe.pgn");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString stale = privateFolder() + QStringLiteral("/999999999");
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral("/corvina_sounds")));

    ASSERT_TRUE(launchWithTemp({fifo}));
    const QString own = privateFolder() + QLatin1Char('/') + QString::number(program_.processId());
    // The book and the sounds are copied into the program's own folder.
    const bool copied = waitFor(30000, [&] {
        return QFile::exists(own + QStringLiteral("/corvina_book.bin")) &&
               QFile::exists(own + QStringLiteral("/corvina_sounds/move.wav"));
    });
    EXPECT_TRUE(copied) << own.toStdString();
    EXPECT_FALSE(QFile::exists(stale)) << "the folder of an ended program is still there";
    EXPECT_FALSE(QFile::exists(privateFolder() + QStringLiteral("/corvina_book.bin")));

    settle(window_);
    save(QStringLiteral("file_argument_pipe_reading.png"));
    EXPECT_EQ(program_.state(), QProcess::Running);
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});  // leaves the dialog
    settle(window_);
    save(QStringLiteral("file_argument_pipe_left.png"));
    ASSERT_TRUE(closeAndEnd()) << "the program did not end after the read was left";
    EXPECT_EQ(program_.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(own)) << "the program's temporary folder stayed";
    EXPECT_EQ(savedGame().toStdString(), kSaved);
}

}  // namespace
