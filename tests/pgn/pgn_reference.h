// The reading rules written with regular expressions: the reference that the scanners of the
// reader are compared with, on short ASCII texts (by the tests and the fuzz target).
#pragma once

#include <regex>
#include <string>

#include "domain/pgn/pgn_service.h"

namespace corvina::test {

// The first game of the text: its header section's tags and its move tokens.
inline PgnParseResult referenceParse(const std::string& text) {
    // The patterns are static because building a std::regex is costly and the random test calls
    // this function thousands of times.
    static const std::regex lineEnd(R"re(\r\n?)re");
    static const std::regex tag(R"re(\[(\w+)\s+"([^"]*)"\])re");
    // Unlike tag, this must match the whole line. Its second form takes any bracketed Event line,
    // even one whose value is malformed, as the start of the next game.
    static const std::regex tagPairLine(R"re(^(\[\w+\s+"[^"]*"\]|\[Event .*\])$)re");
    // The match that begins first wins: a ";" inside braces goes with them, and a "{" after ";"
    // goes with its line.
    static const std::regex comment(R"re(\{[^}]*\}|;[^\n]*)re");
    static const std::regex variation(R"re(\([^()]*\))re");
    static const std::regex paren(R"re([()])re");
    static const std::regex nag(R"re(\$\d+)re");
    static const std::regex result(R"re((1-0|0-1|1/2-1/2|\*)\s*$)re");
    static const std::regex blanks(R"re(\s+)re");
    static const std::regex move(
        R"re((?:\d+\.+\s*)?([KQRBN]?[a-h]?[1-8]?[x-]?[a-h][1-8](?:=?[QRBN])?[+#]?|(?:O-O-O|O-O|0-0-0|0-0)[+#]?|--|Z0))re",
        std::regex::ECMAScript | std::regex::icase);
    const auto trimmed = [](std::string s) {
        const auto first = s.find_first_not_of(" \t\n\v\f\r");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t\n\v\f\r") - first + 1);
    };

    PgnParseResult r;
    // Done before the split, so that a lone CR ends a line as well.
    const std::string lines = std::regex_replace(text, lineEnd, "\n");
    std::string moveText;  // its lines kept apart, for ";" comments
    bool inMoveText = false;
    std::size_t start = 0;
    for (;;) {
        const auto nl = lines.find('\n', start);
        const std::string line =
            trimmed(lines.substr(start, nl == std::string::npos ? nl : nl - start));
        if (!line.empty()) {
            if (inMoveText && std::regex_match(line, tagPairLine)) break;  // the next game
            if (inMoveText) {
                if (line.front() != '%') moveText += "\n" + line;
            } else if (line.front() == '[' && line.back() == ']') {
                std::smatch m;
                if (std::regex_search(line, m, tag)) r.headers.set(m[1], m[2]);
            } else if (line.front() != '%' && line.front() != ';') {
                // The first line that is neither tag, "%" nor ";" opens the move text and belongs
                // to it.
                inMoveText = true;
                moveText += "\n" + line;
            }
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Comments go first, since a bracket inside one must not open or close a variation.
    moveText = std::regex_replace(moveText, comment, " ");
    // Each pass removes the innermost pairs, hence one level per pass and 64 levels at most.
    for (int pass = 0; pass < 64; ++pass) {
        std::string next = std::regex_replace(moveText, variation, " ");
        if (next == moveText) break;
        moveText = next;
    }
    moveText = std::regex_replace(moveText, paren, " ");
    // No blank is put in, so the neighbours join: "N$1f3" becomes "Nf3".
    moveText = std::regex_replace(moveText, nag, "");
    moveText = std::regex_replace(moveText, result, "");
    moveText = trimmed(std::regex_replace(moveText, blanks, " "));
    for (std::sregex_iterator it(moveText.begin(), moveText.end(), move), end; it != end; ++it) {
        // Group 1 leaves out the move number matched before it.
        std::string token = (*it)[1];
        // The long form goes first, or "0-0-0" would turn into "O-O-0".
        token = std::regex_replace(std::regex_replace(token, std::regex("0-0-0"), "O-O-O"),
                                   std::regex("0-0"), "O-O");
        r.moves.push_back(token);
    }
    return r;
}

}  // namespace corvina::test
