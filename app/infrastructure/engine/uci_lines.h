// Reading the engine's "info" and "bestmove" lines: pure functions, shared by the client and
// its fuzz target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/text.h"

namespace corvina::uci {

// What one search has collected so far. The score is from the side to move's point of view,
// mates encoded as 10000 - 2N (mating) or -(10000 - 2N) (being mated).
struct SearchProgress {
    std::int64_t score = 0;
    std::int64_t depth = 0;
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;
    std::vector<std::string> pv;
    double sharpness = 0.0;  // [0, 1]
};

inline constexpr std::int64_t kMateScore = 10000;

// The stored score of a "score mate N" report. |N| beyond 5000 is held at 5000 so that the
// result stays within [-10000, 10000] and keeps its sign.
std::int64_t mateScore(std::int64_t n);

// A whole token read as a decimal 64-bit integer (optional sign); nullopt when it does not read
// or does not fit.
std::optional<std::int64_t> parseInteger(std::string_view token);

// Folds one line beginning "info " into the progress.
void parseInfoLine(std::string_view line, SearchProgress& progress);

// The MultiPV index an "info" line reports its variation under: 1 when it names none.
int multipvIndex(std::string_view line);

// The move of a line beginning "bestmove ": the second token, or "0000" when there is none.
std::string parseBestMove(std::string_view line);

// One "option" line of the engine's handshake.
struct EngineOption {
    std::string name;                 // the words between "name" and "type", single-spaced
    std::string type;                 // "check", "spin", "combo", "button", "string", or empty
    std::optional<std::int64_t> min;  // spin only; both or neither, min <= max
    std::optional<std::int64_t> max;
    std::optional<std::string> defaultValue;  // the words after "default", single-spaced
    std::vector<std::string> vars;            // combo only, in the engine's order
};

// nullopt when the line names no option.
std::optional<EngineOption> parseOption(std::string_view line);

// Whether a form can offer the option as declared: a known type; a spin with its range and a
// default inside it; a check whose default is true or false; a combo with values, its default
// among them. Names and values hold no line break.
bool isWellFormed(const EngineOption& option);

// The text of an "id name ..." or "id author ..." line, keyed "name" or "author".
std::optional<std::pair<std::string, std::string>> parseId(std::string_view line);

// True when the FEN's side-to-move field (its second token) is "b".
bool isBlackToMove(std::string_view fen);

using chess::splitWhitespace;
using chess::trim;

}  // namespace corvina::uci
