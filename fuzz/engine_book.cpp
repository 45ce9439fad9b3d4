// The engine's opening-book reader. The input walks a game from the starting position, one
// byte choosing each legal move, and writes book entries for the positions it reaches (keys
// that a real game meets, with any move and weight bits); the rest of the input is appended as
// raw entries. Every move the book returns must be legal where it is returned, and a pick must
// exist exactly when the book has moves for the position.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"
#include "engine/polyglot_book.h"

namespace {

// Stops the run saying which check failed and where.
void require(bool condition, const char* what, const chess::Position& pos) {
    if (condition) return;
    std::fprintf(stderr, "%s in %s\n", what, pos.fen().c_str());
    std::abort();
}

// The FEN names the en passant square only when the capture is legal, while the book key (as
// Polyglot defines it) counts it whenever a pawn stands to capture; with the square written
// back, reading the FEN must give the key that the moves gave.
std::string fenWithEpSquare(const chess::Position& pos) {
    std::string fen = pos.fen();
    if (pos.epSquare() == chess::NoSquare) return fen;
    std::size_t field = 0;
    for (int blanks = 0; blanks < 3; ++blanks) field = fen.find(' ', field) + 1;
    const std::size_t end = fen.find(' ', field);
    return fen.replace(field, end - field, chess::squareName(pos.epSquare()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Walk: 4 bytes a ply (move choice, two bytes of book move, weight) while the first byte
    // of the input says how many plies (up to 63).
    const std::size_t plies = size > 0 ? data[0] & 63u : 0;
    std::size_t at = 1;
    chess::Position pos = chess::Position::startpos();
    std::vector<chess::Position> walk{pos};
    std::vector<unsigned char> bytes;
    for (std::size_t ply = 0; ply < plies && at + 4 <= size; ++ply, at += 4) {
        chess::MoveList legal;
        pos.legalMoves(legal);
        if (legal.empty()) break;
        const auto move = static_cast<std::uint16_t>(data[at + 1] << 8 | data[at + 2]);
        // Half of the entries carry the encoding of a legal move, the others the raw bits.
        const chess::Move choice = legal[data[at] % legal.size()];
        const std::uint16_t stored =
            (data[at + 3] & 1) ? engine::PolyglotBook::encode(choice) : move;
        const auto entry = engine::PolyglotBook::entryBytes(pos.key(), stored, data[at + 3]);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        chess::Undo undo;
        pos.makeMove(choice, undo);
        require(chess::Position::fromFen(fenWithEpSquare(pos))->key() == pos.key(),
                "the key made move by move differs from the FEN's", pos);
        walk.push_back(pos);
    }
    bytes.insert(bytes.end(), data + std::min(at, size), data + size);

    engine::PolyglotBook book;
    book.loadBytes(bytes);
    require(book.size() == bytes.size() / 16, "entries lost", pos);
    std::mt19937_64 rng(1);
    for (const chess::Position& p : walk) {
        const auto moves = book.moves(p);
        for (const auto& [m, weight] : moves) {
            require(p.isLegal(m), "illegal book move", p);
            require(weight >= 0, "negative weight", p);
        }
        const auto pick = book.pick(p, rng);
        require(pick.has_value() == !moves.empty(), "a pick without book moves, or none with", p);
        if (pick) require(p.isLegal(*pick), "illegal pick", p);
    }
    return 0;
}
