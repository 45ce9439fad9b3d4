/*
 * Splits a text into games in one pass over its lines, telling the visitor of tags and escapes
 * directly and passing move text to one lexer that serves every game in turn. A game lasts until a
 * tag pair line follows move text, or the text ends, so an empty text still counts as one game.
 */
#include "domain/pgn/pgn_reader.h"

#include "domain/pgn/pgn_lexer.h"
#include "domain/pgn/pgn_text.h"

namespace corvina::pgn {

void readPgn(string_view text, PgnVisitor& visitor) {
    MoveTextLexer lexer(text, visitor);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t gameStart = 0;
    bool inMoveText = false;
    bool headersTold = false;
    bool lexing = true;  // the visitor reads this game's move text
    // A game without move text gets its endHeaders here. The lexer must tell what it held back
    // before the visitor's endGame.
    const auto endGame = [&](string_view game) {
        if (!headersTold) visitor.endHeaders();
        lexer.endMoveText();
        return visitor.endGame(game);
    };
    visitor.beginGame();
    const char* start = begin;
    LineEndFinder lineEnds;
    for (;;) {
        string_view t, name, value;
        bool tagPair = false;
        const char* next = nullptr;
        UsualTagLine usual;
        if (start < end && readUsualTagLine(start, end, usual)) {
            t = usual.line;
            name = usual.name;
            value = usual.value;
            tagPair = true;
            next = usual.next;
        } else {
            const char* const lineEnd = lineEnds.next(start, end);
            t = trim(string_view(start, static_cast<std::size_t>(lineEnd - start)));
            if (lineEnd != end) {
                next = lineEnd + 1;
                if (*lineEnd == '\r' && next != end && *next == '\n') ++next;
            }
        }
        if (!t.empty()) {
            // Checked before the lexer sees the line, so an unclosed brace cannot swallow the next
            // game.
            if (inMoveText && (tagPair || isTagPairLine(t))) {
                const auto lineStart = static_cast<std::size_t>(start - begin);
                if (!endGame(trim(text.substr(gameStart, lineStart - gameStart)))) return;
                visitor.beginGame();
                gameStart = lineStart;
                // The same line now goes on below as the new game's first header.
                inMoveText = false;
                headersTold = false;
            }
            if (inMoveText) {
                if (!lexing) {
                    // passed over unread
                } else if (t.front() != '%') {
                    lexer.line(t);
                } else {
                    visitor.escape(t);
                }
            } else if (tagPair) {
                visitor.header(name, value);
            } else if (isTagLine(t)) {
                // A tag line without a readable pair is dropped and does not start the move text.
                if (findTagPair(t, name, value)) visitor.header(name, value);
            } else if (t.front() == '%') {
                visitor.escape(t);
            } else if (t.front() != ';') {
                inMoveText = true;
                headersTold = true;
                // On false, the game's remaining lines are only searched for the next tag pair.
                lexing = visitor.endHeaders();
                if (lexing) lexer.line(t);
            }
        }
        if (!next) break;
        start = next;
    }
    endGame(trim(text.substr(gameStart)));
}

}  // namespace corvina::pgn
