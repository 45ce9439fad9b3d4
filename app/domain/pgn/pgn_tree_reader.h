// A game read as a tree: its tag pairs (unescaped), and its moves as written with their
// comments, glyphs, marks and variations. What stays in the line is what the line readers
// (listing, loading) take as the line; only real variations leave it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/entities/move_tree.h"
#include "domain/entities/ordered_map.h"
#include "domain/pgn/pgn_visitor.h"

namespace corvina::pgn {

// The standard's "\"" and "\\" read back; any other backslash stays.
std::string unescapeTagValue(std::string_view value);
std::string escapeTagValue(std::string_view value);

// A comment's marks ("[%clk ...]" and the other commands) taken out of its text, whose blanks
// are then made single: the same text and marks read again give the same.
void readComment(std::string_view text, std::string& comment, MoveMarks& marks);
// The comment as the writer puts it between braces, marks first; empty when there is nothing.
std::string writtenComment(const std::string& comment, const MoveMarks& marks);

struct TreeGame {
    HeaderMap headers;
    // A game with a comment, a glyph or a parenthesis is read as a tree; a game of bare moves
    // (most of a large file) as the list of its moves, which costs far less to hold.
    bool annotated = false;
    MoveLine tree;                   // when annotated: moves as written, "0-0" read as "O-O"
    std::vector<std::string> line;   // when not: the same moves
    std::vector<std::string> notes;  // what was left out while reading, and why
};

// Reads the first game of a text, in one pass.
class TreeReader final : public PgnVisitor {
  public:
    // Room is made for the moves that a text of this size is likely to hold.
    explicit TreeReader(TreeGame& game, std::size_t textSize = 0) : game_(game) {
        sans_.reserve(std::min<std::size_t>(textSize / 8, 128));
    }

    void header(std::string_view name, std::string_view value) override;
    void move(std::string_view san) override;
    void comment(std::string_view text) override;
    void nag(int code) override;
    void beginVariation() override;
    void endVariation() override;
    void lastWordWithoutResult(int dropped, std::span<const std::string_view> moves) override;
    bool endGame(std::string_view) override;

  private:
    enum class Kind : unsigned char { Move, Comment, Nag, Open, Close };
    // Told before the tree is built, as the meaning of a parenthesis is known at its close.
    struct Event {
        Kind kind;
        bool real = false;  // a parenthesis of a variation
        int nag = 0;
        std::size_t at = 0;  // a move's in sans_, a comment's in comments_
    };
    void annotate();
    void build();

    TreeGame& game_;
    // Moves go on the list as they come; their events are written only once the game turns
    // out to hold more than moves, so a game of bare moves is read as cheaply as a line.
    std::vector<std::string> sans_;
    std::vector<std::string> comments_;
    std::vector<Event> events_;
    VariationNesting<std::size_t> nesting_;
};

}  // namespace corvina::pgn
