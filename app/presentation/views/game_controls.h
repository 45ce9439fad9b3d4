// GameControls: the game page's toolbar, one centred, wrapping row of icon buttons in a fixed
// order. Some items open views of their own; each of those is shown only once its hook is set,
// so no button does nothing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "application/state_container.h"
#include "presentation/views/icons.h"

namespace corvina {

class ControlButton;
class FlowLayout;
class ModalOverlay;
class PlayEngineWithDifficultyButton;

class GameControls final : public QWidget {
  public:
    // The toolbar's items, in their order.
    enum class Item {
        undo,
        redo,
        newGame,
        openingBrowser,
        playEngine,
        resign,
        offerDraw,
        flipBoard,
        coordinates,
        pieceSet,
        boardTheme,
        analysis,
        engines,
        pgnDialog,
        setupPosition,
        review,
        guessTheMove,
        compare,
        sound,
        glassMode,
        shortcuts,
    };
    static constexpr int kItemCount = 21;

    explicit GameControls(StateContainer& container, QWidget* parent = nullptr);

    // Hooks for the views other parts of the page bring. Actions: the opening browser, the PGN
    // and FEN dialog, the position editor, the keyboard shortcuts. Buttons: guess-the-move, compare
    // and glass mode, which the toolbar takes over and places in their slots. An empty action or a
    // null button hides the item again.
    void setOpenOpeningBrowser(std::function<void()> open);
    void setOpenPgnDialog(std::function<void()> open);
    void setOpenShortcuts(std::function<void()> open);
    void setOpenEngines(std::function<void()> open);
    void setOpenPositionEditor(std::function<void()> open);
    void setGuessTheMoveButton(QWidget* button);
    void setCompareButton(QWidget* button);
    void setGlassModeButton(QWidget* button);

    // The widget in an item's slot (null for an empty hook slot); whether it is shown.
    QWidget* item(Item item) const { return slots_[index(item)]; }
    bool isPresent(Item item) const;
    bool isActive(Item item) const;
    PlayEngineWithDifficultyButton* playButton() const { return playButton_; }

    // The resign confirmation and the draw offer, as their buttons start them.
    void confirmResign();
    void offerDraw();
    ModalOverlay* resignDialog() const { return resignDialog_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  private:
    static constexpr std::size_t index(Item item) { return static_cast<std::size_t>(item); }
    ControlButton* addButton(Item item, Icon icon, const QString& tooltip,
                             std::function<void()> action);
    void setHookButton(Item item, QWidget* button);
    void setHookAction(Item item, std::function<void()> open);
    void refresh();
    void placeSlots();

    StateContainer& container_;
    FlowLayout* flow_;
    std::array<QPointer<QWidget>, kItemCount> slots_{};
    // The shared places of the items that take turns in one (see SharedPlace).
    std::array<QWidget*, kItemCount> places_{};
    std::array<std::function<void()>, kItemCount> hooks_{};
    PlayEngineWithDifficultyButton* playButton_ = nullptr;
    QPointer<ModalOverlay> resignDialog_;
};

}  // namespace corvina
