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

// This process's own folder inside a private one, "<base>/<pid>", for the copies it hands out
// (the opening book, the sounds): two programs running at once never write or delete each
// other's. Made with owner-only rights, after removing the folders of processes that have
// ended (a program killed leaves its folder behind); removed with everything in it when this
// object goes.
class ProcessTempDir {
  public:
    explicit ProcessTempDir(const QString& base);
    ~ProcessTempDir();
    ProcessTempDir(const ProcessTempDir&) = delete;
    ProcessTempDir& operator=(const ProcessTempDir&) = delete;

    // None when it could not be made.
    const std::optional<QString>& path() const { return path_; }

  private:
    std::optional<QString> path_;
};

// The program's own folder in privateTempDir(): made on first use, removed when the program
// ends. None when it cannot be made.
std::optional<QString> processTempDir();

}  // namespace corvina
