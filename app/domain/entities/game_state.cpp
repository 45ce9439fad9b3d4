/*
 * Keeps a game as a starting position, the flat list of moves of the line shown, an index into
 * that list and, once there are annotations or variations, a tree that holds them all. Moves,
 * navigation and edits return a new state and leave this one as it was. Edits go through edited,
 * which copies just the lines on the way to the change; where the moves shown may differ
 * afterwards, shownIn rebuilds the flat list from the new tree and replays it to the wanted index.
 * A list of branches, each a ply and a variation number, says which line of the tree is shown.
 */
#include "domain/entities/game_state.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace corvina {

namespace {

HeaderMap defaultHeaders() {
    return {{"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"}, {"Round", "?"},
            {"White", "?"}, {"Black", "?"}, {"Result", "*"}};
}

// The index is cast as it is, so both sides must number the squares alike; legalMovesFrom casts
// back on the same assumption.
chess::Square toLibrary(Square s) {
    return static_cast<chess::Square>(s.index());
}

std::optional<char> letterFor(std::optional<PieceType> promotion) {
    return promotion ? promotionLetter(*promotion) : std::nullopt;
}

// A letter that names no piece reads as a pawn, so callers have no empty case to handle.
PieceType typeFromLetter(char letter) {
    return pieceTypeFromLetter(letter).value_or(PieceType::pawn);
}

// A move of the record made again on a position; the library refuses (and we skip) what
// does not fit.
void replay(chess::Game& game, const Move& move) {
    game.move(toLibrary(move.from), toLibrary(move.to), letterFor(move.promotion));
}

constexpr std::array<int, 6> kPieceValues{0, 900, 500, 330, 320, 100};  // by PieceType

}  // namespace

GameState::GameState() : GameState(initial()) {}

GameState::GameState(chess::Game position, std::shared_ptr<const std::vector<Move>> moves,
                     GameNode rootNode, GameNode currentNode, int currentIndex,
                     std::shared_ptr<const HeaderMap> headers, std::shared_ptr<const MoveLine> tree)
    : position_(std::move(position)),
      moves_(std::move(moves)),
      rootNode_(std::move(rootNode)),
      currentNode_(std::move(currentNode)),
      currentIndex_(currentIndex),
      headers_(std::move(headers)),
      tree_(std::move(tree)) {}

GameState GameState::withAnnotations(std::shared_ptr<const MoveLine> tree) const& {
    return GameState(*this).withAnnotations(std::move(tree));
}

// The branches are dropped because their numbers point into the old tree. The flat move list and
// the index stay, so the new tree's main line must match them unless the caller rebuilds the line,
// as shownIn does.
GameState GameState::withAnnotations(std::shared_ptr<const MoveLine> tree) && {
    tree_ = std::move(tree);
    branches_ = nullptr;
    return std::move(*this);
}

// Index -1 is the position before the first move; index i is the position after move i of the
// list.
GameState GameState::initial() {
    chess::Game game;
    GameNode node{game.fen()};
    return GameState(std::move(game), std::make_shared<const std::vector<Move>>(), node, node, -1,
                     std::make_shared<const HeaderMap>(defaultHeaders()));
}

GameState GameState::fromFen(std::string fen) {
    HeaderMap headers = defaultHeaders();
    headers.set("FEN", fen);
    headers.set("SetUp", "1");
    chess::Game game(fen);
    // The header and the board have read the text by now; only then may it be moved into the node.
    GameNode node{std::move(fen)};
    return GameState(std::move(game), std::make_shared<const std::vector<Move>>(), node, node, -1,
                     std::make_shared<const HeaderMap>(std::move(headers)));
}

// The final position is taken on trust: nothing here replays the moves to compare. The state
// stands on the last move, or at -1 when there are none.
GameState GameState::fromPgnParsed(std::string startingFen, HeaderMap headers,
                                   std::vector<Move> moves, std::string finalFen) {
    // Counted before the list is moved away below.
    const int last = static_cast<int>(moves.size()) - 1;
    chess::Game game(finalFen);
    return GameState(std::move(game), std::make_shared<const std::vector<Move>>(std::move(moves)),
                     GameNode{std::move(startingFen)}, GameNode{std::move(finalFen)}, last,
                     std::make_shared<const HeaderMap>(std::move(headers)));
}

// As above, but the board comes from the position itself instead of being read from a FEN.
GameState GameState::fromPgnParsed(std::string startingFen, HeaderMap headers,
                                   std::vector<Move> moves, const chess::Position& last) {
    const int index = static_cast<int>(moves.size()) - 1;
    return GameState(chess::Game(last), std::make_shared<const std::vector<Move>>(std::move(moves)),
                     GameNode{std::move(startingFen)}, GameNode{last.fen()}, index,
                     std::make_shared<const HeaderMap>(std::move(headers)));
}

// Tries the move on a board rebuilt from the FEN, so this state is untouched whatever the outcome.
// The result pairs the move as recorded with the board after it, which makeMove takes over as its
// new position.
std::optional<std::pair<Move, chess::Game>> GameState::legalMove(
    Square from, Square to, std::optional<PieceType> promotion) const {
    chess::Game next(position_.fen());
    const std::optional<char> letter = letterFor(promotion);
    const auto listing = next.moves(toLibrary(from));
    // An entry that promotes matches only its own letter, so a promotion asked for without a piece
    // finds nothing and is refused. For an entry that does not promote the letter is ignored.
    const auto entry = std::find_if(listing.begin(), listing.end(), [&](const auto& m) {
        return m.move.to() == toLibrary(to) && (!m.promotion || m.promotion == letter);
    });
    if (entry == listing.end()) return std::nullopt;
    if (!next.move(toLibrary(from), toLibrary(to), letter)) return std::nullopt;

    Move move;
    move.from = from;
    move.to = to;
    // Read from the board before the move. An en passant capture lands on an empty square, so
    // captured stays empty there and isEnPassant tells of it.
    move.captured = pieceAt(to);
    // The promotion the move made: a letter passed with an ordinary move is not recorded.
    if (entry->promotion) move.promotion = typeFromLetter(*entry->promotion);
    move.isEnPassant = entry->flags.find('e') != std::string::npos;
    move.isKingsideCastle = entry->flags.find('k') != std::string::npos;
    move.isQueensideCastle = entry->flags.find('q') != std::string::npos;
    // After the move the turn is the opponent's, so this says whether the move gives check.
    move.isCheck = next.kingAttacked(next.turn());
    move.san = entry->san.empty() ? move.uci() : entry->san;
    return std::pair<Move, chess::Game>(std::move(move), std::move(next));
}

namespace {

MoveNode nodeFor(const Move& move) {
    MoveNode node;
    node.san = move.san;
    node.move = move;
    return node;
}

// The root with the last line the branches reach changed by `change` (given the index there
// of the ply); the lines on the way are copied, every other line shared.
std::shared_ptr<const MoveLine> edited(const MoveLine& line, const std::vector<Branch>& branches,
                                       std::size_t b, int offset, int ply,
                                       const std::function<void(MoveLine&, std::size_t)>& change) {
    // Branch plies count from the start of the game, while a variation's own moves start at the
    // ply where it leaves its parent; offset is that ply. With one branch {4, 0} and ply 6, the
    // root's move 4 is entered and change gets index 6 - 4 = 2 in variation 0. The path is not
    // checked: its lines must exist, and ply must not lie before the last branch.
    auto copy = std::make_shared<MoveLine>(line);
    if (b == branches.size()) {
        change(*copy, static_cast<std::size_t>(ply - offset));
        return copy;
    }
    MoveNode& node = copy->moves[static_cast<std::size_t>(branches[b].ply - offset)];
    auto& slot = node.variations[static_cast<std::size_t>(branches[b].variation)];
    // Only the copy's pointer is replaced, so states that hold the old tree still see the old
    // line.
    slot = edited(*slot, branches, b + 1, branches[b].ply, ply, change);
    return copy;
}

}  // namespace

std::vector<Branch> GameState::branchesUpTo(int ply) const {
    std::vector<Branch> kept;
    for (const Branch& b : branches()) {
        // A branch at ply itself is kept, as the shown move there is the variation's first. With
        // branches at 4 and 9, ply 4 keeps the first and ply 3 keeps none.
        if (b.ply <= ply) kept.push_back(b);
    }
    return kept;
}

// Makes the move after the current one and cuts off what followed in the line; playMove is the
// form that keeps it. An illegal move gives nullopt.
std::optional<GameState> GameState::makeMove(Square from, Square to,
                                             std::optional<PieceType> promotion) const {
    auto legal = legalMove(from, to, promotion);
    if (!legal) return std::nullopt;
    Move& move = legal->first;
    chess::Game& next = legal->second;

    // The move the record already has next, at its end, leaves the line as it was.
    const bool sameLine = currentIndex_ + 2 == moveCount() &&
                          (*moves_)[static_cast<std::size_t>(currentIndex_ + 1)] == move;
    // At index 2 of a ten-move line, moves 0 to 2 are copied and the new one becomes move 3.
    auto moves =
        std::make_shared<std::vector<Move>>(moves_->begin(), moves_->begin() + (currentIndex_ + 1));
    // The move is given away here, so the comparison above has to come first and the tree below
    // reads it back from the list.
    moves->push_back(std::move(move));
    std::shared_ptr<const MoveLine> tree;
    std::vector<Branch> kept;
    if (tree_) {
        // The record keeps what it holds up to the move; the rest of the line goes.
        const int ply = currentIndex_ + 1;
        kept = branchesUpTo(ply);
        const Move& made = moves->back();
        tree = edited(*tree_, kept, 0, 0, ply, [&made](MoveLine& line, std::size_t j) {
            // The node at j goes too, with its comment and variations, and a bare one takes its
            // place even when the move is the same. The min keeps resize from padding the line
            // with empty nodes.
            line.moves.resize(std::min(j, line.moves.size()));
            line.moves.push_back(nodeFor(made));
        });
    }
    // The FEN is taken before the board is moved into the new state.
    GameNode current{next.fen()};
    GameState made(std::move(next), std::move(moves), rootNode_, std::move(current),
                   currentIndex_ + 1, headers_, std::move(tree));
    if (!kept.empty()) made.branches_ = std::make_shared<const std::vector<Branch>>(kept);
    // A result read with the game belongs to its moves: a changed line is decided by its own
    // last position, so a won game played on from an earlier move is not written as won.
    const std::string* result = headers_->find("Result");
    // A move made inside a variation leaves kept filled, and the header is then not touched.
    if (!sameLine && result != nullptr && kept.empty()) {
        // The side to move is the one mated, so White to move means "0-1".
        const std::string now = made.isCheckmate() ? (made.isWhiteTurn() ? "0-1" : "1-0")
                                                   : (made.isDraw() ? "1/2-1/2" : "*");
        if (*result != now) {
            auto headers = std::make_shared<HeaderMap>(*headers_);
            headers->set("Result", now);
            made.headers_ = std::move(headers);
        }
    }
    return made;
}

// Plays a move without losing the rest of the line: at the end it is appended, the move already
// next is just stepped to, and a different one is added as a variation of that next move and
// shown.
std::optional<GameState> GameState::playMove(Square from, Square to,
                                             std::optional<PieceType> promotion) const {
    auto legal = legalMove(from, to, promotion);
    if (!legal) return std::nullopt;
    const Move& move = legal->first;
    const int ply = currentIndex_ + 1;
    if (ply == moveCount()) return makeMove(from, to, promotion);
    if ((*moves_)[static_cast<std::size_t>(ply)] == move) {
        if (ply + 1 < moveCount()) return goToMove(ply);
        // The line's last move made again is a move made, as makeMove makes it; the record
        // stays as it is.
        auto made = makeMove(from, to, promotion);
        if (made) {
            made->tree_ = tree_;
            made->branches_ = branches_;
        }
        return made;
    }
    std::vector<Branch> kept = branchesUpTo(ply);
    int index = 0;
    auto tree = edited(*root(), kept, 0, 0, ply, [&](MoveLine& line, std::size_t j) {
        auto variation = std::make_shared<MoveLine>();
        variation->moves.push_back(nodeFor(move));
        auto& variations = line.moves[j].variations;
        variations.push_back(std::move(variation));
        // edited runs the change before it returns, so the number is ready for the branch below:
        // with two variations already there, the new one is 2.
        index = static_cast<int>(variations.size()) - 1;
    });
    // kept may already end in a branch at this ply, when the line shown leaves its parent here.
    // Two branches then share a ply, the second being a variation on the first move of the first.
    kept.push_back({ply, index});
    return shownIn(std::move(tree), std::move(kept), ply);
}

// Lets the edits treat a plain game like an annotated one. Without a tree it is built from the
// flat list on each call and not stored, so it lasts only if the caller puts it into a state.
std::shared_ptr<const MoveLine> GameState::root() const {
    if (tree_) return tree_;
    auto plain = std::make_shared<MoveLine>();
    plain->moves.reserve(moves_->size());
    for (const Move& m : *moves_) plain->moves.push_back(nodeFor(m));
    return plain;
}

GameState GameState::shownIn(std::shared_ptr<const MoveLine> tree, std::vector<Branch> branches,
                             int index) const {
    const GameState changed = withAnnotations(std::move(tree));
    if (auto line = changed.rebuiltLine(std::move(branches), index)) return *line;
    // When index does not fit the line, the main line's start is shown instead. That cannot fail,
    // since -1 passes the range check even in an empty line, so the result is used unchecked.
    return *changed.rebuiltLine({}, -1);
}

// Changes one node anywhere in the record, shown or not. The san must match the node found at that
// address; if it does not, or the ply is outside the line, the answer is nullopt and nothing
// changes.
std::optional<GameState> GameState::withNodeChanged(
    const std::vector<Branch>& line, int ply, std::string_view san,
    const std::function<void(MoveNode&)>& change) const {
    const std::shared_ptr<const MoveLine> before = root();
    const std::vector<const MoveNode*> nodes = lineNodes(*before, line);
    if (ply < 0 || ply >= static_cast<int>(nodes.size())) return std::nullopt;
    if (nodes[static_cast<std::size_t>(ply)]->san != san) return std::nullopt;
    const MoveNode old = *nodes[static_cast<std::size_t>(ply)];

    std::vector<Branch> kept;
    for (const Branch& b : line) {
        if (b.ply <= ply) kept.push_back(b);
    }
    std::vector<std::shared_ptr<const MoveLine>> now;
    auto tree = edited(*before, kept, 0, 0, ply, [&](MoveLine& l, std::size_t j) {
        change(l.moves[j]);
        now = l.moves[j].variations;
    });

    // The flat move list is not rebuilt on this path, so change must leave the node's own move
    // alone.
    GameState out = *this;
    out.tree_ = std::move(tree);
    // The line shown may leave through one of this node's variations: it follows that
    // variation to wherever the change put it.
    std::vector<Branch> shown = branches();
    const std::size_t k = kept.size();
    if (shown.size() > k && std::equal(kept.begin(), kept.end(), shown.begin()) &&
        shown[k].ply == ply) {
        const auto& was = old.variations[static_cast<std::size_t>(shown[k].variation)];
        // Pointers are compared, not contents: a variation replaced by an equal copy counts as
        // gone. If the line shown left through variation 1 and the change removed variation 0, it
        // is found at 0 and the branch is renumbered.
        const auto found = std::find(now.begin(), now.end(), was);
        // The line shown was removed with its variation, so the main line is shown from its start.
        if (found == now.end()) return shownIn(out.tree_, {}, -1);
        shown[k].variation = static_cast<int>(found - now.begin());
        out.branches_ = std::make_shared<const std::vector<Branch>>(std::move(shown));
    }
    return out;
}

GameState GameState::withStartMarks(MoveMarks marks) const {
    auto tree = std::make_shared<MoveLine>(*root());
    tree->marks = std::move(marks);
    GameState out = *this;
    out.tree_ = std::move(tree);
    return out;
}

GameState GameState::setComment(std::string comment) const {
    // At the start there is no move to hold a comment.
    if (currentIndex_ < 0) return *this;
    const std::vector<Branch> now = branches();
    auto tree = edited(*root(), now, 0, 0, currentIndex_, [&](MoveLine& line, std::size_t j) {
        line.moves[j].comment = std::move(comment);
    });
    return shownIn(std::move(tree), now, currentIndex_);
}

BoardShapes GameState::shapes() const {
    if (!tree_) return {};
    if (currentIndex_ < 0) return tree_->marks.shapes;
    const std::vector<const MoveNode*> nodes = shownNodes();
    const auto index = static_cast<std::size_t>(currentIndex_);
    return index < nodes.size() ? nodes[index]->marks->shapes : BoardShapes{};
}

GameState GameState::withShapes(BoardShapes shapes) const {
    // Leaves a game without a tree as it is when there is nothing to draw, instead of building a
    // tree for it.
    if (shapes == this->shapes()) return *this;
    std::shared_ptr<const MoveLine> tree;
    if (currentIndex_ < 0) {
        auto copy = std::make_shared<MoveLine>(*root());
        copy->marks.shapes = std::move(shapes);
        tree = std::move(copy);
    } else {
        tree = edited(*root(), branches(), 0, 0, currentIndex_,
                      [&shapes](MoveLine& line, std::size_t j) {
                          NodeMarks& marks = line.moves[j].marks;
                          marks.edit().shapes = std::move(shapes);
                          marks.dropEmpty();
                      });
    }
    // The moves, the line shown and the position stay: only the record's marks change.
    GameState out = *this;
    out.tree_ = std::move(tree);
    return out;
}

// Takes the number off the current move if it is there and adds it otherwise. Those from 1 to 6
// exclude each other: with 1 and 14 set, toggling 3 leaves 14 and 3, while toggling 14 leaves just
// 1.
GameState GameState::toggleNag(int nag) const {
    if (currentIndex_ < 0) return *this;
    const std::vector<Branch> now = branches();
    auto tree = edited(*root(), now, 0, 0, currentIndex_, [nag](MoveLine& line, std::size_t j) {
        auto& nags = line.moves[j].nags;
        const auto found = std::find(nags.begin(), nags.end(), nag);
        if (found != nags.end()) {
            nags.erase(found);
            return;
        }
        const auto isMoveGlyph = [](int n) { return n >= 1 && n <= 6; };
        if (isMoveGlyph(nag))
            nags.erase(std::remove_if(nags.begin(), nags.end(), isMoveGlyph), nags.end());
        nags.push_back(nag);
    });
    return shownIn(std::move(tree), now, currentIndex_);
}

// Moves the variation shown up by one place: past the variation before it, or, when it is the
// first, into the parent line itself. The moves shown stay the same, so the index does too.
GameState GameState::promoteVariation() const {
    if (branches().empty()) return *this;
    std::vector<Branch> parent = branches();
    const Branch last = parent.back();
    parent.pop_back();
    std::vector<Branch> after = parent;
    auto tree = edited(*root(), parent, 0, 0, last.ply, [&](MoveLine& line, std::size_t j) {
        auto& variations = line.moves[j].variations;
        const auto v = static_cast<std::size_t>(last.variation);
        if (v > 0) {
            std::swap(variations[v], variations[v - 1]);
            after.push_back({last.ply, last.variation - 1});
            return;
        }
        // The variation takes the place of the line's rest, which becomes its first variation.
        MoveLine promoted = *variations[0];
        MoveLine rest;
        rest.moves.assign(line.moves.begin() + static_cast<long>(j), line.moves.end());
        // If the line's move X has variations P, A and B, and P's first move has a variation C,
        // then promoting P leaves P in the line with the variations X and its rest, A, B, C. The
        // +1 skips P itself, and X's own list is cleared because those lines now stand beside it.
        std::vector<std::shared_ptr<const MoveLine>> others(rest.moves[0].variations.begin() + 1,
                                                            rest.moves[0].variations.end());
        rest.moves[0].variations.clear();
        std::vector<std::shared_ptr<const MoveLine>> alternatives{
            std::make_shared<const MoveLine>(std::move(rest))};
        alternatives.insert(alternatives.end(), others.begin(), others.end());
        auto& first = promoted.moves[0].variations;
        alternatives.insert(alternatives.end(), first.begin(), first.end());
        first = std::move(alternatives);
        // This destroys the node that variations refers into, so it comes after the last use of
        // that list.
        line.moves.resize(j);
        for (MoveNode& node : promoted.moves) line.moves.push_back(std::move(node));
    });
    return shownIn(std::move(tree), std::move(after), currentIndex_);
}

// Ends because each round lowers the last branch's variation number or, at 0, removes the branch.
// A single branch with variation 2 takes three rounds.
GameState GameState::makeMainLine() const {
    GameState out = *this;
    while (!out.branches().empty()) out = out.promoteVariation();
    return out;
}

GameState GameState::deleteVariation() const {
    if (branches().empty()) return *this;
    std::vector<Branch> parent = branches();
    const Branch last = parent.back();
    parent.pop_back();
    auto tree = edited(*root(), parent, 0, 0, last.ply, [&](MoveLine& line, std::size_t j) {
        auto& variations = line.moves[j].variations;
        variations.erase(variations.begin() + last.variation);
    });
    // Stands on the parent's move before the branch, or at the start when the variation replaced
    // the first move.
    return shownIn(std::move(tree), std::move(parent), last.ply - 1);
}

GameState GameState::deleteFromHere() const {
    if (currentIndex_ < 0) return *this;
    // On a variation's first move the cut would leave an empty variation behind, so the variation
    // is removed as a whole.
    if (!branches().empty() && branches().back().ply == currentIndex_) return deleteVariation();
    const std::vector<Branch> now = branches();
    auto tree = edited(*root(), now, 0, 0, currentIndex_,
                       [](MoveLine& line, std::size_t j) { line.moves.resize(j); });
    return shownIn(std::move(tree), now, currentIndex_ - 1);
}

// No stored list means the main line; the static one gives callers a reference to return in that
// case.
const std::vector<Branch>& GameState::branches() const {
    static const std::vector<Branch> kNone;
    return branches_ ? *branches_ : kNone;
}

// The pointers lead into the tree and hold only while some state keeps it. Without a tree the
// answer is empty, even when moves have been played.
std::vector<const MoveNode*> GameState::shownNodes() const {
    if (!tree_) return {};
    return lineNodes(*tree_, branches());
}

std::optional<GameState> GameState::goToLine(std::vector<Branch> branches, int index) const {
    if (!tree_) {
        // A game without a tree has only its main line, so a path with branches leads nowhere.
        if (!branches.empty() || index < -1 || index >= moveCount()) return std::nullopt;
        return goToMove(index);
    }
    const std::vector<const MoveNode*> nodes = lineNodes(*tree_, branches);
    if (index < -1 || index >= static_cast<int>(nodes.size())) return std::nullopt;
    // The line is already shown: goToMove shares its move list instead of building it again.
    if (branches == this->branches()) return goToMove(index);
    return rebuiltLine(std::move(branches), index);
}

// Needs a tree. The flat list is made from the nodes on the path and stored together with the
// branches, which keeps the two in step; the new state starts at -1 and goToMove takes it to the
// index.
std::optional<GameState> GameState::rebuiltLine(std::vector<Branch> branches, int index) const {
    const std::vector<const MoveNode*> nodes = lineNodes(*tree_, branches);
    if (index < -1 || index >= static_cast<int>(nodes.size())) return std::nullopt;
    auto moves = std::make_shared<std::vector<Move>>();
    moves->reserve(nodes.size());
    for (const MoveNode* node : nodes) moves->push_back(node->move);
    GameState line(chess::Game(rootNode_.fen), std::move(moves), rootNode_, rootNode_, -1, headers_,
                   tree_);
    if (!branches.empty()) {
        line.branches_ = std::make_shared<const std::vector<Branch>>(std::move(branches));
    }
    return line.goToMove(index);
}

// Alternatives hang on the move they replace, so those offered here belong to the next move. From
// index 3 it looks at move 4 and ends at index 4, with the variation's first move played. A number
// out of range changes nothing.
GameState GameState::enterVariation(int variation) const {
    const auto nodes = shownNodes();
    const int ply = currentIndex_ + 1;
    if (ply >= static_cast<int>(nodes.size())) return *this;
    const auto& variations = nodes[static_cast<std::size_t>(ply)]->variations;
    if (variation < 0 || variation >= static_cast<int>(variations.size())) return *this;
    std::vector<Branch> next = branchesUpTo(ply);
    next.push_back({ply, variation});
    return goToLine(std::move(next), ply).value_or(*this);
}

GameState GameState::leaveVariation() const {
    if (branches().empty()) return *this;
    std::vector<Branch> next = branches();
    const int ply = next.back().ply;
    next.pop_back();
    // The move before the branch is common to both lines, so the board returns to where the
    // variation began.
    return goToLine(std::move(next), ply - 1).value_or(*this);
}

// Replays from the starting position, so the work grows with the index, which must be below the
// move count; -1 replays nothing.
std::string GameState::fenAtMove(int index) const {
    chess::Game game(rootNode_.fen);
    for (int i = 0; i <= index; ++i) replay(game, (*moves_)[static_cast<std::size_t>(i)]);
    return game.fen();
}

GameState GameState::goToMove(int index) const {
    if (index < -1 || index >= moveCount()) return *this;
    GameNode current = index == -1 ? rootNode_ : GameNode{fenAtMove(index)};
    chess::Game game(current.fen);
    GameState out(std::move(game), moves_, rootNode_, std::move(current), index, headers_, tree_);
    // The branches go along, so stepping back out of a variation and forward again follows the
    // same line.
    out.branches_ = branches_;
    return out;
}

// The move list and headers get storage of their own; the tree stays shared, its lines being const
// and copied by the edits that touch them.
GameState GameState::branch() const {
    GameState out(chess::Game(position_.fen()), std::make_shared<const std::vector<Move>>(*moves_),
                  rootNode_, currentNode_, currentIndex_,
                  std::make_shared<const HeaderMap>(*headers_), tree_);
    out.branches_ = branches_;
    return out;
}

bool GameState::isWhiteTurn() const {
    return position_.turn() == chess::White;
}

bool GameState::isWhiteTurnAtEnd() const {
    // The turn flips once for each move still ahead: with ten moves and index 6 there are 9 - 6 =
    // 3, so the other side is to move at the end.
    const bool oddPliesAhead = (moveCount() - 1 - currentIndex_) % 2 != 0;
    return isWhiteTurn() != oddPliesAhead;
}

bool GameState::isInCheck() const {
    return position_.kingAttacked(position_.turn());
}

// The move counters are left out, as they differ each time a position comes back: a FEN ending in
// "w KQkq - 4 3" gives a key ending in "w KQkq -". Text with fewer than four blanks is used whole.
std::string GameState::positionKey(std::string_view fen) {
    // Placement, side, castling and en passant: everything before the fourth blank.
    std::size_t at = 0;
    for (int blanks = 0; blanks < 4; ++blanks) {
        at = fen.find(' ', blanks == 0 ? 0 : at + 1);
        if (at == std::string_view::npos) return std::string(fen);
    }
    return std::string(fen.substr(0, at));
}

// Counts by replaying the record, since a board rebuilt from a FEN, as goToMove makes it, knows no
// earlier positions.
bool GameState::isThreefoldRepetition() const {
    // Up to three moves give at most four positions, with the same side to move in only two of
    // them.
    if (currentIndex_ < 3) return false;
    const std::string target = positionKey(position_.fen());
    chess::Game game(rootNode_.fen);
    // The starting position counts too: knights out and back twice bring it up at the start, after
    // move index 3 and after index 7, which makes three.
    int count = positionKey(game.fen()) == target ? 1 : 0;
    for (int j = 0; j <= currentIndex_; ++j) {
        replay(game, (*moves_)[static_cast<std::size_t>(j)]);
        if (positionKey(game.fen()) == target && ++count >= 3) return true;
    }
    return false;
}

bool GameState::isDraw() const {
    return position_.isDraw() || isThreefoldRepetition();
}

bool GameState::isGameOver() const {
    return position_.isGameOver() || isThreefoldRepetition();
}

std::optional<Piece> GameState::pieceAt(Square square) const {
    const auto info = position_.get(toLibrary(square));
    if (!info) return std::nullopt;
    return Piece{typeFromLetter(info->type),
                 info->color == chess::White ? PieceColor::white : PieceColor::black};
}

OrderedMap<Square, Piece> GameState::pieces() const {
    OrderedMap<Square, Piece> result;
    for (int i = 0; i < 64; ++i) {
        if (const auto piece = pieceAt(Square(i))) result.set(Square(i), *piece);
    }
    return result;
}

std::vector<Square> GameState::legalMovesFrom(Square square) const {
    std::vector<Square> targets;
    for (const auto& entry : position_.moves(toLibrary(square))) {
        // Repeats are not removed: two listed moves to one square that differ in their promotion
        // give it twice.
        targets.emplace_back(static_cast<int>(entry.move.to()));
    }
    return targets;
}

// Above zero White has more, below zero Black, whoever is to move.
int GameState::materialBalance() const {
    int balance = 0;
    for (const auto& [square, piece] : pieces()) {
        const int value = kPieceValues[static_cast<std::size_t>(piece.type)];
        balance += piece.color == PieceColor::white ? value : -value;
    }
    return balance;
}

}  // namespace corvina
