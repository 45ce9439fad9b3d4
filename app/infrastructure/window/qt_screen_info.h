/*
 * Holds no state of its own, so one const instance can serve several users for the whole run.
 */
#pragma once

#include "infrastructure/window/screen_info.h"

namespace corvina {

class QtScreenInfo final : public ScreenInfo {
  public:
    QPoint cursorPosition() const override;
    QRect availableAreaAt(QPoint point) const override;
    double devicePixelRatioAt(QPoint point) const override;
};

}  // namespace corvina
