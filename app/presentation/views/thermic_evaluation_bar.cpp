/*
 * Shows the evaluation as a vertical bar: the light lower part grows as the score favours the side
 * at the bottom, and the sharpness drives heat colour, glow, pulse and flame. A change in a
 * watched cell leads to refresh(), which builds a new ThermicBarPainter and asks for a repaint if
 * it or the score's text differs. paintEvent() and render() share paintAll(), which keeps the bar
 * in a pixmap and lays the score or the busy ring over it. placeBar() gives the bar its size, on
 * which the pulse, the caches and all painting depend.
 */
#include "presentation/views/thermic_evaluation_bar.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "application/cells.h"
#include "application/derived_cells.h"
#include "application/engine_analysis_notifier.h"
#include "application/engine_play_notifier.h"
#include "application/qt_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/engine_format.h"
#include "presentation/views/icons.h"

namespace corvina {
namespace {

constexpr QRgb kCool = 0xFF2196F3;
constexpr QRgb kWarm = 0xFFFF9800;
constexpr QRgb kHot = 0xFFFF5252;
constexpr int kTextPixels = 20;
constexpr int kMinTextPixels = 8;
constexpr double kMinCondense = 0.75;
constexpr double kTextInsetShare = 1.0 / 12;  // of the inner width, left and right
constexpr double kEndGap = 6;                 // from the bar's end, past the rounded corner
constexpr double kFlameGap = 2;
constexpr int kShadowBlur = 4;

// Scales the alpha the colour already has: a colour at 0.5 with `alpha` 0.4 ends at 0.2.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha * c.alphaF()));
    return c;
}

// Three box blurs of radius r come close to a Gaussian; enough for a soft text shadow.
void blurAlpha(QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    // Holds a copy of the row or column being blurred, long enough for either. The image is
    // overwritten in place, and without the copy later pixels would average values already
    // blurred.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = qAlpha(row[x]);
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                // Beyond the border the edge pixel is repeated, so the divisor stays 2 * radius +
                // 1: five samples for a radius of 2.
                for (int k = -radius; k <= radius; ++k)
                    sum += line[static_cast<std::size_t>(std::clamp(x + k, 0, w - 1))];
                // Only the alpha survives; the colour becomes black. The QRgb cast needs an image
                // with 32 bits per pixel.
                row[x] = qRgba(0, 0, 0, sum / (2 * radius + 1));
            }
        }
        // The same along the columns. Blurring rows and then columns equals a square box blur, at
        // far fewer samples per pixel.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[static_cast<std::size_t>(y)] = qAlpha(image.pixel(x, y));
            for (int y = 0; y < h; ++y) {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += line[static_cast<std::size_t>(std::clamp(y + k, 0, h - 1))];
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                    qRgba(0, 0, 0, sum / (2 * radius + 1));
            }
        }
    }
}

}  // namespace

// `s` counts twice: it picks the hot end between kWarm and kHot, then how far to go towards it
// from kCool.
QColor heatColor(double s) {
    return blendColors(QColor::fromRgba(kCool),
                       blendColors(QColor::fromRgba(kWarm), QColor::fromRgba(kHot), s), s);
}

// Scores beyond 500 either way fill the bar. 250 gives 0.5, a light part of 75 %; with Black at
// the bottom it gives -0.5, a light part of 25 %.
double barValue(std::int64_t score, bool whiteAtBottom) {
    const double v = std::clamp(static_cast<double>(score) / 500.0, -1.0, 1.0);
    return whiteAtBottom ? v : -v;
}

void ThermicBarPainter::paint(QPainter& p, const QRectF& box) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(box, kOuterRadius, kOuterRadius);
    p.fillPath(outer, QColor::fromRgba(kFrame));
    const QRectF inner = box.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    QPainterPath clip;
    clip.addRoundedRect(inner, kInnerRadius, kInnerRadius);
    // The fills below are plain rectangles; this clip rounds their corners and lasts until
    // restore().
    p.setClipPath(clip);

    const QColor heat = heatColor(s);
    const QColor tint = withAlpha(heat, 0.3);
    const double f = (v + 1) / 2;
    // The y of the border between the parts. With an inner height of 200 and v = 0.5, f is 0.75
    // and the line lies 50 px below the top.
    const double line = inner.top() + inner.height() - inner.height() * f;
    // Upper (dark) part: black at the top to a tint of the heat colour at the line.
    const QRectF upper(inner.left(), inner.top(), inner.width(), line - inner.top());
    if (upper.height() > 0) {
        // The tint is translucent, so a solid base goes under the gradient to keep the part
        // opaque.
        p.fillRect(upper, Qt::black);
        QLinearGradient g(upper.topLeft(), upper.bottomLeft());
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, blendColors(Qt::black, tint, s));
        p.fillRect(upper, g);
    }
    // Lower (light) part: the tint at the line to white at the bottom.
    const QRectF lower(inner.left(), line, inner.width(), inner.bottom() - line);
    if (lower.height() > 0) {
        p.fillRect(lower, Qt::white);
        QLinearGradient g(lower.topLeft(), lower.bottomLeft());
        g.setColorAt(0, blendColors(Qt::white, tint, s));
        g.setColorAt(1, Qt::white);
        p.fillRect(lower, g);
    }
    p.fillRect(QRectF(inner.left(), line - 1, inner.width(), 2), withAlpha(heat, 0.8));
    if (s > ThermicEvaluationBar::kGlowThreshold) {
        const double radius = std::min(inner.width(), inner.height());
        QRadialGradient glow(QPointF(inner.center().x(), line), radius);
        glow.setColorAt(0, withAlpha(heat, 0.4 * s));
        glow.setColorAt(1, withAlpha(heat, 0.0));
        // Stays set on the painter until restore(), so anything drawn after the glow in this
        // function would be blended the same way.
        p.setCompositionMode(QPainter::CompositionMode_Overlay);
        p.fillRect(inner, glow);
    }
    p.restore();
}

ThermicEvaluationBar::ThermicEvaluationBar(StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), ring_(this) {
    setObjectName(QStringLiteral("ThermicEvaluationBar"));
    // The widget is larger than the bar by the pulse's margin and must not take clicks meant for
    // what lies beside it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 0 -> 1 -> 0, 1500 ms each way, while the position is very sharp.
    pulse_.setDuration(2 * kPulseHalfMs);
    pulse_.setStartValue(0.0);
    pulse_.setKeyValueAt(0.5, 1.0);
    pulse_.setEndValue(0.0);
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pulseValue_ = value.toDouble();
        // Repaint only once the bar's edge has moved by half a pixel: the slow pulse then
        // costs a fraction of the animation's ticks.
        const double moved =
            std::abs(pulseScale() - paintedScale_) * std::max(barSize_.width(), barSize_.height());
        if (moved >= 0.5) update();
    });
    // Ignores the value handed over: refresh() reads all the cells afresh, so it does not matter
    // which one changed.
    const auto changed = [this](const auto&) { refresh(); };
    watchWhileAlive(*this, container_, cells::currentEvaluation, changed);
    watchWhileAlive(*this, container_, cells::enginePlay, changed);
    watchWhileAlive(*this, container_, cells::engineAnalysis, changed);
    watchWhileAlive(*this, container_, cells::boardOrientation, changed);
    refresh();
}

void ThermicEvaluationBar::refresh() {
    const EngineResultPtr evaluation = container_.read(cells::currentEvaluation);
    // Taken before score_ is replaced on the next line; afterwards the old text could no longer be
    // compared.
    const QString shownText = formatEvaluation(score_);
    // Without an evaluation the score and the sharpness are 0, which puts the line in the middle
    // in the cool colour.
    score_ = evaluation ? evaluation->score : 0;
    ThermicBarPainter next;
    next.s = evaluation ? std::clamp(evaluation->sharpness, 0.0, 1.0) : 0.0;
    next.v = barValue(score_, container_.read(cells::boardOrientation));
    // A continuous analysis computes all along: its score is shown as it deepens, the ring
    // only until its first line.
    next.busy = container_.read(cells::enginePlay).isThinking ||
                (container_.read(cells::engineAnalysis).isComputing && !evaluation);
    // A clamped v can stay while the score's text changes.
    const bool changed = !(next == painter_) || formatEvaluation(score_) != shownText;
    // Must precede updateAnimations(), which reads busy and s from painter_.
    painter_ = next;
    updateAnimations();
    if (changed) update();
}

void ThermicEvaluationBar::updateAnimations() {
    const bool shown = isVisible();
    ring_.setRunning(painter_.busy && shown);
    if (painter_.s > kPulseThreshold && shown) {
        // Starting again on each refresh would throw the pulse back to its beginning.
        if (pulse_.state() != QAbstractAnimation::Running) pulse_.start();
    } else if (pulse_.state() == QAbstractAnimation::Running || pulseValue_ != 0.0) {
        pulse_.stop();
        // stop() leaves the last value standing, and the bar would stay enlarged. The update()
        // then draws it at rest.
        pulseValue_ = 0.0;
        update();
    }
}

// isVisible() already has its new value when Qt sends the show and hide events, so both handlers
// can leave the decision to updateAnimations(). No animation runs while the bar is hidden.
void ThermicEvaluationBar::showEvent(QShowEvent*) {
    updateAnimations();
}

void ThermicEvaluationBar::hideEvent(QHideEvent*) {
    updateAnimations();
}

void ThermicEvaluationBar::placeBar(const QRect& bar) {
    barSize_ = bar.size();
    // Room for the pulse's largest scale on every side.
    const int mx = static_cast<int>(std::ceil(bar.width() * 0.025));
    const int my = static_cast<int>(std::ceil(bar.height() * 0.025));
    // A bar of 30 x 400 gets margins of 1 and 10 px, a widget of 32 x 420.
    setGeometry(bar.adjusted(-mx, -my, mx, my));
}

// Undoes placeBar(): the bar centred in the widget, in the widget's own coordinates.
QRectF ThermicEvaluationBar::barRect() const {
    const QSizeF margin((width() - barSize_.width()) / 2.0, (height() - barSize_.height()) / 2.0);
    return {QPointF(margin.width(), margin.height()), QSizeF(barSize_)};
}

namespace {

struct FittedText {
    QFont font;
    QRectF ink;  // the glyphs' tight bounds about the baseline origin, before condensing
    double condense = 1.0;
};

// 20 px where the text fits the width; otherwise narrowed down to 75 %, then smaller, and at
// the smallest size narrowed as far as needed: it never crosses the bar's edge. Texts shorter
// than "+0.0" take its size, so the common scores do not change size as they change.
FittedText fitText(const QString& text, double width) {
    const QString sizing = text.size() < 4 ? QStringLiteral("+0.0") : text;
    FittedText fit;
    fit.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fit.font.setBold(true);
    // Reads fit.font by reference, so each call measures at the size set last. The inner max keeps
    // an empty text from dividing by zero.
    const auto condenseFor = [&](const QString& t) {
        return std::min(
            1.0, width / std::max(1.0, QFontMetricsF(fit.font).tightBoundingRect(t).width()));
    };
    // With 30 px of room, a text 44 px wide at size 20 would need 0.68; at size 18 it is about
    // 39.6 px wide, needs 0.76, and the loop stops. If no size is enough, the font stays at
    // kMinTextPixels.
    for (int pixels = kTextPixels; pixels >= kMinTextPixels; --pixels) {
        fit.font.setPixelSize(pixels);
        if (condenseFor(sizing) >= kMinCondense) break;
    }
    // The size was chosen for `sizing`, but bounds and narrowing come from the real text, so a
    // short score is not squeezed for the width of "+0.0".
    fit.ink = QFontMetricsF(fit.font).tightBoundingRect(text);
    fit.condense = condenseFor(text);
    return fit;
}

}  // namespace

// Keeps the finished image until the text, its end of the bar, the pixel ratio or the width
// changes, as the blur would be costly on every pulse frame. The reference is to a member that the
// next call may redraw.
const QImage& ThermicEvaluationBar::textImage(qreal ratio, double width) {
    const QString text = formatEvaluation(score_);
    const bool atBottom = scoreAtBottom();
    if (text == textFor_ && atBottom == textAtBottom_ && ratio == textRatio_ &&
        width == textWidth_ && !text_.isNull())
        return text_;
    textFor_ = text;
    textAtBottom_ = atBottom;
    textRatio_ = ratio;
    textWidth_ = width;
    const FittedText fit = fitText(text, width);
    // Dark text on the light part, white with a soft dark shadow on the dark part.
    const bool whiteText = !atBottom;
    // Room for the shadow to fade out. Three passes at a radius of 2 spread it by 6 px, inside the
    // 8 px given here; dark text needs 1 px for its soft edges.
    const double margin = whiteText ? 2.0 * kShadowBlur : 1.0;
    textInk_ = QRectF(margin, margin, fit.ink.width() * fit.condense, fit.ink.height());
    const QSize logical(static_cast<int>(std::ceil(textInk_.width() + 2 * margin)),
                        static_cast<int>(std::ceil(textInk_.height() + 2 * margin)));
    // The steps act on the glyphs from last to first: their tight bounds move to the origin, are
    // narrowed, shifted in by the margin and scaled to device pixels.
    const auto drawText = [&](QPainter& p, const QColor& color) {
        p.scale(ratio, ratio);
        p.translate(textInk_.topLeft());
        p.scale(fit.condense, 1.0);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(fit.font);
        p.setPen(color);
        p.drawText(-fit.ink.topLeft(), text);
    };
    text_ = QImage(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    text_.fill(Qt::transparent);
    if (whiteText) {
        QImage shadow(logical * ratio, QImage::Format_ARGB32);
        shadow.fill(Qt::transparent);
        {
            // The inner block ends this painter before blurAlpha() writes to the pixels directly.
            QPainter p(&shadow);
            drawText(p, QColor(0, 0, 0, 128));
        }
        blurAlpha(shadow, std::max(1, static_cast<int>(kShadowBlur * ratio / 2)));
        // The temporary painter is gone at the end of this statement; text_ can have only one
        // active painter, and the next one opens below.
        QPainter(&text_).drawImage(0, 0, shadow);
    }
    QPainter p(&text_);
    drawText(p, whiteText ? Qt::white : Qt::black);
    p.end();
    // Set only after drawing: a painter on an image with this ratio would scale by itself, on top
    // of the scaling in drawText.
    text_.setDevicePixelRatio(ratio);
    return text_;
}

void ThermicEvaluationBar::paintOverlay(QPainter& p, const QRectF& box) {
    const QRectF inner = box.adjusted(ThermicBarPainter::kBorder, ThermicBarPainter::kBorder,
                                      -ThermicBarPainter::kBorder, -ThermicBarPainter::kBorder);
    const bool atBottom = scoreAtBottom();
    // The score's own end of the bar: the larger part's far end, clear of the rounded corner.
    const auto endY = [&](double height) {
        return atBottom ? inner.bottom() - kEndGap - height : inner.top() + kEndGap;
    };
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(inner, ThermicBarPainter::kInnerRadius, ThermicBarPainter::kInnerRadius);
    // Intersects, so that a clip the caller has set still holds.
    p.setClipPath(clip, Qt::IntersectClip);
    if (painter_.busy) {
        const double ring = 20;
        // The ring takes the score's place. endY() gives a top edge, hence the half ring added for
        // the centre.
        ring_.paint(p, QPointF(inner.center().x(), endY(ring) + ring / 2), ring,
                    atBottom ? Qt::black : Qt::white);
        p.restore();
        return;
    }
    const qreal ratio = p.device()->devicePixelRatioF();
    const QImage& text = textImage(ratio, inner.width() * (1 - 2 * kTextInsetShare));
    const QRectF ink(QPointF(inner.center().x() - textInk_.width() / 2, endY(textInk_.height())),
                     textInk_.size());
    // On whole device pixels, so the glyphs stay as sharp as they were drawn.
    const QPointF at = (ink.topLeft() - textInk_.topLeft()) * ratio;
    // At a ratio of 2 a left edge of 10.3 is 20.6 device pixels, rounds to 21 and lands at 10.5.
    p.drawImage(QPointF(std::round(at.x()), std::round(at.y())) / ratio, text);
    if (painter_.s > kFlameThreshold) {
        // The flame beside the score, on the bar's inner side.
        const double icon = std::min(22.0, inner.width() * (1 - 2 * kTextInsetShare));
        const double y = atBottom ? ink.top() - kFlameGap - icon : ink.bottom() + kFlameGap;
        drawIcon(p, Icon::fire, QRectF(inner.center().x() - icon / 2, y, icon, icon),
                 blendColors(QColor::fromRgba(kWarm), QColor::fromRgba(kHot), painter_.s));
    }
    p.restore();
}

void ThermicEvaluationBar::paintAll(QPainter& p, bool overlay) {
    const QRectF box = barRect();
    const qreal ratio = p.device()->devicePixelRatioF();
    const QSize pixels = (box.size() * ratio).toSize();
    // The pulse is not part of this test: it only transforms the finished pixmap, so its frames do
    // not paint the gradients again.
    if (!(cachedFor_ == painter_) || cache_.size() != pixels ||
        cache_.devicePixelRatio() != ratio) {
        cache_ = QPixmap(pixels);
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(Qt::transparent);
        QPainter cp(&cache_);
        painter_.paint(cp, QRectF(QPointF(0, 0), box.size()));
        cachedFor_ = painter_;
    }
    p.save();
    const double scale = pulseScale();
    if (scale != 1.0) {
        // Moves the centre to the origin, scales and moves back, so the bar grows evenly on all
        // sides. The overlay is drawn under the same transform and pulses along.
        p.translate(box.center());
        p.scale(scale, scale);
        p.translate(-box.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    p.drawPixmap(box.topLeft(), cache_);
    if (overlay) paintOverlay(p, box);
    p.restore();
}

void ThermicEvaluationBar::paintEvent(QPaintEvent*) {
    // The pulse handler measures its half pixel against the scale last painted on screen.
    paintedScale_ = pulseScale();
    QPainter p(this);
    paintAll(p);
}

// Draws the whole widget, margins included, into an image. It shares the caches with the screen,
// so another ratio makes the next paint rebuild them.
QImage ThermicEvaluationBar::render(qreal ratio, bool overlay) {
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintAll(p, overlay);
    return image;
}

}  // namespace corvina
