/*
 * Finds the folder that holds the assets and reads them whole from disk, anew on each call.
 */
#include "infrastructure/services/asset_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace corvina {

QString AssetLoader::defaultRoot() {
    const QString bin = QCoreApplication::applicationDirPath();
    // The build tree keeps them beside the programs, the installed tree in share/corvina/.
    for (const QString& candidate : {bin, QDir::cleanPath(bin + QStringLiteral("/..")),
                                     QDir::cleanPath(bin + QStringLiteral("/../share/corvina"))}) {
        // The first match wins, so assets beside the program hide an installed copy.
        if (QDir(candidate + QStringLiteral("/assets")).exists()) return candidate;
    }
    return bin;
}

QString AssetLoader::filePath(const QString& name) const {
    return root_ + QLatin1Char('/') + name;
}

std::optional<QByteArray> AssetLoader::load(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so only the error state tells a failed read from an empty
    // file.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

}  // namespace corvina
