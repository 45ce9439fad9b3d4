// The move field: opened by typing on the game page, it takes a move as text, lists what the
// text can still become or says why it names no move, plays it on Enter and closes on Escape.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "application/state_container.h"

namespace corvina {

class MoveEntry final : public QWidget {
  public:
    static constexpr int kHeight = 64;

    MoveEntry(StateContainer& container, QWidget* parent);

    // Shows the field with the text typed so far and gives it the focus.
    void open(const QString& typed = {});
    void close();
    bool isOpen() const { return isVisible(); }
    QLineEdit* field() const { return field_; }
    QString hint() const { return hint_->text(); }
    // Told of every move the field plays and of every reason it gives.
    void setOnSpeak(std::function<void(const QString&)> speak) { speak_ = std::move(speak); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void updateHint();
    void play();
    void complete();

    StateContainer& container_;
    QLineEdit* field_;
    QLabel* hint_;
    std::function<void(const QString&)> speak_;
};

}  // namespace corvina
