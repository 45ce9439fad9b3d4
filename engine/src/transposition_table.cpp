#include "engine/transposition_table.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

std::uint16_t checkOf(std::uint64_t key) {
    return static_cast<std::uint16_t>(key & 0xFFFF);
}

// Mate scores are stored relative to the node, so a mate found along one path reads right
// from any other ply.
Score toStored(Score s, int ply) {
    if (s >= kMateBound) return s + ply;
    if (s <= -kMateBound) return s - ply;
    return s;
}
Score fromStored(Score s, int ply) {
    if (s >= kMateBound) return s - ply;
    if (s <= -kMateBound) return s + ply;
    return s;
}

}  // namespace

TranspositionTable::TranspositionTable(std::size_t megabytes, PageSource& pages) : pages_(&pages) {
    if (!adopt(megabytes)) largestHalvingOf(megabytes);
}

TranspositionTable::~TranspositionTable() {
    pages_->release(buckets_, bytes_);
}

// Takes a fresh table of that size in place of the current one; false, and nothing changed,
// when the system refuses the memory.
bool TranspositionTable::adopt(std::size_t megabytes) {
    const std::size_t count = std::max<std::size_t>(1, megabytes * 1024 * 1024 / sizeof(Bucket));
    void* block = pages_->allocate(count * sizeof(Bucket));
    if (!block) return false;
    pages_->release(buckets_, bytes_);
    buckets_ = static_cast<Bucket*>(block);
    count_ = count;
    bytes_ = count * sizeof(Bucket);
    megabytes_ = megabytes;
    age_ = 0;
    return true;
}

std::size_t TranspositionTable::largestHalvingOf(std::size_t megabytes) {
    do {
        megabytes /= 2;
        if (adopt(megabytes)) return megabytes;
    } while (megabytes > 0);
    throw std::bad_alloc();  // not even one bucket: nothing can search
}

std::size_t TranspositionTable::resize(std::size_t megabytes) {
    // The new block is asked for while the old one is held, so a refusal loses nothing; its pages
    // are taken only as they are written, so holding both costs little more than the old one.
    if (adopt(megabytes)) return megabytes;
    if (megabytes_ >= 1) return megabytes_;
    return largestHalvingOf(megabytes);
}

void TranspositionTable::clear() {
    buckets_ = static_cast<Bucket*>(pages_->rezero(buckets_, bytes_));
    age_ = 0;
    if (buckets_) return;
    bytes_ = 0;  // the old block is gone
    if (!adopt(megabytes_)) largestHalvingOf(megabytes_);
}

std::optional<TTHit> TranspositionTable::probe(std::uint64_t key, int ply) const {
    const Bucket& b = buckets_[index(key)];
    const std::uint16_t check = checkOf(key);
    for (const TTEntry& e : b.entries) {
        if (e.check == check && e.bound != Bound::None) {
            return TTHit{moveFromRaw(e.move), fromStored(e.score, ply), e.eval, e.depth, e.bound};
        }
    }
    return std::nullopt;
}

void TranspositionTable::store(std::uint64_t key, int ply, chess::Move move, Score score,
                               Score eval, int depth, Bound bound) {
    Bucket& b = buckets_[index(key)];
    const std::uint16_t check = checkOf(key);
    TTEntry* slot = &b.entries[0];
    int worst = 1 << 30;
    for (TTEntry& e : b.entries) {
        if (e.check == check || e.bound == Bound::None) {
            slot = &e;
            break;
        }
        // Prefer replacing old and shallow entries.
        const int age = static_cast<std::uint8_t>(age_ - e.age);
        const int value = e.depth - 8 * age;
        if (value < worst) {
            worst = value;
            slot = &e;
        }
    }
    // Keep a deeper result of this position unless the new one is exact or the old one stale.
    if (slot->check == check && slot->bound != Bound::None && bound != Bound::Exact &&
        depth + 3 < slot->depth && slot->age == age_) {
        return;
    }
    if (move.isNone() && slot->check == check) move = moveFromRaw(slot->move);
    slot->check = check;
    slot->move = move.raw();
    slot->score = static_cast<std::int16_t>(toStored(score, ply));
    slot->eval = static_cast<std::int16_t>(eval);
    slot->depth = static_cast<std::int8_t>(std::clamp(depth, -100, 127));
    slot->bound = bound;
    slot->age = age_;
}

int TranspositionTable::hashfull() const {
    const std::size_t n = std::min<std::size_t>(count_, 200);
    int used = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (const TTEntry& e : buckets_[i].entries)
            if (e.bound != Bound::None && e.age == age_) ++used;
    return static_cast<int>(used * 1000 / static_cast<int>(n * kBucketSize));
}

}  // namespace engine
