// Opening book in the Polyglot format: 16-byte big-endian entries (key, move, weight, learn)
// sorted by key, the key being the position's Polyglot hash.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "chess/position.h"

namespace engine {

struct BookEntry {
    std::uint64_t key = 0;
    std::uint16_t move = 0;
    std::uint16_t weight = 0;
};

class PolyglotBook {
  public:
    PolyglotBook() = default;

    // False (and an empty book) when the file cannot be read; a trailing partial entry is dropped.
    bool load(const std::string& path);
    void loadBytes(std::span<const unsigned char> bytes);
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // The legal moves the book gives for the position, with their weights.
    std::vector<std::pair<chess::Move, int>> moves(const chess::Position& pos) const;
    // A book move drawn at random in proportion to the weights (evenly when all weights are 0).
    std::optional<chess::Move> pick(const chess::Position& pos, std::mt19937_64& rng) const;

    // Encodes a move as the book stores it (castling as the king taking its rook).
    static std::uint16_t encode(chess::Move m);
    // The 16 bytes of one entry, for building books.
    static std::array<unsigned char, 16> entryBytes(std::uint64_t key, std::uint16_t move,
                                                    std::uint16_t weight);

  private:
    std::vector<BookEntry> entries_;
};

}  // namespace engine
