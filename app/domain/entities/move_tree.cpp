/*
 * Compares, tallies and walks a tree of move lines; comparing and tallying recurse into
 * variations, while the walk follows one path of branches.
 */
#include "domain/entities/move_tree.h"

#include <algorithm>

namespace corvina {

// Variations are compared by content through sameLine, as equal trees built apart hold different
// pointers. The squares in `move` take no part.
bool operator==(const MoveNode& a, const MoveNode& b) {
    return a.san == b.san && a.nags == b.nags && a.comment == b.comment && a.marks == b.marks &&
           std::equal(a.variations.begin(), a.variations.end(), b.variations.begin(),
                      b.variations.end(), sameLine);
}

bool operator==(const MoveLine& a, const MoveLine& b) {
    return a.comment == b.comment && a.marks == b.marks && a.moves == b.moves;
}

bool MoveLine::annotated() const {
    if (!comment.empty() || !marks.empty()) return true;
    // No descent is needed: a node with any variation already counts as annotated.
    return std::any_of(moves.begin(), moves.end(), [](const MoveNode& m) { return m.annotated(); });
}

namespace {
void count(const MoveLine& line, TreeCounts& out) {
    if (!line.comment.empty()) ++out.comments;
    for (const MoveNode& node : line.moves) {
        ++out.moves;
        if (!node.comment.empty()) ++out.comments;
        out.nags += static_cast<int>(node.nags.size());
        for (const auto& variation : node.variations) {
            ++out.variations;
            count(*variation, out);
        }
    }
}
}  // namespace

// The pointers returned lead into root's tree and must not outlive it.
std::vector<const MoveNode*> lineNodes(const MoveLine& root, const std::vector<Branch>& branches) {
    std::vector<const MoveNode*> out;
    const MoveLine* line = &root;
    std::size_t j = 0;
    std::size_t b = 0;
    for (int ply = 0;; ++ply) {
        // A loop, since a variation's first move can itself be replaced at the same ply: {2,0},
        // {2,1} takes variation 0 of the third move, then variation 1 of that line's first move.
        while (b < branches.size() && branches[b].ply == ply) {
            if (j >= line->moves.size()) return {};
            const auto& variations = line->moves[j].variations;
            const auto v = static_cast<std::size_t>(branches[b].variation);
            if (branches[b].variation < 0 || v >= variations.size()) return {};
            line = variations[v].get();
            j = 0;
            ++b;
        }
        if (j >= line->moves.size()) break;
        out.push_back(&line->moves[j]);
        ++j;
    }
    // A branch left over lies past the line's end or out of ply order.
    if (b < branches.size()) return {};
    return out;
}

TreeCounts countTree(const MoveLine& line) {
    TreeCounts out;
    count(line, out);
    return out;
}

}  // namespace corvina
