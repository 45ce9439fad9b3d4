// "Save PGN to File" over an existing file when the file system refuses the data (a file-size
// limit the kernel enforces on the program, which fails writes as a full disk does): the dialog
// says it failed and the old file is whole. Screenshots go to <build>/artifacts/.
#include <sys/resource.h>

#include <csignal>

#include "e2e_support.h"

namespace {

using namespace e2e;

constexpr QRgb kErrorRed = 0xFFEF5350;
constexpr QRgb kSuccessGreen = 0xFF4CAF50;
constexpr QRgb kCard = 0xFF2A2A2A;
const char* const kOld = "[Event \"old\"]\n\n*";

class SaveFailure : public EndToEnd {
  protected:
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    // A status line's band: its tone, faint, over the card.
    bool bandShown(QRgb tone) const {
        return findBlock(screen().copy(card()), blend(tone, kCard, 38.0 / 255), 8, 4).has_value();
    }
    void key(const char* keys) { xdo({QStringLiteral("key"), QString::fromLatin1(keys)}); }
    static QString visibleWindow(const char* name) {
        return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QString::fromLatin1(name)})
            .section(QLatin1Char('\n'), 0, 0);
    }
    void TearDown() override {
        if (HasFailure())
            screen().save(QStringLiteral(CORVINA_ARTIFACTS_DIR "/save_failure_failure.png"));
        EndToEnd::TearDown();
    }
};

TEST_F(SaveFailure, AWriteTheFileSystemRefusesKeepsTheOldFileAndSaysSo) {
    const QString target = home_.path() + QStringLiteral("/game.pgn");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOld);
    }
    // Smaller than any game's text, larger than the old file. Ignored, the signal a write past
    // the limit raises leaves the write to fail with an error, as a full disk's does.
    program_.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(launch());

    // Welcome screen: "Free Play" is the button under the accent "Play vs Engine".
    const auto playButton = waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), blend(kAccent, 0xFF1E1E1E, 0.85), 16, 4);
    });
    ASSERT_TRUE(playButton) << "no welcome screen";
    click(window_.topLeft() + *playButton + QPoint(0, 78));
    ASSERT_TRUE(waitFor(10000, [this] {
        return !findBlock(screen().copy(window_), blend(kAccent, 0xFF1E1E1E, 0.85), 16, 4);
    })) << "still on the welcome screen";
    settle(window_);

    // The dialog, its Export tab, then "Save PGN to File" at the bottom of the card.
    {
        const QImage before = screen().copy(card());
        key("ctrl+p");
        ASSERT_TRUE(changedAndSettled(card(), before)) << "no dialog";
    }
    {
        const QImage before = screen().copy(card());
        click(card().topLeft() + QPoint(20 + 75 + 150 * 3, 16 + 40 + 10 + 17));
        changedAndSettled(card(), before, 3000);
    }
    click(QPoint(card().center().x(), card().bottom() - 40));
    const auto fileDialog = waitFor(20000, [] {
        const QString found = visibleWindow("^Save PGN$");
        return found.isEmpty() ? std::nullopt : std::optional(found);
    });
    ASSERT_TRUE(fileDialog) << "no file dialog";
    const auto dialogGone = [] { return visibleWindow("^Save PGN$").isEmpty(); };
    for (int attempt = 0; attempt < 3 && !dialogGone(); ++attempt) {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *fileDialog});
        settle(screen().rect());
        key("ctrl+a");
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), target});
        key("Return");
        // "game.pgn already exists. Do you want to replace it?": Yes.
        for (int press = 0; press < 3 && !dialogGone(); ++press) {
            waitFor(2000, dialogGone);
            if (!dialogGone()) key("y");
        }
    }
    ASSERT_TRUE(dialogGone()) << "the file dialog did not take the typed path";

    const bool failed = waitFor(10000, [this] { return bandShown(kErrorRed); });
    save(QStringLiteral("save_failure.png"));
    EXPECT_TRUE(failed) << "no failure on the status line";
    EXPECT_FALSE(bandShown(kSuccessGreen)) << "the save is shown as done";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), kOld);
    EXPECT_EQ(
        QDir(home_.path()).entryList({QStringLiteral("*game.pgn*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("game.pgn")});
}

}  // namespace
