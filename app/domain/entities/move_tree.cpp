#include "domain/entities/move_tree.h"

#include <algorithm>

namespace corvina {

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

TreeCounts countTree(const MoveLine& line) {
    TreeCounts out;
    count(line, out);
    return out;
}

}  // namespace corvina
