// Icons: glyphs of the Material Icons font (assets/fonts/MaterialIcons-Regular.ttf), drawn as
// filled outlines so they are sharp at any size and device pixel ratio.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>
#include <string_view>

namespace corvina {

// Each name is the font's glyph name in camel case (Icon::menuBook is "menu_book").
enum class Icon {
    grid,
    minimize,
    maximize,
    restore,
    close,
    robot,
    play,
    history,
    lightning,
    bolt,
    timer,
    hourglass,
    gamepad,
    school,
    person,
    psychology,
    trophy,
    stars,
    checkCircle,
    circle,
    circleFilled,
    check,
    arrowForward,
    arrowBack,
    replay,
    undo,
    redo,
    add,
    menuBook,
    flag,
    handshake,
    rotate,
    style,
    dashboard,
    importExport,
    quiz,
    compare,
    volumeUp,
    volumeOff,
    layers,
    layersClear,
    help,
    skipPrevious,
    skipNext,
    chevronLeft,
    chevronRight,
    visibility,
    visibilityOff,
    memory,
    stop,
    fire,
    search,
    contentCopy,
    contentPaste,
    folderOpen,
    save,
    lightbulb,
    keyboard,
    info,
    refresh,
    deleteIcon,
    opacity,
    pushPin,
    removeCircle,
    cancel,
    description,
    edit,
    assessment,
};

// Fills the glyph's em square fitted into `box`. Draws nothing when the font cannot be read.
void drawIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);

// A QIcon (for menus) painted at whatever size and pixel ratio it is asked for.
QIcon paintedIcon(std::function<void(QPainter&, const QRectF&)> paint);
QIcon iconImage(Icon icon, const QColor& color);

// The outline of the icon in a 1 x 1 square (empty when the font is missing).
const QPainterPath& iconPath(Icon icon);

// The icon with that glyph name ("school", "emoji_events", ...); the outlined circle for an
// unknown name.
Icon iconNamed(std::string_view name);

// The font file the icons come from, under the asset root; without it there, the font Debian's
// fonts-material-design-icons-iconfont installs in the data folders (the installed program).
inline constexpr const char* kIconFontAsset = "assets/fonts/MaterialIcons-Regular.ttf";

// Where the font is read from; by default the folder AssetLoader finds beside the executable.
void setIconAssetRoot(const QString& root);

}  // namespace corvina
