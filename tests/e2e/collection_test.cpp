// A large collection in the real program: opened from the command line, searched for a player,
// sorted by date, a game loaded (at its first move), the opening tree followed by a click on a
// move, and the games reaching the position listed from the tree. Screenshots of each step go
// to <build>/artifacts/.
#include "e2e_support.h"
#include "presentation/views/dialog_widgets.h"

namespace {

using namespace e2e;

constexpr int kGames = 25000;  // above what is searched at once: the search runs on a worker
constexpr QRgb kWhiteWins = 0xFFEEEEEE;

// Four lines, two of them the same position after four half-moves by two move orders.
const char* const kLines[] = {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", "1. Nf3 Nc6 2. e4 e5 3. Bc4 Bc5",
                              "1. d4 d5 2. c4 e6 3. Nc3 Nf6", "1. e4 c5 2. Nf3 d6 3. d4 cxd4"};
const char* const kPlayers[] = {"Anand, Viswanathan", "Kasparov, Garry", "Polgar, Judit",
                                "Tal, Mikhail", "Karpov, Anatoly"};

std::string collection() {
    std::string text;
    text.reserve(kGames * 160);
    for (int i = 0; i < kGames; ++i) {
        // Every hundredth game is Carlsen's; the earliest of them by date is game 12,302.
        const bool carlsen = i % 100 == 1;
        const int year = i == 12301 ? 1985 : carlsen ? 2000 + (i / 100) % 20 : 1950 + i % 70;
        text += "[Event \"" + std::string(i == 12301 ? "Earliest" : "Open") + " " +
                std::to_string(i + 1) + "\"]\n[White \"" +
                (carlsen ? std::string("Carlsen, Magnus") : kPlayers[i % 5]) + "\"]\n[Black \"" +
                kPlayers[(i / 5) % 5] + "\"]\n[Date \"" + std::to_string(year) +
                ".01.01\"]\n[Result \"" +
                (i % 3 == 0   ? "1-0"
                 : i % 3 == 1 ? "1/2-1/2"
                              : "0-1") +
                "\"]\n\n" + kLines[i % 4] + " *\n\n";
    }
    return text;
}

class CollectionEndToEnd : public EndToEnd {
  protected:
    void TearDown() override {
        if (HasFailure()) {
            save(QStringLiteral("collection_failure.png"));
            screen().save(QStringLiteral(CORVINA_ARTIFACTS_DIR "/collection_failure_screen.png"));
        }
        EndToEnd::TearDown();
    }
    void key(const char* keys) { xdo({QStringLiteral("key"), QString::fromLatin1(keys)}); }
    // The dialog's card: 640 x 740 at the window's centre.
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    // Centres of the runs of at least `length` pixels close to `colour` from `from`, pixel by
    // pixel in direction `step`, over `count` pixels.
    std::vector<QPoint> runs(QPoint from, QPoint step, int count, QRgb colour, int length) {
        return runsWhere(
            from, step, count, [colour](QRgb c) { return near(c, colour, 8); }, length);
    }
    template <class Pred>
    std::vector<QPoint> runsWhere(QPoint from, QPoint step, int count, Pred pred, int length) {
        const QImage image = screen();
        std::vector<QPoint> found;
        int run = 0;
        for (int i = 0; i <= count; ++i) {
            const QPoint p = from + step * i;
            if (i < count && image.rect().contains(p) && pred(image.pixel(p))) {
                ++run;
                continue;
            }
            if (run >= length) found.push_back(p - step * (run / 2 + 1));
            run = 0;
        }
        return found;
    }
    // The list's "Load Game" buttons: accent squares down the card's right side, looked at
    // right of their icon.
    std::vector<QPoint> loadButtons() {
        return runs(card().topLeft() + QPoint(590, 260), QPoint(0, 1), 470, kAccent, 28);
    }
    // Until the list's first row is another than `before` and stands still.
    bool listChanged(const QImage& before) {
        return changedAndSettled(QRect(card().topLeft() + QPoint(20, 260), QSize(600, 80)), before,
                                 20000);
    }
    QImage firstRow() const {
        return screen().copy(QRect(card().topLeft() + QPoint(20, 260), QSize(600, 80)));
    }
};

TEST_F(CollectionEndToEnd, SearchSortLoadAndFollowTheOpeningTree) {
    const QString path = home_.path() + QStringLiteral("/large collection.pgn");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string text = collection();
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    ASSERT_TRUE(launch({path}));
    xdo({QStringLiteral("windowsize"), windowId(), QStringLiteral("1300"), QStringLiteral("960")});
    const auto resized = waitFor(5000, [this]() -> std::optional<QRect> {
        const auto r = findWindow();
        return r && r->height() == 960 ? r : std::nullopt;
    });
    ASSERT_TRUE(resized) << "window not resized";
    window_ = *resized;

    const auto listed = waitFor(60000, [&]() -> std::optional<std::vector<QPoint>> {
        auto b = loadButtons();
        return b.size() >= 4 ? std::optional(b) : std::nullopt;
    });
    ASSERT_TRUE(listed) << "no game list";
    settle(card());
    save(QStringLiteral("collection_listed.png"));

    // The search field stands under the list's header: typed into, the list follows.
    QImage before = firstRow();
    click(card().topLeft() + QPoint(200, 230));
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
         QStringLiteral("carlsen")});
    ASSERT_TRUE(listChanged(before)) << "the search changed nothing";
    save(QStringLiteral("collection_searched.png"));

    // Sorted by date through the sort menu at the field's right: "Sort: Date" is its eleventh
    // entry.
    before = firstRow();
    click(card().topLeft() + QPoint(556, 230));
    settle(screen().rect(), 5000);
    for (int i = 0; i < 10; ++i) key("Down");
    key("Return");
    ASSERT_TRUE(listChanged(before)) << "the sort changed nothing";
    save(QStringLiteral("collection_sorted.png"));

    // The first game now is the earliest of Carlsen's.
    const auto loads = waitFor(10000, [&]() -> std::optional<std::vector<QPoint>> {
        auto b = loadButtons();
        return b.empty() ? std::nullopt : std::optional(b);
    });
    ASSERT_TRUE(loads);
    click(loads->front());
    ASSERT_TRUE(waitFor(10000, [&] { return savedGame().contains("Earliest 12302"); }))
        << savedGame().toStdString();

    // The opening tree beside the board, once built: its first row's bar starts with White's
    // wins, light, and goes on with the draws, grey.
    const auto bar = waitFor(60000, [&]() -> std::optional<QPoint> {
        const QImage image = screen();
        for (int y = window_.top() + 60; y < window_.bottom() - 1; ++y) {
            int run = 0;
            for (int x = window_.left() + 700; x < window_.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (near(c, kWhiteWins, 6)) {
                    ++run;
                    continue;
                }
                if (run >= 16 && near(c, 0xFF888888, 6)) return QPoint(x - run / 2, y);
                run = 0;
            }
        }
        return std::nullopt;
    });
    ASSERT_TRUE(bar) << "no opening tree";
    settle(window_);
    save(QStringLiteral("collection_opening_tree_start.png"));

    // Its first row is the move played most from the start, 1.e4: a click on its name plays
    // it beside the game's 1.Nf3, as a variation (the bar's first part is a third of its 72
    // pixels, 144 from the panel's left).
    click(QPoint(bar->x() - 126, bar->y()));
    ASSERT_TRUE(waitFor(10000, [&] { return savedGame().contains("1. Nf3 (1. e4)"); }))
        << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("collection_opening_tree_e4.png"));

    // "List games" at the right of the tree's title row: the dialog lists the games reaching
    // the position after 1.e4, half of the collection.
    // Its underline is the one long run of the accent's red in the title row (smoothed over
    // two rows of pixels, so a darker red).
    const auto red = [](QRgb c) { return qRed(c) > 0x90 && qRed(c) - qGreen(c) > 0x60; };
    std::optional<QPoint> link;
    for (int y = bar->y() - 30; y < bar->y() - 10 && !link; ++y) {
        const auto r = runsWhere(QPoint(window_.left() + 700, y), QPoint(1, 0), 600, red, 20);
        if (!r.empty()) link = r.back() - QPoint(0, 5);
    }
    ASSERT_TRUE(link) << "no \"List games\"";
    click(*link);
    const auto reaching = waitFor(60000, [&]() -> std::optional<std::vector<QPoint>> {
        auto b = loadButtons();
        return b.size() >= 4 ? std::optional(b) : std::nullopt;
    });
    ASSERT_TRUE(reaching) << "no list of the games reaching the position";
    settle(card());
    save(QStringLiteral("collection_games_reaching.png"));
    click(reaching->at(1));
    ASSERT_TRUE(waitFor(10000, [&] {
        const QString game = savedGame();
        return game.contains("[Event \"Open ") && game.contains("1. e4");
    })) << savedGame().toStdString();
}

}  // namespace
