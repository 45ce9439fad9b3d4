#include "infrastructure/platform/private_temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace corvina {
namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    // lstat describes the entry itself rather than a link's target; the 0777 mask then drops the
    // file-type bits.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 0777;
}

TEST(PrivateTempDir, CreatesOrTightensTheUsersOwnFolder) {
    QTemporaryDir temp;
    const QString fresh = temp.path() + "/fresh";
    EXPECT_EQ(privateDirAt(fresh), fresh);
    EXPECT_EQ(modeOf(fresh), 0700u);

    const QString loose = temp.path() + "/loose";
    ASSERT_TRUE(QDir().mkdir(loose));
    ::chmod(QFile::encodeName(loose).constData(), 0777);
    EXPECT_EQ(privateDirAt(loose), loose);
    EXPECT_EQ(modeOf(loose), 0700u);

    const auto shared = privateTempDir();
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->startsWith(QDir::tempPath() + "/corvina-"));
}

TEST(PrivateTempDir, RefusesLinksFilesAndOtherUsersFolders) {
    QTemporaryDir temp;
    const QString own = temp.path() + "/own";
    ASSERT_TRUE(privateDirAt(own));
    const QString link = temp.path() + "/link";
    ASSERT_TRUE(QFile::link(own, link));
    EXPECT_FALSE(privateDirAt(link));  // even a link to a folder of ours

    const QString file = temp.path() + "/file";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_FALSE(privateDirAt(file));

    if (geteuid() == 0) {  // only root can hand a folder to another user
        const QString theirs = temp.path() + "/theirs";
        ASSERT_TRUE(QDir().mkdir(theirs));
        // The folder now belongs to an id other than the running user's 0, so ownership is what
        // must cause the refusal.
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        EXPECT_FALSE(privateDirAt(theirs));
    }
}

// Each running program has a folder of its own, gone when it ends; the folders of programs
// that ended without clearing theirs go at the next start, those of running ones stay.
TEST(ProcessTempDir, OwnFolderClearedOnExitAndEndedProgramsFoldersAtStart) {
    QTemporaryDir temp;
    const QString base = temp.path() + "/corvina-user";
    const QString ended = base + "/999999999";  // above any process number Linux hands out
    const QString running = base + "/" + QString::number(getppid());
    const QString other = base + "/notes";
    for (const QString& folder : {ended + "/corvina_sounds", running, other})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString own = base + "/" + QString::number(QCoreApplication::applicationPid());
    {
        const ProcessTempDir folder(base);
        ASSERT_EQ(folder.path(), own);
        EXPECT_EQ(modeOf(own), 0700u);
        EXPECT_FALSE(QFile::exists(ended));
        EXPECT_TRUE(QFile::exists(running));
        EXPECT_TRUE(QFile::exists(other));
        QFile copy(own + "/corvina_book.bin");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(running));

    const auto program = processTempDir();
    ASSERT_TRUE(program);
    EXPECT_EQ(*program,
              *privateTempDir() + "/" + QString::number(QCoreApplication::applicationPid()));
}

}  // namespace
}  // namespace corvina
