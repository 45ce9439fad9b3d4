// chess-library's side of bench_pgn_side_by_side. Its namespace is `chess`, as is our rules
// library's, so two classes of one name would break the one-definition rule once linked: the
// header is read with its namespace renamed. Every standard header it uses comes first, so the
// rename reaches its code and nothing of the standard library.
#include <algorithm>
#include <array>
#include <bitset>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "pgn_side_by_side.h"

#define chess chess_library
#include <chess.hpp>
#undef chess

namespace corvina::bench {
namespace {

// The tags our listing keeps in its table, kept the same way here: one block of text per game.
constexpr std::string_view kTags[] = {"Event",   "White", "Black",  "Site",     "ECO",
                                      "Opening", "Date",  "Result", "Variation"};
constexpr std::size_t kTagCount = std::size(kTags);

std::optional<std::size_t> tagSlot(std::string_view key) {
    for (std::size_t i = 0; i < kTagCount; ++i)
        if (key == kTags[i]) return i;
    return std::nullopt;
}

// Their fastest header read: the tags kept, the move text skipped.
class Lister : public chess_library::pgn::Visitor {
  public:
    std::size_t games = 0;

    void startPgn() override {
        for (auto& tag : held_) tag.clear();
    }
    void header(std::string_view key, std::string_view value) override {
        if (const auto slot = tagSlot(key)) held_[*slot].assign(value);
    }
    void startMoves() override {
        keep();
        skipPgn(true);
    }
    void move(std::string_view, std::string_view) override {}
    void endPgn() override {}

  protected:
    void keep() {
        ++games;
        for (const auto& tag : held_) {
            starts_.push_back(static_cast<std::uint32_t>(text_.size()));
            text_ += tag;
            text_ += '\0';
        }
    }

  private:
    std::string text_;
    std::vector<std::uint32_t> starts_;
    std::string held_[kTagCount];
};

// Every move played on a board, from the FEN tag's position where a game has one; a game's
// moves stop at the first one the board refuses, as ours do.
class Loader : public Lister {
  public:
    std::size_t halfMoves = 0;

    void startPgn() override {
        Lister::startPgn();
        board_.setFen(chess_library::constants::STARTPOS);
        stopped_ = false;
    }
    void header(std::string_view key, std::string_view value) override {
        Lister::header(key, value);
        if (key == "FEN") board_.setFen(value);
    }
    void startMoves() override { keep(); }
    void move(std::string_view san, std::string_view) override {
        if (stopped_ || san.empty()) return;  // a comment with no move before it
        try {
            const chess_library::Move m = chess_library::uci::parseSan(board_, san);
            if (m == chess_library::Move::NO_MOVE) {
                stopped_ = true;
                return;
            }
            board_.makeMove(m);
            ++halfMoves;
        } catch (const std::exception&) {
            stopped_ = true;
        }
    }

  private:
    chess_library::Board board_;
    bool stopped_ = false;
};

template <class Reader>
SideResult readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    Reader reader;
    chess_library::pgn::StreamParser parser(in);
    if (const auto error = parser.readGames(reader))
        std::fprintf(stderr, "chess-library: %s\n", error.message().c_str());
    SideResult result;
    result.games = reader.games;
    if constexpr (std::is_same_v<Reader, Loader>) result.halfMoves = reader.halfMoves;
    return result;
}

}  // namespace

SideResult readWithChessLibrary(const char* path, bool load) {
    return load ? readAll<Loader>(path) : readAll<Lister>(path);
}

}  // namespace corvina::bench
