// Renders an SVG into square PNGs: render_icon <in.svg> <out folder> <size>...
// writes <out folder>/<size>/corvina.png for each size (the hicolor icon sizes of the package).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Exits with 2 for too few arguments and 1 for an SVG that cannot be read or a PNG that cannot be
// written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: render_icon <in.svg> <out folder> <size>...\n", stderr);
        return 2;
    }
    // Must precede the application object, which chooses its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // Text that is not a number gives 0, hence a null image whose save fails.
        const int size = QByteArray(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show through wherever the drawing
        // is empty.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        // Painting has to end before the image is saved.
        painter.end();
        const QString folder =
            QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + QString::number(size);
        QDir().mkpath(folder);
        // A failure stops the run, but the sizes already written stay on disk.
        if (!image.save(folder + QStringLiteral("/corvina.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
