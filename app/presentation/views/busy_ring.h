// The small spinning progress ring of the engine panel and the evaluation bar. The spin runs
// only while the owner is busy, so a still view costs nothing.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

namespace corvina {

class BusyRing {
  public:
    explicit BusyRing(QWidget* owner);

    void setRunning(bool running);
    bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }
    void paint(QPainter& painter, const QPointF& centre, double diameter,
               const QColor& color) const;

  private:
    QVariantAnimation animation_;
    double angle_ = 0.0;
};

}  // namespace corvina
