// Reads the application's assets ("assets/eco/a.tsv", "assets/sounds/move.wav", ...), which the
// build puts in an "assets" folder beside the executable.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace corvina {

class AssetLoader {
  public:
    // `root` is the folder that holds "assets/".
    explicit AssetLoader(QString root) : root_(std::move(root)) {}

    // The executable's folder when it holds "assets/", else its parent when that does, else
    // share/corvina/ beside it (the installed tree) when that does, else the
    // executable's folder.
    static QString defaultRoot();
    static AssetLoader besideExecutable() { return AssetLoader(defaultRoot()); }

    const QString& root() const { return root_; }
    // The file path of an asset named like "assets/book.bin".
    QString filePath(const QString& name) const;
    // The asset's bytes, or none when it cannot be read.
    std::optional<QByteArray> load(const QString& name) const;

  private:
    QString root_;
};

}  // namespace corvina
