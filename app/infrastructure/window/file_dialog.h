// Native file-open and file-save dialogs with one type filter. Asynchronous: the answer is the
// chosen path, or none when the user cancels.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace corvina {

struct FileFilter {
    QString label;      // "PGN Files"
    QString extension;  // "pgn", without the dot
};

class FileDialog {
  public:
    using Answer = std::function<void(std::optional<QString> path)>;

    virtual ~FileDialog() = default;
    virtual void openFile(const QString& title, const FileFilter& filter, Answer answer) = 0;
    virtual void saveFile(const QString& title, const QString& suggestedName,
                          const FileFilter& filter, Answer answer) = 0;
};

}  // namespace corvina
