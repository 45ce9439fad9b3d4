/*
 * Turns the argument text of the "go", "position" and "setoption" commands into plain structs
 * without touching any engine state. The three parsers don't depend on each other, but parseGo
 * needs the current position because the moves after "searchmoves" are read against it. Bad input
 * is mostly survived: parseGo skips what it can't use and clamps its numbers, while the other two
 * return an empty optional when the command as a whole makes no sense.
 */
#include "engine/uci_command.h"

#include <algorithm>
#include <charconv>

#include "chess/notation.h"
#include "chess/text.h"
#include "engine/score.h"

namespace engine {

namespace {

// The whole text must be one decimal integer: "12x", an empty text and a figure beyond 64 bits all
// give nullopt. std::from_chars rejects a leading plus, so one is stepped over first and "+5"
// reads as 5.
std::optional<std::int64_t> readInt(std::string_view text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Clock and node figures beyond this are absurd; clamping keeps the arithmetic safe.
constexpr std::int64_t kMaxCount = std::int64_t{1} << 50;

std::int64_t clampCount(std::int64_t v) {
    return std::clamp<std::int64_t>(v, -kMaxCount, kMaxCount);
}

bool isGoKeyword(std::string_view t) {
    static constexpr std::string_view kWords[] = {
        "depth",     "movetime", "nodes",  "wtime",       "btime", "winc", "binc",
        "movestogo", "infinite", "ponder", "searchmoves", "perft", "mate"};
    return std::find(std::begin(kWords), std::end(kWords), t) != std::end(kWords);
}

}  // namespace

GoCommand parseGo(std::string_view args, const chess::Position& pos) {
    GoCommand go;
    SearchLimits& l = go.limits;
    const auto t = chess::splitWhitespace(args);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string_view key = t[i];
        if (key == "infinite") {
            l.infinite = true;
            continue;
        }
        if (key == "ponder") continue;  // treated as an ordinary search
        if (key == "searchmoves") {
            while (i + 1 < t.size() && !isGoKeyword(t[i + 1])) {
                if (const auto m = chess::parseUci(pos, t[++i])) l.searchMoves.push_back(*m);
            }
            continue;
        }
        // From here on a keyword needs a value, so a last word without one ends the parse.
        if (i + 1 >= t.size()) break;
        const auto value = readInt(t[i + 1]);
        // An unknown word uses up only itself, so "foo depth 6" still sets the depth to 6.
        if (!isGoKeyword(key)) continue;
        ++i;
        if (!value) continue;
        const std::int64_t v = clampCount(*value);
        if (key == "depth") {
            l.depth = static_cast<int>(std::clamp<std::int64_t>(v, 1, kMaxPly - 8));
        } else if (key == "mate") {
            // Mate in n moves takes at most 2n - 1 plies, so "mate 3" searches to depth 6. The
            // earlier clamp keeps the doubling from overflowing.
            l.depth = static_cast<int>(std::clamp<std::int64_t>(2 * v, 1, kMaxPly - 8));
        } else if (key == "movetime") {
            l.moveTimeMs = std::max<std::int64_t>(0, v);
        } else if (key == "nodes") {
            l.nodes = std::max<std::int64_t>(1, v);
        } else if (key == "wtime") {
            // A clock may stay negative here; allocateTime raises what is left to at least 1 ms.
            l.timeMs[chess::White] = v;
        } else if (key == "btime") {
            l.timeMs[chess::Black] = v;
        } else if (key == "winc") {
            l.incrementMs[chess::White] = std::max<std::int64_t>(0, v);
        } else if (key == "binc") {
            l.incrementMs[chess::Black] = std::max<std::int64_t>(0, v);
        } else if (key == "movestogo") {
            // Zero or less leaves the field unset, and allocateTime then estimates the moves left
            // from the move number.
            if (v > 0) l.movesToGo = static_cast<int>(std::min<std::int64_t>(v, 1000));
        } else if (key == "perft") {
            go.perftDepth = static_cast<int>(std::clamp<std::int64_t>(v, 1, 20));
        }
    }
    return go;
}

// The error pointer may be null, and it is written only on failure.
std::optional<PositionCommand> parsePosition(std::string_view args, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<PositionCommand> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const auto t = chess::splitWhitespace(args);
    if (t.empty()) return fail("position needs startpos or fen");
    PositionCommand cmd;
    std::size_t i = 1;
    if (t[0] == "startpos") {
        cmd.position = chess::Position::startpos();
    } else if (t[0] == "fen") {
        std::string fen;
        int fields = 0;
        while (i < t.size() && t[i] != "moves") {
            if (!fen.empty()) fen += ' ';
            fen += t[i++];
            ++fields;
        }
        // Some programs leave out the move counters.
        if (fields == 4) fen += " 0 1";
        if (fields == 5) fen += " 1";
        if (const auto why = chess::validateFen(fen)) return fail("invalid FEN: " + *why);
        auto parsed = chess::Position::fromFen(fen);
        if (!parsed) return fail("invalid FEN");
        cmd.position = *parsed;
    } else {
        return fail("position needs startpos or fen");
    }
    if (i < t.size() && t[i] == "moves") {
        for (++i; i < t.size(); ++i) {
            // Each move is read in the position reached so far. The first unreadable one ends the
            // list, but the moves before it stand and the command still succeeds.
            const auto m = chess::parseUci(cmd.position, t[i]);
            if (!m) break;
            // The key is taken before the move is made, so the history holds the earlier
            // positions, oldest first, and not the current one.
            cmd.history.push_back(cmd.position.key());
            chess::Undo undo;
            cmd.position.makeMove(*m, undo);
        }
    }
    return cmd;
}

std::optional<SetOptionCommand> parseSetOption(std::string_view args) {
    // "name <id> [value <x>]": the id may contain spaces, and so may the value.
    std::size_t p = 0;
    while (p < args.size() && chess::isBlank(args[p])) ++p;
    args.remove_prefix(p);
    // "name" must be a whole word, so "nameHash" is refused.
    if (!args.starts_with("name") || (args.size() > 4 && !chess::isBlank(args[4])))
        return std::nullopt;
    args.remove_prefix(4);
    SetOptionCommand cmd;
    std::string_view name = args;
    std::string_view value;
    bool hasValue = false;
    // The first free-standing "value" splits the text. For " Hash value 64" it is found at 6,
    // which leaves " Hash " as the name and "64", from offset 12, as the value.
    for (std::size_t at = 0; at + 5 <= args.size(); ++at) {
        if (args.substr(at, 5) == "value" && (at == 0 || chess::isBlank(args[at - 1])) &&
            (at + 5 == args.size() || chess::isBlank(args[at + 5]))) {
            name = args.substr(0, at);
            // Just one blank after "value" is dropped, so further blanks belong to the value. The
            // size test keeps substr from throwing when "value" ends the text.
            value = at + 6 <= args.size() ? args.substr(at + 6) : std::string_view{};
            hasValue = true;
            break;
        }
    }
    while (!name.empty() && chess::isBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && chess::isBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    cmd.name = std::string(name);
    if (hasValue) cmd.value = std::string(value);
    return cmd;
}

}  // namespace engine
