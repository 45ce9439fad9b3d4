/*
 * Reads an opening book into memory and chooses moves from it. Loading decodes fixed 16-byte
 * records and sorts them by position key, which the lookup relies on for its binary search. Book
 * moves are matched against the legal moves of the position, and one is then drawn at random in
 * proportion to its weight. The encoding functions at the end build records in the same layout.
 */
#include "engine/polyglot_book.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

using chess::Move;
using chess::Position;
using chess::Square;

namespace {

constexpr std::uintmax_t kMaxBookBytes = std::uintmax_t{1} << 30;

// Most significant byte first, whatever the machine's own order: the bytes 0x12 0x34 give 0x1234.
std::uint64_t readBig(std::span<const unsigned char> b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Book moves name the king's step onto its own rook for castling; the legal move lists the
// king's destination square instead.
bool matches(Move legal, std::uint16_t raw) {
    // Six bits of target, six of origin, three of promotion piece. e2e4 is 12 * 64 + 28 = 796.
    const auto to = static_cast<Square>(raw & 63);
    const auto from = static_cast<Square>((raw >> 6) & 63);
    const int promo = (raw >> 12) & 7;
    if (legal.from() != from) return false;
    if (legal.isCastle()) {
        const bool kingSide = legal.kind() == Move::KingCastle;
        const Square rook = chess::makeSquare(kingSide ? 7 : 0, chess::rankOf(from));
        // The king's real destination is accepted too, so both e1h1 and e1g1 mean castling short.
        return to == rook || to == legal.to();
    }
    if (legal.to() != to) return false;
    // Knight is 1, bishop 2, rook 3 and queen 4; 0 means no promotion, so a raw move lacking the
    // piece does not match a promoting pawn.
    const int legalPromo = legal.isPromotion() ? legal.promotion() - chess::Knight + 1 : 0;
    return legalPromo == promo;
}

}  // namespace

// The old entries go first, so a failed load leaves an empty book and not the previous one.
bool PolyglotBook::load(const std::string& path) {
    entries_.clear();
    if (path.empty()) return false;
    // Only ordinary files: a device or a pipe named here could be read forever.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec) || size > kMaxBookBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    loadBytes(bytes);
    return true;
}

void PolyglotBook::loadBytes(std::span<const unsigned char> bytes) {
    entries_.clear();
    entries_.reserve(bytes.size() / 16);
    // A tail shorter than 16 bytes is ignored. The last four bytes of a record are not read.
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        entries_.push_back(BookEntry{readBig(bytes, at, 8),
                                     static_cast<std::uint16_t>(readBig(bytes, at + 8, 2)),
                                     static_cast<std::uint16_t>(readBig(bytes, at + 10, 2))});
    }
    // Books are sorted by key; sorting anyway makes a careless one still usable.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
}

// Collects the book moves for this position with their weights. An entry that fits no legal move
// is skipped, so a damaged book or a key shared by chance cannot bring in an illegal move.
std::vector<std::pair<Move, int>> PolyglotBook::moves(const Position& pos) const {
    std::vector<std::pair<Move, int>> out;
    const std::uint64_t key = pos.key();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const BookEntry& e, std::uint64_t k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) return out;
    chess::MoveList legal;
    pos.legalMoves(legal);
    for (; it != entries_.end() && it->key == key; ++it) {
        for (Move m : legal) {
            if (matches(m, it->move)) {
                out.emplace_back(m, it->weight);
                break;
            }
        }
    }
    return out;
}

std::optional<Move> PolyglotBook::pick(const Position& pos, std::mt19937_64& rng) const {
    const auto candidates = moves(pos);
    if (candidates.empty()) return std::nullopt;
    std::uint64_t total = 0;
    for (const auto& c : candidates) total += static_cast<std::uint64_t>(c.second);
    // With all weights zero there is nothing to weigh by, so each move is equally likely. It also
    // keeps total - 1 below from wrapping round.
    if (total == 0) {
        std::uniform_int_distribution<std::size_t> any(0, candidates.size() - 1);
        return candidates[any(rng)].first;
    }
    std::uniform_int_distribution<std::uint64_t> draw(0, total - 1);
    // Weights 3 and 1 give a total of 4: draws 0 to 2 pick the first move, and 3, less the first
    // weight, leaves 0 and picks the second.
    std::uint64_t r = draw(rng);
    for (const auto& c : candidates) {
        const auto w = static_cast<std::uint64_t>(c.second);
        if (r < w) return c.first;
        r -= w;
    }
    return candidates.back().first;
}

// The reverse of matches. Castling is written as the king moving onto its rook's square, e1h1 for
// White's short side.
std::uint16_t PolyglotBook::encode(Move m) {
    Square to = m.to();
    if (m.isCastle())
        to = chess::makeSquare(m.kind() == Move::KingCastle ? 7 : 0, chess::rankOf(m.from()));
    const int promo = m.isPromotion() ? m.promotion() - chess::Knight + 1 : 0;
    return static_cast<std::uint16_t>(to | (m.from() << 6) | (promo << 12));
}

// Lays out one record as loadBytes reads it, high bytes first; the four bytes it does not read
// stay zero.
std::array<unsigned char, 16> PolyglotBook::entryBytes(std::uint64_t key, std::uint16_t move,
                                                       std::uint16_t weight) {
    std::array<unsigned char, 16> b{};
    for (int i = 0; i < 8; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(key >> (56 - 8 * i));
    b[8] = static_cast<unsigned char>(move >> 8);
    b[9] = static_cast<unsigned char>(move & 0xFF);
    b[10] = static_cast<unsigned char>(weight >> 8);
    b[11] = static_cast<unsigned char>(weight & 0xFF);
    return b;
}

}  // namespace engine
