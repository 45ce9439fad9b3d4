// KeyboardShortcutsDialog: the game page's keys in sections, each key in a key cap.
#pragma once

#include <array>

class QWidget;

namespace corvina {

class ModalOverlay;

class KeyboardShortcutsDialog {
  public:
    struct Entry {
        const char* section;
        const char* key;  // UTF-8
        const char* description;
    };
    static const std::array<Entry, 22> kShortcuts;
    // Below this window width the sections stand in one column that scrolls.
    static constexpr int kTwoColumnsWidth = 960;
    static constexpr int kKeyCapMinWidth = 64;

    // Opens modally over the window of `anchor`; "Close" or a click outside closes it.
    static ModalOverlay* show(QWidget* anchor);
};

}  // namespace corvina
