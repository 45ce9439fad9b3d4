// What the PGN reader finds in a text, told to a visitor in the order it is written: each
// game's tag pairs, then the tokens of its move text. Listing, loading and splitting are
// visitors; so can be anything else that reads PGN (a move tree, an index of games). Every
// string_view is valid during the call only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace corvina::pgn {

class PgnVisitor {
  public:
    virtual ~PgnVisitor() = default;

    virtual void beginGame() {}
    // The first tag pair of each tag line of the header section, as written (no unescaping).
    virtual void header(std::string_view /*name*/, std::string_view /*value*/) {}
    // The header section is over (its move text begins, or the game ends without any). False
    // passes over the game's move text unread: no token of it is told, endGame still is.
    virtual bool endHeaders() { return true; }
    // A line that starts with "%", in the header section or the move text, without its end.
    virtual void escape(std::string_view /*line*/) {}

    // Move text. A move as written, legal or not ("Nf3", "e2-e4", "0-0", "--"), with the
    // digits of the move number ("12" of "12...") told just before it when one was written.
    virtual void moveNumber(std::string_view /*digits*/) {}
    virtual void move(std::string_view /*san*/) {}
    // The text of a brace comment without its braces (its lines joined by a line feed), or of
    // a ";" comment to the end of its line. A brace that never closes opens no comment: what
    // follows it is read as move text.
    virtual void comment(std::string_view /*text*/) {}
    // "$n" (a number too large for an int is told as the largest int), and the glyphs after
    // a move: ! 1, ? 2, !! 3, ?? 4, !? 5, ?! 6.
    virtual void nag(int /*code*/) {}
    // "(" and its ")". A ")" with no "(" open is told nothing; a "(" still open when the game
    // ends is told no end.
    virtual void beginVariation() {}
    virtual void endVariation() {}
    // "1-0", "0-1", "1/2-1/2" or "*" at the end of a run of move text.
    virtual void result(std::string_view /*result*/) {}
    // A result written against the move text's last word with nothing between ("Qe1-0") is
    // cut off it, and that word then reads differently: the last `dropped` moves told were
    // read with the result, `moves` are the word read without it. Told just before endGame;
    // only a reading of the line as a whole needs it.
    virtual void lastWordWithoutResult(int /*dropped*/,
                                       std::span<const std::string_view> /*moves*/) {}

    // The game's text, trimmed (empty for white space between games, also told); it points
    // into the text read, so its offset is where the game starts. False stops the reading.
    virtual bool endGame(std::string_view /*gameText*/) { return true; }
};

// The reading rules' treatment of parentheses: a pair with no more than kMaxLevels levels of
// pairs inside it and including it is a variation and leaves the line; any other parenthesis
// (unclosed, too deep, or closing nothing) only separates what stands around it, which stays
// in the line. Given each beginVariation (open, with a mark such as the moves read so far)
// and each endVariation (close), it tells which closes end a variation, and with it the mark
// given at its open. Memory stays fixed however deep the text nests: only the innermost
// kKept open pairs are kept, and a pair pushed off the bottom is too deep to leave the line.
template <class Mark>
class VariationNesting {
  public:
    static constexpr int kMaxLevels = 64;

    void open(Mark mark) {
        if (count_ == kKept) {
            // The oldest falls off: 128 pairs open inside it make it far too deep.
        } else {
            ++count_;
        }
        ring_[top_ % kKept] = {mark, 0};
        ++top_;
    }

    // The mark of the variation this ends, or none when its text stays in the line.
    std::optional<Mark> close() {
        if (count_ == 0) return std::nullopt;
        --top_;
        --count_;
        const Entry entry = ring_[top_ % kKept];
        const int height = entry.height + 1;
        if (count_ > 0) {
            Entry& outer = ring_[(top_ - 1) % kKept];
            outer.height = std::max(outer.height, height);
        }
        if (height <= kMaxLevels) return entry.mark;
        return std::nullopt;
    }

    void clear() {
        top_ = 0;
        count_ = 0;
    }

  private:
    static constexpr std::size_t kKept = 128;  // a power of two above kMaxLevels
    struct Entry {
        Mark mark;
        int height;  // deepest pair closed inside it
    };
    // Left unset: a slot is written by open before close reads it, and most games open none.
    std::array<Entry, kKept> ring_;
    std::size_t top_ = 0;    // open entries pushed so far (mod kKept: their slot)
    std::size_t count_ = 0;  // entries held, at most kKept
};

}  // namespace corvina::pgn
