// Any bytes, split into lines, go through the command parsers and then through a whole engine
// session; searches started by the input are stopped when it ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chess/text.h"
#include "engine/uci_command.h"
#include "engine/uci_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::UciEngine::Config config;
    config.defaultHashMb = 1;
    config.maxHashMb = 4;
    config.seed = 1;
    engine::UciEngine uci([](std::string_view) {}, config);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        const auto words = chess::splitWhitespace(line);
        if (!words.empty()) {
            const std::string_view args = line.substr(line.find(words[0]) + words[0].size());
            (void)engine::parseGo(args, chess::Position::startpos());
            (void)engine::parsePosition(args);
            (void)engine::parseSetOption(args);
        }
        if (!uci.handle(line)) break;
        start = end + 1;
    }
    uci.stopAndWait();
    return 0;
}
