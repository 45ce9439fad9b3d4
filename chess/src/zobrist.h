// Zobrist keys laid out as in the Polyglot book format, so that keys equal book keys.
#pragma once

#include <array>
#include <cstdint>

#include "chess/types.h"
#include "polyglot_random.h"

namespace chess::zobrist {

namespace detail {

constexpr std::array<std::array<std::uint64_t, 64>, 12> makePieceKeys() {
    std::array<std::array<std::uint64_t, 64>, 12> keys{};
    for (int p = 0; p < 12; ++p) {
        const auto piece = static_cast<Piece>(p);
        // The book counts kinds as black pawn, white pawn, black knight, ...
        const int kind = 2 * typeOf(piece) + (colorOf(piece) == White ? 1 : 0);
        for (std::size_t s = 0; s < 64; ++s) {
            keys[static_cast<std::size_t>(p)][s] =
                kRandom64[static_cast<std::size_t>(64 * kind) + s];
        }
    }
    return keys;
}

constexpr std::array<std::uint64_t, 16> makeCastlingKeys() {
    std::array<std::uint64_t, 16> keys{};
    for (std::size_t rights = 0; rights < 16; ++rights) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (rights & (std::size_t{1} << i)) keys[rights] ^= kRandom64[768 + i];
        }
    }
    return keys;
}

inline constexpr auto kPieceKeys = makePieceKeys();
inline constexpr auto kCastlingKeys = makeCastlingKeys();

}  // namespace detail

inline std::uint64_t piece(Piece p, Square s) {
    return detail::kPieceKeys[p][s];
}
// The four rights bits are ordered as the book's castling entries (K, Q, k, q).
inline std::uint64_t castling(std::uint8_t rights) {
    return detail::kCastlingKeys[rights & 15];
}
inline std::uint64_t enPassant(Square s) {
    return kRandom64[772 + static_cast<std::size_t>(fileOf(s))];
}
// The book's turn entry belongs to White to move.
inline std::uint64_t whiteToMove() {
    return kRandom64[780];
}

}  // namespace chess::zobrist
