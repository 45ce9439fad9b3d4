// A position as someone sets it up: any placement, side, castling rights, en passant square and
// counters, read from FEN without the rules of a legal position, and the rules that say why it
// cannot be played (each as a reason a person can act on).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/types.h"

namespace chess {

struct Setup {
    std::array<Piece, 64> board = emptyBoard();
    Color side = White;
    std::uint8_t castling = NoCastling;
    Square epSquare = NoSquare;
    int halfmoveClock = 0;
    int fullmoveNumber = 1;

    static Setup start();
    Piece at(Square s) const { return board[s]; }
    // Every field as held: the castling rights and en passant square even when they are
    // impossible, so that what was typed reads back the same.
    std::string fen() const;

    friend bool operator==(const Setup&, const Setup&) = default;

  private:
    static constexpr std::array<Piece, 64> emptyBoard() {
        std::array<Piece, 64> b{};
        b.fill(NoPiece);
        return b;
    }
};

struct SetupReading {
    std::optional<Setup> setup;
    std::string error;  // why the text does not read, when setup is none
};
// The FEN's six fields (the two counters may be left out) without the rules of a legal
// position: no kings, pawns on the last rank or a side in check all read.
SetupReading readSetup(std::string_view fen);

// The rights whose king and rook stand on their squares.
std::uint8_t supportedCastling(const Setup& setup);
// The squares behind a pawn of the side not to move that has just moved two squares, with
// both squares it passed empty, that a pawn of the side to move can legally take on; empty
// while the kings are not one of each.
std::vector<Square> enPassantTargets(const Setup& setup);

// nullopt for a position that can be played; otherwise the first rule it breaks: the kings,
// the pawns' ranks, more pieces than promotions can give, the side not to move in check,
// a castling right its pieces do not allow, an en passant square no pawn can take on.
std::optional<std::string> setupProblem(const Setup& setup);

}  // namespace chess
