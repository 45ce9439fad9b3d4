/*
 * Checks how the engine program is found: a list of candidate paths is tried in order, and a
 * lookup function is asked when none of them is a file. The first test builds a temporary folder
 * with a missing path, a directory and a real file; the second pins the order of the default
 * candidates.
 */
#include "infrastructure/engine/engine_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvina {
namespace {

TEST(EngineLocator, FirstExistingCandidateThenSearchPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString host = dir.filePath(engineFileName());
    const QString hostBin = dir.filePath(QStringLiteral("bin/") + engineFileName());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    // The folder bin must exist first, since opening a file does not create it. An empty file is
    // enough to count as found.
    QFile(hostBin).open(QIODevice::WriteOnly);
    // A folder of that name is not a program.
    ASSERT_TRUE(QDir(dir.path()).mkdir(engineFileName()));

    QStringList looked;
    const auto findOnPath = [&](const QString& name) {
        looked << name;
        return QString();
    };
    auto found = resolveEngineCommand({dir.filePath("missing"), host, hostBin}, findOnPath);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->program, hostBin);
    EXPECT_TRUE(found->arguments.isEmpty());
    EXPECT_TRUE(looked.isEmpty());

    // The lookup returns an empty string here, which must give no command instead of one with an
    // empty program.
    EXPECT_FALSE(resolveEngineCommand({host}, findOnPath));
    EXPECT_EQ(looked, QStringList{engineFileName()});

    found = resolveEngineCommand({host}, [&](const QString&) { return hostBin; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->program, hostBin);
}

TEST(EngineLocator, DefaultCandidateOrder) {
    int argc = 1;
    char name0[] = "client_unit_test";
    char* argv[] = {name0, nullptr};
    // applicationDirPath needs a live application object.
    const QCoreApplication app(argc, argv);
    const QStringList candidates = defaultEngineCandidates();
    ASSERT_EQ(candidates.size(), 5);
    const QString name = engineFileName();
    const QDir hostDir(QCoreApplication::applicationDirPath());
    EXPECT_EQ(candidates[0], hostDir.filePath(name));
    EXPECT_EQ(candidates[1], hostDir.filePath(QStringLiteral("../lib/corvina/") + name));
    EXPECT_TRUE(candidates[2].endsWith(QStringLiteral("/bin/") + name));
    EXPECT_EQ(candidates[3], QDir(QDir::currentPath()).filePath(QStringLiteral("bin/") + name));
    EXPECT_EQ(candidates[4], QDir(QDir::currentPath()).filePath(name));
}

}  // namespace
}  // namespace corvina
