/*
 * Draws chess pieces from SVG files through two caches: parsed renderers by set and code, and
 * finished pixmaps by set, code and device size. draw() works out the painter's scale and asks
 * pixmap() for an image of that many device pixels; pixmap() turns to svg() only when it holds
 * none. A file that does not load is remembered as a null entry in both, so it is not read again
 * on each repaint.
 */
#include "presentation/views/piece_renderer.h"

#include <QDir>
#include <QSvgRenderer>
#include <cmath>

namespace corvina {
PieceRenderer::PieceRenderer(QString assetRoot) : root_(std::move(assetRoot)) {}

PieceRenderer::~PieceRenderer() = default;

QString PieceRenderer::imagePath(const QString& set, const QString& code) const {
    return QDir(root_).filePath(QStringLiteral("assets/pieces/") + set + QLatin1Char('/') + code +
                                QStringLiteral(".svg"));
}

QSvgRenderer* PieceRenderer::svg(const QString& set, const QString& code) {
    const QString key = set + QLatin1Char('/') + code;
    auto it = svgs_.find(key);
    if (it == svgs_.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(imagePath(set, code));
        it = svgs_.insert(key, renderer->isValid() ? renderer : nullptr);
    }
    return it->get();
}

QPixmap PieceRenderer::pixmap(const QString& set, const QString& code, int logicalSize,
                              qreal ratio) {
    // Rounded to whole device pixels: 60 logical at a ratio of 1.5 gives 90, with a margin of 4.5
    // on each side and 81 for the piece.
    const int device = static_cast<int>(std::lround(logicalSize * ratio));
    if (device <= 0) return {};
    const QString key = set + QLatin1Char('/') + code + QLatin1Char('@') + QString::number(device);
    if (auto it = images_.constFind(key); it != images_.constEnd()) return *it;
    QPixmap image;
    if (QSvgRenderer* renderer = svg(set, code)) {
        image = QPixmap(device, device);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double margin = device * 0.05;
        renderer->render(&p, QRectF(margin, margin, device - 2 * margin, device - 2 * margin));
        p.end();
        // Set only after painting, so that the painter above worked in device pixels and not in
        // scaled logical ones.
        image.setDevicePixelRatio(ratio);
    }
    images_.insert(key, image);
    return image;
}

qreal PieceRenderer::deviceScale(const QPainter& painter) {
    const QTransform& transform = painter.deviceTransform();
    // Up to TxScale there is no rotation or shear, so m11 is the plain horizontal scale; a
    // mirrored painter (m11 below 0) takes the device's ratio instead.
    if (transform.type() <= QTransform::TxScale && transform.m11() > 0) return transform.m11();
    return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

void PieceRenderer::draw(QPainter& painter, const QRectF& square, const QString& set,
                         const QString& code) {
    const qreal ratio = deviceScale(painter);
    const QPixmap image = pixmap(set, code, static_cast<int>(std::lround(square.width())), ratio);
    if (image.isNull()) return;
    painter.drawPixmap(square, image, QRectF(0, 0, image.width(), image.height()));
}

}  // namespace corvina
