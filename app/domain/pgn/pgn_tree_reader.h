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
    // When annotated: moves as written, "0-0" read as "O-O"; made shared as the game will hold
    // it, so that it is made once.
    std::shared_ptr<MoveLine> tree;
    // When not: the same moves, held by the reader's room until it reads again.
    std::span<const std::string> line;
    std::vector<std::string> notes;  // what was left out while reading, and why
};

namespace detail {
enum class TreeEventKind : unsigned char { Move, Comment, Nag, Open, Close };
// Told before the tree is built, as the meaning of a parenthesis is known at its close.
struct TreeEvent {
    TreeEventKind kind;
    bool real = false;  // a parenthesis of a variation
    int nag = 0;
    std::size_t at = 0;  // a move's in the moves read, a comment's in the comments
};
// A line being built.
struct TreeFrame {
    std::shared_ptr<MoveLine> line;
    std::size_t parentMove = 0;  // in the frame below
    bool kept = true;            // a variation before any move has nothing to replace
    // Written before its first move ("($14 1... e5)"): that move's.
    std::vector<int> leadingNags;
};
}  // namespace detail

// What a tree reader writes down as it reads, kept from one game to the next by a caller that
// reads many (one room a thread), so that its lists are not made again for every game.
class TreeReaderRoom {
    friend class TreeReader;
    std::vector<std::string> sans;
    std::vector<std::string> comments;
    std::vector<detail::TreeEvent> events;
    std::vector<detail::TreeFrame> frames;
    std::vector<std::size_t> open;
};

// Reads the first game of a text, in one pass.
class TreeReader final : public PgnVisitor {
  public:
    // Room is made for the moves that a text of this size is likely to hold. What the room
    // held before is cleared; room a very long game needed is given back.
    TreeReader(TreeGame& game, TreeReaderRoom& room, std::size_t textSize)
        : game_(game),
          sans_(room.sans),
          comments_(room.comments),
          events_(room.events),
          frames_(room.frames),
          open_(room.open) {
        constexpr std::size_t kKept = 1024;
        if (sans_.capacity() > kKept) sans_ = {};
        if (events_.capacity() > 2 * kKept) events_ = {};
        if (comments_.capacity() > kKept) comments_ = {};
        sans_.clear();
        comments_.clear();
        events_.clear();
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
    using Kind = detail::TreeEventKind;
    using Event = detail::TreeEvent;
    void annotate();
    void build();

    TreeGame& game_;
    // Moves go on the list as they come; their events are written only once the game turns
    // out to hold more than moves, so a game of bare moves is read as cheaply as a line.
    std::vector<std::string>& sans_;
    std::vector<std::string>& comments_;
    std::vector<Event>& events_;
    std::vector<detail::TreeFrame>& frames_;  // while building
    std::vector<std::size_t>& open_;
    VariationNesting<std::size_t> nesting_;
};

}  // namespace corvina::pgn
