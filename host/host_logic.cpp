/*
 * Turns command-line text into UTF-8, decides from it whether a window is needed, and works out
 * the window's device rectangle and title-bar shade. Each function depends only on its arguments
 * and keeps no state, so they can be called in any order. argumentsFromUtf16 runs utf16ToUtf8 on
 * each argument, and its result has the form startRequest reads.
 */
#include "host_logic.h"

#include "chess/text.h"

namespace corvina::host {
namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // A lower bound: each UTF-16 unit of valid text gives at least one byte, and text beyond ASCII
    // makes the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) {
            // The length test comes first, so a high surrogate at the very end never reads past
            // the text.
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) return {};
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            chess::appendUtf8(out, cp);
            // Skips the low half, which the next round would otherwise take for an unpaired one
            // and reject the whole text.
            ++i;
        } else if (isLowSurrogate(c)) {
            return {};
        } else {
            chess::appendUtf8(out, c);
        }
    }
    return out;
}

std::vector<std::string> argumentsFromUtf16(std::span<const std::u16string_view> argv) {
    std::vector<std::string> args;
    // Starting at 1 also makes an empty argv give an empty list. An argument that fails to convert
    // stays as an empty string, so the later ones keep their places.
    for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(utf16ToUtf8(argv[i]));
    return args;
}

StartRequest startRequest(std::span<const std::string> arguments) {
    // Words that match nothing are passed over, so "a.pgn --version" prints the version, while "--
    // --version" opens the window.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "-h" || argument == "--help") return StartRequest::printUsage;
        if (argument == "--version") return StartRequest::printVersion;
        if (argument == "--export" || argument == "--annotate") return StartRequest::runTool;
    }
    return StartRequest::openWindow;
}

std::string usageText() {
    return "Usage: corvina [FILE.pgn]\n"
           "       corvina --export IN.pgn -o OUT.pgn\n"
           "       corvina --annotate IN.pgn -o OUT.pgn [--depth N | --nodes N] [--jobs J]\n"
           "A chess program: play its engine under a clock, analyse positions, read and write\n"
           "PGN and FEN, browse the opening encyclopedia and train with guess-the-move.\n"
           "\n"
           "  FILE.pgn     open the games of a PGN file, as the import dialog does\n"
           "  --export IN.pgn -o OUT.pgn\n"
           "               read every game of IN.pgn and write it to OUT.pgn as the program\n"
           "               saves it (variations, comments and glyphs kept); what could not be\n"
           "               read is told on standard error, and the exit status is 1\n"
           "  --annotate IN.pgn -o OUT.pgn [--depth N | --nodes N] [--jobs J]\n"
           "               review every game of IN.pgn with the engine and write it to OUT.pgn\n"
           "               with an evaluation on every move, ?!, ? and ?? on the inaccuracies,\n"
           "               mistakes and blunders, and the engine's better line beside them;\n"
           "               each position is searched to N nodes (200000 unless told) or to\n"
           "               depth N, by J engine processes at once (one per core unless told).\n"
           "               Progress goes to standard error, one summary line a game to\n"
           "               standard output; a game that cannot be read is copied unchanged\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "Qt's own options (-platform, -style, ...) go to Qt. See corvina(6).\n";
}

std::string versionText() {
    return "corvina " CORVINA_VERSION "\n";
}

Rect scaleToDpi(const Rect& logical, double dpi) {
    const double scale = dpi / 96.0;
    // At 120 DPI the scale is 1.25, so 101 becomes 126 and -101 becomes -126. Position and size
    // are cut separately, so the right edge can fall a pixel short of the scaled edge.
    const auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

std::optional<bool> darkTitleBar(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) return std::nullopt;
    // Zero gives true (dark); any other number gives false.
    return *appsUseLightTheme == 0;
}

}  // namespace corvina::host
