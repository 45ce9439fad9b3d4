// Piece images: each SVG is parsed once and rendered once per set, piece and device size, then
// drawn from the cache. Images are 90 % of the piece size, centred.
#pragma once

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <memory>

#include "application/state_container.h"

class QSvgRenderer;

namespace corvina {

class PieceRenderer {
  public:
    // `assetRoot` holds assets/pieces/<set>/<code>.svg (the folder holding "assets").
    explicit PieceRenderer(QString assetRoot);
    ~PieceRenderer();
    PieceRenderer(const PieceRenderer&) = delete;
    PieceRenderer& operator=(const PieceRenderer&) = delete;

    // Device pixels per logical pixel where `painter` draws: the scale of its device transform
    // (which carries the target's pixel ratio, also when a widget renders into an image), or
    // the device's ratio under a rotation or shear.
    static qreal deviceScale(const QPainter& painter);

    // code: colour letter and type letter, "wN", "bK". A missing image draws nothing.
    void draw(QPainter& painter, const QRectF& square, const QString& set, const QString& code);
    QPixmap pixmap(const QString& set, const QString& code, int logicalSize, qreal ratio);

    QString imagePath(const QString& set, const QString& code) const;

  private:
    QSvgRenderer* svg(const QString& set, const QString& code);

    QString root_;
    QHash<QString, std::shared_ptr<QSvgRenderer>> svgs_;
    QHash<QString, QPixmap> images_;
};

namespace cells {
// The one cache every board draws from, released with the container while the application still
// runs (its images need it). The program points it at its assets; by default it draws nothing.
inline const StateKey<std::shared_ptr<PieceRenderer>> pieceRenderer{
    "pieceRenderer", [](StateContainer&) { return std::make_shared<PieceRenderer>(QString()); }};
}  // namespace cells

}  // namespace corvina
