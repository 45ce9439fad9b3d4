#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "infrastructure/services/text_file.h"

namespace corvina {
namespace {

TEST(TextFile, DecodesUtf8Latin1TheirMixAndByteOrderMarks) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"M\xC3\xBCller", "M\xC3\xBCller"},  // UTF-8 stays
        {"\xEF\xBB\xBF[Event]", "[Event]"},  // the mark goes
        {"M\xFCller", "M\xC3\xBCller"},      // Latin-1
        {"\xEF\xBB\xBFNu\xF1"
         "ez",
         "Nu\xC3\xB1"
         "ez"},                // both
        {"\xC3", "\xC3\x83"},  // a cut UTF-8 sequence is Latin-1 too
        // Files of both kinds joined: each name read as it was written.
        {"Polg\xE1r \xF0\x9F\xA7\xA9 M\xC3\xBCller",
         "Polg\xC3\xA1r \xF0\x9F\xA7\xA9 M\xC3\xBCller"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFile::decode(c.bytes), c.text) << c.bytes;
}

TEST(TextFile, TellsBinaryFromText) {
    EXPECT_TRUE(TextFile::looksBinary(std::string("PK\x03\x04\0\0", 6)));
    EXPECT_TRUE(TextFile::looksBinary(std::string(100, '\x01')));
    EXPECT_FALSE(TextFile::looksBinary("[Event \"x\"]\r\n\t1. e4 *\f\x1A"));
    EXPECT_FALSE(TextFile::looksBinary(""));
}

TEST(TextFile, WriteReplacesWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.pgn");
    EXPECT_EQ(TextFile::write(path, "first"), std::nullopt);
    EXPECT_EQ(TextFile::write(path, "second"), std::nullopt);
    const TextFileRead read = TextFile::read(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.text, "second");
    // No leftovers of the replacement beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"game.pgn"});
    EXPECT_NE(TextFile::write(dir.filePath("missing/game.pgn"), "x"), std::nullopt);
    EXPECT_NE(TextFile::write(dir.path(), "x"), std::nullopt);
}

#ifndef _WIN32
// A write the file system refuses part way (here a file-size limit the kernel enforces, as a
// full disk would): the old file stays whole and the error says why. Small texts are the case
// that matters: they sit in a write buffer until the commit, where a failure went unnoticed.
TEST(TextFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.pgn");
    ASSERT_EQ(TextFile::write(path, "[Event \"old\"]\n\n1. e4 *"), std::nullopt);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // a write beyond it then fails
    std::optional<QString> error;
    for (const std::size_t size : {std::size_t{4000}, std::size_t{100000}}) {
        rlimit tight = saved;
        tight.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        error = TextFile::write(path, std::string(size, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(error.has_value()) << size << " bytes written past the limit";
        if (error) {
            EXPECT_FALSE(error->isEmpty());
        }
        const TextFileRead read = TextFile::read(path);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.text, "[Event \"old\"]\n\n1. e4 *") << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"game.pgn"}) << size;
    }
    std::signal(SIGXFSZ, oldSignal);
}
#endif

}  // namespace
}  // namespace corvina
