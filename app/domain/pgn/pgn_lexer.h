// The lexer of a game's move text: reads it once, line by line, and tells the visitor its
// moves, move numbers, comments, NAGs, variations and result in the order they are written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_visitor.h"

namespace corvina::pgn {

class MoveTextLexer {
  public:
    // `text` is the whole text the lines come from: the lexer looks a few bytes past a line,
    // and copies only a line that ends too near the text's end for that.
    MoveTextLexer(std::string_view text, PgnVisitor& visitor);

    // One line of move text, trimmed and not empty, that does not start with "%".
    void line(std::string_view line);
    // The game's move text is over: what was held back is told (the text after a brace that
    // never closed, the last word read without its result), and the lexer is ready for the
    // next game.
    void endMoveText();

  private:
    // A result cut off the move text's last word would change how the word reads.
    struct LastWord {
        int dropped = 0;    // moves read from the word with the result
        std::string moves;  // the word without the result, padded for the scan
    };

    void lex(const char* p, const char* end);
    const char* nags(const char* segmentStart, const char* at, const char* end);
    const char* separatorAt(const char* p, const char* end) const;
    void segmentAt(const char* begin, const char* end);
    void segmentCopied(const char* begin, std::size_t size);
    void segment(const char* text, std::size_t size);
    int readWithoutResult(const char* text, std::size_t size, std::size_t wordStart,
                          std::size_t resultStart);
    void tellComment();

    PgnVisitor& visitor_;
    const char* const textEnd_;
    bool inComment_ = false;
    bool bracesOpenNothing_ = false;      // reading again the text after an unclosed brace
    std::vector<std::string_view> open_;  // the open brace comment so far, a piece per line
    std::string comment_;
    std::string glued_;   // a word whose parts a NAG stood between
    std::string padded_;  // a long run at the text's end, with room to look past it
    std::vector<int> nags_;
    long long depth_ = 0;  // parentheses open
    VariationNesting<int> nesting_;
    int lastWord_ = -1;  // the index in lastWords_ of the text so far's last word, if it counts
    std::vector<LastWord> lastWords_;
};

}  // namespace corvina::pgn
