/*
 * Holds a board being set up and changes it by copying the current state, editing the copy and
 * publishing it. Edits to the position go through publishBoard, which prunes what the pieces do
 * not support and rewrites the FEN field; the tool, the orientation and typed text are published
 * directly. The helpers at the top translate pieces and squares to and from the chess library.
 * finish and play start a GameSession only when problem finds nothing.
 */
#include "application/position_editor_notifier.h"

#include <algorithm>

#include "application/game_session.h"

namespace corvina {
namespace {

// The domain type's number indexes the table, so its order must match the domain enum: queen, at
// 1, gives chess::Queen.
chess::Piece toLibrary(Piece piece) {
    // The library orders types pawn ... king, the domain king ... pawn.
    constexpr chess::PieceType kTypes[] = {chess::King,   chess::Queen,  chess::Rook,
                                           chess::Bishop, chess::Knight, chess::Pawn};
    return chess::makePiece(piece.color == PieceColor::white ? chess::White : chess::Black,
                            kTypes[static_cast<int>(piece.type)]);
}

std::optional<Piece> fromLibrary(chess::Piece piece) {
    // Answered first, as the table below has entries for the six piece types only.
    if (piece == chess::NoPiece) return std::nullopt;
    constexpr PieceType kTypes[] = {PieceType::pawn, PieceType::knight, PieceType::bishop,
                                    PieceType::rook, PieceType::queen,  PieceType::king};
    return Piece{kTypes[chess::typeOf(piece)],
                 chess::colorOf(piece) == chess::White ? PieceColor::white : PieceColor::black};
}

chess::Square toLibrary(Square square) {
    return static_cast<chess::Square>(square.index());
}

}  // namespace

std::optional<Piece> PositionEditorState::pieceAt(Square square) const {
    return fromLibrary(setup.at(toLibrary(square)));
}

std::optional<std::string> PositionEditorState::problem() const {
    // After a text that does not read, setup still holds the last position that did, perhaps a
    // playable one. Reporting the error first keeps that older board from being loaded while the
    // field shows something else.
    if (fenError) return fenError;
    return chess::setupProblem(setup);
}

bool PositionEditorState::offersCastling(chess::CastlingRight right) const {
    return hasCastling(right) || (chess::supportedCastling(setup) & right) != 0;
}

std::vector<Square> PositionEditorState::enPassantChoices() const {
    std::vector<Square> choices;
    for (const chess::Square s : chess::enPassantTargets(setup)) choices.emplace_back(s);
    return choices;
}

std::optional<Square> PositionEditorState::enPassant() const {
    if (setup.epSquare == chess::NoSquare) return std::nullopt;
    return Square(setup.epSquare);
}

PositionEditorNotifier::PositionEditorNotifier(StateContainer& container, std::string_view fen,
                                               bool whiteAtBottom)
    : Notifier(PositionEditorState{}), container_(container) {
    PositionEditorState first;
    first.whiteAtBottom = whiteAtBottom;
    const chess::SetupReading reading = chess::readSetup(fen);
    first.setup = reading.setup.value_or(chess::Setup::start());
    // Written from the setup, not copied from fen, so field and board agree even after the
    // fallback.
    first.fenText = first.setup.fen();
    first.fenRevision = 1;
    publish(std::move(first));
}

// Pruning comes before the FEN is written, so the field shows what is left. It only removes: a
// castling right lost by lifting a rook does not return with the rook, and setCastling must claim
// it again.
void PositionEditorNotifier::publishBoard(PositionEditorState next) {
    next.setup.castling &= chess::supportedCastling(next.setup);
    if (next.setup.epSquare != chess::NoSquare) {
        const auto targets = chess::enPassantTargets(next.setup);
        if (std::find(targets.begin(), targets.end(), next.setup.epSquare) == targets.end())
            next.setup.epSquare = chess::NoSquare;
    }
    next.fenText = next.setup.fen();
    ++next.fenRevision;
    next.fenError.reset();
    publish(std::move(next));
}

void PositionEditorNotifier::chooseTool(PaletteTool tool) {
    PositionEditorState next = state();
    next.tool = tool;
    publish(std::move(next));
}

void PositionEditorNotifier::applyTool(Square square) {
    const std::optional<PaletteTool> tool = state().tool;
    // Two levels of none: no tool chosen does nothing, a chosen tool without a piece erases.
    if (!tool) return;
    if (tool->piece)
        put(square, *tool->piece);
    else
        remove(square);
}

void PositionEditorNotifier::put(Square square, Piece piece) {
    PositionEditorState next = state();
    next.setup.board[static_cast<std::size_t>(square.index())] = toLibrary(piece);
    publishBoard(std::move(next));
}

void PositionEditorNotifier::remove(Square square) {
    PositionEditorState next = state();
    next.setup.board[static_cast<std::size_t>(square.index())] = chess::NoPiece;
    publishBoard(std::move(next));
}

void PositionEditorNotifier::movePiece(Square from, Square to) {
    // Without this return, a piece dropped on its own square would be copied onto itself and then
    // erased.
    if (from == to) return;
    PositionEditorState next = state();
    auto& board = next.setup.board;
    board[static_cast<std::size_t>(to.index())] = board[static_cast<std::size_t>(from.index())];
    board[static_cast<std::size_t>(from.index())] = chess::NoPiece;
    publishBoard(std::move(next));
}

void PositionEditorNotifier::setWhiteToMove(bool white) {
    PositionEditorState next = state();
    next.setup.side = white ? chess::White : chess::Black;
    publishBoard(std::move(next));
}

void PositionEditorNotifier::setCastling(chess::CastlingRight right, bool on) {
    PositionEditorState next = state();
    if (on)
        next.setup.castling |= right;
    else
        next.setup.castling &= static_cast<std::uint8_t>(~right);
    // A right that the pieces do not support is taken back here at once, even if just switched on.
    publishBoard(std::move(next));
}

void PositionEditorNotifier::setEnPassant(std::optional<Square> square) {
    PositionEditorState next = state();
    next.setup.epSquare = square ? toLibrary(*square) : chess::NoSquare;
    publishBoard(std::move(next));
}

void PositionEditorNotifier::setMoveNumber(int number) {
    PositionEditorState next = state();
    // 0 becomes 1, and 70000 becomes 65535.
    next.setup.fullmoveNumber = std::clamp(number, 1, 0xFFFF);
    publishBoard(std::move(next));
}

void PositionEditorNotifier::startPosition() {
    PositionEditorState next = state();
    next.setup = chess::Setup::start();
    publishBoard(std::move(next));
}

void PositionEditorNotifier::clear() {
    PositionEditorState next = state();
    next.setup = chess::Setup{};
    publishBoard(std::move(next));
}

void PositionEditorNotifier::flip() {
    PositionEditorState next = state();
    next.whiteAtBottom = !next.whiteAtBottom;
    publish(std::move(next));
}

// Uses publish, not publishBoard, so the text is not rewritten under the typist, fenRevision
// stays, and castling or en passant claims are kept as read.
void PositionEditorNotifier::typeFen(std::string text) {
    PositionEditorState next = state();
    const chess::SetupReading reading = chess::readSetup(text);
    if (reading.setup) {
        next.setup = *reading.setup;
        next.fenError.reset();
    } else {
        next.fenError = "Invalid FEN: " + reading.error;
    }
    next.fenText = std::move(text);
    publish(std::move(next));
}

bool PositionEditorNotifier::finish() {
    const PositionEditorState now = state();
    if (!now.isPlayable()) return false;
    return GameSession(container_).loadFen(now.fen());
}

bool PositionEditorNotifier::play(bool userPlaysWhite, DifficultyLevel difficulty,
                                  TimeControl timeControl) {
    const PositionEditorState now = state();
    if (!now.isPlayable()) return false;
    return GameSession(container_).playFromFen(now.fen(), userPlaysWhite, difficulty, timeControl);
}

}  // namespace corvina
