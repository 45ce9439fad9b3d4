#include "infrastructure/window/window_geometry.h"

#include <algorithm>

namespace corvina {

QRect centredRect(const QRect& available, const QSize& size) {
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + (available.height() - size.height()) / 2;
    // A window larger than the screen keeps its title bar on screen.
    return {std::max(x, available.x()), std::max(y, available.y()), size.width(), size.height()};
}

QSize fittedSize(const QRect& available, const QSize& size) {
    return available.isEmpty() ? size : size.boundedTo(available.size());
}

}  // namespace corvina
