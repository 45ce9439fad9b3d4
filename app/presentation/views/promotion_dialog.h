// "Promote to:": four tiles, queen, rook, bishop, knight, in the promoting side's colour. Not
// closed by a click outside; any other way of closing gives no piece.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvina {

class ModalOverlay;
class PieceRenderer;

class PromotionDialog {
  public:
    // Type letters as the rules take them: 'q', 'r', 'b', 'n'.
    using Answer = std::function<void(std::optional<char> type)>;
    static constexpr char kChoices[4] = {'q', 'r', 'b', 'n'};

    // Opens over the window of `anchor`; `answer` runs exactly once.
    static ModalOverlay* show(QWidget* anchor, bool white, const QString& pieceSet,
                              std::shared_ptr<PieceRenderer> renderer, Answer answer);
};

}  // namespace corvina
