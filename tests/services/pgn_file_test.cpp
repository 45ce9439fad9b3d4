#include "infrastructure/services/pgn_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "infrastructure/services/text_file.h"

namespace corvina::testing {
namespace {

QString put(const QTemporaryDir& dir, const std::string& bytes) {
    const QString path = dir.filePath("games.pgn");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// Games that end where a chunk may cut them: CR LF, a comment holding a bracket, an open
// comment, a game on one line, a Latin-1 name, blank lines and blanks before a tag.
const std::string kGames =
    "\xEF\xBB\xBF[Event \"A\"]\r\n[White \"Anand\"]\r\n\r\n1. e4 {a [comment]} e5 1-0\r\n\r\n"
    "  [Event \"B\"]\n[White \"G\xF6k\xE7"
    "e\"]\n[ECO \"C20\"]\n\n1. e4 e5 2. Nf3 {open comment\n"
    "[Event \"C\"]\n[Black \"\xC3\x89mile\"]\n\n1. d4 (1. c4 c5) d5 *\n"
    "[Event \"D\"] [White \"One line\"] 1. c4 e5 *\n\n\n"
    "[Event \"E\"]\n\n*\n";

// Every chunk size, down to one byte, lists the same games with the same texts as the whole
// file read and listed at once.
TEST(PgnFile, ListsTheSameGamesWhateverTheChunkSize) {
    QTemporaryDir dir;
    const QString path = put(dir, kGames);
    const std::string whole = TextFile::read(path).text;
    const std::vector<PgnGameInfo> expected = PgnService::parseMultiple(whole);
    ASSERT_EQ(expected.size(), 4u);  // the open comment runs on into game "C"
    const auto stamp = GameIndex::stampOf(path);
    ASSERT_TRUE(stamp.has_value());
    const auto texts = PgnFile::texts(path, *stamp);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                    std::size_t{17}, std::size_t{64}, PgnFile::kChunkBytes}) {
        const PgnFileListing listed = PgnFile::list(path, chunk);
        ASSERT_TRUE(listed.error.isEmpty()) << listed.error.toStdString();
        ASSERT_EQ(listed.games.size(), expected.size()) << "chunk " << chunk;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            PgnGameInfo got = listed.games.info(i);
            EXPECT_EQ(texts->text(listed.games, i), expected[i].pgn) << "chunk " << chunk;
            got.pgn = expected[i].pgn;
            got.offset = expected[i].offset;  // the file's bytes, not the decoded text's
            EXPECT_EQ(got, expected[i]) << "chunk " << chunk << ", game " << i;
        }
    }
    EXPECT_EQ(PgnFile::list(path).games.info(1).white, "G\u00f6k\u00e7e");
    EXPECT_EQ(PgnFile::list(path).games.info(2).black, "\u00c9mile");
}

// A file large enough to be listed in pieces on several threads, in chunks that cut games
// anywhere: the same games as the whole file listed at once, in order.
TEST(PgnFile, ListsALargeFileInPiecesAsAWhole) {
    QTemporaryDir dir;
    std::string bytes;
    for (int i = 0; bytes.size() < 900 * 1024; ++i) {
        bytes += "[Event \"E" + std::to_string(i) + "\"]\n[White \"G\xF6k\"]\n";
        if (i % 7 == 0) bytes += "; a header comment\n[Black \"B\\\"q\\\"\"]\n";
        bytes += "\n1. e4 {" + std::string(static_cast<std::size_t>(i % 50), 'c') + "} e5 ";
        bytes += i % 11 == 0 ? "2. Nf3 {open\n\n" : "(1... c5 2. Nf3) 2. Nf3 1-0\n\n";
        if (i % 13 == 0) bytes += "[Event \"One line\"] [Site \"S\"] 1. d4 *\n";
    }
    const QString path = put(dir, bytes);
    const std::string whole = TextFile::read(path).text;
    const std::vector<PgnGameInfo> expected = PgnService::parseMultiple(whole);
    const auto texts = PgnFile::texts(path, *GameIndex::stampOf(path));
    for (const std::size_t chunk : {std::size_t{200 * 1024}, PgnFile::kChunkBytes}) {
        const PgnFileListing listed = PgnFile::list(path, chunk);
        ASSERT_EQ(listed.games.size(), expected.size()) << "chunk " << chunk;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            PgnGameInfo got = listed.games.info(i);
            got.pgn = texts->text(listed.games, i);
            got.offset = expected[i].offset;
            ASSERT_EQ(got, expected[i]) << "chunk " << chunk << ", game " << i;
        }
    }
}

TEST(PgnFile, ErrorsAreSaidAndAChangedFileGivesNoText) {
    QTemporaryDir dir;
    EXPECT_EQ(PgnFile::list(dir.filePath("none.pgn")).error, "the file no longer exists");
    EXPECT_EQ(PgnFile::list(dir.path()).error, "it is a folder, not a file");
    EXPECT_EQ(PgnFile::list(put(dir, std::string("PK\x03\x04\0\0binary", 12))).error,
              "it is not a text file");
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(PgnFile::list(put(dir, kGames), 4, nullptr, &cancelled).error, "cancelled");

    const QString path = put(dir, kGames);
    const PgnFileListing listed = PgnFile::list(path);
    const auto texts = PgnFile::texts(path, *GameIndex::stampOf(path));
    EXPECT_EQ(texts->text(listed.games, 3), "[Event \"E\"]\n\n*");
    put(dir, kGames + "\n[Event \"F\"]\n\n*\n");
    EXPECT_TRUE(texts->text(listed.games, 3).empty());
}

}  // namespace
}  // namespace corvina::testing
