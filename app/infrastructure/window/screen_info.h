// Which display the pointer is on, and how large its usable area is.
#pragma once

#include <QPoint>
#include <QRect>

namespace corvina {

class ScreenInfo {
  public:
    virtual ~ScreenInfo() = default;
    virtual QPoint cursorPosition() const = 0;
    // The available area of the display holding `point`, or of the primary display.
    virtual QRect availableAreaAt(QPoint point) const = 0;
    virtual double devicePixelRatioAt(QPoint point) const = 0;
};

}  // namespace corvina
