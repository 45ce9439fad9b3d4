// A small icon button with a tooltip and an optional action; white and
// clickable with an action, grey and disabled without one. The timeline and the comparison
// boards step through their moves with it.
#pragma once

#include <QString>
#include <functional>

#include "presentation/views/hover_button.h"
#include "presentation/views/icons.h"

namespace corvina {

class NavigationButton final : public HoverButton {
  public:
    static constexpr QRgb kDisabledColor = 0xFF707070;

    NavigationButton(Icon icon, const QString& tooltip, QWidget* parent = nullptr, int size = 32,
                     int iconSize = 22);

    // An empty action disables the button.
    void setAction(std::function<void()> action);
    bool hasAction() const { return hasAction_; }
    Icon icon() const { return icon_; }

    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Icon icon_;
    int size_;
    int iconSize_;
    bool hasAction_ = false;
};

}  // namespace corvina
