// FEN reading with reasons for rejection, and FEN writing.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/bits.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "chess/setup.h"
#include "position_rules.h"

namespace chess {

namespace {

// Counts every field but keeps only the six a FEN can have: no allocation per position.
struct Fields {
    // An entry past the last field found stays an empty view. Since count can exceed six, a caller
    // has to check size() before it relies on an index.
    std::array<std::string_view, 6> field;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return field[i]; }
};

// Only the space character separates fields. Runs of spaces, and spaces at either end, produce no
// empty field, while a tab stays inside its field. The views point into text, so the caller's
// buffer must outlive them.
Fields splitFields(std::string_view text) {
    Fields fields;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // For the last field find gives npos, the largest size_t, and min turns that into the end
        // of the text.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (fields.count < fields.field.size())
            fields.field[fields.count] = text.substr(i, end - i);
        ++fields.count;
        i = end;
    }
    return fields;
}

// A table: a search of the twelve letters for each square shows in loading large PGN files.
constexpr std::array<Piece, 256> kPieceOfLetter = [] {
    std::array<Piece, 256> table{};
    // A zeroed table would hold Piece 0, the value stored for 'P', so without this fill every
    // unknown byte would read as that piece.
    table.fill(NoPiece);
    constexpr std::string_view kLetters = "PNBRQKpnbrqk";
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        // The index in kLetters becomes the Piece value ('P' gives 0, 'k' gives 11), so the
        // letters must stay in the order of the enumeration. The cast to unsigned char keeps bytes
        // above 127 from becoming negative indexes where char is signed.
        table[static_cast<unsigned char>(kLetters[i])] = static_cast<Piece>(i);
    }
    return table;
}();

std::optional<Piece> pieceFromLetter(char c) {
    const Piece p = kPieceOfLetter[static_cast<unsigned char>(c)];
    if (p == NoPiece) return std::nullopt;
    return p;
}

// Accepts one to five digits, so the value is at most 99999 and cannot overflow an int. Leading
// zeros count towards the length: "00012" reads as 12, but "000012" is refused.
std::optional<int> parseCounter(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;  // from_chars would take a minus sign
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The counters are stored in 16 bits, so 65535 passes and 65536 is refused here instead of
    // wrapping to 0 in the later cast.
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return value;
}

// A field as quoted back in a reason: short, and printable whatever bytes were typed.
std::string quoted(std::string_view field) {
    constexpr std::size_t kLongest = 16;
    std::string out = "\"";
    for (const char c : field.substr(0, kLongest)) out += (c >= ' ' && c <= '~') ? c : '?';
    if (field.size() > kLongest) out += "...";
    return out + "\"";
}

const char* colorName(Color c) {
    return c == White ? "White" : "Black";
}

}  // namespace

// Reads FEN into a position, or says why it cannot.
class PositionBuilder {
  public:
    struct Result {
        std::optional<Position> position;
        std::string error;
    };

    // Syntax: only the fields' forms are checked, and the castling rights and en passant
    // square stay as written (a position being set up).
    enum class Checks { all, syntax };

    // An empty error string is the sign of success throughout the builder, so a failure must
    // always return some text. The half-filled position is discarded on failure.
    static Result read(std::string_view fen, Checks checks = Checks::all) {
        PositionBuilder b;
        b.checks_ = checks;
        std::string error = b.parse(fen);
        if (!error.empty()) return {std::nullopt, std::move(error)};
        return {std::move(b.pos_), {}};
    }

    // Copies the stored state as it is. The en passant square is taken from ep_ directly, without
    // the test for a legal capture that fen() applies.
    static Setup setupOf(const Position& pos) {
        Setup setup;
        for (std::size_t s = 0; s < 64; ++s) setup.board[s] = pos.pieceOn(static_cast<Square>(s));
        setup.side = pos.side_;
        setup.castling = pos.castling_;
        setup.epSquare = pos.ep_;
        setup.halfmoveClock = pos.halfmove_;
        setup.fullmoveNumber = pos.fullmove_;
        return setup;
    }

    // Builds a position from any setup without refusing it, even one with no kings. Only the
    // counters are adjusted to fit their fields: a half-move clock of -3 becomes 0, a move number
    // of 0 becomes 1, and 70000 becomes 65535.
    static Position unchecked(const Setup& setup) {
        Position pos;
        for (std::size_t s = 0; s < 64; ++s) {
            if (setup.board[s] != NoPiece) pos.put<false>(setup.board[s], static_cast<Square>(s));
        }
        pos.side_ = setup.side;
        pos.castling_ = setup.castling;
        pos.ep_ = setup.epSquare;
        pos.halfmove_ = static_cast<std::uint16_t>(std::clamp(setup.halfmoveClock, 0, 0xFFFF));
        pos.fullmove_ = static_cast<std::uint16_t>(std::clamp(setup.fullmoveNumber, 1, 0xFFFF));
        // put<false> leaves the key alone, so it is computed once here, after the board and the
        // other state are final.
        pos.key_ = pos.computeKey();
        return pos;
    }

    static bool epCaptureIsLegal(const Position& pos) { return pos.epCaptureIsLegal(); }

    // Also keeps move lists within their fixed capacity: no side has more pieces than a game
    // can produce.
    static std::string materialProblem(const Position& pos) {
        // White is examined in full before Black, so when both sides are wrong the reason names
        // White.
        for (const Color c : {White, Black}) {
            const std::string_view side = colorName(c);
            const int kings = popcount(pos.pieces(c, King));
            if (kings != 1) {
                return std::string(side) + " must have exactly one king; the placement has " +
                       std::to_string(kings);
            }
            const int pawns = popcount(pos.pieces(c, Pawn));
            if (pawns > 8) {
                return std::string(side) + " has " + std::to_string(pawns) + " pawns; at most 8";
            }
            // The floor at zero matters: a missing rook must not make up for an extra queen. With
            // three queens, no rooks and seven pawns, the extras are 2, not 2 - 2 = 0.
            auto extra = [&](PieceType t, int usual) {
                return std::max(0, popcount(pos.pieces(c, t)) - usual);
            };
            // Each piece beyond the starting set must have used up one of the eight pawns. Three
            // queens with six pawns give 6 + 2 = 8 and pass; with seven pawns the sum is 9 and the
            // placement is refused.
            const int promoted =
                extra(Queen, 1) + extra(Rook, 2) + extra(Bishop, 2) + extra(Knight, 2);
            if (pawns + promoted > 8) {
                return std::string(side) +
                       " has more pieces than promotions of its missing pawns can give";
            }
        }
        if (pos.pieces(Pawn) & (rankMask(0) | rankMask(7))) {
            return "pawns cannot stand on the first or the last rank";
        }
        return {};
    }

    // If the side that has just moved were still in check, its king could be captured at once. A
    // check against the side to move is normal and is not reported. This needs a king on the
    // board, so parse() runs materialProblem first.
    static std::string checkProblem(const Position& pos) {
        const Color waiting = ~pos.side_;
        if (pos.isAttacked(pos.kingSquare(waiting), pos.side_)) {
            return std::string(colorName(waiting)) + " is in check but it is " +
                   colorName(pos.side_) + "'s turn";
        }
        return {};
    }

  private:
    Position pos_;
    Checks checks_ = Checks::all;

    // The order of the steps matters. The placement comes first because its slow path replaces
    // pos_ entirely, which would wipe anything set earlier. The side to move must be known before
    // the en passant field, whose rank depends on it, and that field is also compared with the
    // pieces already placed.
    std::string parse(std::string_view fen) {
        const auto fields = splitFields(fen);
        // The two counters may be left out (EPD-style records, many published positions).
        if (fields.size() < 4 || fields.size() > 6) {
            return "a FEN has six fields separated by spaces (placement, side to move, castling, "
                   "en passant, half-move clock, move number; the last two may be left out); "
                   "this text has " +
                   std::to_string(fields.size());
        }
        if (auto e = parsePlacement(fields[0]); !e.empty()) return e;

        if (fields[1] != "w" && fields[1] != "b") {
            return "the side to move must be \"w\" or \"b\", not " + quoted(fields[1]);
        }
        pos_.side_ = fields[1] == "w" ? White : Black;

        if (auto e = parseCastling(fields[2]); !e.empty()) return e;
        if (auto e = parseEnPassant(fields[3]); !e.empty()) return e;

        // A missing field yields an optional that holds 0, not an empty one, so the test below
        // fails only for text that was present and malformed. This also means fields[4] exists
        // whenever it is quoted.
        const auto halfmove = fields.size() > 4 ? parseCounter(fields[4]) : 0;
        if (!halfmove) {
            return "the half-move clock must be a whole number from 0 to 65535, not " +
                   quoted(fields[4]);
        }
        const auto fullmove = fields.size() > 5 ? parseCounter(fields[5]) : 1;
        if (!fullmove) {
            return "the move number must be a whole number from 1 to 65535, not " +
                   quoted(fields[5]);
        }
        pos_.halfmove_ = static_cast<std::uint16_t>(*halfmove);
        // Many published puzzle files number the first move 0; read it as 1.
        pos_.fullmove_ = static_cast<std::uint16_t>(*fullmove == 0 ? 1 : *fullmove);
        // Stops before the key is computed. readSetup, which asks for this mode, copies only the
        // board, side, rights, en passant square and counters.
        if (checks_ == Checks::syntax) return {};

        if (auto e = materialProblem(pos_); !e.empty()) return e;
        // Runs before the key is computed, so that the key describes the position with the reduced
        // rights.
        dropUnsupportedCastling();
        if (auto e = checkProblem(pos_); !e.empty()) return e;
        if (pos_.ep_ != NoSquare) pos_.ep_ = pos_.usableEpSquare(pos_.ep_, pos_.side_);
        // Must stay last: both the castling rights and the en passant square may have changed just
        // above.
        pos_.key_ = pos_.computeKey();
        return {};
    }

    // The usual placement, eight ranks of eight squares, read in one pass over its bytes and
    // placed without a call per piece (a PGN file with a FEN tag in each game reads one per
    // game); false at anything else, which the full reading then explains.
    bool placedQuickly(std::string_view text) {
        // Squares count up from a1 = 0 along each rank, so the text starts at 56 and each finished
        // rank leaves square 8 further on.
        int square = 56;  // a8
        int file = 0;
        bool lastWasDigit = false;
        for (const char c : text) {
            if (c == '/') {
                // After rank 1 square is 8, so one more '/' would lead to a negative square. The
                // limit of 16 stops that, while the step from rank 2 (16 to 0) is still allowed.
                if (file != 8 || square < 16) return false;
                // Going back 16 undoes the rank just read and drops one more: after a8 to h8
                // square is 64, and 64 - 16 = 48 is a7.
                square -= 16;
                file = 0;
                lastWasDigit = false;
            } else if (c >= '1' && c <= '8') {
                if (lastWasDigit) return false;
                file += c - '0';
                square += c - '0';
                if (file > 8) return false;
                lastWasDigit = true;
            } else {
                lastWasDigit = false;
                const Piece piece = kPieceOfLetter[static_cast<unsigned char>(c)];
                // The file limit also keeps square below 64, so the direct write to board_ stays
                // in range.
                if (piece == NoPiece || file >= 8) return false;
                const Bitboard b = bit(static_cast<Square>(square));
                // board_, byColor_ and byType_ describe the same pieces and must be updated
                // together. The plain OR relies on the board being empty when the reading starts.
                pos_.board_[static_cast<std::size_t>(square)] = piece;
                pos_.byColor_[colorOf(piece)] |= b;
                pos_.byType_[typeOf(piece)] |= b;
                ++file;
                ++square;
            }
        }
        // Square 8 with a full file is reached only at the end of rank 1. Seven complete ranks
        // would end at 16 and be refused.
        return square == 8 && file == 8;
    }

    // On success the quick pass has already filled pos_. The loop below accepts the same
    // placements and differs in naming the rank and the reason for a failure.
    std::string parsePlacement(std::string_view text) {
        if (placedQuickly(text)) return {};
        pos_ = Position();  // what the quick reading placed goes; the full one starts again
        int rank = 7;
        int file = 0;
        bool lastWasDigit = false;
        // Built only for a reason: most placements are valid.
        const auto rankName = [&] { return "rank " + std::to_string(rank + 1); };
        for (const char c : text) {
            if (c == '/') {
                if (file != 8) {
                    return rankName() + " of the placement has " + std::to_string(file) +
                           " squares instead of 8";
                }
                // Reached by any '/' after a complete rank 1, so a trailing slash is reported as
                // an extra rank too.
                if (--rank < 0) return "the placement has more than eight ranks";
                file = 0;
                lastWasDigit = false;
            } else if (c >= '1' && c <= '8') {
                if (lastWasDigit) {
                    return rankName() +
                           " of the placement has two digits in a row; write one digit "
                           "for each run of empty squares";
                }
                file += c - '0';
                lastWasDigit = true;
                if (file > 8) return rankName() + " of the placement has more than 8 squares";
            } else if (const auto piece = pieceFromLetter(c)) {
                // Has to come before the piece is placed, since file 8 is not on the board.
                if (file >= 8) return rankName() + " of the placement has more than 8 squares";
                pos_.put<false>(*piece, makeSquare(file, rank));  // the key is computed at the end
                ++file;
                lastWasDigit = false;
            } else {
                return "the placement holds " + quoted(std::string_view(&c, 1)) +
                       ", which is neither a piece letter (PNBRQK, pnbrqk), a digit 1 to 8 nor "
                       "'/'";
            }
        }
        // rank counts down from 7, so "8/8" ends with rank 6 and is reported as 2 ranks. This is
        // tested before the length of the last rank, so a text cut off in mid-rank is reported by
        // its number of ranks.
        if (rank != 0) {
            const int ranks = 8 - rank;
            return "the placement has " + std::to_string(ranks) +
                   (ranks == 1 ? " rank" : " ranks") + " instead of 8 (ranks are separated by '/')";
        }
        // Only rank 1 is left to measure here, as the others were checked at the '/' that ended
        // them.
        if (file != 8) {
            return "rank 1 of the placement has " + std::to_string(file) + " squares instead of 8";
        }
        return {};
    }

    std::string parseCastling(std::string_view text) {
        if (text == "-") return {};
        constexpr std::string_view kOrder = "KQkq";
        std::size_t next = 0;
        for (const char c : text) {
            // Searching only from next enforces both order and uniqueness. In "Kq", K is found at
            // 0 and q at 3; in "KK" the second search starts at 1 and finds nothing.
            const auto i = kOrder.find(c, next);
            if (i == std::string_view::npos) {
                return "the castling field must be \"-\" or some of the letters K, Q, k, q in that "
                       "order, each at most once, not " +
                       quoted(text);
            }
            // The position in kOrder is also the bit number (K 1, Q 2, k 4, q 8), which has to
            // agree with CastlingRight and with the loop in fen() that writes the letters back.
            pos_.castling_ |= static_cast<std::uint8_t>(1 << i);
            next = i + 1;
        }
        return {};
    }

    std::string parseEnPassant(std::string_view text) {
        if (text == "-") return {};
        const auto square = parseSquare(text);
        const bool whiteToMove = pos_.side_ == White;
        // The square is the one a pawn of the other side has just passed over, so its rank index
        // is 5 with White to move and 2 with Black to move.
        if (!square || rankOf(*square) != (whiteToMove ? 5 : 2)) {
            return std::string("the en passant field must be \"-\" or a square on rank ") +
                   (whiteToMove ? "6 when White" : "3 when Black") + " is to move, not " +
                   quoted(text);
        }
        if (checks_ == Checks::syntax) {
            pos_.ep_ = *square;
            return {};
        }
        const Color mover = ~pos_.side_;
        // Flipping bit 3 switches between ranks 3 and 4, or 6 and 5. For e6 (44) it gives e5 (36),
        // and for e3 (20) it gives e4 (28), which is where the pawn now stands.
        const auto pawnSquare = static_cast<Square>(*square ^ 8);
        // The square the pawn came from: for e3 it is 20 - 8 = 12 (e2), for e6 it is 44 + 8 = 52
        // (e7). The rank check above keeps it on the board.
        const int behind = *square + (mover == White ? -8 : 8);
        if (pos_.pieceOn(pawnSquare) != makePiece(mover, Pawn) ||
            pos_.pieceOn(*square) != NoPiece ||
            pos_.pieceOn(static_cast<Square>(behind)) != NoPiece) {
            return "the en passant square " + std::string(text) + " needs a " +
                   (mover == White ? "white" : "black") + " pawn on " + squareName(pawnSquare) +
                   " that has just moved two squares, with " + std::string(text) + " and " +
                   squareName(static_cast<Square>(behind)) + " empty";
        }
        pos_.ep_ = *square;
        return {};
    }

    // Published files often claim castling rights that the pieces cannot have (no rook on its
    // square, the king moved): those rights are dropped, as other readers do.
    void dropUnsupportedCastling() {
        struct Need {
            CastlingRight right;
            Square king;
            Square rook;
            Color color;
        };
        constexpr Need kNeeds[] = {{WhiteKingSide, E1, H1, White},
                                   {WhiteQueenSide, E1, A1, White},
                                   {BlackKingSide, E8, H8, Black},
                                   {BlackQueenSide, E8, A8, Black}};
        // Each right is tested on its own, so a missing rook costs one right, while a king away
        // from its square costs that side both.
        for (const Need& n : kNeeds) {
            if (pos_.pieceOn(n.king) != makePiece(n.color, King) ||
                pos_.pieceOn(n.rook) != makePiece(n.color, Rook)) {
                pos_.castling_ &= static_cast<std::uint8_t>(~n.right);
            }
        }
    }

    // The shift is done in the width of Bitboard; a plain int could not hold the mask for the
    // upper ranks.
    static constexpr Bitboard rankMask(int r) { return Bitboard{0xFF} << (8 * r); }
};

namespace rules {

std::string materialProblem(const Position& pos) {
    return PositionBuilder::materialProblem(pos);
}
std::string checkProblem(const Position& pos) {
    return PositionBuilder::checkProblem(pos);
}
Position unchecked(const Setup& setup) {
    return PositionBuilder::unchecked(setup);
}
bool epCaptureIsLegal(const Position& pos) {
    return PositionBuilder::epCaptureIsLegal(pos);
}

}  // namespace rules

// Piece counts and checks are not examined here, so a placement without kings still gives a setup.
// Only malformed text returns an error.
SetupReading readSetup(std::string_view fen) {
    auto result = PositionBuilder::read(fen, PositionBuilder::Checks::syntax);
    if (!result.position) return {std::nullopt, std::move(result.error)};
    return {PositionBuilder::setupOf(*result.position), {}};
}

// An empty result means the FEN is accepted. Castling rights that the pieces do not support are
// dropped during the reading and are not reported as a reason.
std::optional<std::string> validateFen(std::string_view fen) {
    auto result = PositionBuilder::read(fen);
    if (result.position) return std::nullopt;
    return std::move(result.error);
}

std::optional<Position> Position::fromFen(std::string_view fen) {
    return PositionBuilder::read(fen).position;
}

namespace {

// How a rank is written, by which of its squares are taken (bit f for file f): a digit for
// each run of empty squares, and (as 0x80 | f) each piece, in order. Looked up, a rank is
// written without a branch on every square, which mispredicts on real positions.
struct RankLayout {
    // Eight entries are enough, because each part covers at least one square. The digits '1' to
    // '8' lie below 0x80, so the top bit alone tells a piece from a run of empty squares.
    std::array<std::uint8_t, 8> parts;
    std::uint8_t count;
};
// For taken = 0x12, with pieces on files 1 and 4, the parts are '1', 0x81, '2', 0x84, '3'.
constexpr std::array<RankLayout, 256> kRankLayouts = [] {
    std::array<RankLayout, 256> table{};
    for (unsigned taken = 0; taken < 256; ++taken) {
        RankLayout& layout = table[taken];
        std::uint8_t empty = 0;
        for (std::uint8_t file = 0; file < 8; ++file) {
            if (!(taken & (1u << file))) {
                ++empty;
                continue;
            }
            if (empty) layout.parts[layout.count++] = static_cast<std::uint8_t>('0' + empty);
            empty = 0;
            layout.parts[layout.count++] = static_cast<std::uint8_t>(0x80 | file);
        }
        // Writes the run that reaches the h-file, which no piece ends. For an empty rank this is
        // the only part, '8'.
        if (empty) layout.parts[layout.count++] = static_cast<std::uint8_t>('0' + empty);
    }
    return table;
}();

}  // namespace

std::string Position::fen() const {
    // Written into a buffer of the longest FEN: a string grown byte by byte costs more than
    // the placement itself.
    std::array<char, 96> out;
    // The longest output is 71 characters of placement, 2 for the side, 5 for castling, 3 for en
    // passant and 12 for the counters. That makes 93 of the 96, so the writes below need no bounds
    // checks; any new field must be added to this sum.
    std::size_t n = 0;
    const Bitboard taken = occupied();
    for (int rank = 7; rank >= 0; --rank) {
        // Bit f of the extracted byte is file f, the same numbering that kRankLayouts is indexed
        // by.
        const RankLayout& layout = kRankLayouts[(taken >> (8 * rank)) & 0xFF];
        const Piece* const squares = &board_[static_cast<std::size_t>(8 * rank)];
        for (std::size_t i = 0; i < layout.count; ++i) {
            const std::uint8_t part = layout.parts[i];
            out[n++] = part & 0x80 ? pieceLetter(squares[part & 7]) : static_cast<char>(part);
        }
        if (rank) out[n++] = '/';
    }
    out[n++] = ' ';
    out[n++] = side_ == White ? 'w' : 'b';
    out[n++] = ' ';
    if (!castling_) out[n++] = '-';
    for (std::size_t i = 0; i < 4; ++i) {
        if (castling_ & (1u << i)) out[n++] = "KQkq"[i];
    }
    out[n++] = ' ';
    // The square is written only when some pawn can legally capture there, so the text may show
    // '-' although ep_ is set.
    if (epCaptureIsLegal()) {
        out[n++] = static_cast<char>('a' + fileOf(ep_));
        out[n++] = static_cast<char>('1' + rankOf(ep_));
    } else {
        out[n++] = '-';
    }
    for (const unsigned counter : {unsigned{halfmove_}, unsigned{fullmove_}}) {
        out[n++] = ' ';
        const char* const end = std::to_chars(out.data() + n, out.data() + out.size(), counter).ptr;
        // to_chars writes no terminator, so the new length comes from the pointer it returns.
        n = static_cast<std::size_t>(end - out.data());
    }
    // The rest of the buffer is uninitialised, so exactly n characters are copied.
    return std::string(out.data(), n);
}

}  // namespace chess
