// An annotated game in the real program: opened from the command line and loaded from the
// dialog's list, its comment and variation stand in the move list (screenshot); a click on the
// variation goes into it; the file exported through the command line keeps the moves, comments
// and variations of the input. Screenshots go to <build>/artifacts/.
#include "e2e_support.h"
#include "infrastructure/services/pgn_service.h"

namespace {

using namespace e2e;

constexpr QRgb kVariationText = 0xFF8CB8E8;  // the move list's colour for a first variation
const char* const kGame =
    "[Event \"Annotated\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
    "{A sharp line} 1. e4 {[%clk 0:05:00] Best by test} c5 $1 (1... e5 2. Nf3 Nc6 (2... d6)) "
    "2. Nf3 d6 *\n";

class AnnotatedGame : public EndToEnd {
  protected:
    QRect card() const { return {window_.center() - QPoint(320, 370), QSize(640, 740)}; }
    // Pixels of the variation colour at the window's right, where the move list stands.
    std::vector<QPoint> variationPixels() const {
        const QImage image = screen();
        std::vector<QPoint> found;
        for (int y = window_.top() + 40; y < window_.bottom(); ++y) {
            for (int x = window_.right() - 320; x < window_.right(); ++x) {
                if (near(image.pixel(x, y), kVariationText, 24)) found.emplace_back(x, y);
            }
        }
        return found;
    }
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("annotated_game_failure.png"));
        EndToEnd::TearDown();
    }
};

TEST_F(AnnotatedGame, VariationAndCommentShownClickedAndExported) {
    const QString path = home_.path() + QStringLiteral("/annotated.pgn");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kGame);
    }
    ASSERT_TRUE(launch({path}));
    // The dialog lists the file's one game (its "Load Game" is an accent square at the right),
    // or has loaded it already.
    const auto inRecord = [&] { return savedGame().contains("(1... e5 2. Nf3"); };
    const auto load = waitFor(30000, [&]() -> std::optional<QPoint> {
        if (inRecord()) return QPoint();
        const QImage image = screen();
        for (int y = card().top() + 150; y < card().bottom() - 40; ++y) {
            int run = 0;
            for (int dy = 0; dy < 28 && near(image.pixel(card().left() + 599, y + dy), kAccent, 8);
                 ++dy) {
                ++run;
            }
            if (run >= 28) return QPoint(card().left() + 599, y + 14);
        }
        return std::nullopt;
    });
    ASSERT_TRUE(load) << "no game list";
    if (!inRecord()) click(*load);
    const bool loaded = waitFor(10000, inRecord);
    ASSERT_TRUE(loaded) << savedGame().toStdString();
    settle(window_);
    const auto pixels = waitFor(10000, [&]() -> std::optional<std::vector<QPoint>> {
        auto p = variationPixels();
        return p.size() > 20 ? std::optional(p) : std::nullopt;
    });
    save(QStringLiteral("annotated_move_list.png"));
    ASSERT_TRUE(pixels) << "no variation in the move list";

    // A click on the variation's first move highlights it there.
    const QPoint target = pixels->front() + QPoint(2, 2);
    click(target);
    const bool highlighted = waitFor(5000, [&] {
        const QImage image = screen();
        for (int dx = -20; dx <= 20; ++dx) {
            if (near(image.pixel(target + QPoint(dx, 5)), kAccent, 12)) return true;
        }
        return false;
    });
    settle(window_);
    save(QStringLiteral("annotated_in_variation.png"));
    EXPECT_TRUE(highlighted) << "the variation's move is not shown as current";

    // The export keeps what the input holds.
    const QString out = home_.path() + QStringLiteral("/exported.pgn");
    QProcess exporter;
    exporter.start(QStringLiteral(CORVINA_BIN_DIR "/corvina"),
                   {QStringLiteral("--export"), path, QStringLiteral("-o"), out});
    ASSERT_TRUE(exporter.waitForFinished(30000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto before = corvina::PgnService::loadFromPgn(kGame);
    const auto after = corvina::PgnService::loadFromPgn(written.readAll().toStdString());
    ASSERT_TRUE(before && after);
    ASSERT_NE(after->annotations(), nullptr);
    EXPECT_EQ(*after->annotations(), *before->annotations());
    EXPECT_EQ(corvina::countTree(*after->annotations()), (corvina::TreeCounts{8, 2, 2, 1}));
}

}  // namespace
