// Piece kinds and colours. The order of PieceType is used by index.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace corvina {

enum class PieceType { king, queen, rook, bishop, knight, pawn };
enum class PieceColor { white, black };

std::string_view name(PieceType type);    // "knight"
std::string_view name(PieceColor color);  // "white"
std::string toString(PieceType type);     // "PieceType.knight"
std::string toString(PieceColor color);   // "PieceColor.white"
// The type named by a lower-case letter "k", "q", "r", "b", "n" or "p"; none for any other.
std::optional<PieceType> pieceTypeFromLetter(char letter);

struct Piece {
    PieceType type = PieceType::pawn;
    PieceColor color = PieceColor::white;

    std::string toString() const;  // "white knight"

    friend constexpr bool operator==(const Piece&, const Piece&) = default;
};

std::ostream& operator<<(std::ostream& out, PieceType type);
std::ostream& operator<<(std::ostream& out, PieceColor color);
std::ostream& operator<<(std::ostream& out, const Piece& piece);

}  // namespace corvina

template <>
struct std::hash<corvina::Piece> {
    std::size_t operator()(const corvina::Piece& p) const noexcept {
        return static_cast<std::size_t>(p.type) * 2 + static_cast<std::size_t>(p.color);
    }
};
