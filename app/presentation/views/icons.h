// The small line icons the views draw, painted into a square so they stay sharp at any DPI.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <string_view>

namespace corvina {

enum class Icon {
    grid,
    minimize,
    maximize,
    close,
    robot,
    play,
    history,
    lightning,
    bolt,
    timer,
    hourglass,
    gamepad,
    school,
    person,
    psychology,
    trophy,
    stars,
    checkCircle,
    circle,
    arrowForward,
    replay,
};

void drawIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);

// The icon named by a strength's `icon` field ("school", "bolt", ...); none for an unknown name.
Icon iconNamed(std::string_view name);

}  // namespace corvina
