// parse on any bytes: no crash, no hang, tokens are never empty, and on short ASCII texts the
// result is the one the regular expressions of the reading rules give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/pgn/pgn_service.h"
#include "domain/pgn/pgn_text.h"
#include "pgn_reference.h"

namespace {

// std::regex recurses per character, so the reference only sees short texts; beyond ASCII the
// regular expressions' white space differs from the scanners' (which read UTF-8).
bool comparable(std::string_view text) {
    if (text.size() > 256) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
    }
    // The reference predates PGN's escapes in tag values (\" and \\), which the reader keeps.
    if (text.find('\\') != std::string_view::npos) return false;
    // The reference predates games written on one line (tag pairs, a blank, move text): such a
    // line is read by its own rule (its tests are the reader's), so only the checks above hold.
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", from), text.size());
        std::string_view rest;
        const auto none = [](std::string_view, std::string_view) {};
        if (corvina::pgn::leadingTagPairs(corvina::pgn::trim(text.substr(from, end - from)), none,
                                          rest))
            return false;
        from = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvina::PgnParseResult result = corvina::PgnService::parse(text);
    for (const auto& token : result.moves) {
        if (token.size() < 2 || token.size() > 10) std::abort();
    }
    for (const auto& [name, value] : result.headers) {
        if (name.empty()) std::abort();
    }
    if (comparable(text) && !(result == corvina::test::referenceParse(std::string(text)))) {
        std::abort();
    }
    return 0;
}
