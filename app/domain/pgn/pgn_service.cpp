#include "domain/pgn/pgn_service.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <span>
#include <utility>

#include "domain/pgn/pgn_listing.h"
#include "domain/pgn/pgn_main_line.h"
#include "domain/pgn/pgn_move_scan.h"
#include "domain/pgn/pgn_reader.h"
#include "domain/pgn/pgn_text.h"
#include "domain/pgn/pgn_tree_reader.h"

namespace corvina {

namespace {

using namespace pgn;

// Keeps only the last two decimal digits, with a leading zero: 7 gives "07" and 123 gives "23".
std::string twoDigits(unsigned value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

std::chrono::year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order. Both fill the struct given to
    // them, not the shared static one that std::localtime returns.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, while chrono wants the full year and months from
    // 1, hence the two offsets.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The order here is the order in which generate writes these tags, and membership keeps them out
// of its second loop, so a name listed here is written once.
constexpr std::array<string_view, 7> kRoster{"Event", "Site",  "Date",  "Round",
                                             "White", "Black", "Result"};

// The move text laid out in lines of at most 80 characters, broken between blank-separated
// tokens; a longer token keeps a line of its own.
void appendLaidOut(std::string& out, string_view moveText) {
    constexpr std::size_t kWidth = 80;
    std::string line;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = moveText.find(' ', start);
        const string_view token = moveText.substr(start, blank == npos ? npos : blank - start);
        // A run of blanks (a comment may hold one) is one blank: an empty word could otherwise
        // start a line, and the word after it with it.
        if (token.empty()) {
            if (blank == npos) break;
            start = blank + 1;
            continue;
        }
        // A line that began with "%" or a tag pair would read as something else: such a word
        // (only comments hold one) stays on the line before.
        // Nor is a line broken beside a wide space (U+2000, ...): read back, a line's ends are
        // trimmed of it, which a word in a line keeps.
        const bool staysOn = token.front() == '%' || token.front() == '[' ||
                             (!line.empty() && spaceBefore(line, line.size(), true) != 0) ||
                             trimSpaceAt(token, 0) != 0;
        if (!line.empty() && line.size() + 1 + token.size() > kWidth && !staysOn) {
            out += line;
            out += '\n';
            line.assign(token);
        } else {
            if (!line.empty()) line += ' ';
            line += token;
        }
        if (blank == npos) break;
        start = blank + 1;
    }
    out += line;
}

// A line's tokens in export form: move numbers for White and, after a comment or a
// variation, for Black; glyphs as "$n"; comments in braces; variations in parentheses.
void writeLine(const MoveLine& line, int number, bool black, std::vector<std::string>& out) {
    bool numberBlack = true;  // a line starts with its number
    if (const std::string c = writtenComment(line.comment, line.marks); !c.empty()) {
        out.push_back("{" + c + "}");
    }
    for (const MoveNode& node : line.moves) {
        if (!black) {
            out.push_back(std::to_string(number) + ".");
        } else if (numberBlack) {
            out.push_back(std::to_string(number) + "...");
        }
        out.push_back(node.san);
        for (const int nag : node.nags) out.push_back("$" + std::to_string(nag));
        const std::string c = writtenComment(node.comment, *node.marks);
        if (!c.empty()) out.push_back("{" + c + "}");
        for (const auto& variation : node.variations) {
            const std::size_t first = out.size();
            writeLine(*variation, number, black, out);
            if (out.size() == first) continue;
            out[first].insert(0, "(");
            out.back() += ')';
        }
        numberBlack = !c.empty() || !node.variations.empty();
        if (black) ++number;
        black = !black;
    }
}

}  // namespace

namespace {
bool isUnknown(const std::string& value, std::string_view fallback) {
    return value.empty() || value == "?" || value == fallback;
}
}  // namespace

// Collections of openings name no players: their lines are told apart by the opening, its
// code, or the event.
std::string PgnGameInfo::displayTitle() const {
    if (!isUnknown(white, "Unknown") || !isUnknown(black, "Unknown")) return white + " vs " + black;
    std::string name = isUnknown(opening, "") ? std::string() : opening;
    if (!name.empty() && !isUnknown(variation, "")) name += ": " + variation;
    if (!isUnknown(eco, "")) name = name.empty() ? eco : eco + " " + name;
    if (!name.empty()) return name;
    if (!isUnknown(event, "Unknown Event")) return event;
    return white + " vs " + black;
}

std::string PgnGameInfo::displaySubtitle() const {
    return event + " (" + date + ") - " + result;
}

PgnParseResult PgnService::parse(string_view text) {
    // The first game only: a tag section after its move text belongs to the next.
    class FirstGame final : public MainLineReader<MoveTokens> {
      public:
        explicit FirstGame(PgnParseResult& result) : result_(result) {}
        void reserve(std::size_t moves) { line.moves.reserve(moves); }
        void header(string_view name, string_view value) override {
            if (value.find('\\') == npos) {
                result_.headers.setFrom(name, value);
            } else {
                result_.headers.setFrom(name, unescapeTagValue(value));
            }
        }
        bool endGame(string_view) override {
            result_.moves = std::move(line.moves);
            return false;
        }

      private:
        PgnParseResult& result_;
    };
    PgnParseResult result;
    result.headers.reserve(16);  // the seven roster tags and the usual others
    FirstGame reader(result);
    // Room for a short game's moves: small enough for the allocator's quickest path.
    reader.reserve(std::min<std::size_t>(text.size() / 8, 32));
    readPgn(text, reader);
    return result;
}

// Accepts either letter case. King and pawn become nullopt, since a pawn can promote to neither,
// so the result can be assigned straight to a move's promotion.
std::optional<PieceType> PgnService::pieceTypeFromChar(char letter) {
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    const auto type = pieceTypeFromLetter(lower);
    if (type == PieceType::king || type == PieceType::pawn) return std::nullopt;
    return type;
}

// A letter that names no piece type is taken as a pawn. Unlike pieceTypeFromChar, this does not
// change the letter's case.
PieceType PgnService::pieceTypeFromChessType(char type) {
    return pieceTypeFromLetter(type).value_or(PieceType::pawn);
}

Piece PgnService::pieceFromChessData(chess::Game::PieceInfo piece) {
    return Piece{pieceTypeFromChessType(piece.type),
                 piece.color == chess::White ? PieceColor::white : PieceColor::black};
}

// `made` is the legal move that the token names; onTarget was on its target square before.
Move PgnService::createMoveFromSan(chess::Piece onTarget, chess::Move made, std::string san,
                                   bool isCheck) {
    Move move;
    move.from = Square(static_cast<int>(made.from()));
    move.to = Square(static_cast<int>(made.to()));
    // An en passant capture lands on an empty square, so captured stays unset for it and
    // isEnPassant is the mark to look at.
    if (onTarget != chess::NoPiece) {
        move.captured = pieceFromChessData(
            {chess::pieceTypeLetter(chess::typeOf(onTarget)), chess::colorOf(onTarget)});
    }
    if (made.isPromotion())
        move.promotion = pieceTypeFromChar(chess::pieceTypeLetter(made.promotion()));
    move.isEnPassant = made.isEnPassant();
    move.isKingsideCastle = made.kind() == chess::Move::KingCastle;
    move.isQueensideCastle = made.kind() == chess::Move::QueenCastle;
    move.isCheck = isCheck;
    move.san = std::move(san);
    return move;
}

std::string PgnLoadStop::reasonText() const {
    switch (reason) {
        case Reason::NullMove:
            return "a null move";
        case Reason::NoLegalMove:
            return "no legal move fits it";
        case Reason::AmbiguousMove:
            return "more than one legal move fits it";
        case Reason::RejectedFen:
            return "the FEN tag was rejected";
    }
    // Reached only for a reason that has no case above.
    return {};
}

std::string PgnLoadResult::statusText() const {
    std::string text = "Loaded " + std::to_string(halfMoves);
    if (stop) {
        text += " of " + std::to_string(tokens) + " half-moves: stopped at '" + stop->token +
                "' (move " + std::to_string(stop->moveNumber) + (stop->blackToMove ? "...)" : ")");
    } else {
        text += " half-moves";
    }
    for (const std::string& cut : cuts) text += "; " + cut;
    return text;
}

std::optional<GameState> PgnService::loadFromPgn(string_view text) {
    return loadWithReport(text).game;
}

namespace {

std::string positionText(const chess::Position& position) {
    return std::to_string(position.fullmoveNumber()) +
           (position.sideToMove() == chess::Black ? "..." : "");
}

// Plays a variation from the position before the move it replaces: its tokens become our SAN,
// and at the first that cannot be played it is cut, with a note.
class VariationPlayer {
  public:
    using MakeMove = Move (*)(chess::Piece, chess::Move, std::string, bool);
    // `targets` is scratch room lent by the caller, whose contents it may overwrite.
    VariationPlayer(std::vector<std::string>& notes, MakeMove makeMove, chess::MoveList& targets)
        : notes_(notes), makeMove_(makeMove), targets_(targets) {}

    void playVariations(const chess::Position& before, MoveNode& node) {
        auto& variations = node.variations;
        for (auto& variation : variations) {
            // Made by the reader and not yet shared: changed in place.
            play(before, *std::const_pointer_cast<MoveLine>(variation));
        }
        variations.erase(std::remove_if(variations.begin(), variations.end(),
                                        [](const auto& v) { return v->moves.empty(); }),
                         variations.end());
    }

  private:
    void play(chess::Position position, MoveLine& line) {
        for (std::size_t k = 0; k < line.moves.size(); ++k) {
            MoveNode& node = line.moves[k];
            if (!node.variations.empty()) playVariations(position, node);
            std::string reason;
            if (isNullMove(node.san)) {
                reason = "a null move";
            } else {
                const chess::SanReading reading = chess::readSan(position, node.san, targets_);
                if (reading.matches == 1) {
                    std::string san = chess::sanWithoutCheckSign(position, reading.move, targets_);
                    const chess::Piece onTarget = position.pieceOn(reading.move.to());
                    position.makeMove(reading.move, undo_);
                    const char sign = chess::checkSign(position);
                    if (sign) san += sign;
                    node.san = san;
                    node.move = makeMove_(onTarget, reading.move, std::move(san), sign != 0);
                    continue;
                }
                reason = reading.matches == 0 ? "no legal move fits it"
                                              : "more than one legal move fits it";
            }
            notes_.push_back("variation cut at '" + node.san + "' (move " + positionText(position) +
                             "): " + reason);
            line.moves.resize(k);
            return;
        }
    }

    std::vector<std::string>& notes_;
    MakeMove makeMove_;
    chess::MoveList& targets_;
    chess::Undo undo_;
};

}  // namespace

PgnLoadResult PgnService::loadWithReport(string_view text) {
    // Nothing here throws but the allocator, whose failure is the caller's to see.
    // One pass: a game of bare moves comes back as its list of moves, any other as a tree.
    PgnLoadResult out;
    // The reader's lists are kept from one game to the next on each thread, as a file's games
    // are loaded one after another.
    thread_local TreeReaderRoom room;
    TreeGame read;
    read.headers.reserve(16);  // the seven roster tags and the usual others
    {
        TreeReader reader(read, room, text.size());
        readPgn(text, reader);
    }
    HeaderMap& headers = read.headers;
    out.cuts = std::move(read.notes);
    const bool annotated = read.annotated && read.tree;
    const std::span<const std::string> tokens = read.line;
    std::vector<MoveNode> bare;  // no tree: the moves are the tokens
    std::vector<MoveNode>& line = annotated ? read.tree->moves : bare;
    const std::size_t count = annotated ? line.size() : tokens.size();
    out.tokens = static_cast<int>(count);
    const std::string* fen = headers.find("FEN");
    std::string startingFen = fen ? *fen : std::string(kStandardStart);
    // A rejected FEN leaves the empty position, on which no move can be played. Most games
    // start from the usual position, which is read once.
    static const chess::Position kStart = chess::Position::startpos();
    const auto start = fen ? chess::Position::fromFen(startingFen) : kStart;
    chess::Position position = start.value_or(chess::Position());
    std::vector<Move> moves;
    moves.reserve(count);
    chess::MoveList movesToTarget;
    chess::Undo undo;
    std::optional<VariationPlayer> variations;
    if (annotated) variations.emplace(out.cuts, &PgnService::createMoveFromSan, movesToTarget);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& token = annotated ? line[i].san : tokens[i];
        const auto stopHere = [&](PgnLoadStop::Reason reason) {
            out.stop = PgnLoadStop{reason, token, position.fullmoveNumber(),
                                   position.sideToMove() == chess::Black};
        };
        if (!start) {
            stopHere(PgnLoadStop::Reason::RejectedFen);
            break;
        }
        if (isNullMove(token)) {
            stopHere(PgnLoadStop::Reason::NullMove);
            break;
        }
        // Only the moves to the token's target are generated, and the move is made once:
        // the check sign comes from the position after it.
        const chess::SanReading reading = chess::readSan(position, token, movesToTarget);
        if (reading.matches != 1) {
            stopHere(reading.matches == 0 ? PgnLoadStop::Reason::NoLegalMove
                                          : PgnLoadStop::Reason::AmbiguousMove);
            break;
        }
        std::string san = chess::sanWithoutCheckSign(position, reading.move, movesToTarget);
        // After the SAN, as the variations use the same room for their moves.
        if (annotated && !line[i].variations.empty()) {
            variations->playVariations(position, line[i]);
        }
        const chess::Piece onTarget = position.pieceOn(reading.move.to());
        position.makeMove(reading.move, undo);
        const char sign = chess::checkSign(position);
        if (sign) san += sign;
        moves.push_back(createMoveFromSan(onTarget, reading.move, std::move(san), sign != 0));
    }
    out.halfMoves = static_cast<int>(moves.size());
    if (count > 0 && moves.empty()) return out;
    std::shared_ptr<const MoveLine> tree;
    if (annotated) {
        line.resize(moves.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            line[i].san = moves[i].san;
            line[i].move = moves[i];
        }
        if (read.tree->annotated()) tree = std::move(read.tree);
    }
    out.game = GameState::fromPgnParsed(std::move(startingFen), std::move(headers),
                                        std::move(moves), position);
    if (tree) out.game = std::move(*out.game).withAnnotations(std::move(tree));
    return out;
}

std::string PgnService::generate(const GameState& game) {
    // The clock is read only here; the other overload takes the day as an argument, so its output
    // can be repeated.
    return generate(game, localToday());
}

std::string PgnService::generate(const GameState& game, std::chrono::year_month_day today) {
    return write(game, &today);
}

std::string PgnService::generateAsRead(const GameState& game) {
    return write(game, nullptr);
}

std::string PgnService::write(const GameState& game, const std::chrono::year_month_day* today) {
    HeaderMap headers = game.headers();
    const std::string* date = headers.find("Date");
    if (today && (!date || *date == "????.??.??")) {
        headers.set("Date", std::to_string(static_cast<int>(today->year())) + "." +
                                twoDigits(static_cast<unsigned>(today->month())) + "." +
                                twoDigits(static_cast<unsigned>(today->day())));
    }

    std::string out;
    const auto writeTag = [&out](string_view name, string_view value) {
        out += '[';
        out += name;
        out += " \"";
        out += value;
        out += "\"]\n";
    };
    for (const string_view name : kRoster) {
        if (const std::string* value = headers.find(name)) writeTag(name, escapeTagValue(*value));
    }
    for (const auto& [name, value] : headers) {
        if (std::find(kRoster.begin(), kRoster.end(), name) == kRoster.end()) {
            writeTag(name, escapeTagValue(value));
        }
    }
    out += '\n';

    const MoveLine* tree = game.annotations();
    std::string moveText;
    if (tree && tree->annotated()) {
        const std::string* fen = headers.find("FEN");
        const auto start = chess::Position::fromFen(fen ? *fen : std::string(kStandardStart));
        const int number = start ? start->fullmoveNumber() : 1;
        const bool black = start && start->sideToMove() == chess::Black;
        std::vector<std::string> tokens;
        writeLine(*tree, number, black, tokens);
        for (const std::string& token : tokens) {
            moveText += token;
            moveText += ' ';
        }
    } else {
        const auto& moves = game.moves();
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i % 2 == 0) {
                moveText += std::to_string(i / 2 + 1);
                moveText += ". ";
            }
            moveText += moves[i].san;
            moveText += ' ';
        }
    }
    // A decided game ends with its result; otherwise the position shown tells.
    const std::string* result = headers.find("Result");
    if (result && (*result == "1-0" || *result == "0-1" || *result == "1/2-1/2")) {
        moveText += *result;
    } else if (game.isCheckmate()) {
        moveText += game.isWhiteTurn() ? "0-1" : "1-0";
    } else {
        moveText += game.isDraw() ? "1/2-1/2" : "*";
    }
    appendLaidOut(out, moveText);
    return out;
}

PgnExport PgnService::exportAll(string_view text) {
    PgnExport out;
    int number = 0;
    for (const std::string& game : splitMultipleGames(text)) {
        ++number;
        const PgnLoadResult read = loadWithReport(game);
        if (!read.game) {
            out.whole = false;
            const PgnParseResult tags = parse(game);
            out.report.push_back("game " + std::to_string(number) + " (" +
                                 tags.headers.valueOr("White", std::string("?")) + " vs " +
                                 tags.headers.valueOr("Black", std::string("?")) + "): left out, " +
                                 read.statusText());
            continue;
        }
        if (read.stop || !read.cuts.empty()) {
            out.whole = false;
            const HeaderMap& headers = read.game->headers();
            out.report.push_back("game " + std::to_string(number) + " (" +
                                 headers.valueOr("White", std::string("?")) + " vs " +
                                 headers.valueOr("Black", std::string("?")) +
                                 "): " + read.statusText());
        }
        if (!out.text.empty()) out.text += "\n\n";
        out.text += generateAsRead(*read.game);
    }
    if (!out.text.empty()) out.text += '\n';
    return out;
}

std::vector<std::string> PgnService::splitMultipleGames(string_view text) {
    class Split final : public PgnVisitor {
      public:
        std::vector<std::string> games;
        bool endHeaders() override { return false; }
        bool endGame(string_view game) override {
            if (!game.empty()) games.emplace_back(game);
            return true;
        }
    } split;
    readPgn(text, split);
    return std::move(split.games);
}

std::vector<PgnGameInfo> PgnService::parseMultiple(string_view text) {
    // Without a progress callback nothing can set stopped, so the optional holds a value here.
    return *parseMultiple(text, nullptr);
}

std::optional<std::vector<PgnGameInfo>> PgnService::parseMultiple(string_view text,
                                                                  const ListProgress& progress) {
    std::vector<PgnGameInfo> infos;
    infos.reserve(gamesExpected(text));
    const auto add = [&](const ListedTags& tags, std::size_t moves, string_view game) {
        PgnGameInfo& info = infos.emplace_back();
        info.index = static_cast<int>(infos.size()) - 1;
        info.pgn.assign(game);
        const bool escapes = tags.mayEscape(game);
        const auto set = [&](std::string& to, ListedTags::Index tag) {
            const string_view v = tags.values[tag].value_or(ListedTags::unset(tag));
            if (!escapes || !ListedTags::unescaped(tag) || v.find('\\') == npos) {
                to = std::string(v);
            } else {
                to = unescapeTagValue(v);
            }
        };
        set(info.event, ListedTags::event);
        set(info.white, ListedTags::white);
        set(info.black, ListedTags::black);
        set(info.date, ListedTags::date);
        set(info.result, ListedTags::result);
        set(info.eco, ListedTags::eco);
        set(info.opening, ListedTags::opening);
        set(info.variation, ListedTags::variation);
        info.moveCount = static_cast<int>(moves);
        set(info.site, ListedTags::site);
        info.offset = static_cast<std::size_t>(game.data() - text.data());
    };
    ProgressTeller told(text, progress);
    listPgn(text, [&](const ListedTags& tags, std::size_t moves, string_view game) {
        if (!game.empty()) add(tags, moves, game);
        return told.after(game);
    });
    if (!told.finish()) return std::nullopt;
    return infos;
}

}  // namespace corvina
