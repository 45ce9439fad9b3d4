// The position with its move history, and the verbose move records.
#include "chess/game.h"

#include <cassert>

namespace chess {

namespace {

// Holds the current position and a stack of steps, where a step pairs a move with the undo data
// filled in when it was played. Moves asked for by squares or by SAN are first matched to a legal
// move, then go through makeMove, which pushes a step that undo later pops. Verbose records read
// the board as it stands before the move, so describe has to run ahead of makeMove. The repetition
// test unwinds the same stack on a copy, so it reaches back no further than the last load.
std::string flagsOf(Move m) {
    switch (m.kind()) {
        case Move::KingCastle:
            return "k";
        case Move::QueenCastle:
            return "q";
        case Move::EnPassant:
            return "e";
        case Move::DoublePush:
            return "b";
        default:
            break;
    }
    std::string flags = m.isCapture() ? "c" : "n";
    if (m.isPromotion()) flags += 'p';
    return flags;
}

// The first four FEN fields: what repetition compares.
std::string_view withoutCounters(std::string_view fen) {
    // The returned view points into the caller's text, which must outlive it. A text with fewer
    // than four blanks comes back whole.
    std::size_t cut = fen.size();
    for (int blanks = 0; blanks < 4; ++blanks) {
        cut = fen.find(' ', blanks == 0 ? 0 : cut + 1);
        if (cut == std::string_view::npos) return fen;
    }
    return fen.substr(0, cut);
}

// A cheap filter on bitboards, run before any FEN text is built. It leaves the en passant field
// out, so a true result still needs the text comparison.
bool samePlacement(const Position& a, const Position& b) {
    for (const Color c : {White, Black}) {
        for (int t = Pawn; t <= King; ++t) {
            if (a.pieces(c, static_cast<PieceType>(t)) != b.pieces(c, static_cast<PieceType>(t))) {
                return false;
            }
        }
    }
    return a.sideToMove() == b.sideToMove() && a.castlingRights() == b.castlingRights();
}

}  // namespace

Game::Game() : pos_(Position::startpos()) {}

Game::Game(std::string_view fen) {
    load(fen);
}

bool Game::load(std::string_view fen) {
    // History goes first, because its undo data belongs to the old position. A FEN that fails to
    // parse therefore leaves a default-constructed Position with nothing to undo.
    history_.clear();
    auto loaded = Position::fromFen(fen);
    pos_ = loaded ? *loaded : Position();
    return loaded.has_value();
}

VerboseMove Game::describe(Move m) const {
    VerboseMove v;
    v.move = m;
    v.from = squareName(m.from());
    v.to = squareName(m.to());
    if (m.isPromotion()) v.promotion = pieceTypeLetter(m.promotion());
    v.flags = flagsOf(m);
    v.san = toSan(pos_, m);
    v.piece = pieceTypeLetter(typeOf(pos_.pieceOn(m.from())));
    // The target square of an en passant capture is empty, so the captured piece cannot be read
    // from it as in the branch below.
    if (m.isEnPassant()) {
        v.captured = 'p';
    } else if (m.isCapture()) {
        v.captured = pieceTypeLetter(typeOf(pos_.pieceOn(m.to())));
    }
    return v;
}

std::vector<VerboseMove> Game::moves() const {
    MoveList legal;
    pos_.legalMoves(legal);
    std::vector<VerboseMove> out;
    out.reserve(static_cast<std::size_t>(legal.size()));
    for (const Move m : legal) out.push_back(describe(m));
    return out;
}

std::vector<VerboseMove> Game::moves(Square from) const {
    MoveList legal;
    pos_.legalMoves(legal);
    std::vector<VerboseMove> out;
    for (const Move m : legal) {
        if (m.from() == from) out.push_back(describe(m));
    }
    return out;
}

bool Game::move(Square from, Square to, std::optional<char> promotion) {
    MoveList legal;
    pos_.legalMoves(legal);
    for (const Move m : legal) {
        if (m.from() != from || m.to() != to) continue;
        // A promotion needs its lower-case letter: 'q' picks the queen, while no letter matches
        // none of the four. On other moves the letter is ignored.
        if (m.isPromotion() && (!promotion || *promotion != pieceTypeLetter(m.promotion()))) {
            continue;
        }
        makeMove(m);
        return true;
    }
    return false;
}

std::optional<VerboseMove> Game::moveSan(std::string_view san) {
    const auto m = parseSan(pos_, san);
    if (!m) return std::nullopt;
    VerboseMove v = describe(*m);
    makeMove(*m);
    return v;
}

void Game::makeMove(Move m) {
    // With NDEBUG this check disappears, so the caller must pass a legal move.
    assert(pos_.isLegal(m));
    Step step{m, {}};
    pos_.makeMove(m, step.undo);
    history_.push_back(step);
}

bool Game::undo() {
    if (history_.empty()) return false;
    pos_.unmakeMove(history_.back().move, history_.back().undo);
    history_.pop_back();
    return true;
}

std::optional<Game::PieceInfo> Game::get(Square s) const {
    if (s >= NoSquare) return std::nullopt;
    const Piece p = pos_.pieceOn(s);
    if (p == NoPiece) return std::nullopt;
    return PieceInfo{pieceTypeLetter(typeOf(p)), colorOf(p)};
}

bool Game::kingAttacked(Color c) const {
    const Square k = pos_.kingSquare(c);
    return k != NoSquare && pos_.isAttacked(k, ~c);
}

bool Game::isThreefoldRepetition() const {
    // Walk back through the positions this object went through; only those with the same
    // placement need their FEN compared.
    const std::string current = pos_.fen();
    const std::string_view target = withoutCounters(current);
    // The current position counts as the first. After both sides move a knight out and back twice
    // from the start, the walk matches four and eight plies back, giving 2 and then 3.
    int seen = 1;
    Position earlier = pos_;
    for (auto step = history_.rbegin(); step != history_.rend(); ++step) {
        earlier.unmakeMove(step->move, step->undo);
        if (samePlacement(earlier, pos_) && withoutCounters(earlier.fen()) == target) {
            if (++seen >= 3) return true;
        }
    }
    return false;
}

bool Game::isDraw() const {
    // The history walk stands last, so it is skipped when an earlier test already succeeds.
    return isFiftyMoves() || isStalemate() || isInsufficientMaterial() || isThreefoldRepetition();
}

bool Game::isGameOver() const {
    return isDraw() || isCheckmate();
}

}  // namespace chess
