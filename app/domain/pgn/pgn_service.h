// Reading and writing games as PGN text. Reading is lenient: tag pairs and move tokens are
// picked out of the text and the rules library decides what the tokens mean.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/entities/game_state.h"
#include "domain/entities/move.h"
#include "domain/entities/ordered_map.h"
#include "domain/entities/piece.h"

namespace corvina {

// The raw content of one game's text.
struct PgnParseResult {
    HeaderMap headers;               // a tag read twice keeps its first place and its last value
    std::vector<std::string> moves;  // move tokens as written, "0-0" read as "O-O"

    friend bool operator==(const PgnParseResult&, const PgnParseResult&) = default;
};

// One game of a multi-game text, as listed to the user.
struct PgnGameInfo {
    int index = 0;
    std::string pgn;  // the game's own text
    std::string event;
    std::string white;
    std::string black;
    std::string date;
    std::string result;
    int moveCount = 0;  // move tokens, legal or not
    // Tags that name the line when no player is named (empty when absent).
    std::string eco;
    std::string opening;
    std::string variation;
    // Searched by, with the others above; empty when absent.
    std::string site;
    std::size_t offset = 0;  // where the game's text starts in the text listed

    // "White vs Black"; without player names the ECO code and the opening ("B90 Sicilian:
    // Najdorf"), else the event.
    std::string displayTitle() const;
    std::string displaySubtitle() const;  // "Event (Date) - Result"

    friend bool operator==(const PgnGameInfo&, const PgnGameInfo&) = default;
};

// Where and why loading stopped before the last move token of a game.
struct PgnLoadStop {
    enum class Reason {
        NullMove,       // "--" or "Z0": the game record holds no null move
        NoLegalMove,    // no legal move fits the token
        AmbiguousMove,  // more than one legal move fits it
        RejectedFen,    // the "FEN" tag was rejected, so no move can be played
    };
    Reason reason = Reason::NoLegalMove;
    std::string token;   // as written
    int moveNumber = 1;  // of the position the token was to be played in
    bool blackToMove = false;

    std::string reasonText() const;  // "a null move", ...
    friend bool operator==(const PgnLoadStop&, const PgnLoadStop&) = default;
};

// loadFromPgn's result with what it read.
struct PgnLoadResult {
    std::optional<GameState> game;    // what loadFromPgn gives
    int halfMoves = 0;                // moves played
    int tokens = 0;                   // move tokens in the text
    std::optional<PgnLoadStop> stop;  // none when every token was played
    std::vector<std::string> cuts;    // variations cut and what else was left out, and why

    // "Loaded 40 of 84 half-moves: stopped at '--' (move 21)" ("move 21..." for Black), or
    // "Loaded 84 half-moves" when nothing was left out; then each cut after "; ".
    std::string statusText() const;
};

// A collection read and written again game by game, as the program saves a game.
struct PgnExport {
    std::string text;                 // the games written, a blank line between them
    std::vector<std::string> report;  // "game 3 (A vs B): Loaded 4 of 9 half-moves: ..."
    bool whole = true;                // every game read without a cut
};

class PgnService {
  public:
    static constexpr std::string_view kStandardStart =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    // Never fails; what cannot be read is skipped.
    static PgnParseResult parse(std::string_view text);
    // The game with its moves played and the last position shown; none when not even the first
    // of its move tokens can be played. A token that cannot be played ends the game there.
    // Tokens are read leniently (long algebraic, extra disambiguation, no "=" before the
    // promotion letter, a missing or wrong check sign) when exactly one legal move fits; the
    // record keeps our own SAN.
    static std::optional<GameState> loadFromPgn(std::string_view text);
    // The same game, and where and why it stopped when a token could not be played.
    static PgnLoadResult loadWithReport(std::string_view text);
    // An unset "Date" is written as today's local date.
    static std::string generate(const GameState& game);
    static std::string generate(const GameState& game, std::chrono::year_month_day today);
    // A game copied from a file keeps the date it was read with: a missing one stays missing,
    // since the day of copying is not the day it was played.
    static std::string generateAsRead(const GameState& game);
    // Every game of a text through the reader and the writer; a game of which nothing can be
    // played is left out and reported.
    static PgnExport exportAll(std::string_view text);
    // A new game starts at a tag pair line that follows move text.
    static std::vector<std::string> splitMultipleGames(std::string_view text);
    // Tags and token counts only: nothing is played.
    static std::vector<PgnGameInfo> parseMultiple(std::string_view text);

    // Told now and then while listing (about every kProgressStep bytes, and at the end): the
    // bytes read so far and in all. Returning false stops the listing.
    using ListProgress = std::function<bool(std::size_t done, std::size_t total)>;
    static constexpr std::size_t kProgressStep = 256 * 1024;
    // Tells a ListProgress (when there is one) as a listing of `text` goes.
    class ProgressTeller {
      public:
        ProgressTeller(std::string_view text, const ListProgress& progress)
            : text_(text), progress_(progress) {}
        // After a game (a view into the text): false once the listing is to stop.
        bool after(std::string_view game) {
            if (!progress_) return true;
            const auto done = static_cast<std::size_t>(game.data() + game.size() - text_.data());
            return done - reported_ < kProgressStep || tell(done);
        }
        // At the text's end: false when the listing was stopped, there or before.
        bool finish() {
            if (progress_ && !stopped_) tell(text_.size());
            return !stopped_;
        }

      private:
        bool tell(std::size_t done) {
            reported_ = done;
            stopped_ = !progress_(done, text_.size());
            return !stopped_;
        }
        std::string_view text_;
        const ListProgress& progress_;
        std::size_t reported_ = 0;
        bool stopped_ = false;
    };
    // parseMultiple for large files, on any thread (it touches no shared state): the same
    // list, or none when progress asked to stop.
    static std::optional<std::vector<PgnGameInfo>> parseMultiple(std::string_view text,
                                                                 const ListProgress& progress);

  private:
    static std::string write(const GameState& game, const std::chrono::year_month_day* today);
    static Move createMoveFromSan(chess::Piece onTarget, chess::Move made, std::string san,
                                  bool isCheck);
    static Piece pieceFromChessData(chess::Game::PieceInfo piece);
    static PieceType pieceTypeFromChessType(char type);
    static std::optional<PieceType> pieceTypeFromChar(char letter);
};

}  // namespace corvina
