// Pure geometry of window placement, kept apart from Qt's window so tests cover it.
#pragma once

#include <QRect>
#include <QSize>

namespace corvina {

// A window of `size` centred in `available`, kept inside it where it fits.
QRect centredRect(const QRect& available, const QSize& size);
// `size`, made smaller where it would not fit in `available`.
QSize fittedSize(const QRect& available, const QSize& size);

}  // namespace corvina
