// A game's line (its moves outside variations) as the reading rules take it, for visitors
// that read a game as one line: listing and loading.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_move_scan.h"
#include "domain/pgn/pgn_visitor.h"

namespace corvina::pgn {

// The moves of a game's line as the reading rules take them: what variations hold leaves the
// line, and a result cut off the last word changes how it reads. Line is the moves' keeper: a
// count, or the moves themselves.
template <class Line>
class MainLineReader : public PgnVisitor {
  public:
    void move(std::string_view san) final { line.push(san); }
    void beginVariation() final {
        variationsSeen = true;
        nesting_.open(line.size());
    }
    void endVariation() final {
        if (const auto start = nesting_.close()) line.cut(*start);
    }
    void lastWordWithoutResult(int dropped, std::span<const std::string_view> moves) final {
        line.cut(line.size() - static_cast<std::size_t>(dropped));
        for (const std::string_view san : moves) line.push(san);
    }

  protected:
    void clearLine() {
        line.clear();
        nesting_.clear();
    }
    Line line;
    bool variationsSeen = false;  // a "(" was read

  private:
    VariationNesting<std::size_t> nesting_;
};

// The number of moves only, as a list of games shows it.
struct MoveCount {
    std::size_t count = 0;
    void push(std::string_view) { ++count; }
    std::size_t size() const { return count; }
    void cut(std::size_t n) { count = n; }
    void clear() { count = 0; }
};

// The moves as written, "0-0" read as "O-O".
struct MoveTokens {
    std::vector<std::string> moves;
    void push(std::string_view san) { moves.push_back(castlingWithOhs(san)); }
    std::size_t size() const { return moves.size(); }
    void cut(std::size_t n) { moves.resize(n); }
    void clear() { moves.clear(); }
};

}  // namespace corvina::pgn
