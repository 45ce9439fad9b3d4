// The game previews of the import dialog: a second modal dialog over it with a heading, a line
// under it, the game's PGN text, and "Close" and "Load Game".
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace corvina {

class ModalOverlay;

// "Load Game" closes the preview, then runs `onLoad`.
ModalOverlay* openGamePreview(QWidget* anchor, const QString& heading, const QString& line,
                              const QString& pgn, std::function<void()> onLoad);

}  // namespace corvina
