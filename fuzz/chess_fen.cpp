// Any text: validation and loading agree, a loaded position writes a FEN that loads back to
// the same FEN, and its moves make and unmake cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chess/notation.h"
#include "chess/position.h"

namespace {

// Unlike assert, this also works in builds with NDEBUG, and the fuzzer records the abort as a
// crash.
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reason = chess::validateFen(text);
    auto pos = chess::Position::fromFen(text);
    // Exactly one of the two must be present: a reason for refusal or a position.
    require(reason.has_value() != pos.has_value());
    if (!pos) {
        require(!reason->empty());
        return 0;
    }
    const std::string fen = pos->fen();
    const auto again = chess::Position::fromFen(fen);
    require(again && again->fen() == fen);

    const chess::Position before = *pos;
    chess::MoveList moves;
    pos->legalMoves(moves);
    require(moves.size() == pos->countLegalMoves());
    for (const chess::Move m : moves) {
        // The SAN is written and read back before the move is made, because it depends on the
        // position the move starts from.
        require(chess::parseSan(*pos, chess::toSan(*pos, m)) == m);
        chess::Undo undo;
        pos->makeMove(m, undo);
        // makeMove has passed the turn, so ~sideToMove() is the player who just moved, and that
        // king may not be left in check.
        require(!pos->isAttacked(pos->kingSquare(~pos->sideToMove()), pos->sideToMove()));
        const auto after = chess::Position::fromFen(pos->fen());
        require(after && after->fen() == pos->fen());
        pos->unmakeMove(m, undo);
        require(*pos == before && pos->key() == before.key());
    }
    (void)pos->isCheckmate();
    (void)pos->isInsufficientMaterial();
    return 0;
}
