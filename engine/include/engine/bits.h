// Small bitboard helpers shared by the evaluation and the search.
#pragma once

#include <algorithm>

#include "chess/bits.h"
#include "chess/types.h"

namespace engine {

using chess::Bitboard;
using chess::lsb;
using chess::popcount;
using chess::popLsb;
using chess::Square;

inline constexpr Bitboard kFileA = 0x0101010101010101ULL;
inline constexpr Bitboard kRank1 = 0xFFULL;

constexpr Bitboard fileMask(int file) {
    return kFileA << file;
}
constexpr Bitboard rankMask(int rank) {
    return kRank1 << (8 * rank);
}
constexpr Bitboard adjacentFiles(int file) {
    return (file > 0 ? fileMask(file - 1) : 0) | (file < 7 ? fileMask(file + 1) : 0);
}

// Squares strictly ahead of the square from the colour's point of view, on every file.
constexpr Bitboard ranksAhead(chess::Color c, Square s) {
    const int r = chess::rankOf(s);
    if (c == chess::White) return r >= 7 ? 0 : ~Bitboard{0} << (8 * (r + 1));
    return r <= 0 ? 0 : ~Bitboard{0} >> (8 * (8 - r));
}
constexpr Bitboard frontSpan(chess::Color c, Square s) {
    return ranksAhead(c, s) & fileMask(chess::fileOf(s));
}
// Where an enemy pawn would stop this pawn from being passed.
constexpr Bitboard passedSpan(chess::Color c, Square s) {
    return ranksAhead(c, s) & (fileMask(chess::fileOf(s)) | adjacentFiles(chess::fileOf(s)));
}

constexpr Bitboard shiftUp(chess::Color c, Bitboard b) {
    return c == chess::White ? b << 8 : b >> 8;
}
constexpr Bitboard pawnAttacksOf(chess::Color c, Bitboard pawns) {
    const Bitboard notA = ~kFileA;
    const Bitboard notH = ~fileMask(7);
    return c == chess::White ? ((pawns & notA) << 7) | ((pawns & notH) << 9)
                             : ((pawns & notA) >> 9) | ((pawns & notH) >> 7);
}

// Rank from the colour's own side: 0 is its back rank.
constexpr int relativeRank(chess::Color c, Square s) {
    return c == chess::White ? chess::rankOf(s) : 7 - chess::rankOf(s);
}

inline int distance(Square a, Square b) {
    const int df = chess::fileOf(a) - chess::fileOf(b);
    const int dr = chess::rankOf(a) - chess::rankOf(b);
    return std::max(df < 0 ? -df : df, dr < 0 ? -dr : dr);
}

}  // namespace engine
