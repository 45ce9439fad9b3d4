// The platform-neutral parts of the host: argument conversion, the options answered before any
// window exists, window geometry at a monitor's DPI, and the title-bar theme rule.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::host {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Strict UTF-16 to UTF-8; an unpaired surrogate makes the whole text empty.
std::string utf16ToUtf8(std::u16string_view text);

// The module's arguments: every argument after the program's own path, as UTF-8.
std::vector<std::string> argumentsFromUtf16(std::span<const std::u16string_view> argv);

// What the command line asks of the program before a window is made.
enum class StartRequest { openWindow, printUsage, printVersion, runTool };

// "-h" or "--help" asks for the usage, "--version" for the version, "--export" or "--annotate"
// for the tool; the first of them counts.
// Everything else (a file to open, Qt's own options) is left to the window, and "--" ends the
// options.
StartRequest startRequest(std::span<const std::string> arguments);

// The text printed for --help and for --version, each ending in a line feed.
std::string usageText();
std::string versionText();

// Logical pixels at 96 DPI to device pixels at `dpi`, each product truncated toward zero.
Rect scaleToDpi(const Rect& logical, double dpi);

// The "AppsUseLightTheme" value to the dark title-bar attribute: none when the value could not
// be read (the title bar keeps the system default).
std::optional<bool> darkTitleBar(std::optional<std::uint32_t> appsUseLightTheme);

}  // namespace corvina::host
