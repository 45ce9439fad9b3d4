// ReviewProgressStrip: a thin card while the game is reviewed: "Reviewing" with the
// positions done of all, a progress bar and Cancel. When a review stopped with a message (an
// engine that failed, a game that changed), the message stays, with Close.
#pragma once

#include <QWidget>
#include <functional>

#include "application/game_review_notifier.h"
#include "application/state_container.h"

namespace corvina {

class TextButton;

class ReviewProgressStrip final : public QWidget {
  public:
    static constexpr int kHeight = 44;

    explicit ReviewProgressStrip(StateContainer& container, QWidget* parent = nullptr);

    // Whether the page should give it a place: a review runs, or its message is not dismissed.
    bool wanted() const;
    // Told when wanted() changes, for the page to lay out again.
    void setOnWantedChanged(std::function<void()> changed) {
        onWantedChanged_ = std::move(changed);
    }
    // "Reviewing  12 / 81", or the message.
    QString text() const;
    TextButton* button() const { return button_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onState(const GameReviewState& s);
    void placeButton();

    StateContainer& container_;
    GameReviewState state_;
    bool dismissed_ = false;
    TextButton* button_;
    std::function<void()> onWantedChanged_;
};

}  // namespace corvina
