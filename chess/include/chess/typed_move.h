// A move typed by a person, read as it is being typed: SAN (Nf3, exd5, O-O, e8=Q), the lenient
// forms people use (nf3, g1f3, 0-0, e8q), the legal moves that what is typed so far can still
// become, and when it names no single legal move, why not in words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"

namespace chess {

struct TypedMove {
    enum class Verdict {
        empty,       // nothing typed
        move,        // exactly one legal move: `move`
        incomplete,  // no move yet, but `matches` can still be typed out
        ambiguous,   // several legal moves fit: `matches`
        illegal,     // no legal move fits: `reason`
    };
    Verdict verdict = Verdict::empty;
    Move move;
    // SAN of the legal moves that fit, or that the text can still become, in the library's
    // order.
    std::vector<std::string> matches;
    // For ambiguous and illegal texts: what is wrong, in a sentence.
    std::string reason;
};

TypedMove readTypedMove(const Position& pos, std::string_view text);

}  // namespace chess
