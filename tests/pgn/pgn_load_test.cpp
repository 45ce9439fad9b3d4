#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::vector<std::string> sans(const GameState& game) {
    std::vector<std::string> out;
    for (const auto& m : game.moves()) out.push_back(m.san);
    return out;
}

TEST(PgnLoad, TagsOnlyGiveAGameWithoutMoves) {
    const auto plain = PgnService::loadFromPgn("[Event \"x\"]\n[White \"A\"]\n");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->moves().empty());
    EXPECT_EQ(plain->currentIndex(), -1);
    EXPECT_EQ(plain->fen(), kStart);
    EXPECT_EQ(plain->headers(), (HeaderMap{{"Event", "x"}, {"White", "A"}}));

    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    const auto setUp = PgnService::loadFromPgn("[FEN \"" + fen + "\"]\n");
    ASSERT_TRUE(setUp);
    EXPECT_EQ(setUp->rootNode().fen, fen);
    EXPECT_EQ(setUp->fen(), fen);

    const auto empty = PgnService::loadFromPgn("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->fen(), kStart);
}

TEST(PgnLoad, StopsAtTheFirstTokenThatCannotBePlayed) {
    const auto game = PgnService::loadFromPgn("1. e4 e5 2. Nf4 Nc6 3. Nf3");
    ASSERT_TRUE(game);
    EXPECT_THAT(sans(*game), ElementsAre("e4", "e5"));
    EXPECT_EQ(game->currentIndex(), 1);
    EXPECT_FALSE(game->canGoForward());

    EXPECT_FALSE(PgnService::loadFromPgn("1. e5"));
    EXPECT_FALSE(PgnService::loadFromPgn("1. nf3"));  // only the library's own spelling
}

TEST(PgnLoad, ACheckNeedsItsSign) {
    const auto without = PgnService::loadFromPgn("1. e4 f5 2. Qh5 g6");
    ASSERT_TRUE(without);
    EXPECT_THAT(sans(*without), ElementsAre("e4", "f5"));

    const auto with = PgnService::loadFromPgn("1. e4 f5 2. Qh5+ g6");
    ASSERT_TRUE(with);
    EXPECT_THAT(sans(*with), ElementsAre("e4", "f5", "Qh5+", "g6"));
    EXPECT_TRUE(with->moves()[2].isCheck);
    EXPECT_FALSE(with->moves()[3].isCheck);
}

TEST(PgnLoad, CastlingThatMates) {
    const auto game = PgnService::loadFromPgn(
        "[FEN \"8/8/8/N3B3/8/6NP/3P1Pk1/R3K2R w KQ - 0 1\"]\n1. f3! Kxf3 2. O-O# *");
    ASSERT_TRUE(game);
    ASSERT_EQ(game->moves().size(), 3u);
    EXPECT_TRUE(game->moves()[2].isKingsideCastle);
    EXPECT_TRUE(game->isCheckmate());
}

TEST(PgnLoad, ARejectedFenTagLeavesTheEmptyPosition) {
    EXPECT_FALSE(PgnService::loadFromPgn("[FEN \"nonsense\"]\n\n1. e4"));
    EXPECT_FALSE(PgnService::loadFromPgn("[FEN \"\"]\n\n1. e4"));
    const auto game = PgnService::loadFromPgn("[FEN \"nonsense\"]\n[SetUp \"1\"]\n");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->rootNode().fen, "nonsense");
    EXPECT_TRUE(game->pieces().empty());
}

// Every field of every move read must be what GameState.makeMove records for the same move.
TEST(PgnLoad, MovesAreRecordedAsMakeMoveRecordsThem) {
    const std::vector<std::string> games{
        // en passant, both castlings, a capture, check and a promotion with capture and mate
        "1. e4 Nf6 2. e5 d5 3. exd6 Qxd6 4. Nf3 Bg4 5. Be2 Nc6 6. O-O O-O-O 7. d4 Qxh2+ "
        "8. Nxh2 Rxd4 9. Qxd4 Nxd4 10. Bxg4+ Nxg4 11. Nxg4 Nxc2 12. Nc3 Nxa1 13. Bf4 g5 "
        "14. Bxg5 h5 15. Ne5 h4 16. Nxf7 h3 17. Nxh8 hxg2 18. Kxg2 Nc2 19. Rh1 a5 20. Rh7 a4 "
        "21. Rxe7 a3 22. Re8+ Kd7 23. Rxf8 axb2 24. Nf7 b1=Q 25. Nxb1 Nd4 26. Bf4 b5 27. Nd2 b4 "
        "28. Ne4 b3 29. Nc5+ Kc6 30. Nxb3 Nxb3 31. axb3",
        "[FEN \"7k/1P6/8/8/8/8/PP4p1/K7 w - - 0 1\"]\n1. b8=N g1=R# *",
    };
    for (const std::string& text : games) {
        const auto loaded = PgnService::loadFromPgn(text);
        ASSERT_TRUE(loaded) << text;
        GameState replay = loaded->goToStart();
        for (const Move& m : loaded->moves()) {
            SCOPED_TRACE(m.san);
            const auto next = replay.makeMove(m.from, m.to, m.promotion);
            ASSERT_TRUE(next);
            const Move& expected = next->moves().back();
            EXPECT_EQ(m, expected);
            EXPECT_EQ(m.san, expected.san);
            EXPECT_EQ(m.captured, expected.captured);
            EXPECT_EQ(m.isEnPassant, expected.isEnPassant);
            EXPECT_EQ(m.isKingsideCastle, expected.isKingsideCastle);
            EXPECT_EQ(m.isQueensideCastle, expected.isQueensideCastle);
            EXPECT_EQ(m.isCheck, expected.isCheck);
            replay = *next;
        }
        EXPECT_EQ(replay.fen(), loaded->fen());
    }
    const auto promotion = PgnService::loadFromPgn(games[1]);
    EXPECT_EQ(promotion->moves()[0].promotion, PieceType::knight);
    EXPECT_EQ(promotion->moves()[1].promotion, PieceType::rook);
    EXPECT_TRUE(promotion->isCheckmate());
}

TEST(PgnLoad, AMateSignOnAMoveThatIsOnlyCheckEndsTheGame) {
    // The last token gives check but not mate, so the game ends after White's 41st move.
    const auto game = PgnService::loadFromPgn(
        "[Event \"Third Rosenwald Trophy\"]\n[Result \"0-1\"]\n\n"
        "1. Nf3 Nf6 2. c4 g6 3. Nc3 Bg7 4. d4 O-O 5. Bf4 d5 6. Qb3 dxc4 7. Qxc4 c6 8. e4 Nbd7\n"
        "9. Rd1 Nb6 10. Qc5 Bg4 11. Bg5 Na4 12. Qa3 Nxc3 13. bxc3 Nxe4 14. Bxe7 Qb6 15. Bc4\n"
        "Nxc3 16. Bc5 Rfe8+ 17. Kf1 Be6 18. Bxb6 Bxc4+ 19. Kg1 Ne2+ 20. Kf1 Nxd4+ 21. Kg1\n"
        "Ne2+ 22. Kf1 Nc3+ 23. Kg1 axb6 24. Qb4 Ra4 25. Qxb6 Nxd1 26. h3 Rxa2 27. Kh2 Nxf2\n"
        "28. Re1 Rxe1 29. Qd8+ Bf8 30. Nxe1 Bd5 31. Nf3 Ne4 32. Qb8 b5 33. h4 h5 34. Ne5 Kg7\n"
        "35. Kg1 Bc5+ 36. Kf1 Ng3+ 37. Ke1 Bb4+ 38. Kd1 Bb3+ 39. Kc1 Ne2+ 40. Kb1 Nc3+ 41.\n"
        "Kc1 Ra1# 0-1\n");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->moves().size(), 81u);
    EXPECT_EQ(game->moves().back().san, "Kc1");
    EXPECT_FALSE(game->isCheckmate());
    EXPECT_EQ(game->headers().size(), 2u);
}

TEST(PgnLoad, PathologicalTextsDoNotHurt) {
    const std::string comment(10u << 20, 'x');
    const auto commented = PgnService::loadFromPgn("1. e4 {" + comment + "} e5");
    ASSERT_TRUE(commented);
    EXPECT_EQ(commented->moves().size(), 2u);

    const auto nested = PgnService::loadFromPgn("1. e4 " + std::string(100000, '(') + "d4" +
                                                std::string(100000, ')') + " e5");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->moves().size(), 2u);

    std::string dance;
    for (int i = 0; i < 5000; ++i) dance += "Nf3 Nf6 Ng1 Ng8 ";
    const auto longGame = PgnService::loadFromPgn(dance);
    ASSERT_TRUE(longGame);
    EXPECT_EQ(longGame->moves().size(), 20000u);

    const auto withNul = PgnService::loadFromPgn(std::string("1. e4\0e5", 8));
    ASSERT_TRUE(withNul);
    EXPECT_EQ(withNul->moves().size(), 2u);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lesson and puzzle files of a Debian chess package, fetched by scripts/install-deps.sh.
std::vector<std::filesystem::path> realPgnFiles() {
    const std::filesystem::path root = std::filesystem::path(CORVINA_SOURCE_DIR) /
                                       "build/asset-sources/pychess/usr/share/pychess/learn";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".pgn") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PgnLoad, EveryGameOfRealFilesReads) {
    const auto files = realPgnFiles();
    if (files.empty()) GTEST_SKIP() << "run scripts/install-deps.sh for the PGN files";
    int games = 0, playable = 0, loaded = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = readFile(path);
        const auto texts = PgnService::splitMultipleGames(text);
        const auto infos = PgnService::parseMultiple(text);
        ASSERT_EQ(infos.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ++games;
            const PgnParseResult r = PgnService::parse(texts[i]);
            EXPECT_EQ(infos[i].pgn, texts[i]);
            EXPECT_EQ(infos[i].moveCount, static_cast<int>(r.moves.size()));
            EXPECT_EQ(infos[i].white, r.headers.valueOr("White", std::string("Unknown")));
            EXPECT_EQ(infos[i].event, r.headers.valueOr("Event", std::string("Unknown Event")));
            const auto game = PgnService::loadFromPgn(texts[i]);
            // Many of these puzzles give the move number 0, which the rules library rejects.
            const std::string* fen = r.headers.find("FEN");
            if (!r.moves.empty() && (!fen || !chess::validateFen(*fen))) {
                ++playable;
                if (game && !game->moves().empty()) ++loaded;
            }
            if (game) {
                // What is written reads back to the same moves.
                const auto again = PgnService::loadFromPgn(PgnService::generate(*game));
                ASSERT_TRUE(again);
                EXPECT_EQ(again->moves(), game->moves());
                EXPECT_EQ(again->fen(), game->fen());
            }
        }
    }
    EXPECT_GT(games, 1000);
    // One study game starts with a move its position does not allow.
    EXPECT_GE(loaded, playable - 1) << loaded << " of " << playable;
}

}  // namespace
}  // namespace corvina
