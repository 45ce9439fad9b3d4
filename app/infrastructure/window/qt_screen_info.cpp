/*
 * Answers pointer and display queries from Qt's current screens. A point that lies on no screen is
 * answered for the primary one, and without a screen at all the fixed values stand in: a 1280 by
 * 800 area and a ratio of 1.0.
 */
#include "infrastructure/window/qt_screen_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace corvina {
namespace {

QScreen* screenAt(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QPoint QtScreenInfo::cursorPosition() const {
    return QCursor::pos();
}

QRect QtScreenInfo::availableAreaAt(QPoint point) const {
    QScreen* screen = screenAt(point);
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

double QtScreenInfo::devicePixelRatioAt(QPoint point) const {
    QScreen* screen = screenAt(point);
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

}  // namespace corvina
