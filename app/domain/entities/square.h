// A board square as an index 0..63 (file + 8 x rank): a1 = 0, h1 = 7, a8 = 56, h8 = 63.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace corvina {

class Square {
  public:
    constexpr Square() = default;
    constexpr explicit Square(int index) : index_(index) { assert(index >= 0 && index < 64); }

    // Files and ranks 0..7; the index is asserted.
    static constexpr Square fromFileRank(int file, int rank) { return Square(file + 8 * rank); }
    // "e4" or "E4"; throws std::invalid_argument "Invalid square notation: <text>" otherwise.
    static Square fromAlgebraic(std::string_view text);

    constexpr int index() const { return index_; }
    constexpr int file() const { return index_ % 8; }
    constexpr int rank() const { return index_ / 8; }
    std::string fileLetter() const;
    std::string rankNumber() const;
    std::string algebraic() const;
    constexpr bool isLight() const { return (file() + rank()) % 2 == 1; }

    std::string toString() const { return algebraic(); }

    friend constexpr bool operator==(Square, Square) = default;

  private:
    int index_ = 0;
};

std::ostream& operator<<(std::ostream& out, Square square);

}  // namespace corvina

template <>
struct std::hash<corvina::Square> {
    std::size_t operator()(corvina::Square s) const noexcept { return std::hash<int>{}(s.index()); }
};
