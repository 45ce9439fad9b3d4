/*
 * Scores a position for the side to move. Features add to a middlegame and an endgame total,
 * blended near the end by how much material remains. Pawn structure depends on pawns alone, so it
 * is looked up by a pawn-only key and recomputed on a miss. The rest runs in two main passes over
 * the colours: the first adds up pieces and builds attack maps, the second judges king safety,
 * passed pawns and threats, which need both sides' finished maps. Drawish scaling, the fifty-move
 * fade, the change of viewpoint and the tempo bonus come last.
 */
#include "engine/evaluation.h"

#include <algorithm>

#include "chess/attacks.h"
#include "engine/bits.h"

namespace engine {

using chess::Bitboard;
using chess::Color;
using chess::PieceType;
using chess::Position;
using chess::Square;

namespace {

// A middlegame and an endgame value carried together, so that a term is added once and the phase
// decides its weight only in the final blend.
struct Pair {
    int mg = 0;
    int eg = 0;
    constexpr Pair& operator+=(Pair o) {
        mg += o.mg;
        eg += o.eg;
        return *this;
    }
    constexpr Pair& operator-=(Pair o) {
        mg -= o.mg;
        eg -= o.eg;
        return *this;
    }
    friend constexpr Pair operator*(Pair p, int k) { return {p.mg * k, p.eg * k}; }
};

// Indexed by piece type, pawn first. The king is worth nothing here because both sides have one.
constexpr std::array<Pair, 6> kMaterial{
    {{80, 100}, {320, 300}, {330, 320}, {460, 520}, {950, 980}, {0, 0}}};
// The starting pieces add up to 24: four knights and four bishops give 8, four rooks 8, two queens
// 8. The blend in evaluate divides by that same 24, so the two must change together.
constexpr std::array<int, 6> kPhaseWeight{0, 1, 1, 2, 4, 0};

// Mobility per reachable square, centred on a typical count so a piece of average activity adds
// about nothing.
constexpr std::array<Pair, 6> kMobility{{{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}}};
constexpr std::array<int, 6> kMobilityCentre{0, 4, 6, 6, 12, 0};

// How much each attacker of the king's zone adds to the danger count.
constexpr std::array<int, 6> kKingAttackWeight{0, 3, 3, 4, 6, 0};

// Indexed by rank from the pawn's own side, with 0 as the home rank. The ends are zero because a
// pawn never stands there.
constexpr std::array<int, 8> kPassedMg{0, 2, 5, 12, 25, 45, 80, 0};
constexpr std::array<int, 8> kPassedEg{0, 8, 14, 25, 45, 75, 115, 0};

// Penalties are stored as negative values, so the code adds every term, good or bad, with +=.
constexpr Pair kDoubled{-10, -18};
constexpr Pair kIsolated{-10, -14};
constexpr Pair kBackward{-8, -8};
constexpr Pair kSupported{6, 5};
constexpr Pair kPhalanx{4, 3};
constexpr Pair kBishopPair{28, 48};
constexpr Pair kRookOpen{25, 10};
constexpr Pair kRookSemiOpen{12, 6};
constexpr Pair kOutpost{20, 10};
constexpr Pair kThreatByPawn{35, 25};
constexpr Pair kThreatByMinor{20, 15};
constexpr Pair kThreatByRook{15, 10};
constexpr Pair kHanging{12, 10};
constexpr Pair kTempo{10, 5};

// Chebyshev distance from the four centre squares: 0 in the centre, 3 on the edge.
constexpr int centreDistance(int file, int rank) {
    // One of the two differences is the distance and the other is zero or negative: file 6 gives
    // max(-3, 2) = 2.
    const int df = std::max(3 - file, file - 4);
    const int dr = std::max(3 - rank, rank - 4);
    return std::max(df, dr);
}

// Piece-square tables from White's side, built from a few shapes rather than typed in:
// pawns gain by advancing and holding the centre, minor pieces by centralising, rooks on the
// seventh rank, the king sheltering in a corner early and centralising late.
struct Tables {
    std::array<std::array<Pair, 64>, 6> pst{};

    constexpr Tables() {
        constexpr std::array<int, 8> pawnFile{-2, 0, 3, 7, 7, 3, 0, -2};
        constexpr std::array<int, 8> kingFile{18, 28, 8, -8, -8, 8, 28, 18};
        for (int sq = 0; sq < 64; ++sq) {
            const int f = sq & 7;
            const int r = sq >> 3;
            const int cd = centreDistance(f, r);
            const auto i = static_cast<std::size_t>(sq);
            // The file bonus grows for three steps and then stays level. A pawn on e4 has r = 3,
            // so it gets 7 * 2 + 2 * 2 = 18 in the middlegame and 4 * 2 = 8 in the endgame.
            const int pawnAdvance = std::clamp(r - 1, 0, 3);
            pst[chess::Pawn][i] = {
                pawnFile[static_cast<std::size_t>(f)] * pawnAdvance + 2 * (r - 1), 4 * (r - 1)};
            pst[chess::Knight][i] = {12 - 10 * cd + (r >= 3 && r <= 5 ? 4 : 0) - (r == 0 ? 8 : 0),
                                     10 - 8 * cd};
            pst[chess::Bishop][i] = {6 - 4 * cd + (f == r || f + r == 7 ? 6 : 0) - (r == 0 ? 6 : 0),
                                     5 - 4 * cd};
            pst[chess::Rook][i] = {(r == 6 ? 14 : 0) + (f == 3 || f == 4 ? 4 : 0), r == 6 ? 10 : 0};
            pst[chess::Queen][i] = {4 - 3 * cd, 8 - 5 * cd};
            // Every rank the king climbs costs 22 in the middlegame, up to four ranks: g1 scores
            // 28, e1 -8 and e4 -74. The endgame half turns this round, with e4 at 20 and g1 at
            // -16.
            pst[chess::King][i] = {kingFile[static_cast<std::size_t>(f)] - 22 * std::min(r, 4),
                                   20 - 12 * cd};
        }
    }
};

constexpr Tables kTables{};

Pair pstOf(PieceType t, Color c, Square s) {
    // The tables are written for White. XOR with 56 flips the rank and keeps the file, so Black's
    // e7 (52) reads the entry of e2 (12).
    const auto idx = static_cast<std::size_t>(c == chess::White ? s : s ^ 56);
    return kTables.pst[t][idx];
}

// Mixes the two pawn sets and nothing else, so positions that differ only in pieces or side to
// move share an entry. Whatever is cached under this key must therefore depend on pawns alone.
// Different multipliers keep the colours apart.
std::uint64_t pawnKey(const Position& pos) {
    std::uint64_t k = pos.pieces(chess::White, chess::Pawn) * 0x9E3779B97F4A7C15ULL;
    k ^= (pos.pieces(chess::Black, chess::Pawn) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    return k ^ (k >> 29);
}

// Returns the structure score of one colour from its own point of view. Passed pawns are added to
// the caller's set, which must start empty and collects both colours over two calls.
Pair pawnStructure(const Position& pos, Color c, Bitboard& passed) {
    Pair score;
    const Color them = ~c;
    const Bitboard ours = pos.pieces(c, chess::Pawn);
    const Bitboard theirs = pos.pieces(them, chess::Pawn);
    const Bitboard ourAttacks = pawnAttacksOf(c, ours);
    const Bitboard theirAttacks = pawnAttacksOf(them, theirs);
    for (Bitboard b = ours; b;) {
        const Square s = popLsb(b);
        const int f = chess::fileOf(s);
        const Bitboard neighbours = ours & adjacentFiles(f);
        // The pawn behind pays, so two pawns on a file cost one penalty and three cost two.
        if (frontSpan(c, s) & ours) score += kDoubled;
        if (!neighbours) {
            score += kIsolated;
        } else {
            // Backward: every neighbour is ahead, and the square in front is held by an enemy pawn.
            const Bitboard behindOrLevel = ~ranksAhead(c, s);
            // Stays on the board because pawns never stand on the last rank.
            const Square stop = static_cast<Square>(c == chess::White ? s + 8 : s - 8);
            if (!(neighbours & behindOrLevel) && (theirAttacks & chess::bit(stop)))
                score += kBackward;
        }
        if (ourAttacks & chess::bit(s)) score += kSupported;
        if (neighbours & rankMask(chess::rankOf(s))) score += kPhalanx;
        // A pawn with a friend in front of it is not counted as passed, so only the leader of a
        // doubled pair gets the bonus. On its fifth rank (index 4) that is 25 and 45.
        if (!(passedSpan(c, s) & theirs) && !(frontSpan(c, s) & ours)) {
            passed |= chess::bit(s);
            const auto rr = static_cast<std::size_t>(relativeRank(c, s));
            score += Pair{kPassedMg[rr], kPassedEg[rr]};
        }
    }
    return score;
}

}  // namespace

// The size must stay a power of two, because pawnEntry picks the slot by masking the key with size
// - 1.
Evaluator::Evaluator() : pawnTable_(65536) {}

void Evaluator::clear() {
    std::fill(pawnTable_.begin(), pawnTable_.end(), PawnEntry{});
}

int Evaluator::phase(const Position& pos) {
    int p = 0;
    for (int t = chess::Knight; t <= chess::Queen; ++t)
        p += kPhaseWeight[static_cast<std::size_t>(t)] *
             popcount(pos.pieces(static_cast<PieceType>(t)));
    // Promotions can push the sum above 24. Without the cap the endgame weight, 24 - phase, would
    // turn negative.
    return std::min(p, 24);
}

// Each key has one slot, and a different key simply overwrites it. The result refers into the
// table, so it holds only until a later call reuses that slot; evaluate calls this once and keeps
// the reference for that call.
const Evaluator::PawnEntry& Evaluator::pawnEntry(const Position& pos) {
    const std::uint64_t key = pawnKey(pos);
    PawnEntry& e = pawnTable_[key & (pawnTable_.size() - 1)];
    if (e.key == key) return e;
    Bitboard passed = 0;
    Pair score = pawnStructure(pos, chess::White, passed);
    score -= pawnStructure(pos, chess::Black, passed);
    e = PawnEntry{key, score.mg, score.eg, passed};
    return e;
}

Score Evaluator::evaluate(const Position& pos) {
    const Bitboard occ = pos.occupied();
    const PawnEntry& pawns = pawnEntry(pos);
    Pair total{pawns.mg, pawns.eg};

    std::array<Bitboard, 2> pawnAttacks{};
    std::array<Bitboard, 2> kingZone{};
    std::array<Square, 2> kingSq{};
    for (Color c : {chess::White, chess::Black}) {
        pawnAttacks[c] = pawnAttacksOf(c, pos.pieces(c, chess::Pawn));
        kingSq[c] = pos.kingSquare(c);
        const Bitboard near = chess::attacks::king(kingSq[c]) | chess::bit(kingSq[c]);
        // The king's square and its neighbours, plus the same shape moved one rank forward, so
        // pieces bearing on the squares in front of the shelter count too.
        kingZone[c] = near | shiftUp(c, near);
    }

    std::array<Pair, 2> side{};
    std::array<Bitboard, 2> attacked{};
    std::array<Bitboard, 2> minorAttacks{};
    std::array<Bitboard, 2> rookAttacks{};
    std::array<int, 2> dangerUnits{};  // against the king of that colour
    std::array<int, 2> kingAttackers{};
    std::array<int, 2> nonPawnMaterial{};

    for (Color c : {chess::White, chess::Black}) {
        const Color them = ~c;
        // Squares held by enemy pawns do not count as mobility, as a piece could seldom stay
        // there. This needs the pawn attacks of both colours, hence the separate loop before this
        // one.
        const Bitboard mobilityArea = ~pos.pieces(c) & ~pawnAttacks[them];
        Pair& s = side[c];
        attacked[c] = pawnAttacks[c] | chess::attacks::king(kingSq[c]);
        for (Bitboard b = pos.pieces(c, chess::Pawn); b;) {
            const Square sq = popLsb(b);
            s += kMaterial[chess::Pawn];
            s += pstOf(chess::Pawn, c, sq);
        }
        s += pstOf(chess::King, c, kingSq[c]);
        for (int ti = chess::Knight; ti <= chess::Queen; ++ti) {
            const auto t = static_cast<PieceType>(ti);
            for (Bitboard b = pos.pieces(c, t); b;) {
                const Square sq = popLsb(b);
                s += kMaterial[t];
                s += pstOf(t, c, sq);
                nonPawnMaterial[c] += kMaterial[t].mg;
                Bitboard att = 0;
                switch (t) {
                    case chess::Knight:
                        att = chess::attacks::knight(sq);
                        break;
                    case chess::Bishop:
                        att = chess::attacks::bishop(sq, occ);
                        break;
                    case chess::Rook:
                        att = chess::attacks::rook(sq, occ);
                        break;
                    default:
                        att = chess::attacks::queen(sq, occ);
                        break;
                }
                attacked[c] |= att;
                if (t == chess::Knight || t == chess::Bishop) minorAttacks[c] |= att;
                if (t == chess::Rook) rookAttacks[c] |= att;
                // A knight with 8 usable squares gains 4 * (8 - 4) = 16, one with 2 loses 8.
                s += kMobility[t] * (popcount(att & mobilityArea) - kMobilityCentre[t]);
                if (const Bitboard z = att & kingZone[them]) {
                    ++kingAttackers[them];
                    // A queen touching three squares of the zone adds 6 + 3 = 9. Units are filed
                    // under the colour of the threatened king and read in the next pass.
                    dangerUnits[them] += kKingAttackWeight[t] + popcount(z);
                }
                const Bitboard file = fileMask(chess::fileOf(sq));
                if (t == chess::Rook && !(file & pos.pieces(c, chess::Pawn)))
                    s += (file & pos.pieces(them, chess::Pawn)) ? kRookSemiOpen : kRookOpen;
                // The knight must stand on its fourth to sixth rank, be guarded by a pawn, and
                // have no enemy pawn ahead on a neighbouring file that could come to drive it off.
                if (t == chess::Knight && relativeRank(c, sq) >= 3 && relativeRank(c, sq) <= 5 &&
                    (pawnAttacks[c] & chess::bit(sq)) &&
                    !(passedSpan(c, sq) & ~file & pos.pieces(them, chess::Pawn)))
                    s += kOutpost;
            }
        }
        // Goes by the number of bishops; the colours of their squares are not compared.
        if (popcount(pos.pieces(c, chess::Bishop)) >= 2) s += kBishopPair;
    }

    for (Color c : {chess::White, chess::Black}) {
        const Color them = ~c;
        Pair& s = side[c];

        // King safety: attackers of the zone, squares there we do not cover, and the pawn shield.
        if (kingAttackers[c] >= 2 || (kingAttackers[c] == 1 && pos.pieces(them, chess::Queen))) {
            // Only pawn cover is taken off here, so a zone square guarded by a piece or by the
            // king itself still counts.
            int danger =
                dangerUnits[c] + 2 * popcount(kingZone[c] & attacked[them] & ~pawnAttacks[c]);
            // Squaring lets several attackers weigh far more than one: 9 units cost 27, 18 cost
            // 108. The cap is reached at 49 units.
            int penalty = std::min(danger * danger / 3, 800);
            if (!pos.pieces(them, chess::Queen)) penalty /= 2;
            s.mg -= penalty;
        }
        const Square k = kingSq[c];
        if (relativeRank(c, k) <= 1) {
            // A king on the edge is judged by the same three files as one a step further in, so f
            // never leaves the board: h1 and g1 both look at f, g and h.
            const int kf = std::clamp(chess::fileOf(k), 1, 6);
            for (int f = kf - 1; f <= kf + 1; ++f) {
                const Bitboard shield = pos.pieces(c, chess::Pawn) & fileMask(f) & ranksAhead(c, k);
                if (!shield) {
                    // A file without a shield pawn costs 22, or 32 when the enemy has no pawn on
                    // it either.
                    s.mg -= 22;
                    if (!(pos.pieces(them, chess::Pawn) & fileMask(f))) s.mg -= 10;
                } else {
                    // All bits lie on one file, so the pawn closest to the king is the lowest bit
                    // for White and the highest for Black.
                    const Square nearest = c == chess::White
                                               ? lsb(shield)
                                               : static_cast<Square>(63 - std::countl_zero(shield));
                    const int dist = std::abs(chess::rankOf(nearest) - chess::rankOf(k));
                    if (dist == 2)
                        s.mg -= 8;
                    else if (dist > 2)
                        s.mg -= 15;
                }
            }
        }

        // Passed pawns: a free path and the kings' distances matter more as pieces come off.
        for (Bitboard b = pawns.passed & pos.pieces(c, chess::Pawn); b;) {
            const Square sq = popLsb(b);
            const int rr = relativeRank(c, sq);
            if (rr < 3) continue;
            // Weights run from 1 on the fourth rank to 4 on the seventh.
            const int w = rr - 2;
            const Square stop = static_cast<Square>(c == chess::White ? sq + 8 : sq - 8);
            // With w = 4, the enemy king 4 squares from the stop square and ours 1 away, this adds
            // 4 * (20 - 2) = 72.
            s.eg += w * (5 * distance(stop, kingSq[them]) - 2 * distance(stop, kingSq[c]));
            if (!(occ & chess::bit(stop))) {
                s += Pair{2 * w, 5 * w};
                if (!(frontSpan(c, sq) & attacked[them])) s.eg += 8 * w;
            }
        }

        // Threats against the opponent's pieces.
        const Bitboard theirPieces =
            pos.pieces(them) & ~pos.pieces(them, chess::Pawn) & ~pos.pieces(them, chess::King);
        // Counts the pieces under threat, not the attackers: a rook hit by two pawns scores once.
        s += kThreatByPawn * popcount(pawnAttacks[c] & theirPieces);
        s += kThreatByMinor * popcount(minorAttacks[c] & (pos.pieces(them, chess::Rook) |
                                                          pos.pieces(them, chess::Queen)));
        s += kThreatByRook * popcount(rookAttacks[c] & pos.pieces(them, chess::Queen));
        s += kHanging * popcount(attacked[c] & ~attacked[them] & theirPieces);
    }

    total += side[chess::White];
    total -= side[chess::Black];

    // Drawish endings: the side ahead has no pawns and too little extra material to mate, or
    // only opposite-coloured bishops remain.
    int scale = 64;
    const Color strong = total.eg >= 0 ? chess::White : chess::Black;
    // Being a lone bishop (330) ahead is less than a rook (460), so without pawns the endgame
    // total shrinks to a quarter.
    if (!pos.pieces(strong, chess::Pawn) &&
        nonPawnMaterial[strong] - nonPawnMaterial[~strong] < kMaterial[chess::Rook].mg)
        scale = 16;
    else if (nonPawnMaterial[chess::White] == kMaterial[chess::Bishop].mg &&
             nonPawnMaterial[chess::Black] == kMaterial[chess::Bishop].mg) {
        // Marks a1 and the squares of its colour. The material test leaves exactly one bishop a
        // side, as no other mix adds up to 330, so one bit test tells its colour.
        constexpr Bitboard kDark = 0xAA55AA55AA55AA55ULL;
        const Bitboard wb = pos.pieces(chess::White, chess::Bishop);
        const Bitboard bb = pos.pieces(chess::Black, chess::Bishop);
        if (wb && bb && (!(wb & kDark)) != (!(bb & kDark))) scale = 32;
    }

    const int ph = phase(pos);
    // With totals of 40 and 80, phase 12 and scale 32, the endgame part becomes 40 and the result
    // is (40 * 12 + 40 * 12) / 24 = 40.
    int v = (total.mg * ph + total.eg * scale / 64 * (24 - ph)) / 24;
    // Fade towards a draw as the fifty-move counter runs.
    v = v * (200 - std::min(pos.halfmoveClock(), 100)) / 200;
    // Up to here the score is White's. Tempo is added after the flip, so it favours whoever is to
    // move.
    if (pos.sideToMove() == chess::Black) v = -v;
    const int tempo = (kTempo.mg * ph + kTempo.eg * (24 - ph)) / 24;
    // Keeps a static score strictly inside the mate bound, so it cannot reach the range beyond it.
    return std::clamp(v + tempo, -kMateBound + 1, kMateBound - 1);
}

}  // namespace engine
