/*
 * Turns the text of the move field into what Enter plays, the hint shown and the Tab completion.
 * readEntry has the chess code read the text against the game's current position and maps each
 * verdict to those three. What a verdict does not set stays empty, so ambiguous and illegal texts
 * leave Enter without a move.
 */
#include "application/typed_entry.h"

#include "chess/notation.h"
#include "chess/typed_move.h"

namespace corvina {
namespace {

constexpr std::size_t kHintMoves = 8;

std::string listed(const std::vector<std::string>& moves) {
    std::string out;
    const std::size_t shown = std::min(moves.size(), kHintMoves);
    for (std::size_t i = 0; i < shown; ++i) {
        // Three moves of three read "a, b or c". A list cut short has no "or": ten moves show
        // eight with commas and then an ellipsis.
        if (i > 0) out += i + 1 == shown && shown == moves.size() ? " or " : ", ";
        out += moves[i];
    }
    if (moves.size() > shown) out += " \u2026";
    return out;
}

// The longest start the texts share.
std::string commonStart(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    std::string start = texts.front();
    for (const std::string& t : texts) {
        std::size_t n = 0;
        while (n < start.size() && n < t.size() && start[n] == t[n]) ++n;
        // Nf3 and Nfd2 leave Nf; start can only shrink, down to empty when nothing is shared.
        start.resize(n);
    }
    return start;
}

}  // namespace

TypedEntry readEntry(const GameState& game, std::string_view text) {
    using Verdict = chess::TypedMove::Verdict;
    const chess::Position& position = game.position().position();
    const chess::TypedMove typed = chess::readTypedMove(position, text);
    TypedEntry entry;
    switch (typed.verdict) {
        case Verdict::empty:
            return entry;
        case Verdict::move:
            entry.move = parseUciMove(chess::toUci(typed.move));
            entry.hint = "Enter plays " + typed.matches.front();
            entry.completion = typed.matches.front();
            return entry;
        case Verdict::incomplete:
            // Enter plays the only move the text can still become.
            if (typed.matches.size() == 1) {
                // A match is text, so it is read again to get the move itself.
                const auto only = chess::readTypedMove(position, typed.matches.front());
                entry.move = parseUciMove(chess::toUci(only.move));
            }
            entry.hint = listed(typed.matches);
            entry.completion = commonStart(typed.matches);
            return entry;
        case Verdict::ambiguous:
            entry.hint = typed.reason;
            entry.completion = commonStart(typed.matches);
            return entry;
        case Verdict::illegal:
            entry.hint = typed.reason;
            return entry;
    }
    return entry;
}

}  // namespace corvina
