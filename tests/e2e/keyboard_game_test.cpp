// A game against the real engine played with the keyboard alone, to its first ten moves: the
// welcome screen's first choice by Enter, the colour by Tab and Enter, the setup dialog's
// "Start Game" by Enter; then five moves typed into the move field (SAN and the lenient forms)
// and five made with the board's cursor (Tab, arrows, Space and Enter). Real key events reach
// the program through the X server (xdotool); the pointer is never used.
#include <QStringList>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"
#include "chess/text.h"
#include "e2e_support.h"

namespace {

using namespace e2e;

// The position after the saved game's moves, and how many half-moves it has.
struct Replayed {
    chess::Position position = chess::Position::startpos();
    int plies = 0;
};

Replayed replay(const QString& pgn) {
    Replayed r;
    // The move text follows the tags; numbers, results and comments are not moves.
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

// A capture that wins at least what it risks, else the first of some ordinary developing moves
// that is legal, else the first legal move: enough to reach move ten against the engine.
chess::Move chooseMove(const chess::Position& pos) {
    static const char* const kPlan[] = {"e4",  "Nf3", "Bc4", "Nc3", "d3",  "O-O", "h3", "a3",
                                        "Re1", "Be3", "Qe2", "Bb3", "Rb1", "Kh1", "g3", "b3"};
    static const int kValue[] = {1, 3, 3, 5, 9, 100};
    chess::MoveList legal;
    pos.legalMoves(legal);
    for (const chess::Move m : legal) {
        const chess::Piece taken = pos.pieceOn(m.to());
        if (taken != chess::NoPiece &&
            kValue[chess::typeOf(taken)] >= kValue[chess::typeOf(pos.pieceOn(m.from()))]) {
            return m;
        }
    }
    for (const char* san : kPlan) {
        const auto reading = chess::readSan(pos, legal, san);
        if (reading.matches == 1) return reading.move;
    }
    return legal[0];
}

class KeyboardGame : public EndToEnd {
  protected:
    void key(const QString& name) {
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), name});
    }
    void type(const QString& text) {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    // The cursor's walk to a square, White at the bottom.
    void cursorTo(chess::Square target) {
        while (chess::rankOf(cursor_) < chess::rankOf(target)) step(QStringLiteral("Up"), 8);
        while (chess::rankOf(cursor_) > chess::rankOf(target)) step(QStringLiteral("Down"), -8);
        while (chess::fileOf(cursor_) < chess::fileOf(target)) step(QStringLiteral("Right"), 1);
        while (chess::fileOf(cursor_) > chess::fileOf(target)) step(QStringLiteral("Left"), -1);
    }
    void step(const QString& arrow, int delta) {
        key(arrow);
        cursor_ = static_cast<chess::Square>(cursor_ + delta);
    }
    // Until the engine has answered: the saved game holds `plies` half-moves.
    bool waitForPlies(int plies) {
        return waitFor(90000, [&] { return replay(savedGame()).plies >= plies; });
    }

    chess::Square cursor_ = chess::E2;  // where the board's cursor starts
};

TEST_F(KeyboardGame, TenMovesAgainstTheEngineByKeysAlone) {
    ASSERT_TRUE(launch());
    // The keyboard's focus goes to the program's window; the pointer stays where it is.
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId()});

    // The welcome screen has faded in when the primary button shows its full colour; it holds
    // the focus, so Enter chooses it.
    const QRgb primary = blend(kAccent, 0xFF1E1E1E, 0.85);
    ASSERT_TRUE(waitFor(10000, [&]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), primary, 16, 4);
    }));
    settle(window_);
    save(QStringLiteral("keyboard_welcome.png"));
    key(QStringLiteral("Return"));
    // The colour picker: Tab reaches White first; the setup dialog then takes Enter for
    // "Start Game".
    settle(window_);
    key(QStringLiteral("Tab"));
    settle(window_);
    save(QStringLiteral("keyboard_colour.png"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor(10000, [this]() -> std::optional<QPoint> {
        return findBlock(screen().copy(window_), kAccent, 14, 3);
    })) << "no setup dialog";
    settle(window_);
    key(QStringLiteral("Return"));
    settle(window_);
    save(QStringLiteral("keyboard_game_start.png"));

    // Moves 1 to 5 typed, in the forms people type: SAN, lower case, long algebraic, zeros.
    for (int move = 1; move <= 10; ++move) {
        const Replayed now = replay(savedGame());
        ASSERT_EQ(now.plies, 2 * (move - 1)) << savedGame().toStdString();
        const chess::Move m = chooseMove(now.position);
        if (move <= 5) {
            std::string text = chess::toSan(now.position, m);
            if (move == 2) {
                text[0] = static_cast<char>(text[0] - 'A' + 'a');  // "nf3"
            } else if (move == 3) {
                text = chess::toUci(m);  // "f1c4"
            } else if (m.isCastle()) {
                text = m.kind() == chess::Move::KingCastle ? "0-0" : "0-0-0";
            }
            type(QString::fromStdString(text));
            key(QStringLiteral("Return"));
        } else {
            if (move == 6) key(QStringLiteral("Tab"));  // from the page to the board
            cursorTo(m.from());
            key(QStringLiteral("space"));
            cursorTo(m.to());
            key(QStringLiteral("Return"));
        }
        ASSERT_TRUE(waitForPlies(2 * move))
            << "move " << move << " (" << chess::toSan(now.position, m)
            << "), saved game: " << savedGame().toStdString();
    }
    EXPECT_TRUE(savedGame().contains(QStringLiteral("10. "))) << savedGame().toStdString();
    settle(window_);
    save(QStringLiteral("keyboard_game_ten_moves.png"));
}

}  // namespace
