// The engines dialog: the list of engines (ours first) with adding, removing and renaming;
// the selected engine's options as a form built from what it declares; and which engine
// analyses and which one plays games.
#pragma once

#include <memory>

class QWidget;

namespace corvina {

class FileDialog;
class ModalOverlay;
class StateContainer;

class EnginesDialog {
  public:
    // Opens modally over the window of `anchor`. At the first start the installed engines are
    // checked and listed. `files` (null: the platform's) chooses a program to add.
    static ModalOverlay* show(QWidget* anchor, StateContainer& container,
                              std::shared_ptr<FileDialog> files = nullptr);
};

}  // namespace corvina
