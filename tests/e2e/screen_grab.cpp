// For the end-to-end scripts: saves what the X server shows, or a rectangle of it, as a PNG.
// Usage: e2e_screen_grab OUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (argc == 6) {
        const auto at = [&](int i) { return QString::fromLocal8Bit(argv[i]).toInt(); };
        image = image.copy(QRect(at(2), at(3), at(4), at(5)));
    }
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
