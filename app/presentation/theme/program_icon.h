// The program's icon for its windows and the task bar, drawn from the same SVG the package
// installs for the desktop's menus.
#pragma once

#include <QIcon>
#include <QString>

namespace corvina {

// The asset's name under the asset root.
inline constexpr const char* kProgramIconAsset = "assets/icons/corvina.svg";

// The icon rendered at the usual window and task bar sizes (16 to 256 pixels); a null icon
// when the file cannot be read, so the platform's own stays.
QIcon programIcon(const QString& svgPath);

}  // namespace corvina
