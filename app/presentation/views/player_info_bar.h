// PlayerInfoBar: names one side, shows whether it is to move and how much material it is
// ahead, and holds its clock.
#pragma once

#include <QWidget>

#include "application/state_container.h"

namespace corvina {

class ChessClock;

class PlayerInfoBar final : public QWidget {
  public:
    static constexpr int kHeight = 44;

    PlayerInfoBar(StateContainer& container, bool isWhite, QWidget* parent = nullptr);

    void setInfo(const QString& label, bool isActive, int capturedValue);
    const QString& label() const { return label_; }
    bool isWhite() const { return isWhite_; }
    bool isActive() const { return isActive_; }
    int capturedValue() const { return capturedValue_; }
    // "+3", or empty when the side is not ahead.
    QString capturedText() const;
    ChessClock* clock() const { return clock_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool isWhite_;
    QString label_;
    bool isActive_ = false;
    int capturedValue_ = 0;
    ChessClock* clock_;
};

}  // namespace corvina
