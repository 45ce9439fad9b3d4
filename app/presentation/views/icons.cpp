/*
 * Draws icons as filled vector outlines taken from an icon font, so they stay sharp at different
 * sizes. drawIcon gets its outline through iconPath from one shared GlyphCache, which reads the
 * font at the first request and keeps each outline, scaled to a unit square. kGlyphs ties the enum
 * to names and code points. paintedIcon wraps a drawing function as a QIcon, and iconImage uses it
 * with drawIcon. The cache has no lock, so these calls must stay on one thread.
 */
#include "presentation/views/icons.h"

#include <QFile>
#include <QIconEngine>
#include <QRawFont>
#include <QStandardPaths>
#include <array>
#include <memory>
#include <optional>

#include "infrastructure/services/asset_loader.h"

namespace corvina {
namespace {

// The font of Debian's fonts-material-design-icons-iconfont, under a data folder (/usr/share/):
// the installed program reads that package's font and ships no copy of its own.
constexpr const char* kSystemIconFont =
    "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The copy among the assets (the build tree's), else the system's font.
std::optional<QByteArray> readIconFont(const QString& root) {
    if (auto bytes = AssetLoader(root).load(QString::fromLatin1(kIconFontAsset))) return bytes;
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                  QString::fromLatin1(kSystemIconFont));
    QFile file(system);
    // locate gives an empty path when no data folder has the font.
    if (!system.isEmpty() && file.open(QIODevice::ReadOnly)) return file.readAll();
    qWarning("No icon font: neither %s in %s nor %s in the data folders", kIconFontAsset,
             qPrintable(root), kSystemIconFont);
    return std::nullopt;
}

// A char16_t is enough because the code points in the table lie below 0x10000, so each fits a
// single QChar.
struct Glyph {
    Icon icon;
    std::string_view name;
    char16_t codepoint;
};

// In the order of the enum: the table is indexed by it.
constexpr std::array kGlyphs{
    Glyph{Icon::grid, "grid_on", 0xe3ec},
    Glyph{Icon::minimize, "remove", 0xe15b},
    Glyph{Icon::maximize, "crop_square", 0xe3c6},
    Glyph{Icon::restore, "filter_none", 0xe3e0},
    Glyph{Icon::close, "close", 0xe5cd},
    Glyph{Icon::robot, "smart_toy", 0xf06c},
    Glyph{Icon::play, "play_arrow", 0xe037},
    Glyph{Icon::history, "history", 0xe889},
    Glyph{Icon::lightning, "flash_on", 0xe3e7},
    Glyph{Icon::bolt, "bolt", 0xea0b},
    Glyph{Icon::timer, "timer", 0xe425},
    Glyph{Icon::hourglass, "hourglass_empty", 0xe88b},
    Glyph{Icon::gamepad, "sports_esports", 0xea28},
    Glyph{Icon::school, "school", 0xe80c},
    Glyph{Icon::person, "person", 0xe7fd},
    Glyph{Icon::psychology, "psychology", 0xea4a},
    Glyph{Icon::trophy, "emoji_events", 0xea23},
    Glyph{Icon::stars, "stars", 0xe8d0},
    Glyph{Icon::checkCircle, "check_circle", 0xe86c},
    Glyph{Icon::circle, "radio_button_unchecked", 0xe836},
    Glyph{Icon::circleFilled, "circle", 0xef4a},
    Glyph{Icon::check, "check", 0xe5ca},
    Glyph{Icon::arrowForward, "arrow_forward_ios", 0xe5e1},
    Glyph{Icon::arrowBack, "arrow_back", 0xe5c4},
    Glyph{Icon::replay, "replay", 0xe042},
    Glyph{Icon::undo, "undo", 0xe166},
    Glyph{Icon::redo, "redo", 0xe15a},
    Glyph{Icon::add, "add", 0xe145},
    Glyph{Icon::menuBook, "menu_book", 0xea19},
    Glyph{Icon::flag, "flag", 0xe153},
    Glyph{Icon::handshake, "handshake", 0xebcb},
    Glyph{Icon::rotate, "cached", 0xe86a},
    Glyph{Icon::style, "style", 0xe41d},
    Glyph{Icon::dashboard, "dashboard", 0xe871},
    Glyph{Icon::importExport, "import_export", 0xe0c3},
    Glyph{Icon::quiz, "quiz", 0xf04c},
    Glyph{Icon::compare, "compare", 0xe3b9},
    Glyph{Icon::volumeUp, "volume_up", 0xe050},
    Glyph{Icon::volumeOff, "volume_off", 0xe04f},
    Glyph{Icon::layers, "layers", 0xe53b},
    Glyph{Icon::layersClear, "layers_clear", 0xe53c},
    Glyph{Icon::help, "help_outline", 0xe8fd},
    Glyph{Icon::skipPrevious, "skip_previous", 0xe045},
    Glyph{Icon::skipNext, "skip_next", 0xe044},
    Glyph{Icon::chevronLeft, "chevron_left", 0xe5cb},
    Glyph{Icon::chevronRight, "chevron_right", 0xe5cc},
    Glyph{Icon::visibility, "visibility", 0xe8f4},
    Glyph{Icon::visibilityOff, "visibility_off", 0xe8f5},
    Glyph{Icon::memory, "memory", 0xe322},
    Glyph{Icon::stop, "stop_circle", 0xef71},
    Glyph{Icon::fire, "local_fire_department", 0xef55},
    Glyph{Icon::search, "search", 0xe8b6},
    Glyph{Icon::contentCopy, "content_copy", 0xe14d},
    Glyph{Icon::contentPaste, "content_paste", 0xe14f},
    Glyph{Icon::folderOpen, "folder_open", 0xe2c8},
    Glyph{Icon::save, "save", 0xe161},
    Glyph{Icon::lightbulb, "lightbulb", 0xe0f0},
    Glyph{Icon::keyboard, "keyboard", 0xe312},
    Glyph{Icon::info, "info", 0xe88e},
    Glyph{Icon::refresh, "refresh", 0xe5d5},
    Glyph{Icon::deleteIcon, "delete", 0xe872},
    Glyph{Icon::opacity, "opacity", 0xe91c},
    Glyph{Icon::pushPin, "push_pin", 0xf10d},
    Glyph{Icon::removeCircle, "remove_circle", 0xe15c},
    Glyph{Icon::cancel, "cancel", 0xe5c9},
    Glyph{Icon::description, "description", 0xe873},
    Glyph{Icon::edit, "edit", 0xe3c9},
    Glyph{Icon::assessment, "assessment", 0xe85c},
};

// Compares each row's icon with its position, at compile time: a row out of place stops the build
// instead of drawing the wrong icon.
constexpr bool tableFollowsEnum() {
    for (std::size_t i = 0; i < kGlyphs.size(); ++i)
        if (static_cast<std::size_t>(kGlyphs[i].icon) != i) return false;
    return true;
}
static_assert(tableFollowsEnum(), "kGlyphs must list the icons in the enum's order");
// The check above sees only the rows that are there; this one catches rows left off the end. It
// counts on assessment being the enum's last value, so an icon appended after it must take its
// place here.
static_assert(kGlyphs.size() == static_cast<std::size_t>(Icon::assessment) + 1);

// Outlines taken once at this size and scaled: the glyphs are drawn on a 24-unit grid.
constexpr qreal kOutlinePixels = 48;

class GlyphCache {
  public:
    void setRoot(QString root) {
        root_ = std::move(root);
        loaded_ = false;
        // Destroys the outlines, so references handed out earlier by path() must not be used after
        // this. The next request reads the font again, from the new root.
        for (auto& p : paths_) p.reset();
    }

    const QPainterPath& path(Icon icon) {
        auto& slot = paths_[static_cast<std::size_t>(icon)];
        // An empty outline is stored too, so an icon that the font lacks is looked up only once.
        if (!slot)
            slot = std::make_unique<QPainterPath>(outline(kGlyphs[static_cast<std::size_t>(icon)]));
        return *slot;
    }

  private:
    QPainterPath outline(const Glyph& glyph) {
        if (!loaded_) {
            // Set before the attempt, so a missing font is searched for and warned about once, not
            // for each icon.
            loaded_ = true;
            const QString root = root_.isEmpty() ? AssetLoader::defaultRoot() : root_;
            if (auto bytes = readIconFont(root))
                font_.loadFromData(*bytes, kOutlinePixels, QFont::PreferNoHinting);
        }
        if (!font_.isValid()) return {};
        const QList<quint32> ids = font_.glyphIndexesForString(QString(QChar(glyph.codepoint)));
        if (ids.isEmpty() || ids.front() == 0) return {};
        // The em square runs from the ascent above the baseline to the descent below it.
        const qreal top = -font_.ascent();
        const qreal height = font_.ascent() + font_.descent();
        QPainterPath path = font_.pathForGlyph(ids.front());
        // The last operation applies first: points are moved down by the ascent, then scaled. With
        // an ascent of 40 and a descent of 8, y = -40 becomes 0 and y = 8 becomes 1, while x = 24
        // becomes 24 / 48 = 0.5.
        QTransform toUnit;
        toUnit.scale(1.0 / kOutlinePixels, 1.0 / height);
        toUnit.translate(0, -top);
        return toUnit.map(path);
    }

    QString root_;
    bool loaded_ = false;
    QRawFont font_;
    // One slot for each row of the table, null until its icon is first asked for.
    std::array<std::unique_ptr<QPainterPath>, kGlyphs.size()> paths_{};
};

GlyphCache& cache() {
    static GlyphCache instance;
    return instance;
}

class PaintedIconEngine final : public QIconEngine {
  public:
    explicit PaintedIconEngine(std::function<void(QPainter&, const QRectF&)> paint)
        : paint_(std::move(paint)) {}
    // Mode and state are ignored, so a disabled or selected icon looks like a normal one.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        paint_(*painter, QRectF(rect));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // A size of 16 at scale 2 gives an image of 32 pixels. With the ratio set, painting still
        // uses coordinates of 16, so the drawing fills the image at full detail.
        QPixmap image(size * scale);
        image.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined until it is filled.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(&p, QRect(QPoint(), size), mode, state);
        return image;
    }
    // Copies the drawing function with whatever it has captured; the caller owns the new engine.
    QIconEngine* clone() const override { return new PaintedIconEngine(paint_); }

  private:
    std::function<void(QPainter&, const QRectF&)> paint_;
};

}  // namespace

QIcon paintedIcon(std::function<void(QPainter&, const QRectF&)> paint) {
    return QIcon(new PaintedIconEngine(std::move(paint)));  // QIcon owns its engine
}

QIcon iconImage(Icon icon, const QColor& color) {
    // Icon and colour are captured by value because the QIcon outlives this call. The outline is
    // fetched only when the icon is painted, so making one does not read the font.
    return paintedIcon(
        [icon, color](QPainter& p, const QRectF& box) { drawIcon(p, icon, box, color); });
}

void setIconAssetRoot(const QString& root) {
    cache().setRoot(root);
}

const QPainterPath& iconPath(Icon icon) {
    return cache().path(icon);
}

// The name must match the table exactly, including case; an unknown or empty one gives the circle.
Icon iconNamed(std::string_view name) {
    for (const Glyph& g : kGlyphs)
        if (g.name == name) return g.icon;
    return Icon::circle;
}

void drawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color) {
    const QPainterPath& unit = iconPath(icon);
    // Without a font or glyph the space stays blank, and the painter is left untouched.
    if (unit.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the unit square onto the box: in a 20 x 20 box at (10, 10), the point (0.5, 0.5) lands
    // on (20, 20). A box that is not square stretches the icon. save and restore keep this
    // transform from the caller's later drawing.
    p.translate(box.topLeft());
    p.scale(box.width(), box.height());
    p.fillPath(unit, color);
    p.restore();
}

}  // namespace corvina
