// The import/export dialog in the real program: open a file of several games through the file
// dialog, load the third, step to the fourth with the navigator bar, and copy the position's FEN
// through the system clipboard. Screenshots of each tab and of the bar go to <build>/artifacts/.
#include <QClipboard>

#include "e2e_support.h"
#include "infrastructure/services/pgn_service.h"
#include "presentation/views/dialog_widgets.h"

namespace {

using namespace e2e;

const char* const kGames[] = {"1. e4 e5 *", "1. d4 d5 *", "1. c4 e5 2. Nc3 *",
                              "1. Nf3 d5 2. g3 c5 3. Bg2 *", "1. f4 *"};

class PgnDialogEndToEnd : public EndToEnd {
  protected:
    // Centres of the runs of at least `length` pixels close to `colour` along a line from
    // `from`, one pixel at a time in direction `step`, over `count` pixels.
    std::vector<QPoint> runs(QPoint from, QPoint step, int count, QRgb colour, int length) {
        const QImage image = screen();
        std::vector<QPoint> found;
        int run = 0;
        for (int i = 0; i <= count; ++i) {
            const QPoint p = from + step * i;
            const bool hit =
                i < count && image.rect().contains(p) && near(image.pixel(p), colour, 8);
            if (hit) {
                ++run;
                continue;
            }
            if (run >= length) found.push_back(p - step * (run / 2 + 1));
            run = 0;
        }
        return found;
    }
    void key(const char* keys) { xdo({QStringLiteral("key"), QString::fromLatin1(keys)}); }
    // Ctrl+P, then until the dialog's card has come up and stands still.
    bool openDialog() {
        const QImage before = screen().copy(card());
        key("ctrl+p");
        return changedAndSettled(card(), before);
    }
    // Saves what the screen shows when a step fails, so a failure in CI can be read.
    void saveOnFailure() {
        if (!HasFailure()) return;
        save(QStringLiteral("pgn_dialog_failure.png"));
        // The whole screen too: a file dialog or a message can stand outside the window.
        screen().save(QStringLiteral(CORVINA_ARTIFACTS_DIR "/pgn_dialog_failure_screen.png"));
    }
    void TearDown() override {
        saveOnFailure();
        EndToEnd::TearDown();
    }
    // The dialog's card: 640 x 740 at the window's centre.
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    void clickTab(int index) {
        const QImage before = screen().copy(card());
        click(card().topLeft() + QPoint(20 + 75 + 150 * index, 16 + 40 + 10 + 17));
        changedAndSettled(card(), before, 3000);
    }
};

TEST_F(PgnDialogEndToEnd, OpenAFileStepThroughItAndCopyTheFen) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        text += "[Event \"Club " + std::to_string(i + 1) + "\"]\n[White \"White " +
                std::to_string(i + 1) + "\"]\n[Black \"Black " + std::to_string(i + 1) + "\"]\n\n" +
                kGames[i] + "\n\n";
    }
    // ASCII only: xdotool types a letter missing from the keymap by remapping a key for a moment,
    // and a program that reads the key before the new map types something else. Non-ASCII paths
    // are the widget tests' part.
    const QString path = home_.path() + QStringLiteral("/club games.pgn");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    ASSERT_TRUE(launch());
    // Tall enough for the navigator bar under the board.
    const QString id = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), QStringLiteral("^Corvina Chess$")})
                           .section(QLatin1Char('\n'), 0, 0);
    xdo({QStringLiteral("windowsize"), id, QStringLiteral("1300"), QStringLiteral("960")});
    const auto resized = waitFor(5000, [this]() -> std::optional<QRect> {
        const auto r = findWindow();
        return r && r->height() == 960 ? r : std::nullopt;
    });
    ASSERT_TRUE(resized) << "window not resized";
    window_ = *resized;

    // Welcome screen: "Free Play" is the button under the accent "Play vs Engine".
    const auto playButton = waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), blend(kAccent, 0xFF1E1E1E, 0.85), 16, 4);
    });
    ASSERT_TRUE(playButton) << "no welcome screen";
    click(window_.topLeft() + *playButton + QPoint(0, 78));
    // The cross-fade: the welcome screen gone and the game page still.
    ASSERT_TRUE(waitFor(10000, [this] {
        return !findBlock(screen().copy(window_), blend(kAccent, 0xFF1E1E1E, 0.85), 16, 4);
    })) << "still on the welcome screen";
    settle(window_);

    ASSERT_TRUE(openDialog()) << "no dialog";
    save(QStringLiteral("pgn_dialog_famous_games.png"));
    clickTab(1);
    save(QStringLiteral("pgn_dialog_import_pgn.png"));

    // "Open PGN File", the last button of the tab, then the file dialog's name field.
    click(QPoint(card().center().x(), card().bottom() - 40));
    // Type only once the file dialog is up and has the keyboard: on a busy machine it can take
    // seconds.
    const auto fileDialog = waitFor(20000, [this]() -> std::optional<QString> {
        const QString found = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), QStringLiteral("^Open PGN File$")})
                                  .section(QLatin1Char('\n'), 0, 0);
        return found.isEmpty() ? std::nullopt : std::optional(found);
    });
    ASSERT_TRUE(fileDialog) << "no file dialog";
    const auto dialogGone = [&] {
        return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^Open PGN File$")})
            .isEmpty();
    };
    for (int attempt = 0; attempt < 3 && !dialogGone(); ++attempt) {
        // Keys go where the focus is: hand it to the dialog, whose name field has the keyboard,
        // and replace whatever an earlier attempt left in the field.
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *fileDialog});
        settle(screen().rect());
        key("ctrl+a");
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
        // A completion list that opened while typing takes the first Return, and a warning
        // about a mistyped name the second.
        for (int press = 0; press < 2 && !dialogGone(); ++press) {
            key("Return");
            waitFor(4000, dialogGone);
        }
    }
    ASSERT_TRUE(dialogGone()) << "the file dialog did not take the typed path";

    // The list's "Load Game" buttons are accent squares at its right; the third is the third
    // game's.
    const QPoint column = card().topLeft() + QPoint(599, 150);
    const auto loads = waitFor(20000, [&]() -> std::optional<std::vector<QPoint>> {
        auto b = runs(column, QPoint(0, 1), 560, kAccent, 28);
        return b.size() == 5 ? std::optional(b) : std::nullopt;
    });
    ASSERT_TRUE(loads) << "no game list";
    save(QStringLiteral("pgn_dialog_game_list.png"));
    click((*loads)[2]);
    const bool third = waitFor(10000, [&] { return savedGame().contains("1. c4 e5 2. Nc3"); });
    ASSERT_TRUE(third) << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("navigator_bar.png"));

    // The navigator bar below the board: previous and next are its accent squares, whose top
    // rows are solid accent.
    std::vector<QPoint> nav;
    for (int y = window_.top() + 700; y < window_.bottom() && nav.size() != 2; ++y) {
        nav = runs(QPoint(window_.left(), y), QPoint(1, 0), window_.width() - 320, kAccent, 30);
    }
    ASSERT_EQ(nav.size(), 2u) << "no navigator bar";
    click(nav[1] + QPoint(0, 10));
    const bool fourth = waitFor(10000, [&] { return savedGame().contains("1. Nf3 d5 2. g3 c5"); });
    ASSERT_TRUE(fourth) << savedGame().toStdString();

    // The jump menu, from the selector between the two buttons; Escape closes it.
    {
        const QImage before = screen();
        click((nav[0] + nav[1]) / 2 + QPoint(0, 10));
        changedAndSettled(screen().rect(), before, 5000);
    }
    save(QStringLiteral("navigator_jump_menu.png"));
    key("Escape");
    settle(screen().rect());

    // Export the position as FEN through the clipboard.
    ASSERT_TRUE(openDialog()) << "no dialog";
    clickTab(2);
    save(QStringLiteral("pgn_dialog_import_fen.png"));
    clickTab(3);
    save(QStringLiteral("pgn_dialog_export.png"));
    QGuiApplication::clipboard()->clear();
    // The FEN box's "Copy" stands at the right of its heading, under the status line's place.
    click(card().topLeft() + QPoint(563, 144 + corvina::StatusLine::kHeight + 10));
    // A game from a collection opens at its first move.
    const auto expected = corvina::PgnService::loadFromPgn(kGames[3]).value().goToStart().fen();
    const bool copied = waitFor(
        5000, [&] { return QGuiApplication::clipboard()->text().toStdString() == expected; });
    EXPECT_TRUE(copied) << QGuiApplication::clipboard()->text().toStdString();
    save(QStringLiteral("pgn_dialog_copied.png"));
}

}  // namespace
