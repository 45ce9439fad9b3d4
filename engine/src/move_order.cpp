/*
 * Ranks the moves of one position by exchange values and learned histories and hands them out one
 * at a time. A picker's constructor only checks the hash move; next() returns that move first and
 * generates, scores and groups the rest on the following call, so a cutoff by the hash move saves
 * that work. The position and the histories are held by reference: both must outlive the picker,
 * and the position must be back in its starting state whenever next() is called. Scores read the
 * histories at generation time, after the hash move was searched.
 */
#include "engine/move_order.h"

#include <algorithm>

#include "chess/attacks.h"
#include "engine/bits.h"
#include "engine/evaluation.h"

namespace engine {

using chess::Bitboard;
using chess::Color;
using chess::Move;
using chess::Position;
using chess::Square;

namespace {

// The bands lie far apart so that groups can be told by score alone. update() holds an entry
// within 16384, so three summed histories stay within 49152, well below kCounter at 134217728.
constexpr int kGoodCapture = 1 << 28;
constexpr int kKiller1 = (1 << 27) + 2;
constexpr int kKiller2 = (1 << 27) + 1;
constexpr int kCounter = 1 << 27;
constexpr int kBadCapture = -(1 << 28);

// Attackers of both colours. A white pawn attacks s from just the squares a black pawn on s would
// attack, hence the swapped colours. Masking with occ drops pieces the caller has already lifted
// off.
Bitboard attackersOf(const Position& pos, Square s, Bitboard occ) {
    using namespace chess;
    const Bitboard diag = pos.pieces(Bishop) | pos.pieces(Queen);
    const Bitboard straight = pos.pieces(Rook) | pos.pieces(Queen);
    return ((attacks::pawn(Black, s) & pos.pieces(White, Pawn)) |
            (attacks::pawn(White, s) & pos.pieces(Black, Pawn)) |
            (attacks::knight(s) & pos.pieces(Knight)) | (attacks::king(s) & pos.pieces(King)) |
            (attacks::bishop(s, occ) & diag) | (attacks::rook(s, occ) & straight)) &
           occ;
}

Score pieceValue(chess::PieceType t) {
    return kSeeValue[t];
}

}  // namespace

Score capturedValue(const Position& pos, Move m) {
    // Must come first: the target square of an en passant capture is empty, so the pawn cannot be
    // read from it.
    if (m.isEnPassant()) return kSeeValue[chess::Pawn];
    if (!m.isCapture()) return 0;
    return pieceValue(chess::typeOf(pos.pieceOn(m.to())));
}

// Plays out the captures on the target square without making moves, stopping once the answer is
// settled. Knight takes a pawn defended by a pawn, threshold 0: swap is 100, then 320 - 100 = 220
// at risk; the pawn retakes, 100 - 220 = -120 is below 0, and the result is false. Rook takes rook
// leaves 500 - 500 = 0 at risk and is true at once.
bool seeAtLeast(const Position& pos, Move m, Score threshold) {
    if (m.isCastle()) return threshold <= 0;
    const Square from = m.from();
    const Square to = m.to();
    Score swap = capturedValue(pos, m) - threshold;
    if (m.isPromotion()) swap += pieceValue(m.promotion()) - pieceValue(chess::Pawn);
    // Even if the moved piece is never retaken, the gain falls short of the threshold.
    if (swap < 0) return false;
    chess::PieceType moving = m.isPromotion() ? m.promotion() : chess::typeOf(pos.pieceOn(from));
    swap = pieceValue(moving) - swap;
    if (swap <= 0) return true;

    Bitboard occ = pos.occupied() ^ chess::bit(from);
    // Flipping bit 3 of the target gives the captured pawn's square: e6 (44) becomes e5 (36), e3
    // (20) becomes e4 (28).
    if (m.isEnPassant()) occ ^= chess::bit(static_cast<Square>(to ^ 8));
    occ |= chess::bit(to);
    Bitboard attackers = attackersOf(pos, to, occ);
    Color side = ~pos.sideToMove();
    const Bitboard diag = pos.pieces(chess::Bishop) | pos.pieces(chess::Queen);
    const Bitboard straight = pos.pieces(chess::Rook) | pos.pieces(chess::Queen);
    bool result = true;
    for (;;) {
        // The slider lookups below use the unchanged board and can bring back pieces that have
        // already captured; this removes them again.
        attackers &= occ;
        const Bitboard mine = attackers & pos.pieces(side);
        if (!mine) break;
        result = !result;
        // The least valuable attacker recaptures; sliders behind it join in.
        chess::PieceType t = chess::Pawn;
        Bitboard b = 0;
        for (int ti = chess::Pawn; ti <= chess::King; ++ti) {
            t = static_cast<chess::PieceType>(ti);
            b = mine & pos.pieces(t);
            if (b) break;
        }
        if (t == chess::King) {
            // The king may take only if nothing defends the square any more.
            if (attackers & pos.pieces(~side)) result = !result;
            break;
        }
        swap = pieceValue(t) - swap;
        // swap is what the side that just captured would be short if its piece were taken now. The
        // result counts as 1 after a capture by the moving side and 0 after one by the opponent,
        // so an exact tie goes to the moving side.
        if (swap < static_cast<Score>(result)) break;
        occ ^= chess::bit(lsb(b));
        // Only a piece leaving along a line can uncover a slider behind it; a knight never does.
        if (t == chess::Pawn || t == chess::Bishop || t == chess::Queen)
            attackers |= chess::attacks::bishop(to, occ) & diag;
        if (t == chess::Rook || t == chess::Queen)
            attackers |= chess::attacks::rook(to, occ) & straight;
        side = ~side;
    }
    return result;
}

void History::clear() {
    for (auto& side : butterfly)
        for (auto& row : side) row.fill(0);
    for (auto& a : continuation)
        for (auto& b : a)
            for (auto& c : b) c.fill(0);
    for (auto& a : counterMove) a.fill(Move::none());
    for (auto& k : killers) k.fill(Move::none());
    for (auto& a : capture)
        for (auto& b : a) b.fill(0);
}

namespace {

// A promotion without capture counts as taking a pawn: it is filed with the pawn captures.
chess::PieceType takenType(const Position& pos, Move m) {
    return m.isCapture() && !m.isEnPassant() ? chess::typeOf(pos.pieceOn(m.to())) : chess::Pawn;
}

}  // namespace

// pos must be the position before the move is made, because the capturing piece is read from its
// origin square.
std::int16_t& History::captureEntry(const Position& pos, Move m) {
    return capture[pos.pieceOn(m.from())][m.to()][takenType(pos, m)];
}

int History::captureScore(const Position& pos, Move m) const {
    return capture[pos.pieceOn(m.from())][m.to()][takenType(pos, m)];
}

// The pull back towards zero grows with the entry: a bonus of 1024 takes 8192 to 8704 but leaves
// 16384 unchanged, while -8192 rises to -6656.
void History::update(std::int16_t& entry, int bonus) {
    const int clamped = std::clamp(bonus, -kMax, kMax);
    const int v = entry + clamped - entry * std::abs(clamped) / kMax;
    entry = static_cast<std::int16_t>(std::clamp(v, -kMax, kMax));
}

// ply indexes the killers unchecked, so it must lie from 0 to kMaxPly + 7. The killers are copied
// here; later changes to them do not reach this picker.
MovePicker::MovePicker(const Position& pos, Move ttMove, const History& history, int ply,
                       const PieceToHistory* cont1, const PieceToHistory* cont2, Move counter,
                       bool captureHistory)
    : pos_(pos),
      history_(history),
      cont1_(cont1),
      cont2_(cont2),
      ttMove_(ttMove),
      killer1_(history.killers[static_cast<std::size_t>(ply)][0]),
      killer2_(history.killers[static_cast<std::size_t>(ply)][1]),
      counter_(counter),
      captureHistory_(captureHistory) {
    // A table entry may stem from another position with matching key bits, so its move is tested
    // before it can be played.
    if (ttMove_.isNone() || !pos_.isLegal(ttMove_)) {
        ttMove_ = Move::none();
        stage_ = Stage::Generate;
    }
}

MovePicker::MovePicker(const Position& pos, Move ttMove, const History& history,
                       bool captureHistory)
    : pos_(pos),
      history_(history),
      ttMove_(ttMove),
      quiescence_(true),
      captureHistory_(captureHistory) {
    // Out of check, quiescence must not be drawn into a quiet move that a deeper search stored.
    // Clearing it also keeps next() from skipping a move it never returned.
    const bool usable = !ttMove_.isNone() && (pos_.inCheck() || ttMove_.isCapture() ||
                                              ttMove_.promotion() == chess::Queen);
    if (!usable || !pos_.isLegal(ttMove_)) {
        ttMove_ = Move::none();
        stage_ = Stage::Generate;
    }
}

int MovePicker::scoreOf(Move m) const {
    if (m.isCapture() || m.isPromotion()) {
        const Score victim =
            capturedValue(pos_, m) + (m.isPromotion() ? kSeeValue[m.promotion()] : 0);
        const Score attacker = kSeeValue[chess::typeOf(pos_.pieceOn(m.from()))];
        // Pawn takes queen scores 15200 - 6 = 15194, queen takes queen 15200 - 59 = 15141. Capture
        // history instead shifts the score by up to 2048, as much as 128 points of victim value.
        const int mvvLva = captureHistory_ ? victim * 16 + history_.captureScore(pos_, m) / 8
                                           : victim * 16 - attacker / 16;
        // Quiescence has a single group, so no band is added; in check, quiet evasions compete
        // with their history score on this same scale.
        if (quiescence_) return mvvLva;
        // Only captures that may lose material need the exchange test.
        const bool good = attacker <= victim || seeAtLeast(pos_, m, 0);
        // The extra 100000 exceeds any capture value, so underpromotions come after the losing
        // captures.
        if (m.isPromotion() && m.promotion() != chess::Queen) return kBadCapture + mvvLva - 100000;
        return (good ? kGoodCapture : kBadCapture) + mvvLva;
    }
    if (m == killer1_) return kKiller1;
    if (m == killer2_) return kKiller2;
    if (m == counter_) return kCounter;
    const chess::Piece p = pos_.pieceOn(m.from());
    int s = history_.butterfly[pos_.sideToMove()][m.from()][m.to()];
    if (cont1_) s += (*cont1_)[p][m.to()];
    if (cont2_) s += (*cont2_)[p][m.to()];
    return s;
}

void MovePicker::generate() {
    if (quiescence_ && !pos_.inCheck())
        pos_.legalCaptures(moves_);
    else
        pos_.legalMoves(moves_);
    const int n = moves_.size();
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        scores_[idx] = scoreOf(moves_.moves[idx]);
    }
    if (quiescence_) {
        // With everything in the first group, skipQuiets() has no effect in quiescence.
        goodEnd_ = quietEnd_ = n;
        return;
    }
    // Three groups: winning captures, quiet moves, losing captures.
    auto swapAt = [&](int a, int b) {
        std::swap(moves_.moves[static_cast<std::size_t>(a)],
                  moves_.moves[static_cast<std::size_t>(b)]);
        std::swap(scores_[static_cast<std::size_t>(a)], scores_[static_cast<std::size_t>(b)]);
    };
    int good = 0;
    for (int i = 0; i < n; ++i)
        if (scores_[static_cast<std::size_t>(i)] >= kGoodCapture) swapAt(i, good++);
    int quiet = good;
    // Half of kBadCapture is a wide divide: quiet scores reach down to about -49152, losing
    // captures lie near -268 million.
    for (int i = good; i < n; ++i)
        if (scores_[static_cast<std::size_t>(i)] > kBadCapture / 2) swapAt(i, quiet++);
    goodEnd_ = good;
    quietEnd_ = quiet;
}

// One step of a selection sort over [index_, end), which must not be empty. The rest stays
// unsorted, so an early cutoff wastes little work.
Move MovePicker::selectBest(int end) {
    int best = index_;
    for (int i = index_ + 1; i < end; ++i)
        if (scores_[static_cast<std::size_t>(i)] > scores_[static_cast<std::size_t>(best)])
            best = i;
    const auto bi = static_cast<std::size_t>(best);
    const auto ii = static_cast<std::size_t>(index_);
    std::swap(moves_.moves[bi], moves_.moves[ii]);
    std::swap(scores_[bi], scores_[ii]);
    ++index_;
    return moves_.moves[ii];
}

Move MovePicker::next() {
    if (stage_ == Stage::TtMove) {
        stage_ = Stage::Generate;
        return ttMove_;
    }
    if (stage_ == Stage::Generate) {
        generate();
        stage_ = Stage::Rest;
    }
    const int n = moves_.size();
    while (index_ < n) {
        Move m;
        if (index_ < goodEnd_) {
            m = selectBest(goodEnd_);
        } else if (index_ < quietEnd_) {
            // Takes effect even midway through the quiet moves, dropping killers and the counter
            // move not yet returned; losing captures still follow.
            if (skipQuiets_) {
                index_ = quietEnd_;
                continue;
            }
            if (!quietsSorted_) {
                // One insertion sort: quiet moves are many and usually all tried once reached.
                quietsSorted_ = true;
                for (int i = index_ + 1; i < quietEnd_; ++i) {
                    const Move mv = moves_[i];
                    const int sc = scores_[static_cast<std::size_t>(i)];
                    int j = i - 1;
                    for (; j >= index_ && scores_[static_cast<std::size_t>(j)] < sc; --j) {
                        moves_.moves[static_cast<std::size_t>(j + 1)] =
                            moves_.moves[static_cast<std::size_t>(j)];
                        scores_[static_cast<std::size_t>(j + 1)] =
                            scores_[static_cast<std::size_t>(j)];
                    }
                    moves_.moves[static_cast<std::size_t>(j + 1)] = mv;
                    scores_[static_cast<std::size_t>(j + 1)] = sc;
                }
            }
            m = moves_[index_++];
        } else {
            m = selectBest(n);
        }
        if (m == ttMove_) continue;  // already tried before generating
        return m;
    }
    return Move::none();
}

}  // namespace engine
