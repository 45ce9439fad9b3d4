/*
 * Turns single lines of engine text into values. Most functions split the line into whitespace
 * tokens and pass numbers through parseInteger, whose nullopt marks a token as unusable. Nothing
 * is remembered here between calls: what a search has gathered lives in the caller's
 * SearchProgress, which parseInfoLine updates line by line, so lines must be fed in the order they
 * arrived.
 */
#include "infrastructure/engine/uci_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvina::uci {
namespace {

constexpr std::string_view kSharpnessPrefix = "info string sharpness ";

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

std::optional<double> parseDecimal(std::string_view text) {
    // from_chars accepts no leading plus, so it is dropped first. NaN is refused below because
    // clamping would let it through.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

// Magnitudes in floating point: scores may be anywhere in 64 bits, and their difference or
// absolute value must not overflow.
double magnitude(std::int64_t v) {
    return std::fabs(static_cast<double>(v));
}

}  // namespace

std::optional<std::int64_t> parseInteger(std::string_view token) {
    // A plus before a minus is kept so that "+-5" fails instead of reading as -5.
    if (token.size() > 1 && token.front() == '+' && token[1] != '-') token.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Stopping short of the end refuses "12x"; a number beyond 64 bits fails through ec.
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::int64_t mateScore(std::int64_t n) {
    // The range is checked before negating, since the lowest 64-bit value has no positive
    // counterpart.
    const std::int64_t moves = n < -5000 || n > 5000 ? 5000 : (n < 0 ? -n : n);
    const std::int64_t value = kMateScore - 2 * moves;
    // Mate in 3 gives 9994 and -3 gives -9994. Zero counts as being mated: -10000.
    return n >= 1 ? value : -value;
}

int multipvIndex(std::string_view line) {
    const std::vector<std::string_view> tokens = splitWhitespace(line);
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        // Everything after "pv" is moves, so the search for the keyword ends there.
        if (tokens[i] == "pv") break;
        if (tokens[i] != "multipv") continue;
        const auto value = parseInteger(tokens[i + 1]);
        return value && *value >= 1 && *value <= 256 ? static_cast<int>(*value) : 1;
    }
    return 1;
}

void parseInfoLine(std::string_view line, SearchProgress& progress) {
    if (line.starts_with(kSharpnessPrefix)) {
        // The engine's own figure replaces the estimate, even downwards; an unreadable one leaves
        // it as it was.
        if (const auto value = parseDecimal(trim(line.substr(kSharpnessPrefix.size())))) {
            progress.sharpness = clamp01(*value);
        }
        return;
    }

    const std::vector<std::string_view> tokens = splitWhitespace(line);
    std::optional<std::int64_t> depth, selDepth, score, nodes, timeMs;
    std::vector<std::string> pv;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (token == "depth" || token == "seldepth" || token == "nodes" || token == "time") {
            if (i + 1 >= tokens.size()) continue;
            // The value token is consumed even when unreadable; the field is then nullopt and the
            // earlier figure survives.
            const auto value = parseInteger(tokens[++i]);
            if (token == "depth")
                depth = value;
            else if (token == "seldepth")
                selDepth = value;
            else if (token == "nodes")
                nodes = value;
            else
                timeMs = value;
        } else if (token == "score") {
            if (i + 2 >= tokens.size()) continue;
            const std::string_view kind = tokens[i + 1];
            const std::int64_t value = parseInteger(tokens[i + 2]).value_or(0);
            i += 2;
            if (kind == "cp")
                score = value;
            else if (kind == "mate")
                score = mateScore(value);
        } else if (token == "pv") {
            // The variation takes the rest of the line, so keywords after it are not looked for.
            for (std::size_t j = i + 1; j < tokens.size(); ++j) pv.emplace_back(tokens[j]);
            break;
        }
    }

    // Saved before the overwrite below, because the swing is measured against the preceding
    // report; a fresh progress compares with 0.
    const std::int64_t previousScore = progress.score;
    if (depth) progress.depth = *depth;
    if (score) progress.score = *score;
    if (nodes) progress.nodes = *nodes;
    if (timeMs) progress.timeMs = *timeMs;
    if (!pv.empty()) progress.pv = std::move(pv);
    // Lines lacking a depth or a score still update the other figures, but say nothing about
    // sharpness.
    if (!depth || !score) return;

    // Covers mates up to 500 moves away (10000 - 2 * 500 = 9000), and centipawn scores as large.
    if (magnitude(*score) >= 9000.0) {
        progress.sharpness = 1.0;
        return;
    }
    // A change of 150 centipawns or more counts in full: from 20 to 95 gives 75 / 150 = 0.5.
    const double swing = clamp01(
        std::fabs(static_cast<double>(*score) - static_cast<double>(previousScore)) / 150.0);
    double extension = 0.0;
    if (selDepth && *depth >= 1) {
        const double d = static_cast<double>(*depth);
        // Depth 20 with selective depth 35 gives 15 / 30 = 0.5. The guard above keeps the divisor
        // from being zero.
        extension = clamp01((static_cast<double>(*selDepth) - d) / (d * 1.5));
    }
    const double scoreMagnitude = clamp01(magnitude(*score) / 400.0);
    // The weights add up to 1. With swing 0.5, extension 0.5 and score 95: 0.225 + 0.175 + 0.0475
    // = 0.4475.
    const double estimate = clamp01(0.45 * swing + 0.35 * extension + 0.2 * scoreMagnitude);
    // Estimates only ever raise the value, so one sharp moment stays visible after the search
    // settles.
    progress.sharpness = std::max(progress.sharpness, estimate);
}

std::string parseBestMove(std::string_view line) {
    const std::vector<std::string_view> tokens = splitWhitespace(line);
    return tokens.size() >= 2 ? std::string(tokens[1]) : std::string("0000");
}

bool isBlackToMove(std::string_view fen) {
    const std::vector<std::string_view> tokens = splitWhitespace(fen);
    return tokens.size() >= 2 && tokens[1] == "b";
}

std::optional<EngineOption> parseOption(std::string_view line) {
    // option name <name words> type <type> [default x] [min a] [max b] [var v]...
    const auto tokens = splitWhitespace(line);
    if (tokens.size() < 3 || tokens[0] != "option" || tokens[1] != "name") return std::nullopt;
    EngineOption option;
    std::size_t i = 2;
    // The name runs up to the word "type", which keeps names of several words such as "Clear Hash"
    // whole.
    for (; i < tokens.size() && tokens[i] != "type"; ++i) {
        if (!option.name.empty()) option.name += ' ';
        option.name += tokens[i];
    }
    if (option.name.empty()) return std::nullopt;
    if (i + 1 < tokens.size()) option.type = std::string(tokens[i + 1]);
    // The words of each keyword's value run to the next keyword.
    std::optional<std::int64_t> min, max;
    std::string_view keyword;
    std::string value;
    bool hasValue = false;
    // Stores the words gathered for the open keyword. A "default" followed by no words yields an
    // empty string, not nullopt, so a declared empty default stays distinct from a missing one.
    auto flush = [&] {
        if (keyword.empty()) return;
        if (keyword == "default") {
            option.defaultValue = value;
        } else if (keyword == "min") {
            min = parseInteger(value);
        } else if (keyword == "max") {
            max = parseInteger(value);
        } else if (keyword == "var") {
            option.vars.push_back(value);
        }
        value.clear();
        hasValue = false;
    };
    // Starts past "type" and its word; when "type" is missing the loop doesn't run and the type
    // stays empty.
    for (std::size_t j = i + 2; j < tokens.size(); ++j) {
        const std::string_view t = tokens[j];
        if (t == "default" || t == "min" || t == "max" || t == "var") {
            flush();
            keyword = t;
            continue;
        }
        if (keyword.empty()) continue;
        if (hasValue) value += ' ';
        value += t;
        hasValue = true;
    }
    // The last keyword has no successor to close it.
    flush();
    if (option.type != "spin") {
        min.reset();
        max.reset();
    }
    // A half-given or inverted range is dropped as a whole, and isWellFormed then refuses the
    // spin.
    if (min && max && *min <= *max) {
        option.min = min;
        option.max = max;
    }
    return option;
}

bool isWellFormed(const EngineOption& option) {
    const auto clean = [](std::string_view text) {
        return text.find_first_of("\r\n") == std::string_view::npos;
    };
    if (!clean(option.name) || (option.defaultValue && !clean(*option.defaultValue))) return false;
    const std::string& type = option.type;
    if (type == "button" || type == "string") return true;
    // A missing default equals neither word, so it is refused too.
    if (type == "check") return option.defaultValue == "true" || option.defaultValue == "false";
    if (type == "spin") {
        if (!option.min || !option.max || !option.defaultValue) return false;
        const auto value = parseInteger(*option.defaultValue);
        return value && *value >= *option.min && *value <= *option.max;
    }
    if (type == "combo") {
        if (option.vars.empty() || !option.defaultValue) return false;
        for (const std::string& v : option.vars)
            if (!clean(v)) return false;
        // The comparison is exact, including case.
        return std::find(option.vars.begin(), option.vars.end(), *option.defaultValue) !=
               option.vars.end();
    }
    return false;
}

std::optional<std::pair<std::string, std::string>> parseId(std::string_view line) {
    const auto tokens = splitWhitespace(line);
    // At least one word must follow the key, so the returned text is never empty.
    if (tokens.size() < 3 || tokens[0] != "id") return std::nullopt;
    if (tokens[1] != "name" && tokens[1] != "author") return std::nullopt;
    std::string text;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += tokens[i];
    }
    return std::pair{std::string(tokens[1]), std::move(text)};
}

}  // namespace corvina::uci
