// Writing a file whole: the bytes go to a new file beside the target, which then takes the
// target's name in one step. A symbolic link at the target is replaced itself, never the file
// it points to, so a link planted in our folders cannot redirect a save.
#pragma once

#include <QString>
#include <string_view>

namespace corvina {

// False, and whatever was at `path` unchanged, when the write fails.
bool replaceFile(const QString& path, std::string_view bytes);

}  // namespace corvina
