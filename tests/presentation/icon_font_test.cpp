#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

#include "presentation/views/icons.h"

namespace corvina::testing {
namespace {

// The installed program has no font among its assets: it reads the one the font package puts in
// the data folders, and draws no icons (saying why) when that is missing too.
TEST(IconFont, WithoutTheAssetsCopyTheDataFoldersFontIsUsed) {
    const QString copy = QStringLiteral(CORVINA_BIN_DIR "/") + QString::fromLatin1(kIconFontAsset);
    ASSERT_TRUE(QFile::exists(copy));
    QTemporaryDir assets;
    QTemporaryDir home;
    QTemporaryDir system;
    const QString fonts =
        system.path() + QStringLiteral("/fonts/truetype/material-design-icons-iconfont");
    ASSERT_TRUE(QDir().mkpath(fonts));
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", system.path().toUtf8());

    setIconAssetRoot(assets.path());
    EXPECT_TRUE(iconPath(Icon::flag).isEmpty());

    ASSERT_TRUE(QFile::copy(copy, fonts + QStringLiteral("/MaterialIcons-Regular.ttf")));
    setIconAssetRoot(assets.path());
    EXPECT_FALSE(iconPath(Icon::flag).isEmpty());
    EXPECT_FALSE(iconPath(Icon::pushPin).isEmpty());

    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_HOME", oldHome}, {"XDG_DATA_DIRS", oldDirs}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    setIconAssetRoot(QString());
}

}  // namespace
}  // namespace corvina::testing
