#include "domain/pgn/pgn_service.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <utility>

#include "domain/pgn/pgn_scanners.h"

namespace corvina {

namespace {

using namespace pgn;

std::string twoDigits(unsigned value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

std::chrono::year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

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
        if (!line.empty() && line.size() + 1 + token.size() > kWidth) {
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

struct ResultSink {
    PgnParseResult& result;
    void tag(string_view name, string_view value) {
        result.headers.set(std::string(name), std::string(value));
    }
    void token(string_view t) { result.moves.push_back(castlingWithOhs(t)); }
};

// What a list entry needs: five tags (last value wins) and the number of tokens.
struct InfoSink {
    std::optional<string_view> event, white, black, date, result;
    int tokens = 0;
    void tag(string_view name, string_view value) {
        // Most tags are none of these; the length rules them out first.
        switch (name.size()) {
            case 4:
                if (name == "Date") date = value;
                break;
            case 5:
                if (name == "Event") {
                    event = value;
                } else if (name == "White") {
                    white = value;
                } else if (name == "Black") {
                    black = value;
                }
                break;
            case 6:
                if (name == "Result") result = value;
                break;
            default:
                break;
        }
    }
};

}  // namespace

std::string PgnGameInfo::displayTitle() const {
    return white + " vs " + black;
}

std::string PgnGameInfo::displaySubtitle() const {
    return event + " (" + date + ") - " + result;
}

std::string PgnService::removeComments(std::string text) {
    if (isPlainMoveText(text)) {
        // Nothing for the other steps to do but the end that the marker leaves.
        removeFinalResult(text);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    removeBraceComments(text);
    removeVariations(text);
    removeNags(text);
    removeFinalResult(text);
    collapseSpaces(text);
    return text;
}

template <class Sink>
void PgnService::finishGame(std::string& moveText, Sink& sink) {
    moveText = removeComments(std::move(moveText));
    const std::size_t n = moveText.size();
    moveText.append(kPadding, '\0');
    forEachMoveToken(moveText.data(), n, [&](string_view token) { sink.token(token); });
    moveText.clear();
}

PgnParseResult PgnService::parse(string_view text) {
    PgnParseResult result;
    ResultSink sink{result};
    MoveTextBuilder moveText;
    forEachLine(text, [&](string_view line, std::size_t) { readLine(trim(line), moveText, sink); });
    moveText.finish();
    finishGame(moveText.text(), sink);
    return result;
}

std::optional<PieceType> PgnService::pieceTypeFromChar(char letter) {
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    const auto type = pieceTypeFromLetter(lower);
    if (type == PieceType::king || type == PieceType::pawn) return std::nullopt;
    return type;
}

PieceType PgnService::pieceTypeFromChessType(char type) {
    return pieceTypeFromLetter(type).value_or(PieceType::pawn);
}

Piece PgnService::pieceFromChessData(chess::Game::PieceInfo piece) {
    return Piece{pieceTypeFromChessType(piece.type),
                 piece.color == chess::White ? PieceColor::white : PieceColor::black};
}

// The library has just made `made` from `before`: that is the one legal move whose result
// is the position after, so the record is built from it directly.
Move PgnService::createMoveFromSan(const chess::Position& before, const chess::VerboseMove& made,
                                   std::string san, const chess::Game& after) {
    Move move;
    move.from = Square(static_cast<int>(made.move.from()));
    move.to = Square(static_cast<int>(made.move.to()));
    const chess::Piece onTarget = before.pieceOn(made.move.to());
    if (onTarget != chess::NoPiece) {
        move.captured = pieceFromChessData(
            {chess::pieceTypeLetter(chess::typeOf(onTarget)), chess::colorOf(onTarget)});
    }
    if (made.promotion) move.promotion = pieceTypeFromChar(*made.promotion);
    move.isEnPassant = made.flags.find('e') != std::string::npos;
    move.isKingsideCastle = made.flags.find('k') != std::string::npos;
    move.isQueensideCastle = made.flags.find('q') != std::string::npos;
    move.isCheck = after.kingAttacked(after.turn());
    move.san = std::move(san);
    return move;
}

std::optional<GameState> PgnService::loadFromPgn(string_view text) {
    try {
        PgnParseResult parsed = parse(text);
        std::string startingFen = parsed.headers.valueOr("FEN", std::string(kStandardStart));
        chess::Game game(startingFen);
        std::vector<Move> moves;
        moves.reserve(parsed.moves.size());
        for (std::string& token : parsed.moves) {
            const chess::Position before = game.position();
            const auto made = game.moveSan(token);
            if (!made) break;
            moves.push_back(createMoveFromSan(before, *made, std::move(token), game));
        }
        if (!parsed.moves.empty() && moves.empty()) return std::nullopt;
        return GameState::fromPgnParsed(std::move(startingFen), std::move(parsed.headers),
                                        std::move(moves), game.fen());
    } catch (...) {
        // Whatever went wrong, the caller reports "no game".
        return std::nullopt;
    }
}

std::string PgnService::generate(const GameState& game) {
    return generate(game, localToday());
}

std::string PgnService::generate(const GameState& game, std::chrono::year_month_day today) {
    HeaderMap headers = game.headers();
    const std::string* date = headers.find("Date");
    if (!date || *date == "????.??.??") {
        headers.set("Date", std::to_string(static_cast<int>(today.year())) + "." +
                                twoDigits(static_cast<unsigned>(today.month())) + "." +
                                twoDigits(static_cast<unsigned>(today.day())));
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
        if (const std::string* value = headers.find(name)) writeTag(name, *value);
    }
    for (const auto& [name, value] : headers) {
        if (std::find(kRoster.begin(), kRoster.end(), name) == kRoster.end()) writeTag(name, value);
    }
    out += '\n';

    std::string moveText;
    const auto& moves = game.moves();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i % 2 == 0) {
            moveText += std::to_string(i / 2 + 1);
            moveText += ". ";
        }
        moveText += moves[i].san;
        moveText += ' ';
    }
    if (game.isCheckmate()) {
        moveText += game.isWhiteTurn() ? "0-1" : "1-0";
    } else {
        moveText += game.isDraw() ? "1/2-1/2" : "*";
    }
    appendLaidOut(out, moveText);
    return out;
}

std::vector<std::string> PgnService::splitMultipleGames(string_view text) {
    std::vector<std::string> games;
    forEachGame(
        text, [](string_view) {},
        [&games](string_view game) {
            if (!game.empty()) games.emplace_back(game);
        });
    return games;
}

std::vector<PgnGameInfo> PgnService::parseMultiple(string_view text) {
    return *parseMultiple(text, nullptr);
}

// One pass: each game's lines are read as the split passes them.
std::optional<std::vector<PgnGameInfo>> PgnService::parseMultiple(string_view text,
                                                                  const ListProgress& progress) {
    std::vector<PgnGameInfo> infos;
    infos.reserve(gamesAtMost(text));
    MoveTextBuilder moveText;
    InfoSink sink;
    std::size_t reported = 0;
    bool stopped = false;
    const auto report = [&](std::size_t done) {
        reported = done;
        stopped = !progress(done, text.size());
        return !stopped;
    };
    forEachGame(
        text, [&](string_view line) { readLine(line, moveText, sink); },
        [&](string_view game) {
            if (!game.empty()) {
                moveText.finish();
                sink.tokens = countMoveTokens(moveText.text());
                PgnGameInfo& info = infos.emplace_back();
                info.index = static_cast<int>(infos.size()) - 1;
                info.pgn.assign(game);
                info.event.assign(sink.event.value_or("Unknown Event"));
                info.white.assign(sink.white.value_or("Unknown"));
                info.black.assign(sink.black.value_or("Unknown"));
                info.date.assign(sink.date.value_or("?"));
                info.result.assign(sink.result.value_or("*"));
                info.moveCount = sink.tokens;
            }
            sink = InfoSink{};
            moveText.clear();
            if (!progress) return true;
            const auto done = static_cast<std::size_t>(game.data() + game.size() - text.data());
            return done - reported < kProgressStep || report(done);
        },
        [&](string_view, string_view name, string_view value) { sink.tag(name, value); });
    if (progress && !stopped) report(text.size());
    if (stopped) return std::nullopt;
    return infos;
}

}  // namespace corvina
