/*
 * Turns a UCI variation into numbered SAN text by replaying it on a copy of the starting position.
 * sanLine reads the FEN, sanMoves translates the moves, and numberedLine numbers them from the
 * untouched start position's move number and side to move.
 */
#include "domain/entities/san_line.h"

#include "chess/notation.h"

namespace corvina {

std::vector<std::string> sanMoves(const chess::Position& from, const std::vector<std::string>& uci,
                                  std::size_t limit) {
    std::vector<std::string> san;
    chess::Position position = from;
    for (const std::string& text : uci) {
        if (san.size() >= limit) break;
        const auto move = chess::parseUci(position, text);
        if (!move) break;
        // SAN depends on the position before the move, so it is written first and the move made
        // after.
        san.push_back(chess::toSan(position, *move));
        chess::Undo undo;
        position.makeMove(*move, undo);
    }
    return san;
}

std::string numberedLine(const std::vector<std::string>& san, int fullmoveNumber,
                         bool blackMovesFirst) {
    std::string line;
    int number = fullmoveNumber;
    bool white = !blackMovesFirst;
    for (std::size_t i = 0; i < san.size(); ++i) {
        if (!line.empty()) line += ' ';
        if (white) {
            line += std::to_string(number) + ". ";
        } else if (i == 0) {
            // Reached only when Black opens the line: from move 12, Nc6 and O-O give "12... Nc6
            // 13. O-O".
            line += std::to_string(number) + "... ";
        }
        line += san[i];
        if (!white) ++number;
        white = !white;
    }
    return line;
}

std::string sanLine(std::string_view fen, const std::vector<std::string>& uci, std::size_t limit) {
    const auto position = chess::Position::fromFen(fen);
    if (!position) return {};
    return numberedLine(sanMoves(*position, uci, limit), position->fullmoveNumber(),
                        position->sideToMove() == chess::Black);
}

}  // namespace corvina
