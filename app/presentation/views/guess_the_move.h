// The guess-the-move trainer on screen: the toolbar's toggle and the panel floating over the
// top of the main board (analysing, waiting for the user's move, the grade).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "application/guess_state.h"
#include "application/state_container.h"
#include "presentation/views/control_button.h"

namespace corvina {

// The running score's text: "3/4 (75%)", the percentage rounded to whole numbers with halves up.
QString guessStatsText(int correct, int total);
int guessPercentage(int correct, int total);

// The toggle among the game controls: filled with the accent while the trainer is on.
class GuessTheMoveButton final : public ControlButton {
  public:
    explicit GuessTheMoveButton(StateContainer& container, QWidget* parent = nullptr);

  protected:
    void paintContent(QPainter& painter, const QColor& iconColor) override;

  private:
    void refresh(const GuessState& state);
};

// By default over its parent, centred, 8 pixels below its top edge; hidden while the trainer is
// off. A page that places it itself (beside the board, so that it hides no square) sets a
// placer, which is called whenever the panel's size or presence changes.
class GuessTheMoveOverlay final : public QWidget {
  public:
    enum class Content { none, analysing, prompt, result };

    GuessTheMoveOverlay(StateContainer& container, QWidget* board);
    Content content() const { return content_; }
    void setPlacer(std::function<void()> placer) { placer_ = std::move(placer); }
    // A panel of this width, its text wrapped to it (0: as wide as its content).
    void setPanelWidth(int width);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh(const GuessState& state);
    void place();
    void fit();

    StateContainer& container_;
    Content content_ = Content::none;
    QPointer<QWidget> body_;
    std::function<void()> placer_;
    int panelWidth_ = 0;
};

}  // namespace corvina
