// Reading a PGN text: its games, each game's header section and its move text, told to a
// visitor in one pass.
#pragma once

#include <string_view>

#include "domain/pgn/pgn_lexer.h"
#include "domain/pgn/pgn_text.h"
#include "domain/pgn/pgn_visitor.h"

namespace corvina::pgn {

// Reads the text line by line; a line ends at a line feed, CR LF or a lone CR. A game is a
// header section (tag lines, "%" lines and ";" lines) and then its move text, which begins at
// the first other line; a line that is one tag pair, met after move text has begun (also
// inside a brace comment, which may have been left open), opens the next game. Of a header
// tag line only the first tag pair is told; a header ";" line is told nothing. A line that
// starts with tag pairs and goes on with move text is a game on one line: it opens the next
// game, all its tag pairs are told and the rest is its move text.
// A template so that a visitor's own type (final) is called without a virtual call for every
// tag line; any PgnVisitor can be given. The move text's tokens go through the lexer, which
// tells them through PgnVisitor.
template <class Visitor>
void readPgn(std::string_view text, Visitor& visitor) {
    MoveTextLexer lexer(text, visitor);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t gameStart = 0;
    bool inMoveText = false;
    bool headersTold = false;
    bool lexing = true;  // the visitor reads this game's move text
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
            string_view rest;
            const auto none = [](string_view, string_view) {};
            if (inMoveText && (tagPair || isTagPairLine(t) ||
                               (t.front() == '[' && leadingTagPairs(t, none, rest)))) {
                const auto lineStart = static_cast<std::size_t>(start - begin);
                if (!endGame(trim(text.substr(gameStart, lineStart - gameStart)))) return;
                visitor.beginGame();
                gameStart = lineStart;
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
            } else if (t.front() == '[' &&
                       leadingTagPairs(
                           t, [&](string_view n, string_view v) { visitor.header(n, v); }, rest)) {
                inMoveText = true;
                headersTold = true;
                lexing = visitor.endHeaders();
                if (lexing && !rest.empty()) {
                    if (rest.front() != '%') lexer.line(rest);
                }
            } else if (isTagLine(t)) {
                if (findTagPair(t, name, value)) visitor.header(name, value);
            } else if (t.front() == '%') {
                visitor.escape(t);
            } else if (t.front() != ';') {
                inMoveText = true;
                headersTold = true;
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
