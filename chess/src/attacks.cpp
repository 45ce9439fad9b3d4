// Builds the attack tables. The magic numbers were found once by a trial search with sparse
// random numbers; each maps every blocker subset of its square to a collision-free slot.
#include "chess/attacks.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace chess::attacks {

namespace detail {
#ifdef CHESS_USE_PEXT
inline namespace pext {
#else
inline namespace multiply {
#endif

Magic rookMagics[64];
Magic bishopMagics[64];
Bitboard pawnTable[2][64];
Bitboard knightTable[64];
Bitboard kingTable[64];
Bitboard betweenTable[64][64];
Bitboard lineTable[64][64];

}  // namespace pext or multiply
}  // namespace detail

namespace {

constexpr std::array<Bitboard, 64> kRookMagics = {
    0x008000908064C000ULL, 0x0040200040001000ULL, 0x0180100080A0010AULL, 0x8880041000800800ULL,
    0x1200100201200804ULL, 0x0200020004011008ULL, 0x2180010000800600ULL, 0x0200005088210204ULL,
    0x0400800040008021ULL, 0x0400400020005000ULL, 0x8240801000200080ULL, 0x8611001004200900ULL,
    0x008180800C001800ULL, 0x0100800200800400ULL, 0x0A02000102000408ULL, 0x8020802300104280ULL,
    0x0080004000402000ULL, 0xE010104000402000ULL, 0x0800808010002000ULL, 0xA280210008100100ULL,
    0x0001818014000800ULL, 0xA002010100080400ULL, 0x0080240001020870ULL, 0x0001020004048845ULL,
    0x0081826280004004ULL, 0x2020810900284000ULL, 0x0200100080802000ULL, 0x0200080080100080ULL,
    0x8083080100100500ULL, 0x4406000901000400ULL, 0x0005020080800100ULL, 0x0090204200008114ULL,
    0x0010400094800420ULL, 0x0900804000802002ULL, 0x0201001841002000ULL, 0x4100080080801000ULL,
    0x4540040080800800ULL, 0x0002001004040020ULL, 0x0281195814001002ULL, 0x1240800040800100ULL,
    0x0880042000524004ULL, 0x02C080410206002CULL, 0x0801200241050010ULL, 0x8400080010008080ULL,
    0x0008000500090010ULL, 0x0082009084020008ULL, 0x4012000108020004ULL, 0x9000104D08860004ULL,
    0x2004204114800100ULL, 0x0148802112400300ULL, 0x0202842000100880ULL, 0x001B080080900080ULL,
    0x001A002008100600ULL, 0x0004008004020080ULL, 0x5181000600040300ULL, 0x0000044401128A00ULL,
    0x8044110480002441ULL, 0x2008110084402202ULL, 0x90806005090010C1ULL, 0x000420310A004A42ULL,
    0x0023001004020801ULL, 0x0882001008040102ULL, 0x000230088118020CULL, 0x0000019025040042ULL,
};

constexpr std::array<Bitboard, 64> kBishopMagics = {
    0x0045010808008680ULL, 0x2002080204004898ULL, 0x0210009A10400006ULL, 0x0824050200810200ULL,
    0x0006061105004090ULL, 0x00010108C0000000ULL, 0x0814040282104004ULL, 0x0012012201106800ULL,
    0x10823014100C1040ULL, 0x0080C2088802808CULL, 0x0281108410404000ULL, 0x0101212041826200ULL,
    0x0020141028221058ULL, 0x2201020202200202ULL, 0x000082A801482000ULL, 0x0000008401411044ULL,
    0x0007103014300404ULL, 0x0002091110010100ULL, 0x42140012040C0808ULL, 0x0800808802004020ULL,
    0x90C4004210140000ULL, 0x0800200900A01000ULL, 0x00D0400201108810ULL, 0x80820183814412A0ULL,
    0x00A01008202202B4ULL, 0x01C2021A09500402ULL, 0x0084440208042400ULL, 0x800400400C090100ULL,
    0xBA10040010802100ULL, 0xD182009006005000ULL, 0x5011021001009004ULL, 0x0020420200510400ULL,
    0x0292104000468800ULL, 0x00043009091C0500ULL, 0x0280441000020025ULL, 0x0042820080080080ULL,
    0x0440101010010040ULL, 0x1000900100808080ULL, 0x0108108120089800ULL, 0x0044010200012682ULL,
    0xC002500420900400ULL, 0x0040482210710800ULL, 0x0002060024000200ULL, 0x0281020A44000800ULL,
    0xA0021200A4000200ULL, 0x0001301000840840ULL, 0x2868500108444220ULL, 0x0004111041000200ULL,
    0x8044020842080200ULL, 0x0000220104210200ULL, 0x0000021201044000ULL, 0x0000280884040028ULL,
    0x4012114010858003ULL, 0x0000081004082B88ULL, 0x3892700508208002ULL, 0x00220A041B060400ULL,
    0x0812020284014881ULL, 0x010434A282103100ULL, 0x0490400824020800ULL, 0x4A20002C00208800ULL,
    0x000000A011020200ULL, 0x4002940A02482202ULL, 0x5100100202140406ULL, 0x02102000840540C1ULL,
};

struct Step {
    int file;
    int rank;
};
constexpr std::array<Step, 4> kRookSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<Step, 4> kBishopSteps{{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};

bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Attacks by walking the rays, stopping at the first blocker: the reference for the tables.
Bitboard slide(Square s, Bitboard occupied, const std::array<Step, 4>& steps) {
    Bitboard result = 0;
    for (const Step& d : steps) {
        int f = fileOf(s) + d.file;
        int r = rankOf(s) + d.rank;
        while (onBoard(f, r)) {
            const Square t = makeSquare(f, r);
            result |= bit(t);
            if (occupied & bit(t)) break;
            f += d.file;
            r += d.rank;
        }
    }
    return result;
}

// The squares whose occupancy matters: the rays without their last square.
Bitboard relevantMask(Square s, const std::array<Step, 4>& steps) {
    Bitboard result = 0;
    for (const Step& d : steps) {
        int f = fileOf(s) + d.file;
        int r = rankOf(s) + d.rank;
        while (onBoard(f + d.file, r + d.rank)) {
            result |= bit(makeSquare(f, r));
            f += d.file;
            r += d.rank;
        }
    }
    return result;
}

Bitboard leaper(Square s, std::initializer_list<Step> steps) {
    Bitboard result = 0;
    for (const Step& d : steps) {
        const int f = fileOf(s) + d.file;
        const int r = rankOf(s) + d.rank;
        if (onBoard(f, r)) result |= bit(makeSquare(f, r));
    }
    return result;
}

// 102400 rook and 5248 bishop entries: one per blocker subset of every square.
std::array<Bitboard, 102400> rookTable;
std::array<Bitboard, 5248> bishopTable;

void buildSliders(detail::Magic* magics, const std::array<Bitboard, 64>& numbers, Bitboard* table,
                  const std::array<Step, 4>& steps) {
    Bitboard* next = table;
    for (int i = 0; i < 64; ++i) {
        const auto s = static_cast<Square>(i);
        detail::Magic& m = magics[i];
        m.mask = relevantMask(s, steps);
        m.magic = numbers[static_cast<std::size_t>(i)];
        const int bits = std::popcount(m.mask);
        m.shift = static_cast<unsigned>(64 - bits);
        m.table = next;
        // Carry-rippler over all subsets of the mask.
        Bitboard subset = 0;
        do {
            const Bitboard attacks = slide(s, subset, steps);
            Bitboard& slot = next[m.index(subset)];
            if (slot != 0 && slot != attacks) std::abort();  // a wrong magic number
            slot = attacks;
            subset = (subset - m.mask) & m.mask;
        } while (subset != 0);
        next += std::size_t{1} << bits;
    }
}

void build() {
    using detail::betweenTable;
    using detail::lineTable;
    buildSliders(detail::rookMagics, kRookMagics, rookTable.data(), kRookSteps);
    buildSliders(detail::bishopMagics, kBishopMagics, bishopTable.data(), kBishopSteps);
    for (int i = 0; i < 64; ++i) {
        const auto s = static_cast<Square>(i);
        detail::pawnTable[White][s] = leaper(s, {{-1, 1}, {1, 1}});
        detail::pawnTable[Black][s] = leaper(s, {{-1, -1}, {1, -1}});
        detail::knightTable[s] =
            leaper(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
        detail::kingTable[s] =
            leaper(s, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
    }
    for (int i = 0; i < 64; ++i) {
        const auto a = static_cast<Square>(i);
        for (int j = 0; j < 64; ++j) {
            const auto b = static_cast<Square>(j);
            if (a == b) continue;
            for (const auto* steps : {&kRookSteps, &kBishopSteps}) {
                if (slide(a, 0, *steps) & bit(b)) {
                    lineTable[a][b] = (slide(a, 0, *steps) & slide(b, 0, *steps)) | bit(a) | bit(b);
                    betweenTable[a][b] =
                        slide(a, bit(b), *steps) & slide(b, bit(a), *steps) & lineTable[a][b];
                }
            }
        }
    }
}

}  // namespace

detail::Init::Init() {
    static const bool built = (build(), true);
    (void)built;
}

}  // namespace chess::attacks
