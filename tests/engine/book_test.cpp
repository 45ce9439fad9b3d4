// Opening book: reading Polyglot entries, weighted choice, and book answers in the dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chess/notation.h"
#include "engine/polyglot_book.h"
#include "uci_harness.h"

namespace engine::testing {
namespace {

using chess::Position;

// One record before encoding. A null fen stands for the start position, and move is UCI text that
// must be legal in the record's own position.
struct Entry {
    const char* fen;
    const char* move;
    std::uint16_t weight;
};

// Records come out in list order, not sorted by key. Each move is parsed against its own position,
// because both the key and the encoded move depend on that position.
std::vector<unsigned char> bookBytes(std::initializer_list<Entry> entries) {
    std::vector<unsigned char> bytes;
    for (const Entry& e : entries) {
        const Position p = e.fen ? *Position::fromFen(e.fen) : Position::startpos();
        const auto m = chess::parseUci(p, e.move);
        EXPECT_TRUE(m) << e.move;
        const auto b = PolyglotBook::entryBytes(p.key(), PolyglotBook::encode(*m), e.weight);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// Keeps a book on disk for as long as the object lives, so it must outlast any engine told to open
// path().
class BookFile {
  public:
    // Build this only inside a running test, since current_test_info() is null elsewhere. The
    // test's name keeps files of different tests apart, and the spaces in the file name exercise
    // option values that contain spaces.
    explicit BookFile(const std::vector<unsigned char>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("corvina engine book " +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin")) {
        // Binary mode stops Windows from expanding 0x0A bytes. The stream is local, so the data is
        // flushed and the file closed before path() can be used.
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ~BookFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

TEST(PolyglotBook, ChoosesInProportionToTheWeights) {
    PolyglotBook book;
    const auto bytes =
        bookBytes({{nullptr, "e2e4", 3}, {nullptr, "d2d4", 1}, {nullptr, "g1f3", 0}});
    book.loadBytes(bytes);
    // The fixed seed makes the draws repeat from run to run.
    std::mt19937_64 rng(7);
    int e4 = 0;
    for (int i = 0; i < 4000; ++i) {
        const auto m = book.pick(Position::startpos(), rng);
        ASSERT_TRUE(m);
        const std::string uci = chess::toUci(*m);
        ASSERT_NE(uci, "g1f3");  // weight 0 never comes while others weigh something
        e4 += uci == "e2e4" ? 1 : 0;
    }
    // The weights add up to 4, so e2e4 should come 4000 * 3/4 = 3000 times. The standard deviation
    // is about 27, which puts the margin of 150 beyond five of them.
    EXPECT_NEAR(e4, 3000, 150);
    // The bare kings have no record, so pick gives no move rather than a fallback.
    EXPECT_FALSE(book.pick(*Position::fromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), rng));
}

TEST(PolyglotBook, CastlingAndPromotionEntriesMapToLegalMoves) {
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* promo = "8/P6k/8/8/8/8/8/K7 w - - 0 1";
    PolyglotBook book;
    std::vector<unsigned char> bytes = bookBytes({{castle, "e1c1", 1}, {promo, "a7a8n", 1}});
    // Entries as books store them, out of key order, and a trailing partial entry.
    const auto kingTakesRook =
        PolyglotBook::entryBytes(Position::fromFen(castle)->key(), 7 | (4 << 6) /* e1h1 */, 1);
    // The raw move is 7 + 4 * 64 = 263: target h1 is square 7 and origin e1 is square 4. It names
    // the rook's square, yet must come back as e1g1.
    bytes.insert(bytes.begin(), kingTakesRook.begin(), kingTakesRook.end());
    // A record takes 16 bytes, so the loader gets 3 * 16 + 1 = 49 bytes and must drop the odd one.
    bytes.push_back(0x42);
    book.loadBytes(bytes);
    EXPECT_EQ(book.size(), 3u);
    std::vector<std::string> castles;
    for (const auto& [m, w] : book.moves(*Position::fromFen(castle)))
        castles.push_back(chess::toUci(m));
    // Sorting keeps the check independent of the order in which moves() returns records with the
    // same key.
    std::sort(castles.begin(), castles.end());
    EXPECT_EQ(castles, (std::vector<std::string>{"e1c1", "e1g1"}));
    const auto promos = book.moves(*Position::fromFen(promo));
    // This must stop the test on failure, because promos[0] is read next.
    ASSERT_EQ(promos.size(), 1u);
    EXPECT_EQ(chess::toUci(promos[0].first), "a7a8n");
}

TEST(PolyglotBook, EngineAnswersFromTheBookWithoutSearching) {
    const BookFile file(bookBytes({{nullptr, "e2e4", 2}, {nullptr, "d2d4", 2}}));
    ASSERT_NE(file.path().find(' '), std::string::npos);  // the value is the whole rest of the line
    UciHarness uci;
    uci.send("setoption name BookFile value " + file.path());
    uci.send("position startpos");
    uci.send("go movetime 5000");
    // Equal weights allow either move, so both are accepted, and the info line must then name the
    // one actually played.
    const std::string best = bestMoveOf(uci.waitFor("bestmove"));
    EXPECT_TRUE(best == "e2e4" || best == "d2d4") << best;
    EXPECT_EQ(uci.count("info string book move " + best), 1);
    EXPECT_EQ(uci.count("info depth"), 0);
    EXPECT_EQ(uci.count("info string sharpness"), 1);

    // Out of the book the engine searches.
    uci.send("position startpos moves a2a3");
    // The book holds only the start position, so the position after a2a3 has no record.
    uci.send("go depth 2");
    uci.waitFor("bestmove");
    EXPECT_GT(uci.count("info depth"), 0);
}

// Every setup first names a good book and then undoes it with the second option, so the later
// setting has to win over a book already named.
TEST(PolyglotBook, NoBookWhenSwitchedOffEmptyOrUnreadable) {
    const BookFile file(bookBytes({{nullptr, "e2e4", 1}}));
    for (const std::vector<std::string>& setup : {
             std::vector<std::string>{"setoption name BookFile value " + file.path(),
                                      "setoption name OwnBook value false"},
             std::vector<std::string>{"setoption name BookFile value " + file.path(),
                                      "setoption name BookFile value "},
             std::vector<std::string>{"setoption name BookFile value " + file.path(),
                                      "setoption name BookFile value /no/such/book.bin"},
         }) {
        // The last option labels a failure, as the first is the same in all setups.
        SCOPED_TRACE(setup.back());
        // A new harness for each setup keeps options from carrying over.
        UciHarness uci;
        for (const auto& line : setup) uci.send(line);
        uci.send("position startpos");
        uci.send("go depth 2");
        uci.waitFor("bestmove");
        EXPECT_EQ(uci.count("info string book"), 0);
        EXPECT_GT(uci.count("info depth 2"), 0);
    }
}

}  // namespace
}  // namespace engine::testing
