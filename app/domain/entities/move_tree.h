// The game record's annotations as a tree: each move's comment, glyphs, clock and evaluation
// marks and the variations that replace it. A line's moves are values; variations are shared,
// so copying a line to change one move copies no deeper line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/entities/board_shape.h"
#include "domain/entities/move.h"

namespace corvina {

// "[%eval 0.17]" (centipawns), "[%eval #-3]" (mate in moves, negative when Black mates), with
// the depth after a comma when given.
struct Evaluation {
    bool mate = false;
    int value = 0;
    std::optional<int> depth;

    friend bool operator==(const Evaluation&, const Evaluation&) = default;
};

// The marks of a comment: "[%clk 1:02:03]" and "[%emt 0:00:05]" in milliseconds, "[%eval]",
// the arrows and circles of "[%cal Ge2e4]" and "[%csl Gd4]" drawn at the position after the
// move, and every other command as written.
struct MoveMarks {
    std::optional<std::int64_t> clockMs;
    std::optional<std::int64_t> elapsedMs;
    std::optional<Evaluation> eval;
    BoardShapes shapes;
    std::vector<std::string> commands;  // "[%tqu ...]"

    bool empty() const {
        return !clockMs && !elapsedMs && !eval && shapes.empty() && commands.empty();
    }
    friend bool operator==(const MoveMarks&, const MoveMarks&) = default;
};

// A move's marks, held apart from its node: most moves of a file carry none, and then they cost
// a pointer instead of the marks' own room, which every node would build and free.
class NodeMarks {
  public:
    NodeMarks() = default;
    NodeMarks(const NodeMarks& other)
        : marks_(other.marks_ ? std::make_unique<MoveMarks>(*other.marks_) : nullptr) {}
    NodeMarks(NodeMarks&&) noexcept = default;
    NodeMarks& operator=(const NodeMarks& other) {
        if (this != &other) {
            marks_ = other.marks_ ? std::make_unique<MoveMarks>(*other.marks_) : nullptr;
        }
        return *this;
    }
    NodeMarks& operator=(NodeMarks&&) noexcept = default;
    ~NodeMarks() = default;

    const MoveMarks& operator*() const { return marks_ ? *marks_ : kNone; }
    const MoveMarks* operator->() const { return &**this; }
    // The marks to change, made when there were none.
    MoveMarks& edit() {
        if (!marks_) marks_ = std::make_unique<MoveMarks>();
        return *marks_;
    }
    // Marks left empty by a change are given back.
    void dropEmpty() {
        if (marks_ && marks_->empty()) marks_.reset();
    }
    bool empty() const { return !marks_ || marks_->empty(); }
    friend bool operator==(const NodeMarks& a, const NodeMarks& b) { return *a == *b; }

  private:
    static inline const MoveMarks kNone{};
    std::unique_ptr<MoveMarks> marks_;
};

struct MoveLine;

struct MoveNode {
    // Every member starts empty by its own initializer: a written constructor spares a node
    // made with emplace_back() the zeroing of all its bytes first, which shows in reading.
    MoveNode() {}  // NOLINT(modernize-use-equals-default)

    std::string san;
    Move move;              // its squares, once played (a reader's tree holds the SAN only)
    std::vector<int> nags;  // in the order written
    std::string comment;    // after the move, its marks taken out
    NodeMarks marks;
    // Lines that replace this move, in order; the line this node is in is the main one.
    std::vector<std::shared_ptr<const MoveLine>> variations;

    bool annotated() const {
        return !nags.empty() || !comment.empty() || !marks.empty() || !variations.empty();
    }
    friend bool operator==(const MoveNode& a, const MoveNode& b);
};

struct MoveLine {
    MoveLine() {}  // NOLINT(modernize-use-equals-default): as MoveNode's, not zeroed first

    std::string comment;  // before its first move (the game's leading comment for the root)
    MoveMarks marks;
    std::vector<MoveNode> moves;

    // Anything beyond the bare moves, at any depth.
    bool annotated() const;
    friend bool operator==(const MoveLine& a, const MoveLine& b);
};

// Deep equality: the lines compared, not the pointers.
inline bool sameLine(const std::shared_ptr<const MoveLine>& a,
                     const std::shared_ptr<const MoveLine>& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

// The variations and comments in a tree, for a summary of what was read.
struct TreeCounts {
    int moves = 0;  // every move node, variations included
    int variations = 0;
    int comments = 0;  // leading comments included
    int nags = 0;
    friend bool operator==(const TreeCounts&, const TreeCounts&) = default;
};
TreeCounts countTree(const MoveLine& line);

// A step off the line it is in: at `ply` (half-moves from the start), the variation of that
// index among the node's variations is taken in place of the node.
struct Branch {
    int ply = 0;
    int variation = 0;
    friend bool operator==(const Branch&, const Branch&) = default;
};

// The nodes of the line that the branches follow from the root, one a ply; empty when a
// branch names no variation there.
std::vector<const MoveNode*> lineNodes(const MoveLine& root, const std::vector<Branch>& branches);

}  // namespace corvina
