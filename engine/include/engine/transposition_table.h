// Transposition table: buckets of entries replaced by depth and age, sized in megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "chess/types.h"
#include "engine/score.h"
#include "engine/zero_pages.h"

namespace engine {

// Rebuilds a move from its 16 bits as stored in the table.
constexpr chess::Move moveFromRaw(std::uint16_t raw) {
    return chess::Move(static_cast<chess::Square>(raw & 63),
                       static_cast<chess::Square>((raw >> 6) & 63),
                       static_cast<chess::Move::Kind>(raw >> 12));
}

enum class Bound : std::uint8_t { None, Upper, Lower, Exact };

struct TTEntry {
    std::uint16_t check =
        0;  // low key bits (the index uses the high ones), to tell positions sharing a bucket apart
    std::uint16_t move = 0;
    std::int16_t score = 0;
    std::int16_t eval = 0;
    std::int8_t depth = 0;
    Bound bound = Bound::None;
    std::uint8_t age = 0;
    std::uint8_t pad = 0;
};
static_assert(sizeof(TTEntry) == 12);

struct TTHit {
    chess::Move move;
    Score score = 0;  // already corrected for the distance to mate from this ply
    Score eval = 0;
    int depth = 0;
    Bound bound = Bound::None;
};

class TranspositionTable {
  public:
    explicit TranspositionTable(std::size_t megabytes = 16, PageSource& pages = systemPages());
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Returns the megabytes the table has afterwards. When the system refuses the size, the
    // previous table stays as it was; without one worth keeping (under a megabyte), the table
    // takes the largest halving of the request that the system gives.
    std::size_t resize(std::size_t megabytes);
    // Empties the table. Should the fresh memory be refused, it shrinks as resize does.
    void clear();
    std::size_t megabytes() const { return megabytes_; }
    void newSearch() { ++age_; }

    std::optional<TTHit> probe(std::uint64_t key, int ply) const;
    void store(std::uint64_t key, int ply, chess::Move move, Score score, Score eval, int depth,
               Bound bound);
    void prefetch([[maybe_unused]] std::uint64_t key) const {
#if defined(__GNUC__)
        __builtin_prefetch(&buckets_[index(key)]);
#endif
    }

    // Permille of a sample of entries written in this search, for "hashfull".
    int hashfull() const;
    std::size_t bytes() const {
        return bytes_;
    }

  private:
    static constexpr int kBucketSize = 5;
    struct alignas(64) Bucket {
        std::array<TTEntry, kBucketSize> entries{};
    };

    PageSource* pages_;
    // Zero bytes are empty entries, so fresh zero pages are a cleared table.
    Bucket* buckets_ = nullptr;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    std::size_t megabytes_ = 0;
    std::uint8_t age_ = 0;

    bool adopt(std::size_t megabytes);
    std::size_t largestHalvingOf(std::size_t megabytes);

    std::size_t index(std::uint64_t key) const {
        // Scales the key's high half onto the table: no modulo, any table size below 2^32 buckets.
        return static_cast<std::size_t>(((key >> 32) * static_cast<std::uint64_t>(count_)) >> 32);
    }
};

}  // namespace engine
