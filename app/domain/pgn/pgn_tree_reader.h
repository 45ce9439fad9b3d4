// A game read as a tree: its tag pairs (unescaped), and its moves as written with their
// comments, glyphs, marks and variations. What stays in the line is what the line readers
// (listing, loading) take as the line; only real variations leave it.
#pragma once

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
    MoveLine tree;                   // moves as written, "0-0" read as "O-O"
    std::vector<std::string> notes;  // what was left out while reading, and why
};

// Reads the first game of a text.
class TreeReader final : public PgnVisitor {
  public:
    explicit TreeReader(TreeGame& game) : game_(game) {}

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
    struct Event {
        Kind kind;
        bool real = false;  // a parenthesis of a variation
        int nag = 0;
        std::string text;
    };
    void build();

    TreeGame& game_;
    std::vector<Event> events_;
    VariationNesting<std::size_t> nesting_;
};

}  // namespace corvina::pgn
