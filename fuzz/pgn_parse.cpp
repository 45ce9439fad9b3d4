// parse on any bytes: no crash, no hang, and tokens are never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "infrastructure/services/pgn_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvina::PgnParseResult result = corvina::PgnService::parse(text);
    for (const auto& token : result.moves) {
        if (token.size() < 2 || token.size() > 10) std::abort();
    }
    for (const auto& [name, value] : result.headers) {
        if (name.empty()) std::abort();
    }
    return 0;
}
