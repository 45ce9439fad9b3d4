// Starts the real program with the real engine in an X server, enters a game against the engine
// from the welcome screen, plays 1.e4 by dragging with real mouse events, and waits for the
// engine's reply in the autosaved game. Screenshots go to <build>/artifacts/.
#include "e2e_support.h"

namespace {

using namespace e2e;

TEST_F(EndToEnd, PlayAMoveAgainstTheEngine) {
    ASSERT_TRUE(launch());

    // The welcome screen has faded in when the primary button shows its full colour.
    const QRgb primary = blend(kAccent, 0xFF1E1E1E, 0.85);
    const auto playButton = waitFor(10000, [this, primary]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), primary, 16, 4);
    });
    ASSERT_TRUE(playButton) << "no \"Play vs Engine\" button";
    save(QStringLiteral("welcome.png"));
    click(window_.topLeft() + *playButton);

    // Colour picker: the White card stands left of the centre.
    const QPoint centre = window_.center();
    settle(window_);
    save(QStringLiteral("color_picker.png"));
    click(centre + QPoint(-93, 0));

    // New game dialog: "Start Game" is the one solid accent button.
    const auto start = waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kAccent, 14, 3);
    });
    ASSERT_TRUE(start) << "no \"Start Game\" button";
    save(QStringLiteral("new_game.png"));
    click(window_.topLeft() + *start);

    // The game page: where e2 and e4 are follows from the page's layout.
    const int h = window_.height() - 36;
    ASSERT_TRUE(corvina::isWideLayout(window_.width()));
    const int board = corvina::wideBoardSize(window_.width(), h);
    const int total = 40 + 16 + board + 16 + 280;
    const QPoint boardTopLeft =
        window_.topLeft() + QPoint((window_.width() - total) / 2 + 56, 36 + 16 + 44 + 8);
    const int s = (board - 44) / 8;
    const auto squareCentre = [&](int file, int rank) {
        return boardTopLeft + QPoint(22 + file * s + s / 2, 22 + (7 - rank) * s + s / 2);
    };
    settle(window_);  // the cross-fade
    save(QStringLiteral("game_start.png"));

    const QPoint e2 = squareCentre(4, 1);
    const QPoint e4 = squareCentre(4, 3);
    dragOnScreen(e2, e4);

    const QRegularExpression reply(QStringLiteral("1\\. e4 [a-hNBRQKO][^ \\n]*"));
    const bool replied = waitFor(60000, [&] { return reply.match(savedGame()).hasMatch(); });
    ASSERT_TRUE(replied) << "saved game: " << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("game_page.png"));

    // Closing during the game asks first; "Quit" ends the program with exit code 0.
    click(window_.topLeft() + QPoint(window_.width() - 23, 18));
    const auto quit = waitFor(5000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kCloseRed, 12, 3);
    });
    ASSERT_TRUE(quit) << "no quit confirmation";
    save(QStringLiteral("quit_dialog.png"));
    click(window_.topLeft() + *quit);
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

// A host that finds no module beside it says so and ends with exit code 1, showing nothing.
TEST(Host, WithoutItsModuleExitsWithOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("corvina"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVINA_BIN_DIR "/corvina"), copy));
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    host.setProcessEnvironment(env);
    host.start(copy, {QStringLiteral("--some"), QStringLiteral("arguments")});
    ASSERT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(host.readAllStandardError().contains("Failed to create view controller.\n"));
}

}  // namespace
