// ThermicEvaluationBar: a vertical bar beside the board showing who stands better by how much
// and, through its colour, glow, flame and pulse, how sharp the position is.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>
#include <cstdint>

#include "application/state_container.h"
#include "presentation/views/busy_ring.h"

namespace corvina {

// The heat colour for sharpness s: blue at 0, through orange towards red at 1.
QColor heatColor(double sharpness);
// v: the score over 500 clamped to [-1, 1], negated when Black is at the bottom.
double barValue(std::int64_t score, bool whiteAtBottom);

// The bar's picture: gradients, dividing line and glow, from v, s and busy.
class ThermicBarPainter {
  public:
    static constexpr QRgb kFrame = 0xFF2A2A2A;
    static constexpr double kBorder = 2;
    static constexpr double kOuterRadius = 8;
    static constexpr double kInnerRadius = 6;

    double v = 0.0;
    double s = 0.0;
    bool busy = false;

    // The frame and the bar in `box` (the glow included; text and symbols are drawn apart).
    void paint(QPainter& painter, const QRectF& box) const;
    friend bool operator==(const ThermicBarPainter& a, const ThermicBarPainter& b) {
        return a.v == b.v && a.s == b.s && a.busy == b.busy;
    }
};

class ThermicEvaluationBar final : public QWidget {
  public:
    static constexpr double kPulseThreshold = 0.7;
    static constexpr double kFlameThreshold = 0.5;
    static constexpr double kGlowThreshold = 0.3;
    static constexpr int kPulseHalfMs = 1500;

    explicit ThermicEvaluationBar(StateContainer& container, QWidget* parent = nullptr);

    // The bar's own rectangle, in the parent's coordinates; the widget reaches a little
    // beyond it so that the pulse has room to grow.
    void placeBar(const QRect& bar);
    QSize barSize() const { return barSize_; }

    // What is drawn (for tests): v, s, busy, the score and the pulse.
    const ThermicBarPainter& painterState() const { return painter_; }
    std::int64_t score() const { return score_; }
    QVariantAnimation& pulseAnimation() { return pulse_; }
    bool isPulsing() const { return pulse_.state() == QAbstractAnimation::Running; }
    double pulseValue() const { return pulseValue_; }
    double pulseScale() const { return 1.0 + pulseValue_ * 0.05 * painter_.s; }
    // Renders the view (at the pulse's current scale) into an image of the widget's size;
    // without the score, ring and flame when `overlay` is false.
    QImage render(qreal devicePixelRatio = 1.0, bool overlay = true);
    // The bar's rectangle in the widget, unscaled by the pulse.
    QRectF barRect() const;
    // The score sits at the far end of the larger part (the lower, light one when level).
    bool scoreAtBottom() const { return painter_.v >= 0; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A hidden bar runs no animation.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void refresh();
    void updateAnimations();
    void paintAll(QPainter& painter, bool overlay = true);
    void paintOverlay(QPainter& painter, const QRectF& box);
    const QImage& textImage(qreal ratio, double width);

    StateContainer& container_;
    ThermicBarPainter painter_;
    std::int64_t score_ = 0;
    QSize barSize_{40, 400};
    BusyRing ring_;
    QVariantAnimation pulse_;
    double pulseValue_ = 0.0;
    double paintedScale_ = 1.0;
    // The painted bar, kept while v, s, busy and the size stay the same: the pulse only scales it.
    QPixmap cache_;
    ThermicBarPainter cachedFor_;
    // The score's picture, with its ink rectangle inside the picture (logical pixels).
    QImage text_;
    QRectF textInk_;
    QString textFor_;
    bool textAtBottom_ = false;
    qreal textRatio_ = 0;
    double textWidth_ = 0;
};

}  // namespace corvina
