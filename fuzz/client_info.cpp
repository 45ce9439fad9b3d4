// Any engine output: the info, option and bestmove readers never crash, and what they store
// stays in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "infrastructure/engine/uci_lines.h"

using corvina::uci::SearchProgress;

namespace {

// Aborting instead of throwing makes the fuzzer record a failed check as a crash and keep the
// input that caused it.
void check(bool ok) {
    if (!ok) std::abort();
}

void checkProgress(const SearchProgress& p) {
    // A NaN already fails both range comparisons, because comparing with NaN is false; the isnan
    // term only spells the rule out.
    check(p.sharpness >= 0.0 && p.sharpness <= 1.0 && !std::isnan(p.sharpness));
    for (const auto& move : p.pv) {
        check(!move.empty() && move.find_first_of(" \t\r\n\f\v") == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SearchProgress progress;
    // Each line of the input, as the client would see it.
    std::size_t from = 0;
    // The bound is inclusive so that the empty text after a last newline is still read as a line:
    // "a\n" gives "a" from 0, then "" from 2. Empty input likewise gets one pass.
    while (from <= input.size()) {
        const std::size_t nl = input.find('\n', from);
        const std::string_view raw =
            input.substr(from, nl == std::string_view::npos ? nl : nl - from);
        const std::string_view line = corvina::uci::trim(raw);
        if (line.starts_with("info ")) {
            // One progress object serves the whole input, so each info line is compared with what
            // the earlier lines left in it.
            const double sharpnessBefore = progress.sharpness;
            corvina::uci::parseInfoLine(line, progress);
            checkProgress(progress);
            // Only an explicit report lowers it.
            if (!line.starts_with("info string sharpness ")) {
                check(progress.sharpness >= sharpnessBefore);
            }
        } else if (line.starts_with("option")) {
            if (const auto option = corvina::uci::parseOption(line)) {
                check(!option->name.empty() && option->name.front() != ' ' &&
                      option->name.back() != ' ');
                // The bounds come as a pair or not at all, which is why the next check tests only
                // min before it reads both.
                check(option->min.has_value() == option->max.has_value());
                check(!option->min || *option->min <= *option->max);
            }
        } else if (line.starts_with("bestmove")) {
            const std::string move = corvina::uci::parseBestMove(line);
            // A bare "bestmove" with nothing after it must still give a non-empty text.
            check(!move.empty());
            check(move.find_first_of(" \t\r\n") == std::string::npos);
        }
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return 0;
}
