#include "presentation/views/icons.h"

#include <QPainterPath>
#include <cmath>

namespace corvina {
namespace {

QPointF at(const QRectF& b, double x, double y) {
    return {b.left() + x * b.width(), b.top() + y * b.height()};
}

QPainterPath star(const QRectF& b, double cx, double cy, double r) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = (i % 2 == 0) ? r : r * 0.45;
        const QPointF p = at(b, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

}  // namespace

Icon iconNamed(std::string_view name) {
    if (name == "school") return Icon::school;
    if (name == "person") return Icon::person;
    if (name == "bolt") return Icon::bolt;
    if (name == "psychology") return Icon::psychology;
    if (name == "emoji_events") return Icon::trophy;
    if (name == "stars") return Icon::stars;
    return Icon::circle;
}

void drawIcon(QPainter& p, Icon icon, const QRectF& b, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = b.width();
    QPen pen(color, std::max(1.2, w / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case Icon::grid: {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            const double cell = w * 0.36;
            const double gap = w * 0.12;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    p.drawRoundedRect(QRectF(b.left() + gap + i * (cell + gap * 0.5),
                                             b.top() + gap + j * (cell + gap * 0.5), cell, cell),
                                      w * 0.06, w * 0.06);
            break;
        }
        case Icon::minimize:
            p.drawLine(at(b, 0.22, 0.55), at(b, 0.78, 0.55));
            break;
        case Icon::maximize:
            p.drawRect(QRectF(at(b, 0.24, 0.24), at(b, 0.76, 0.76)));
            break;
        case Icon::close:
            p.drawLine(at(b, 0.25, 0.25), at(b, 0.75, 0.75));
            p.drawLine(at(b, 0.75, 0.25), at(b, 0.25, 0.75));
            break;
        case Icon::robot:
            p.drawRoundedRect(QRectF(at(b, 0.18, 0.32), at(b, 0.82, 0.86)), w * 0.12, w * 0.12);
            p.drawLine(at(b, 0.5, 0.32), at(b, 0.5, 0.16));
            p.setBrush(color);
            p.drawEllipse(at(b, 0.5, 0.13), w * 0.05, w * 0.05);
            p.drawEllipse(at(b, 0.37, 0.54), w * 0.06, w * 0.06);
            p.drawEllipse(at(b, 0.63, 0.54), w * 0.06, w * 0.06);
            p.setBrush(Qt::NoBrush);
            p.drawLine(at(b, 0.38, 0.72), at(b, 0.62, 0.72));
            break;
        case Icon::play: {
            QPainterPath path;
            path.moveTo(at(b, 0.3, 0.18));
            path.lineTo(at(b, 0.82, 0.5));
            path.lineTo(at(b, 0.3, 0.82));
            path.closeSubpath();
            p.setBrush(color);
            p.drawPath(path);
            break;
        }
        case Icon::history:
        case Icon::replay:
        case Icon::timer: {
            const QRectF ring(at(b, 0.16, 0.18), at(b, 0.84, 0.86));
            p.drawArc(ring, icon == Icon::timer ? 0 : 120 * 16,
                      icon == Icon::timer ? 360 * 16 : 300 * 16);
            if (icon == Icon::replay || icon == Icon::history) {
                p.drawLine(at(b, 0.16, 0.30), at(b, 0.24, 0.46));
                p.drawLine(at(b, 0.24, 0.46), at(b, 0.40, 0.40));
            }
            if (icon != Icon::replay) {
                p.drawLine(at(b, 0.5, 0.52), at(b, 0.5, 0.34));
                p.drawLine(at(b, 0.5, 0.52), at(b, 0.64, 0.60));
            }
            if (icon == Icon::timer) p.drawLine(at(b, 0.42, 0.08), at(b, 0.58, 0.08));
            break;
        }
        case Icon::lightning:
        case Icon::bolt: {
            QPainterPath path;
            path.moveTo(at(b, 0.58, 0.08));
            path.lineTo(at(b, 0.24, 0.56));
            path.lineTo(at(b, 0.48, 0.56));
            path.lineTo(at(b, 0.40, 0.92));
            path.lineTo(at(b, 0.76, 0.42));
            path.lineTo(at(b, 0.52, 0.42));
            path.closeSubpath();
            if (icon == Icon::bolt) {
                p.setBrush(color);
            }
            p.drawPath(path);
            break;
        }
        case Icon::hourglass:
            p.drawLine(at(b, 0.25, 0.12), at(b, 0.75, 0.12));
            p.drawLine(at(b, 0.25, 0.88), at(b, 0.75, 0.88));
            p.drawLine(at(b, 0.30, 0.12), at(b, 0.70, 0.88));
            p.drawLine(at(b, 0.70, 0.12), at(b, 0.30, 0.88));
            break;
        case Icon::gamepad:
            p.drawRoundedRect(QRectF(at(b, 0.08, 0.30), at(b, 0.92, 0.74)), w * 0.2, w * 0.2);
            p.drawLine(at(b, 0.22, 0.52), at(b, 0.40, 0.52));
            p.drawLine(at(b, 0.31, 0.43), at(b, 0.31, 0.61));
            p.setBrush(color);
            p.drawEllipse(at(b, 0.66, 0.46), w * 0.04, w * 0.04);
            p.drawEllipse(at(b, 0.76, 0.56), w * 0.04, w * 0.04);
            break;
        case Icon::school: {
            QPainterPath cap;
            cap.moveTo(at(b, 0.5, 0.2));
            cap.lineTo(at(b, 0.95, 0.42));
            cap.lineTo(at(b, 0.5, 0.64));
            cap.lineTo(at(b, 0.05, 0.42));
            cap.closeSubpath();
            p.drawPath(cap);
            p.drawLine(at(b, 0.24, 0.52), at(b, 0.24, 0.74));
            p.drawArc(QRectF(at(b, 0.24, 0.6), at(b, 0.76, 0.86)), 180 * 16, 180 * 16);
            break;
        }
        case Icon::person:
            p.drawEllipse(at(b, 0.5, 0.32), w * 0.16, w * 0.16);
            p.drawArc(QRectF(at(b, 0.18, 0.56), at(b, 0.82, 1.1)), 0, 180 * 16);
            break;
        case Icon::psychology:
            p.drawArc(QRectF(at(b, 0.16, 0.12), at(b, 0.84, 0.74)), 0, 200 * 16);
            p.drawLine(at(b, 0.84, 0.43), at(b, 0.74, 0.88));
            p.drawLine(at(b, 0.22, 0.58), at(b, 0.34, 0.88));
            p.drawEllipse(at(b, 0.5, 0.42), w * 0.1, w * 0.1);
            break;
        case Icon::trophy:
            p.drawLine(at(b, 0.28, 0.14), at(b, 0.72, 0.14));
            p.drawArc(QRectF(at(b, 0.28, -0.12), at(b, 0.72, 0.62)), 180 * 16, 180 * 16);
            p.drawLine(at(b, 0.5, 0.62), at(b, 0.5, 0.78));
            p.drawLine(at(b, 0.32, 0.86), at(b, 0.68, 0.86));
            p.drawArc(QRectF(at(b, 0.12, 0.18), at(b, 0.32, 0.42)), 90 * 16, 180 * 16);
            p.drawArc(QRectF(at(b, 0.68, 0.18), at(b, 0.88, 0.42)), 270 * 16, 180 * 16);
            break;
        case Icon::stars:
            p.drawEllipse(QRectF(at(b, 0.08, 0.08), at(b, 0.92, 0.92)));
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawPath(star(b, 0.5, 0.52, 0.28));
            break;
        case Icon::checkCircle:
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(at(b, 0.08, 0.08), at(b, 0.92, 0.92)));
            p.setPen(QPen(Qt::white, std::max(1.5, w / 9.0), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawLine(at(b, 0.30, 0.52), at(b, 0.44, 0.66));
            p.drawLine(at(b, 0.44, 0.66), at(b, 0.70, 0.38));
            break;
        case Icon::circle:
            p.drawEllipse(QRectF(at(b, 0.1, 0.1), at(b, 0.9, 0.9)));
            break;
        case Icon::arrowForward:
            p.drawLine(at(b, 0.38, 0.22), at(b, 0.66, 0.5));
            p.drawLine(at(b, 0.66, 0.5), at(b, 0.38, 0.78));
            break;
    }
    p.restore();
}

}  // namespace corvina
