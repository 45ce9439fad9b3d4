#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace corvina
