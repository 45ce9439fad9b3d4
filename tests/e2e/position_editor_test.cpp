// The position editor in the real program with our engine: a game of two kings opened from the
// command line, "Set Up Position" from the toolbar, the kings dragged to f6 and h8 and a white
// queen put on a1 from the palette, then "Play from this position" as White. Kf6-g6 leaves
// Black only Kg8, and the user mates from whatever the engine answers (the mating move is found
// with the rules library). Screenshots of the editor go to <build>/artifacts/.
#include "chess/notation.h"
#include "chess/position.h"
#include "e2e_support.h"
#include "presentation/views/setup_board.h"

namespace {

using namespace e2e;

constexpr QRgb kFrame = 0xFF5C3A1E;
constexpr QRgb kSecondary = 0xFF0F3460;
constexpr const char* kTarget = "7k/8/5K2/8/8/8/8/Q7 w - - 0 1";

// The position after the saved game's moves from its FEN tag, and how many half-moves it has.
struct Replayed {
    chess::Position position;
    int plies = 0;
    bool read = false;
};

Replayed replay(const QString& pgn) {
    Replayed r;
    const QRegularExpression fenTag(QStringLiteral("\\[FEN \"([^\"]+)\"\\]"));
    const auto tag = fenTag.match(pgn);
    if (!tag.hasMatch()) return r;
    const auto start = chess::Position::fromFen(tag.captured(1).toStdString());
    if (!start) return r;
    r.position = *start;
    r.read = true;
    const QString body = pgn.section(QStringLiteral("\n\n"), 1);
    for (const QString& raw :
         body.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString token = raw;
        token.remove(QRegularExpression(QStringLiteral("^\\d+\\.+")));
        if (token.isEmpty() || token == QLatin1String("*")) continue;
        if (token.at(0).isDigit() && token.contains(QLatin1Char('-'))) continue;  // a result
        chess::MoveList legal;
        r.position.legalMoves(legal);
        const auto reading = chess::readSan(r.position, legal, token.toStdString());
        if (reading.matches != 1) break;
        chess::Undo undo;
        r.position.makeMove(reading.move, undo);
        ++r.plies;
    }
    return r;
}

std::optional<chess::Move> matingMove(chess::Position pos) {
    chess::MoveList legal;
    pos.legalMoves(legal);
    for (const chess::Move m : legal) {
        chess::Undo undo;
        pos.makeMove(m, undo);
        const bool mate = pos.isCheckmate();
        pos.unmakeMove(m, undo);
        if (mate) return m;
    }
    return std::nullopt;
}

class PositionEditorEndToEnd : public EndToEnd {
  protected:
    void TearDown() override {
        if (HasFailure()) save(QStringLiteral("position_editor_failure.png"));
        EndToEnd::TearDown();
    }
    // The editor's board frame, in the window: the only pixels of the frame's colour while
    // the page behind is dimmed.
    std::optional<QRect> editorFrame() const {
        const QImage image = screen().copy(window_);
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (near(image.pixel(x, y), kFrame, 2)) found |= QRect(x, y, 1, 1);
        if (found.width() < 300 || found.height() < 300) return std::nullopt;
        return found;
    }
    // The main board's square, White at the bottom.
    QPoint boardSquare(chess::Square s) const {
        const int board = corvina::wideBoardSize(window_.width(), window_.height() - 36);
        const int total = 40 + 16 + board + 16 + 280;
        const QPoint topLeft =
            window_.topLeft() + QPoint((window_.width() - total) / 2 + 56, 36 + 16 + 52);
        const int size = (board - 44) / 8;
        return topLeft + QPoint(22 + chess::fileOf(s) * size + size / 2,
                                22 + (7 - chess::rankOf(s)) * size + size / 2);
    }
    std::optional<QPoint> solid(QRgb colour, int size) const {
        return findBlock(screen().copy(window_), colour, size, 3);
    }
};

TEST_F(PositionEditorEndToEnd, SetUpKingAndQueenAgainstKingAndMateTheEngine) {
    const QString pgn = home_.path() + QStringLiteral("/kings.pgn");
    {
        QFile file(pgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[Event \"Kings\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n*\n");
    }
    ASSERT_TRUE(launch({pgn}));

    // Free play: the first active button is Toggle Coordinates; "Set Up Position" stands six
    // after it, behind analysis, engines and import / export.
    const auto buttons = steadyToolbar();
    ASSERT_TRUE(buttons) << "no toolbar";
    const auto coordinates = nthActive(*buttons, 0);
    ASSERT_TRUE(coordinates);
    ASSERT_LT(*coordinates + 6, buttons->size());
    click(window_.topLeft() + (*buttons)[*coordinates + 6].centre);
    const auto frame = waitFor(10000, [this] { return editorFrame(); });
    ASSERT_TRUE(frame) << "no position editor";
    settle(window_);
    save(QStringLiteral("position_editor_open.png"));

    // Where the editor's squares and palette are: its board's geometry from the frame found.
    const corvina::SetupBoardGeometry geometry{360, true};
    const QPoint origin = window_.topLeft() + frame->topLeft() - QPoint(0, geometry.boardTop());
    const auto square = [&](const char* name) {
        return origin +
               geometry.squareRect(corvina::Square::fromAlgebraic(name)).center().toPoint();
    };
    const QPoint queen =
        origin +
        geometry.toolRect({corvina::Piece{corvina::PieceType::queen, corvina::PieceColor::white}})
            .center()
            .toPoint();
    dragOnScreen(square("e1"), square("f6"));
    dragOnScreen(square("e8"), square("h8"));
    click(queen);
    click(square("a1"));
    settle(window_);
    save(QStringLiteral("position_editor_kq_vs_k.png"));

    // "Play from this position", then the setup dialog's "Play" with White, the side to move.
    const auto playHere = solid(kSecondary, 12);
    ASSERT_TRUE(playHere) << "no \"Play from this position\" button";
    click(window_.topLeft() + *playHere);
    const auto play = waitFor(10000, [this] { return solid(kAccent, 14); });
    ASSERT_TRUE(play) << "no setup dialog";
    settle(window_);
    save(QStringLiteral("position_editor_play_dialog.png"));
    click(window_.topLeft() + *play);
    settle(window_);

    // The game starts from the set-up position.
    const bool started = waitFor(10000, [&] {
        return savedGame().contains(QStringLiteral("[FEN \"%1\"]").arg(QLatin1String(kTarget)));
    });
    ASSERT_TRUE(started) << "saved game: " << savedGame().toStdString();
    save(QStringLiteral("position_editor_game_start.png"));

    dragOnScreen(boardSquare(chess::F6), boardSquare(chess::G6));
    const bool replied = waitFor(60000, [&] { return replay(savedGame()).plies >= 2; });
    ASSERT_TRUE(replied) << "saved game: " << savedGame().toStdString();
    const Replayed now = replay(savedGame());
    const auto mate = matingMove(now.position);
    ASSERT_TRUE(mate) << "no mate in " << now.position.fen();
    settle(window_);
    dragOnScreen(boardSquare(mate->from()), boardSquare(mate->to()));
    const bool mated = waitFor(10000, [&] {
        const Replayed end = replay(savedGame());
        return end.plies == 3 && end.position.isCheckmate();
    });
    EXPECT_TRUE(mated) << "saved game: " << savedGame().toStdString();
    EXPECT_TRUE(savedGame().contains(QStringLiteral("[SetUp \"1\"]")));
    settle(window_);
    save(QStringLiteral("position_editor_mate.png"));
}

}  // namespace
