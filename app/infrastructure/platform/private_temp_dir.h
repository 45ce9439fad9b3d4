// A folder of the temporary location that belongs to the current user alone, for files we copy
// there (sounds, the opening book): in a shared temporary folder another user could plant a link
// under a name we write, or read what we leave.
#pragma once

#include <QString>
#include <optional>

namespace corvina {

// "<temp>/corvina-<uid>" (on Windows, whose temporary folder is per user already,
// "<temp>/corvina-<user>"), created with owner-only rights. None when it cannot be made, or when
// something of that name exists that is a link, not a folder, or not the user's own.
std::optional<QString> privateTempDir();

// The same check on a folder given, which is created when missing (for tests).
std::optional<QString> privateDirAt(const QString& path);

}  // namespace corvina
