#include "engine/search.h"

#include <algorithm>
#include <cmath>

#include "engine/bits.h"
#include "engine/sharpness.h"

namespace engine {

using chess::Move;
using chess::Position;

namespace {

// Stands for "no static score", as when the side to move is in check. It equals -kInfinite, so
// test for it before doing arithmetic.
constexpr Score kNoEval = -kInfinite;
// Lets frame(ply - 1) and frame(ply - 2) be read near the root without a bounds test; those frames
// stay empty during a search.
constexpr int kStackOffset = 4;
constexpr std::int64_t kCurrMoveAfterMs = 3000;

struct LmrTable {
    std::array<std::array<int, 64>, 64> value{};
    double base = -1;
    double divisor = -1;

    void build(double b, double d) {
        if (b == base && d == divisor) return;
        base = b;
        divisor = d;
        for (int depth = 1; depth < 64; ++depth)
            for (int m = 1; m < 64; ++m)
                value[static_cast<std::size_t>(depth)][static_cast<std::size_t>(m)] =
                    static_cast<int>(b + std::log(depth) * std::log(m) / d);
    }
    int operator()(int depth, int moveCount) const {
        return value[static_cast<std::size_t>(std::min(depth, 63))]
                    [static_cast<std::size_t>(std::min(moveCount, 63))];
    }
};

// With only king and pawns, having to move can itself lose (zugzwang), so null move and move
// pruning are switched off there.
bool hasNonPawnMaterial(const Position& pos, chess::Color c) {
    return (pos.pieces(c) & ~pos.pieces(c, chess::Pawn) & ~pos.pieces(c, chess::King)) != 0;
}

// Depth 1 gives 80, depth 11 gives 1680, and from depth 12 the cap of 1800 holds.
int statBonus(int depth) {
    return std::min(1800, 160 * depth - 80);
}

bool isQuiet(Move m) {
    return !m.isCapture() && !m.isPromotion();
}

}  // namespace

SearchParams SearchParams::full() {
    SearchParams p;
    p.lmrBase = 0.75;
    p.lmrDivisor = 2.0;
    p.lmrHistoryDivisor = 9000;
    p.fullHistory = true;
    p.historyPruneMargin = 5000;
    p.nullMoveBase = 4;
    p.nullMoveDivisor = 3;
    p.quietSeeMargin = 30;
    p.singularExtension = true;
    p.probCutMargin = 200;
    p.captureHistory = true;
    return p;
}

// A score of -kInfinite means the move has no usable value in this iteration; previousScore keeps
// the last real one to centre the next window.
struct RootMove {
    Move move;
    Score score = -kInfinite;
    Score previousScore = -kInfinite;
    int seldepth = 0;
    std::vector<Move> pv;
};

struct Frame {
    Move move;
    Score staticEval = kNoEval;
    PieceToHistory* cont = nullptr;
    Move excluded;  // the hash move, while a singular search tries the others
};

struct Search::Impl {
    explicit Impl(TranspositionTable& table) : tt(table), history(std::make_unique<History>()) {}

    TranspositionTable& tt;
    Evaluator evaluator;
    std::unique_ptr<History> history;
    Position pos;
    std::vector<std::uint64_t> keys;
    std::array<Frame, kMaxPly + 2 * kStackOffset> stack{};
    std::array<std::array<Move, kMaxPly + 1>, kMaxPly + 1> pvTable{};
    std::array<int, kMaxPly + 1> pvLength{};
    std::vector<RootMove> rootMoves;
    SearchParams params;
    LmrTable lmr;

    const std::atomic<bool>* stop = nullptr;
    const InfoSink* info = nullptr;
    std::int64_t lastInfoMs = 0;  // when the last info line went out
    std::int64_t lastReadMs = 0;  // the clock as last read
    std::uint64_t nextClockCheck = 0;
    bool aborted = false;
    // Until each line of depth 1 has been searched once only stop ends the search, so that there
    // is always a complete answer; every search after that is held to the limits.
    bool limitsActive = false;
    std::uint64_t nodes = 0;
    std::optional<std::uint64_t> nodeLimit;
    std::optional<std::int64_t> hardMs;
    Stopwatch clock;
    MilliClock testClock;  // injected by tests; the stopwatch otherwise
    std::int64_t startMs = 0;
    std::int64_t elapsedMs() const { return testClock ? testClock() - startMs : clock.elapsedMs(); }
    int seldepth = 0;
    int rootDepth = 0;

    Frame& frame(int ply) { return stack[static_cast<std::size_t>(ply + kStackOffset)]; }

    // The limits read directly, for the iteration loop between searches of the root.
    bool limitReached() {
        if (stop->load(std::memory_order_relaxed)) return true;
        if (!limitsActive) return false;
        if (nodeLimit && nodes >= *nodeLimit) return true;
        return hardMs && elapsedMs() >= *hardMs;
    }

    // Polled on entry to negamax and quiescence. The flag is sticky, so one true result ends the
    // whole search. The stop flag is read every time, the clock only after another 1024 nodes.
    bool checkAbort() {
        if (aborted) return true;
        if (stop->load(std::memory_order_relaxed)) return aborted = true;
        if (limitsActive && nodeLimit && nodes >= *nodeLimit) return aborted = true;
        // Pruned moves count as nodes without coming here, so a boundary is a range, not a value.
        if (nodes >= nextClockCheck) {
            nextClockCheck = nodes + 1024;
            const std::int64_t now = elapsedMs();
            // Kept so that searchRoot can time its messages without reading the clock for each
            // move.
            lastReadMs = now;
            if (limitsActive && hardMs && now >= *hardMs) return aborted = true;
            // A long iteration still tells the GUI it is alive, at least once a second.
            if (now - lastInfoMs >= 1000) progress(now);
        }
        return false;
    }

    void emit(const SearchInfo& line) {
        // Naming the move searched tells nothing of the progress: it does not put off the next
        // progress line.
        if (line.kind != SearchInfo::Kind::CurrMove) lastInfoMs = line.timeMs;
        if (*info) (*info)(line);
    }

    void progress(std::int64_t now) {
        SearchInfo line;
        line.kind = SearchInfo::Kind::Progress;
        line.depth = rootDepth;
        line.seldepth = std::max(seldepth, rootDepth);
        line.nodes = nodes;
        line.timeMs = now;
        line.hashfull = tt.hashfull();
        emit(line);
    }

    bool isDraw() const {
        // Checkmate on the hundredth half-move beats the fifty-move draw, hence the test for a
        // legal move when in check.
        if (pos.halfmoveClock() >= 100 && (!pos.inCheck() || pos.hasLegalMove())) return true;
        if (pos.isInsufficientMaterial()) return true;
        // A single earlier occurrence counts as a draw. Only keys with the same side to move can
        // match, so the walk goes in steps of two, and it ends at the last irreversible move. With
        // 10 keys and a halfmove clock of 4 it compares entries 7 and 5 with entry 9.
        const auto n = static_cast<int>(keys.size());
        const int stopAt = std::max(0, n - 1 - pos.halfmoveClock());
        for (int i = n - 3; i >= stopAt; i -= 2)
            if (keys[static_cast<std::size_t>(i)] == keys.back()) return true;
        return false;
    }

    void makeMove(Move m, chess::Undo& undo, int ply) {
        Frame& f = frame(ply);
        f.move = m;
        // Looked up before the move is made, while the piece still stands on its origin square.
        f.cont = &history->continuation[pos.pieceOn(m.from())][m.to()];
        pos.makeMove(m, undo);
        keys.push_back(pos.key());
        tt.prefetch(pos.key());
        ++nodes;
    }
    // Restores the position and key list but not nodes, which counts work done. The frame keeps
    // the old move until the next makeMove overwrites it.
    void unmakeMove(Move m, const chess::Undo& undo) {
        keys.pop_back();
        pos.unmakeMove(m, undo);
    }

    // Puts m in front of the child's line. It must run before another child is searched, since
    // siblings share row ply + 1.
    void updatePv(int ply, Move m) {
        auto& line = pvTable[static_cast<std::size_t>(ply)];
        const auto& child = pvTable[static_cast<std::size_t>(ply + 1)];
        const int childLen = ply + 1 <= kMaxPly ? pvLength[static_cast<std::size_t>(ply + 1)] : 0;
        line[0] = m;
        const int len = std::min(childLen, kMaxPly - 1);
        std::copy_n(child.begin(), len, line.begin() + 1);
        pvLength[static_cast<std::size_t>(ply)] = len + 1;
    }

    // Called after the cutoff move is unmade, so pos is again the node's own position. At depth 3
    // the best move gains 400 and each quiet move searched before it loses 400.
    void updateQuietHistories(int ply, Move best, int depth, const Move* quiets, int quietCount) {
        const int bonus = statBonus(depth);
        const chess::Color us = pos.sideToMove();
        auto& killers = history->killers[static_cast<std::size_t>(ply)];
        // Keeps the two killers different; a move already in the second slot swaps places with the
        // first.
        if (killers[0] != best) {
            killers[1] = killers[0];
            killers[0] = best;
        }
        // The previous move's piece now stands on its target square, so the table is indexed by
        // that piece and square. negamax reads it back the same way.
        const Frame& prev = frame(ply - 1);
        if (!prev.move.isNone())
            history->counterMove[pos.pieceOn(prev.move.to())][prev.move.to()] = best;
        auto touch = [&](Move m, int b) {
            History::update(history->butterfly[us][m.from()][m.to()], b);
            const chess::Piece p = pos.pieceOn(m.from());
            // Credits the move as a reply to the opponent's last move and as a follow-up to our
            // own. cont is null above the root and after a null move.
            for (int back : {1, 2}) {
                if (PieceToHistory* c = frame(ply - back).cont) History::update((*c)[p][m.to()], b);
            }
        };
        touch(best, bonus);
        for (int i = 0; i < quietCount; ++i)
            if (quiets[i] != best) touch(quiets[i], -bonus);
    }

    // The move that cut is rewarded if it is a capture; the captures tried before it are not.
    void updateCaptureHistories(Move best, int depth, const Move* tried, int triedCount) {
        const int bonus = statBonus(depth);
        if (!isQuiet(best)) History::update(history->captureEntry(pos, best), bonus);
        for (int i = 0; i < triedCount; ++i)
            if (tried[i] != best) History::update(history->captureEntry(pos, tried[i]), -bonus);
    }

    Score quiescence(Score alpha, Score beta, int ply);
    Score negamax(Score alpha, Score beta, int depth, int ply, bool cutNode, bool pvNode);
    Score searchRoot(Score alpha, Score beta, int depth, std::size_t pvIndex);
    int countHoldingMoves(int depth);
    SearchResult run(const SearchRequest& request, const std::atomic<bool>& stopFlag,
                     const InfoSink& info);
};

Score Search::Impl::quiescence(Score alpha, Score beta, int ply) {
    pvLength[static_cast<std::size_t>(ply)] = 0;
    if (checkAbort()) return 0;
    seldepth = std::max(seldepth, ply);
    if (ply >= kMaxPly - 1) return evaluator.evaluate(pos);
    if (pos.isInsufficientMaterial()) return kDraw;

    const bool pvNode = beta - alpha > 1;
    const bool inCheck = pos.inCheck();
    const auto hit = tt.probe(pos.key(), ply);
    if (hit && !pvNode &&
        ((hit->bound == Bound::Lower && hit->score >= beta) ||
         (hit->bound == Bound::Upper && hit->score <= alpha) || hit->bound == Bound::Exact))
        return hit->score;

    Score best = -kInfinite;
    Score staticEval = kNoEval;
    Score standPat = kNoEval;
    if (!inCheck) {
        staticEval = hit ? hit->eval : evaluator.evaluate(pos);
        standPat = staticEval;
        // The table's bound sharpens the stand-pat here, but only the evaluation is stored: a
        // mate score kept as an evaluation would be read at other plies without its distance
        // corrected, and each reading moves it further out of range.
        if (hit && ((hit->bound == Bound::Lower && hit->score > standPat) ||
                    (hit->bound == Bound::Upper && hit->score < standPat)))
            standPat = hit->score;
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        best = standPat;
    }

    MovePicker picker(pos, hit ? hit->move : Move::none(), *history, params.captureHistory);
    Move bestMove;
    int moveCount = 0;
    const Score originalAlpha = alpha;
    for (Move m = picker.next(); !m.isNone(); m = picker.next()) {
        ++moveCount;
        if (!inCheck) {
            // Captures that cannot lift the score to alpha, or that lose material, are skipped.
            if (!m.isPromotion() && standPat + capturedValue(pos, m) + 200 <= alpha) continue;
            if (!seeAtLeast(pos, m, 0)) continue;
        }
        chess::Undo undo;
        makeMove(m, undo, ply);
        const Score v = -quiescence(-beta, -alpha, ply + 1);
        unmakeMove(m, undo);
        if (aborted) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                bestMove = m;
                if (pvNode) updatePv(ply, m);
                if (v >= beta) break;
            }
        }
    }
    if (inCheck && moveCount == 0) return matedIn(ply);
    const Bound bound = best >= beta           ? Bound::Lower
                        : best > originalAlpha ? Bound::Exact
                                               : Bound::Upper;
    tt.store(pos.key(), ply, bestMove, best, staticEval == kNoEval ? 0 : staticEval, 0, bound);
    return best;
}

Score Search::Impl::negamax(Score alpha, Score beta, int depth, int ply, bool cutNode,
                            bool pvNode) {
    if (depth <= 0) return quiescence(alpha, beta, ply);
    pvLength[static_cast<std::size_t>(ply)] = 0;
    if (checkAbort()) return 0;
    seldepth = std::max(seldepth, ply);

    if (isDraw()) return kDraw;
    if (ply >= kMaxPly - 1) return evaluator.evaluate(pos);
    // Mate distance pruning: no line from here beats a mate already found nearer the root.
    alpha = std::max(alpha, matedIn(ply));
    beta = std::min(beta, mateIn(ply + 1));
    if (alpha >= beta) return alpha;

    const bool inCheck = pos.inCheck();
    const Move excluded = frame(ply).excluded;
    const auto hit = tt.probe(pos.key(), ply);
    const Move ttMove = hit ? hit->move : Move::none();
    if (hit && !pvNode && excluded.isNone() && hit->depth >= depth && pos.halfmoveClock() < 90 &&
        ((hit->bound == Bound::Lower && hit->score >= beta) ||
         (hit->bound == Bound::Upper && hit->score <= alpha) || hit->bound == Bound::Exact))
        return hit->score;

    Score staticEval = kNoEval;
    Score eval = kNoEval;
    if (!inCheck) {
        staticEval = hit ? hit->eval : evaluator.evaluate(pos);
        eval = staticEval;
        if (hit && ((hit->bound == Bound::Lower && hit->score > eval) ||
                    (hit->bound == Bound::Upper && hit->score < eval)))
            eval = hit->score;
    }
    frame(ply).staticEval = staticEval;
    const bool improving =
        !inCheck && frame(ply - 2).staticEval != kNoEval && staticEval > frame(ply - 2).staticEval;
    history->killers[static_cast<std::size_t>(ply + 1)] = {Move::none(), Move::none()};

    const chess::Color us = pos.sideToMove();
    if (!pvNode && !inCheck && excluded.isNone()) {
        // Reverse futility: far above beta with little depth left.
        if (depth <= 7 && eval - 80 * (depth - (improving ? 1 : 0)) >= beta && eval < kMateBound)
            return eval;
        // Razoring: hopelessly below alpha, see whether captures can save it.
        if (depth <= 3 && eval + 220 * depth < alpha) {
            const Score v = quiescence(alpha, alpha + 1, ply);
            if (v <= alpha) return v;
        }
        // Null move: let the opponent move twice; if that still fails high, so will we.
        if (depth >= 3 && eval >= beta && !frame(ply - 1).move.isNone() &&
            hasNonPawnMaterial(pos, us) && beta > -kMateBound) {
            const int r = params.nullMoveBase + depth / params.nullMoveDivisor +
                          std::min((eval - beta) / 200, 3);
            chess::Undo undo;
            Frame& f = frame(ply);
            f.move = Move::none();
            f.cont = nullptr;
            pos.makeNullMove(undo);
            keys.push_back(pos.key());
            ++nodes;
            const Score v = -negamax(-beta, -beta + 1, depth - r, ply + 1, !cutNode, false);
            keys.pop_back();
            pos.unmakeNullMove(undo);
            if (aborted) return 0;
            if (v >= beta) return v >= kMateBound ? beta : v;
        }
        // ProbCut: a capture that beats beta by a margin in a shallow search would almost
        // surely beat beta in the full one.
        const Score probBeta = beta + params.probCutMargin;
        if (params.probCutMargin > 0 && depth >= 5 && std::abs(beta) < kMateBound &&
            !(hit && hit->depth >= depth - 3 && hit->score < probBeta)) {
            MovePicker captures(pos, ttMove, *history, params.captureHistory);
            for (Move m = captures.next(); !m.isNone(); m = captures.next()) {
                if (!seeAtLeast(pos, m, probBeta - staticEval)) continue;
                chess::Undo undo;
                makeMove(m, undo, ply);
                Score v = -quiescence(-probBeta, -probBeta + 1, ply + 1);
                if (v >= probBeta)
                    v = -negamax(-probBeta, -probBeta + 1, depth - 4, ply + 1, !cutNode, false);
                unmakeMove(m, undo);
                if (aborted) return 0;
                if (v >= probBeta) {
                    tt.store(pos.key(), ply, m, v, staticEval, depth - 3, Bound::Lower);
                    return v;
                }
            }
        }
    }
    // Without a hash move this node is probably not worth full depth yet.
    if ((pvNode || cutNode) && depth >= 4 && ttMove.isNone()) --depth;

    const Frame& prev = frame(ply - 1);
    const Move counter = prev.move.isNone()
                             ? Move::none()
                             : history->counterMove[pos.pieceOn(prev.move.to())][prev.move.to()];
    MovePicker picker(pos, ttMove, *history, ply, prev.cont, frame(ply - 2).cont, counter,
                      params.captureHistory);

    Score best = -kInfinite;
    Move bestMove;
    int moveCount = 0;
    std::array<Move, 64> quiets{};
    int quietCount = 0;
    std::array<Move, 32> captures{};
    int captureCount = 0;
    const Score originalAlpha = alpha;
    const int lmpLimit = (3 + depth * depth) / (improving ? 1 : 2);

    const auto& killers = history->killers[static_cast<std::size_t>(ply)];
    for (Move m = picker.next(); !m.isNone(); m = picker.next()) {
        if (m == excluded) continue;
        ++moveCount;
        const bool quiet = isQuiet(m);
        int hist = quiet ? history->butterfly[us][m.from()][m.to()] : 0;
        if (quiet && params.fullHistory) {
            const chess::Piece p = pos.pieceOn(m.from());
            if (prev.cont) hist += (*prev.cont)[p][m.to()];
            if (const PieceToHistory* c2 = frame(ply - 2).cont) hist += (*c2)[p][m.to()];
        }
        const int lmrDepth = std::max(0, depth - 1 - lmr(depth, moveCount));

        if (ply > 0 && best > -kMateBound && hasNonPawnMaterial(pos, us)) {
            if (quiet) {
                if (depth <= 8 && moveCount > lmpLimit) {
                    picker.skipQuiets();
                    continue;
                }
                if (depth <= 3 && hist < -params.historyPruneMargin * depth) continue;
                if (params.quietSeeMargin > 0 && lmrDepth <= 7 &&
                    !seeAtLeast(pos, m, -params.quietSeeMargin * lmrDepth * lmrDepth))
                    continue;
            } else if (depth <= 6 && !seeAtLeast(pos, m, -90 * depth)) {
                continue;
            }
        }

        // Singular extension: when every other move falls well short of the hash move's score,
        // the hash move is the position's only good one and is searched deeper; when even the
        // others beat beta, several moves would cut and the node is cut at once.
        int singular = 0;
        if (params.singularExtension && m == ttMove && ply > 0 && excluded.isNone() && depth >= 8 &&
            ply < 2 * rootDepth && hit->depth >= depth - 3 && hit->bound != Bound::Upper &&
            std::abs(hit->score) < kMateBound) {
            const Score singularBeta = hit->score - 2 * depth;
            frame(ply).excluded = m;
            const Score v =
                negamax(singularBeta - 1, singularBeta, (depth - 1) / 2, ply, cutNode, false);
            frame(ply).excluded = Move::none();
            if (aborted) return 0;
            if (v < singularBeta)
                singular = 1;
            else if (singularBeta >= beta)
                return singularBeta;
        }

        const bool losingCapture = !quiet && depth >= 3 && !seeAtLeast(pos, m, 0);
        chess::Undo undo;
        makeMove(m, undo, ply);
        const bool givesCheck = pos.inCheck();
        // Futility: a quiet move that cannot bring the static score near alpha.
        if (quiet && !givesCheck && !inCheck && ply > 0 && best > -kMateBound && lmrDepth <= 7 &&
            staticEval + 100 + 90 * lmrDepth <= alpha) {
            unmakeMove(m, undo);
            continue;
        }

        const int extension = singular > 0 || (givesCheck && ply < 2 * rootDepth) ? 1 : 0;
        const int newDepth = depth - 1 + extension;
        Score v = 0;
        if (moveCount == 1) {
            v = -negamax(-beta, -alpha, newDepth, ply + 1, !pvNode && !cutNode, pvNode);
        } else {
            int r = 0;
            if (depth >= 3 && moveCount > 1 + (pvNode ? 1 : 0) && (quiet || losingCapture)) {
                r = lmr(depth, moveCount);
                if (!pvNode) ++r;
                if (cutNode) ++r;
                if (improving) --r;
                if (givesCheck) --r;
                if (quiet && params.fullHistory) {
                    if (m == killers[0] || m == killers[1] || m == counter) --r;
                    if (ttMove.isCapture()) ++r;
                }
                if (quiet) r -= hist / params.lmrHistoryDivisor;
                r = std::clamp(r, 0, newDepth - 1);
            }
            v = -negamax(-alpha - 1, -alpha, newDepth - r, ply + 1, true, false);
            if (v > alpha && r > 0)
                v = -negamax(-alpha - 1, -alpha, newDepth, ply + 1, !cutNode, false);
            if (v > alpha && pvNode) v = -negamax(-beta, -alpha, newDepth, ply + 1, false, true);
        }
        unmakeMove(m, undo);
        if (aborted) return 0;

        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                bestMove = m;
                if (pvNode) updatePv(ply, m);
                if (v >= beta) {
                    if (quiet) updateQuietHistories(ply, m, depth, quiets.data(), quietCount);
                    if (params.captureHistory)
                        updateCaptureHistories(m, depth, captures.data(), captureCount);
                    break;
                }
            }
        }
        if (quiet && quietCount < static_cast<int>(quiets.size()))
            quiets[static_cast<std::size_t>(quietCount++)] = m;
        if (!quiet && captureCount < static_cast<int>(captures.size()))
            captures[static_cast<std::size_t>(captureCount++)] = m;
    }

    // With the hash move set aside there may be nothing left: the others then hold nothing.
    if (moveCount == 0) return !excluded.isNone() ? alpha : inCheck ? matedIn(ply) : kDraw;
    if (!excluded.isNone()) return best;
    const Bound bound = best >= beta                       ? Bound::Lower
                        : (pvNode && best > originalAlpha) ? Bound::Exact
                                                           : Bound::Upper;
    tt.store(pos.key(), ply, bestMove, best, staticEval == kNoEval ? 0 : staticEval, depth, bound);
    return best;
}

// Searches the root moves from pvIndex on; those before it already hold finished lines. Each
// move's result is left in rootMoves for run to sort.
Score Search::Impl::searchRoot(Score alpha, Score beta, int depth, std::size_t pvIndex) {
    Score best = -kInfinite;
    for (std::size_t i = pvIndex; i < rootMoves.size(); ++i) {
        RootMove& rm = rootMoves[i];
        const Move m = rm.move;
        // Like other engines, name the move being searched once a search has run a while.
        if (*info) {
            const std::int64_t now = lastReadMs;  // read at most 1024 nodes ago
            if (now >= kCurrMoveAfterMs) {
                SearchInfo line;
                line.kind = SearchInfo::Kind::CurrMove;
                line.depth = depth;
                line.timeMs = now;
                line.currMove = m;
                line.currMoveNumber = static_cast<int>(i) + 1;
                emit(line);
            }
        }
        chess::Undo undo;
        makeMove(m, undo, 0);
        const bool givesCheck = pos.inCheck();
        const int newDepth = depth - 1 + (givesCheck ? 1 : 0);
        Score v = 0;
        if (i == pvIndex) {
            v = -negamax(-beta, -alpha, newDepth, 1, false, true);
        } else {
            // Position within this line, counted from 1; reductions start at the fourth move.
            // Depth 10, order 8 gives 2 - 1 = 1, so the move is tried at depth 8 before 9.
            const int order = static_cast<int>(i - pvIndex) + 1;
            int r = 0;
            if (depth >= 3 && order > 3 && isQuiet(m) && !givesCheck)
                r = std::clamp(lmr(depth, order) - 1, 0, newDepth - 1);
            v = -negamax(-alpha - 1, -alpha, newDepth - r, 1, true, false);
            if (v > alpha && r > 0) v = -negamax(-alpha - 1, -alpha, newDepth, 1, false, false);
            if (v > alpha && v < beta) v = -negamax(-beta, -alpha, newDepth, 1, false, true);
        }
        unmakeMove(m, undo);
        if (aborted) return best;
        // A later move that fails to beat alpha has only an upper bound, so it is marked
        // -kInfinite and sorts behind the scored ones in its old order.
        if (i == pvIndex || v > alpha) {
            rm.score = v;
            rm.seldepth = seldepth;
            // Reads row 1 right after this move's search. A zero-window fail high leaves that row
            // empty, and the line is then just the move itself.
            rm.pv.assign(1, m);
            const auto& line = pvTable[1];
            rm.pv.insert(rm.pv.end(), line.begin(), line.begin() + pvLength[1]);
        } else {
            rm.score = -kInfinite;
        }
        best = std::max(best, v);
        if (v > alpha) {
            alpha = v;
            if (v >= beta) return v;
        }
    }
    return best;
}

// Counts root moves that stay within kHoldMarginCp of the best, the best included, and stops at
// four. Each test is a yes-or-no search: with a threshold of 20 the child gets the window -20 to
// -19. The 0 on abort must not be used.
int Search::Impl::countHoldingMoves(int depth) {
    const Score threshold = rootMoves[0].score - kHoldMarginCp;
    int holding = 1;
    for (std::size_t i = 1; i < rootMoves.size() && holding < 4; ++i) {
        chess::Undo undo;
        makeMove(rootMoves[i].move, undo, 0);
        const Score v = -negamax(-threshold, -threshold + 1, depth - 1, 1, false, false);
        unmakeMove(rootMoves[i].move, undo);
        if (aborted) return 0;
        if (v >= threshold) ++holding;
    }
    return holding;
}

SearchResult Search::Impl::run(const SearchRequest& request, const std::atomic<bool>& stopFlag,
                               const InfoSink& infoSink) {
    clock = Stopwatch();
    if (testClock) startMs = testClock();
    pos = request.root;
    params = request.params;
    lmr.build(params.lmrBase, params.lmrDivisor);
    keys = request.history;
    keys.push_back(pos.key());
    stop = &stopFlag;
    info = &infoSink;
    lastInfoMs = 0;
    lastReadMs = 0;
    nextClockCheck = 0;
    aborted = false;
    limitsActive = false;
    nodes = 0;
    seldepth = 0;
    for (Frame& f : stack) f = Frame{};
    tt.newSearch();

    const SearchLimits& limits = request.limits;
    const TimeBudget budget = allocateTime(limits, pos.sideToMove(), pos.fullmoveNumber());
    hardMs = budget.hardMs;
    nodeLimit.reset();
    if (limits.nodes)
        nodeLimit = static_cast<std::uint64_t>(std::max<std::int64_t>(1, *limits.nodes));
    std::optional<double> nodeTarget;
    if (request.limits.nodeTarget) {
        const auto target = std::max<std::int64_t>(1, *request.limits.nodeTarget);
        nodeTarget = static_cast<double>(target);
        const auto cap = static_cast<std::uint64_t>(target * kNodeTargetStretch);
        nodeLimit = std::min(nodeLimit.value_or(cap), cap);
    }

    SearchResult result;
    chess::MoveList legal;
    pos.legalMoves(legal);
    if (legal.empty()) {
        result.score = pos.inCheck() ? -kMate : kDraw;
        result.sharpness = pos.inCheck() ? 1.0 : 0.0;
        return result;
    }

    // Root moves in the order the picker would try them, restricted to "searchmoves" when any of
    // those is legal here.
    rootMoves.clear();
    {
        const auto hit = tt.probe(pos.key(), 0);
        MovePicker picker(pos, hit ? hit->move : Move::none(), *history, 0, nullptr, nullptr,
                          Move::none());
        for (Move m = picker.next(); !m.isNone(); m = picker.next()) {
            const auto& only = limits.searchMoves;
            if (only.empty() || std::find(only.begin(), only.end(), m) != only.end())
                rootMoves.push_back(RootMove{m, -kInfinite, -kInfinite, 0, {m}});
        }
        if (rootMoves.empty())
            for (Move m : legal) rootMoves.push_back(RootMove{m, -kInfinite, -kInfinite, 0, {m}});
    }

    const int maxDepth = std::clamp(limits.depth.value_or(kMaxPly - 8), 1, kMaxPly - 8);
    const std::size_t multiPv = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(1, request.multiPv)), 1, rootMoves.size());
    SharpnessInputs sharp;
    sharp.legalMoves = legal.size();
    int completedDepth = 0;
    Move lastBest;
    int stableIterations = 0;
    std::vector<SearchInfo> completed;

    // More effort while the best move is unsettled or the score falls, less once it holds.
    auto effortFactor = [&] {
        double factor = stableIterations == 0 ? 1.4 : stableIterations >= 3 ? 0.75 : 1.0;
        const auto& scores = sharp.iterationScores;
        if (scores.size() >= 2 && scores[scores.size() - 2] - scores.back() > 30) factor *= 1.3;
        return factor;
    };

    auto lineOf = [&](std::size_t i, int depth) {
        const RootMove& rm = rootMoves[i];
        SearchInfo line;
        line.depth = depth;
        line.seldepth = std::max(rm.seldepth, depth);
        line.multiPv = static_cast<int>(i) + 1;
        line.score = rm.score == -kInfinite ? rm.previousScore : rm.score;
        line.nodes = nodes;
        line.timeMs = elapsedMs();
        line.hashfull = tt.hashfull();
        line.pv = rm.pv;
        return line;
    };

    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootDepth = depth;
        for (RootMove& rm : rootMoves) {
            if (rm.score != -kInfinite) rm.previousScore = rm.score;
            rm.score = -kInfinite;
        }
        for (std::size_t pvIndex = 0; pvIndex < multiPv && !aborted; ++pvIndex) {
            seldepth = 0;
            const Score prev = rootMoves[pvIndex].previousScore;
            Score delta = 18;
            Score alpha = -kInfinite;
            Score beta = kInfinite;
            if (depth >= 5 && prev != -kInfinite && !isMateScore(prev)) {
                alpha = std::max(prev - delta, -kInfinite);
                beta = std::min(prev + delta, kInfinite);
            }
            for (;;) {
                // Whatever the windows do, no search of the root starts past a limit.
                if (limitReached()) {
                    aborted = true;
                    break;
                }
                const Score v = searchRoot(alpha, beta, depth, pvIndex);
                std::stable_sort(
                    rootMoves.begin() + static_cast<std::ptrdiff_t>(pvIndex), rootMoves.end(),
                    [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
                if (aborted) break;
                // A bound of the full window is no failure: there is no wider window to search
                // with, and searching again would only repeat the same search.
                if ((v <= alpha && alpha == -kInfinite) || (v >= beta && beta == kInfinite)) break;
                // A second search of the same line is held to the limits, at depth 1 too.
                limitsActive = true;
                if (v <= alpha) {
                    beta = (alpha + beta) / 2;
                    alpha = std::max(v - delta, -kInfinite);
                } else if (v >= beta) {
                    beta = std::min(v + delta, kInfinite);
                } else {
                    break;
                }
                delta += delta / 2;
                if (delta > 800) {
                    alpha = -kInfinite;
                    beta = kInfinite;
                }
            }
            std::stable_sort(
                rootMoves.begin(), rootMoves.begin() + static_cast<std::ptrdiff_t>(pvIndex) + 1,
                [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        }
        if (aborted) break;
        completedDepth = depth;
        limitsActive = true;
        completed.clear();
        for (std::size_t i = 0; i < multiPv; ++i) completed.push_back(lineOf(i, depth));
        result.linesReported = false;

        const RootMove& best = rootMoves[0];
        sharp.iterationScores.push_back(best.score);
        stableIterations = best.move == lastBest ? stableIterations + 1 : 0;
        lastBest = best.move;

        if (depth == 6 && rootMoves.size() > 1 && !isMateScore(best.score)) {
            const int holding = countHoldingMoves(4);
            if (aborted) break;
            sharp.holdingMoves = holding;
        }
        const bool last = [&] {
            if (depth == maxDepth) return true;
            if (nodeLimit && nodes >= *nodeLimit) return true;
            if (hardMs && elapsedMs() >= *hardMs) return true;
            // A mate stops the search early only once the depth makes the distance sure: a
            // shallower search can hold a longer mate for the nearest, since reductions hide the
            // quicker one.
            if (!limits.infinite && isMateScore(best.score) &&
                depth >= 3 * (kMate - std::abs(best.score)))
                return true;
            // An only move needs no thought.
            if (nodeTarget && rootMoves.size() == 1) return true;
            // A node target is spent like a clock's share, with the same growth per iteration.
            if (nodeTarget && static_cast<double>(nodes) >= 0.6 * effortFactor() * *nodeTarget)
                return true;
            if (budget.adaptive && budget.softMs && depth >= 4) {
                // The next iteration takes about as long as all before it, so stopping past about
                // half the target spends the target on average.
                if (static_cast<double>(elapsedMs()) >=
                    0.6 * effortFactor() * static_cast<double>(*budget.softMs))
                    return true;
            }
            return false;
        }();
        // The last iteration's lines are the result's, reported once with the search's final
        // figures; only an infinite search, which then waits for stop, shows them at once.
        if (!last || limits.infinite) {
            for (const SearchInfo& line : completed) emit(line);
            result.linesReported = true;
        }
        if (last) break;
    }

    // The answer is the last completed iteration's: an unfinished one has compared only some
    // moves, so its best line is a bound, not a result.
    std::vector<Move> bestPv = rootMoves[0].pv;
    if (!completed.empty()) {
        bestPv = completed.front().pv;
        result.score = completed.front().score;
    }
    // Except that a move which beat the completed best in the unfinished iteration is better
    // still: it is played, and reported as what it is, a lower bound from the deeper search.
    if (aborted && multiPv == 1 && !completed.empty() && rootMoves[0].score != -kInfinite &&
        rootMoves[0].move != completed.front().pv.front()) {
        result.bound = lineOf(0, completedDepth + 1);
        result.bound->lowerBound = true;
        bestPv = rootMoves[0].pv;
        result.score = rootMoves[0].score;
    }
    result.best = bestPv.front();
    result.depth = std::max(1, completedDepth);

    // Forcing moves along the principal variation.
    Position walk = request.root;
    for (std::size_t i = 0; i < bestPv.size() && i < 8; ++i) {
        const Move m = bestPv[i];
        if (!walk.isLegal(m)) break;
        chess::Undo undo;
        walk.makeMove(m, undo);
        ++sharp.pvMoves;
        if (m.isCapture() || m.isPromotion() || walk.inCheck()) ++sharp.forcingMoves;
    }
    sharp.mateFound = isMateScore(result.score);
    result.sharpness = sharpness(sharp);
    result.nodes = nodes;
    result.timeMs = elapsedMs();
    for (SearchInfo& line : completed) {
        line.nodes = nodes;
        line.timeMs = result.timeMs;
        line.hashfull = tt.hashfull();
    }
    if (result.bound) {
        result.bound->nodes = nodes;
        result.bound->timeMs = result.timeMs;
    }
    result.lines = std::move(completed);
    return result;
}

Search::Search(TranspositionTable& tt) : impl_(std::make_unique<Impl>(tt)) {}
Search::~Search() = default;

SearchResult Search::run(const SearchRequest& request, const std::atomic<bool>& stop,
                         const InfoSink& info) {
    return impl_->run(request, stop, info);
}

// An empty function brings the stopwatch back. Set it between runs, because run takes its start
// time from whichever clock is in place.
void Search::setClock(MilliClock clock) {
    impl_->testClock = std::move(clock);
}

// The transposition table belongs to the caller and is not cleared here.
void Search::clear() {
    impl_->history->clear();
    impl_->evaluator.clear();
}

}  // namespace engine
