// Typed moves against positions: strict and lenient forms, completion, and the reasons given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/notation.h"
#include "chess/typed_move.h"

namespace chess {
namespace {

using Verdict = TypedMove::Verdict;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Knights on b1 and f3 can both go to d2; a bishop on f1 and a pawn on b3 can both reach c4.
constexpr const char* kTwoKnights = "4k3/8/8/8/2p5/1P3N2/8/1N2KB2 w - - 0 1";
constexpr const char* kPromotion = "3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* kCastling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The knight on d2 is pinned by the bishop on b4.
constexpr const char* kPinned = "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1";
constexpr const char* kMate = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
constexpr const char* kMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1";

struct Case {
    const char* fen;
    const char* text;
    Verdict verdict;
    const char* expected;  // the move's UCI; the matches joined by spaces; or the reason
};

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " ") + t;
    return out;
}

TEST(TypedMove, ReadsAsTyped) {
    const Case cases[] = {
        // Strict SAN, with and without signs.
        {kStart, "Nf3", Verdict::move, "g1f3"},
        {kStart, "e4", Verdict::move, "e2e4"},
        {kStart, " e4 ", Verdict::move, "e2e4"},
        {kMate, "Ra8#", Verdict::move, "a1a8"},
        {kMate, "Ra8", Verdict::move, "a1a8"},
        {kMate, "Ra8+", Verdict::move, "a1a8"},
        // Lenient forms: lower-case piece letter, long algebraic, castling with zeros.
        {kStart, "nf3", Verdict::move, "g1f3"},
        {kStart, "g1f3", Verdict::move, "g1f3"},
        {kStart, "g1-f3", Verdict::move, "g1f3"},
        {kCastling, "O-O", Verdict::move, "e1g1"},
        {kCastling, "0-0", Verdict::move, "e1g1"},
        {kCastling, "o-o-o", Verdict::move, "e1c1"},
        {kCastling, "0-0-0", Verdict::move, "e1c1"},
        {kCastling, "e1g1", Verdict::move, "e1g1"},
        // Promotion: with "=", without, lower case, by capture.
        {kPromotion, "e8=Q", Verdict::move, "e7e8q"},
        {kPromotion, "e8N", Verdict::move, "e7e8n"},
        {kPromotion, "e7e8q", Verdict::move, "e7e8q"},
        {kPromotion, "exd8=R+", Verdict::move, "e7d8r"},
        // A pawn capture written as SAN is the pawn's, even with a bishop to the same square.
        {kTwoKnights, "bxc4", Verdict::move, "b3c4"},
        {kTwoKnights, "Bxc4", Verdict::move, "f1c4"},
        {kTwoKnights, "Nbd2", Verdict::move, "b1d2"},
        {kTwoKnights, "N3d2", Verdict::move, "f3d2"},
    };
    for (const Case& c : cases) {
        const Position pos = *Position::fromFen(c.fen);
        const TypedMove typed = readTypedMove(pos, c.text);
        EXPECT_EQ(typed.verdict, c.verdict) << c.text << " in " << c.fen << ": " << typed.reason;
        EXPECT_EQ(toUci(typed.move), c.expected) << c.text << " in " << c.fen;
    }
}

TEST(TypedMove, CompletesAndTellsAmbiguity) {
    const Case cases[] = {
        {kStart, "N", Verdict::incomplete, "Na3 Nc3 Nf3 Nh3"},
        {kStart, "n", Verdict::incomplete, "Na3 Nc3 Nf3 Nh3"},
        {kStart, "e", Verdict::incomplete, "e3 e4"},
        {kStart, "g1", Verdict::incomplete, "Nf3 Nh3"},
        {kCastling, "O-O", Verdict::move, "O-O"},
        {kCastling, "0-", Verdict::incomplete, "O-O O-O-O"},
        {kTwoKnights, "Nd2", Verdict::ambiguous, "Nbd2 Nfd2"},
        {kTwoKnights, "bc4", Verdict::ambiguous, "bxc4 Bxc4"},
        {kPromotion, "e8", Verdict::ambiguous, "e8=Q+ e8=R+ e8=B e8=N"},
        {kPromotion, "exd8", Verdict::ambiguous, "exd8=Q+ exd8=R+ exd8=B exd8=N"},
    };
    for (const Case& c : cases) {
        const Position pos = *Position::fromFen(c.fen);
        const TypedMove typed = readTypedMove(pos, c.text);
        EXPECT_EQ(typed.verdict, c.verdict) << c.text << " in " << c.fen << ": " << typed.reason;
        EXPECT_EQ(joined(typed.matches), c.expected) << c.text << " in " << c.fen;
    }
    EXPECT_EQ(readTypedMove(*Position::fromFen(kTwoKnights), "Nd2").reason,
              "Ambiguous: Nbd2 or Nfd2");
    EXPECT_EQ(readTypedMove(Position::startpos(), "").verdict, Verdict::empty);
}

TEST(TypedMove, SaysWhyAMoveIsIllegal) {
    const Case cases[] = {
        {kStart, "Nf4", Verdict::illegal, "No white knight can go to f4"},
        {kStart, "e5", Verdict::illegal, "No white pawn can go to e5"},
        {kStart, "Qd1", Verdict::illegal, "d1 holds a white queen"},
        {kStart, "e3e4", Verdict::illegal, "There is no piece on e3"},
        {kStart, "e7e5", Verdict::illegal, "The piece on e7 is Black's"},
        {kStart, "O-O", Verdict::illegal, "Castling king side is not possible now"},
        {kStart, "Zz9", Verdict::illegal, "Not a move: type it as Nf3, exd5, O-O or g1f3"},
        {kPromotion, "Bc4", Verdict::illegal, "White has no bishop"},
        {kPinned, "Nf3", Verdict::illegal, "That knight move would leave the king in check"},
        {kMated, "Kh8", Verdict::illegal, "The game is over: there is no move to make"},
    };
    for (const Case& c : cases) {
        const Position pos = *Position::fromFen(c.fen);
        const TypedMove typed = readTypedMove(pos, c.text);
        EXPECT_EQ(typed.verdict, c.verdict) << c.text << " in " << c.fen;
        EXPECT_EQ(typed.reason, c.expected) << c.text << " in " << c.fen;
    }
}

}  // namespace
}  // namespace chess
