/*
 * Spins an arc by a looping animation that turns the angle once a second and repaints the owner at
 * each step; paint() draws the ring at the current angle.
 */
#include "presentation/views/busy_ring.h"

namespace corvina {

BusyRing::BusyRing(QWidget* owner) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(360.0);
    animation_.setDuration(1000);
    animation_.setLoopCount(-1);
    // With the owner as context, Qt drops the connection when the owner is destroyed.
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, owner,
                     [this, owner](const QVariant& value) {
                         angle_ = value.toDouble();
                         owner->update();
                     });
}

void BusyRing::setRunning(bool running) {
    if (running == isRunning()) return;
    if (running) {
        animation_.start();
    } else {
        animation_.stop();
    }
}

void BusyRing::paint(QPainter& p, const QPointF& centre, double diameter,
                     const QColor& color) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double stroke = std::max(2.0, diameter / 9.0);
    // Inset by half the stroke to stay within the diameter: 18 gives stroke 2 and radius 8, so the
    // outer edge lies at 9.
    const double r = (diameter - stroke) / 2.0;
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise in sixteenths of a degree.
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), static_cast<int>(-angle_ * 16),
              270 * 16);
    p.restore();
}

}  // namespace corvina
