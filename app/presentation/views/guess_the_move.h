// The guess-the-move trainer on screen: the toolbar's toggle and the panel floating over the
// top of the main board (analysing, waiting for the user's move, the grade).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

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

// Over the board, centred, 8 pixels below its top edge; hidden while the trainer is off. It is
// a child of the board and follows it.
class GuessTheMoveOverlay final : public QWidget {
  public:
    enum class Content { none, analysing, prompt, result };

    GuessTheMoveOverlay(StateContainer& container, QWidget* board);
    Content content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh(const GuessState& state);
    void place();

    StateContainer& container_;
    Content content_ = Content::none;
    QPointer<QWidget> body_;
};

}  // namespace corvina
