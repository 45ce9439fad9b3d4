// A move as the game record keeps it: squares, what it captured and promoted to, its kind and
// its SAN. Equality and hash look at from, to and promotion only.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "domain/entities/piece.h"
#include "domain/entities/square.h"

namespace corvina {

// "q", "r", "b" or "n" as UCI and the rules library write them; none for king and pawn.
std::optional<char> promotionLetter(PieceType type);

struct Move {
    Square from;
    Square to;
    std::optional<Piece> captured;  // none for a quiet move and for en passant
    std::optional<PieceType> promotion;
    bool isEnPassant = false;
    bool isKingsideCastle = false;
    bool isQueensideCastle = false;
    bool isCheck = false;  // the side to move after the move is in check
    std::string san;

    std::string uci() const;       // "e7e8q"
    std::string toString() const;  // san, or uci when san is empty

    friend bool operator==(const Move& a, const Move& b) {
        return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
    }
};

std::ostream& operator<<(std::ostream& out, const Move& move);

}  // namespace corvina

template <>
struct std::hash<corvina::Move> {
    std::size_t operator()(const corvina::Move& m) const noexcept {
        const std::size_t promo = m.promotion ? static_cast<std::size_t>(*m.promotion) + 1 : 0;
        return (static_cast<std::size_t>(m.from.index()) * 64 +
                static_cast<std::size_t>(m.to.index())) *
                   7 +
               promo;
    }
};
