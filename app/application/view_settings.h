// The persisted view settings: board theme and piece set with their tables, and larger text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "application/cell.h"
#include "application/liveness.h"
#include "application/state_container.h"

namespace corvina {

struct BoardTheme {
    std::string_view id;
    std::string_view label;
    std::uint32_t light;  // ARGB
    std::uint32_t dark;
};

inline constexpr std::array<BoardTheme, 6> kBoardThemes{{
    {"walnut-maple", "Walnut & Maple", 0xFFF0D9B5, 0xFFB58863},
    {"tournament-slate", "Tournament Slate", 0xFFEADAB7, 0xFF9E764D},
    {"cool-mineral", "Cool Mineral", 0xFFE8ECF0, 0xFF94A3B8},
    {"notebook", "Notebook", 0xFFF4F1E8, 0xFFC9C2B0},
    {"sage-green", "Sage Green", 0xFFEFEDD8, 0xFF7E8B6C},
    // For low vision: white against a deep blue, far apart in lightness.
    {"high-contrast", "High Contrast", 0xFFFFFFFF, 0xFF1F4E9A},
}};

struct PieceSetInfo {
    std::string_view id;  // also the folder of the set's images
    std::string_view label;
};

inline constexpr std::array<PieceSetInfo, 8> kPieceSets{{
    {"classic", "Classic"},
    {"staunton", "Staunton"},
    {"focus", "Focus"},
    {"glyph", "Glyph"},
    {"marble", "Marble"},
    {"ivory", "Ivory"},
    {"aurora", "Aurora"},
    {"standard", "Standard"},
}};

inline constexpr std::string_view kDefaultBoardTheme = "tournament-slate";
inline constexpr std::string_view kDefaultPieceSet = "staunton";

bool isBoardThemeId(std::string_view id);
bool isPieceSetId(std::string_view id);
// The theme with that id; the first of the table when there is none.
const BoardTheme& boardThemeFor(std::string_view id);

// Holds the boardTheme cell: a theme id.
class BoardThemeNotifier : public Notifier<std::string> {
  public:
    explicit BoardThemeNotifier(StateContainer& container);
    // Ignored unless id is a theme id; saved, not waited for.
    void setTheme(std::string_view id);
    // Takes the stored id when it is a theme id; otherwise keeps the current one.
    void restore();

  private:
    StateContainer& container_;
    Liveness liveness_;
};

// Holds the pieceSet cell: a piece-set id.
class PieceSetNotifier : public Notifier<std::string> {
  public:
    explicit PieceSetNotifier(StateContainer& container);
    void setSet(std::string_view id);
    void restore();

  private:
    StateContainer& container_;
    Liveness liveness_;
};

// Holds the largerText cell: true when every text is drawn larger by text_size's scale.
class LargerTextNotifier : public Notifier<bool> {
  public:
    explicit LargerTextNotifier(StateContainer& container);
    // Saved, not waited for.
    void set(bool larger);
    void restore();

  private:
    StateContainer& container_;
    Liveness liveness_;
};

namespace cells {
inline const ControllerKey<LargerTextNotifier> largerText{
    "largerText", [](StateContainer& c) { return std::make_unique<LargerTextNotifier>(c); }};
inline const ControllerKey<BoardThemeNotifier> boardTheme{
    "boardTheme", [](StateContainer& c) { return std::make_unique<BoardThemeNotifier>(c); }};
inline const ControllerKey<PieceSetNotifier> pieceSet{
    "pieceSet", [](StateContainer& c) { return std::make_unique<PieceSetNotifier>(c); }};
}  // namespace cells

// The BoardTheme of the boardTheme cell, falling back to the first theme. A view watches
// cells::boardTheme and calls this when it changes.
const BoardTheme& activeBoardTheme(StateContainer& container);

}  // namespace corvina
