// The engine's log: every line exchanged with the engine and what became of it (started,
// ended, replaced), as the client traced them; what a user copies into a report of engine
// trouble. Follows the trace while open.
#pragma once

#include <memory>

class QWidget;

namespace corvina {

class Clipboard;
class ModalOverlay;
class UciTrace;

class EngineLogDialog {
  public:
    static constexpr int kRefreshMs = 500;
    // Opens modally over the window of `anchor`; "Close" or a click outside closes it. "Copy"
    // puts the whole log on the clipboard, which must outlive the dialog.
    static ModalOverlay* show(QWidget* anchor, std::shared_ptr<const UciTrace> trace,
                              Clipboard& clipboard);
};

}  // namespace corvina
