/*
 * Checks how PGN text becomes a GameState: which spellings of a move are accepted, where reading
 * stops and what is reported then. loadFromPgn gives an optional game, while loadWithReport also
 * tells the number of half-moves read and the reason for a stop. A text whose very first move
 * can't be played gives no game, but one that fails later keeps the moves before that point. The
 * last tests turn to very large inputs and to a set of real files, whose games are also written
 * with generate and read back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "domain/pgn/pgn_service.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;

// Written out here rather than taken from the code under test, so the expected start position is
// independent of it.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads the SAN held in the record, which can differ from the spelling in the text: "e2-e4" is
// held as "e4".
std::vector<std::string> sans(const GameState& game) {
    std::vector<std::string> out;
    for (const auto& m : game.moves()) out.push_back(m.san);
    return out;
}

TEST(PgnLoad, TagsOnlyGiveAGameWithoutMoves) {
    const auto plain = PgnService::loadFromPgn("[Event \"x\"]\n[White \"A\"]\n");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->moves().empty());
    // -1 means that no move has been made yet; after two moves the index is 1.
    EXPECT_EQ(plain->currentIndex(), -1);
    EXPECT_EQ(plain->fen(), kStart);
    EXPECT_EQ(plain->headers(), (HeaderMap{{"Event", "x"}, {"White", "A"}}));

    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    // There is no SetUp tag here: the FEN tag alone is enough to set the root position.
    const auto setUp = PgnService::loadFromPgn("[FEN \"" + fen + "\"]\n");
    ASSERT_TRUE(setUp);
    EXPECT_EQ(setUp->rootNode().fen, fen);
    EXPECT_EQ(setUp->fen(), fen);

    // An empty text still gives a game. No game comes back only when there are moves and the first
    // can't be played, or when the text has moves but its FEN tag is rejected.
    const auto empty = PgnService::loadFromPgn("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->fen(), kStart);
}

TEST(PgnLoad, StopsAtTheFirstTokenThatCannotBePlayed) {
    // No knight reaches f4 on move 2. Reading ends there and does not look for a later token that
    // fits, although Nf3 would be legal in that position.
    const auto game = PgnService::loadFromPgn("1. e4 e5 2. Nf4 Nc6 3. Nf3");
    ASSERT_TRUE(game);
    EXPECT_THAT(sans(*game), ElementsAre("e4", "e5"));
    EXPECT_EQ(game->currentIndex(), 1);
    // The game is shown at its last move, and the tokens that were not read leave nothing to step
    // forward to.
    EXPECT_FALSE(game->canGoForward());

    EXPECT_FALSE(PgnService::loadFromPgn("1. e5"));
    EXPECT_FALSE(PgnService::loadFromPgn("1. nf3"));  // only the library's own spelling
}

// How real files are read, one row per rule: the moves read, and where and why reading stopped.
TEST(PgnLoad, ReadingRules) {
    using Reason = PgnLoadStop::Reason;
    // The stop holds the reason, the token as spelled in the text, the move number and whether
    // Black was to move. No stop means that the text was read to its end.
    struct Case {
        std::string text;
        std::vector<std::string> sans;  // empty: no game
        std::optional<PgnLoadStop> stop;
    };
    // Both knights can go to d2, so a plain "Nd2" fits two legal moves and is refused, while
    // "Nfd2" names one of them.
    const std::string kingsAndKnights = "[FEN \"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1\"]\n";
    // A pawn one step from promotion. "b8" without a piece fits four legal moves, one for each
    // piece it could become, so it counts as ambiguous and no queen is assumed.
    const std::string promotion = "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n";
    // The lenient rows show that SAN is built anew from the position. "Ra1a4" becomes "Raa4"
    // because the rook on c4 could go to a4 as well, while "Nb1c3" becomes "Nc3" because the
    // knight on d2 can't reach c3. The "#" of "Qxg6#" turns into "+", since hxg6 is a legal
    // answer. "e1g1" fails after "0-0" because the king has already left e1. A rejected FEN is
    // reported at the first move token, not at the tag.
    const std::vector<Case> cases{
        // A comment wrapped across lines holds lines that look like tags.
        {"1. e4 {\n[%clk 0:03:00] } e5 { [%clk 0:03:00] } 2. Nf3 { [%clk 0:02:59]\n} Nc6 3. Bb5 *",
         {"e4", "e5", "Nf3", "Nc6", "Bb5"},
         std::nullopt},
        // A tag section after move text is the next game, whatever its first tag.
        {"[Site \"a\"]\n\n1. e4 e5 *\n\n[Site \"b\"]\n\n1. d4 d5 *", {"e4", "e5"}, std::nullopt},
        {"1. e4 ; Sf3 is German and should be Nf3\ne5", {"e4", "e5"}, std::nullopt},
        {"1. e4 e5 2. -- Nc6", {"e4", "e5"}, PgnLoadStop{Reason::NullMove, "--", 2, false}},
        {"1. e4 Z0 2. d4", {"e4"}, PgnLoadStop{Reason::NullMove, "Z0", 1, true}},
        {"[ECO \"B20\"]\r[White \"A\"]\r\r1. e4 c5\r2. Nf3 *\r", {"e4", "c5", "Nf3"}, std::nullopt},
        {"1. e4 e5 2. Nf4 Nc6", {"e4", "e5"}, PgnLoadStop{Reason::NoLegalMove, "Nf4", 2, false}},
        {"1. e5", {}, PgnLoadStop{Reason::NoLegalMove, "e5", 1, false}},
        {"1. nf3", {}, PgnLoadStop{Reason::NoLegalMove, "nf3", 1, false}},  // no piece letter
        {kingsAndKnights + "1. Nd2", {}, PgnLoadStop{Reason::AmbiguousMove, "Nd2", 1, false}},
        {promotion + "1. b8", {}, PgnLoadStop{Reason::AmbiguousMove, "b8", 1, false}},
        {"[FEN \"nonsense\"]\n1. e4", {}, PgnLoadStop{Reason::RejectedFen, "e4", 1, false}},
        // Lenient SAN: exactly one legal move fits, and the record keeps our own SAN.
        {"1. g1f3 g8f6 2. e2-e4 Nfe4", {"Nf3", "Nf6", "e4", "Nxe4"}, std::nullopt},
        {kingsAndKnights + "1. Nfd2 Kd7 2. Nb1c3 Kc6 3. Ke1-e2",
         {"Nfd2", "Kd7", "Nc3", "Kc6", "Ke2"},
         std::nullopt},
        {"[FEN \"4k3/8/8/8/8/8/8/R1R1K3 w - - 0 1\"]\n1. Rc1c4 Kd7 2. Ra1a4",
         {"Rc4", "Kd7", "Raa4"},
         std::nullopt},
        {promotion + "1. b8Q+ Kd7 2. Qb5+", {"b8=Q+", "Kd7", "Qb5+"}, std::nullopt},
        {promotion + "1. b7b8n Kf7", {"b8=N", "Kf7"}, std::nullopt},
        {"1. e4 f5 2. Qh5 g6 3. Qxg6# hxg6",
         {"e4", "f5", "Qh5+", "g6", "Qxg6+", "hxg6"},
         std::nullopt},
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7 5. e1g1",
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Nf6", "O-O", "Be7"},
         PgnLoadStop{Reason::NoLegalMove, "e1g1", 5, false}},
        {"1. e4 a6 2. e5 d5 3. exd6 e.p. 4. Nd5N",
         {"e4", "a6", "e5", "d5", "exd6"},
         PgnLoadStop{Reason::NoLegalMove, "Nd5N", 3, true}},
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Ng5 d5 5. exd5 Nxd5 6. Nxf7 Kxf7 7. Qf3+ Ke6 8. Nc3N",
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Nf6", "Ng5", "d5", "exd5", "Nxd5", "Nxf7", "Kxf7",
          "Qf3+", "Ke6", "Nc3"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PgnLoadResult result = PgnService::loadWithReport(c.text);
        EXPECT_EQ(result.stop, c.stop);
        // A row that expects no moves expects no game at all, so there is nothing further to
        // compare.
        if (c.sans.empty()) {
            EXPECT_FALSE(result.game);
            continue;
        }
        ASSERT_TRUE(result.game);
        EXPECT_EQ(sans(*result.game), c.sans);
        // Counts the half-moves that were played, not the tokens in the text, so it must match the
        // recorded moves also after a stop.
        EXPECT_EQ(result.halfMoves, static_cast<int>(c.sans.size()));
        // Both ways of loading have to agree, whether or not reading stopped early.
        EXPECT_EQ(PgnService::loadFromPgn(c.text)->moves(), result.game->moves());
    }
}

TEST(PgnLoad, TheStatusSaysWhereReadingStopped) {
    // The total of 5 is made of e4, e5, "--", Nc6 and Nf3. Tokens after the stop are counted
    // although they are not played, but move numbers and the closing "*" are not.
    const PgnLoadResult stopped = PgnService::loadWithReport("1. e4 e5 2. -- Nc6 3. Nf3 *");
    EXPECT_EQ(stopped.statusText(), "Loaded 2 of 5 half-moves: stopped at '--' (move 2)");
    EXPECT_EQ(stopped.stop->reasonText(), "a null move");
    // The three dots after the number say that the stop came on Black's turn. When all was read,
    // as in the next check, the text names no total and no stop.
    EXPECT_EQ(PgnService::loadWithReport("1. e4 Nf6 2. Nc3 Ne5 3. d4").statusText(),
              "Loaded 3 of 5 half-moves: stopped at 'Ne5' (move 2...)");
    EXPECT_EQ(PgnService::loadWithReport("1. e4 e5 *").statusText(), "Loaded 2 half-moves");
}

TEST(PgnLoad, CastlingThatMates) {
    // The pawn leaves f2 and is taken on f3, which opens the f-file: castling brings the rook to
    // f1 with check. The sign after "f3" must be dropped, and the "#" must not keep "O-O" from
    // being read as castling.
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
    // With no move to play, a bad FEN does not prevent loading: the root keeps the tag's text as
    // it stands and the board has no pieces.
    const auto game = PgnService::loadFromPgn("[FEN \"nonsense\"]\n[SetUp \"1\"]\n");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->rootNode().fen, "nonsense");
    EXPECT_TRUE(game->pieces().empty());
}

// Every field of every move read must be what GameState.makeMove records for the same move.
TEST(PgnLoad, MovesAreRecordedAsMakeMoveRecordsThem) {
    // The second game promotes to a knight and a rook, so a reader that took a queen for granted
    // would be caught.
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
        // goToStart keeps the root position, so a game with a FEN tag is replayed from that
        // position and not from the usual start.
        GameState replay = loaded->goToStart();
        for (const Move& m : loaded->moves()) {
            SCOPED_TRACE(m.san);
            const auto next = replay.makeMove(m.from, m.to, m.promotion);
            ASSERT_TRUE(next);
            // Relies on makeMove leaving the new move as the last in the list, although the game
            // it starts from still holds the moves that follow the position shown.
            const Move& expected = next->moves().back();
            EXPECT_EQ(m, expected);
            // The fields are compared one at a time as well, so a failure names the field that
            // differs.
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

TEST(PgnLoad, AMateSignOnAMoveThatIsOnlyCheckIsReadAsCheck) {
    // The last token gives check but not mate: it is recorded with our own "+".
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
    EXPECT_EQ(game->moves().size(), 82u);
    EXPECT_EQ(game->moves().back().san, "Ra1+");
    EXPECT_FALSE(game->isCheckmate());
    EXPECT_EQ(game->headers().size(), 2u);
}

TEST(PgnLoad, PathologicalTextsDoNotHurt) {
    // 10 << 20 is 10,485,760 characters inside one comment.
    const std::string comment(10u << 20, 'x');
    const auto commented = PgnService::loadFromPgn("1. e4 {" + comment + "} e5");
    ASSERT_TRUE(commented);
    EXPECT_EQ(commented->moves().size(), 2u);

    // The brackets nest 100,000 deep, which could exhaust the stack of a reader that called itself
    // once for each level. The "d4" inside belongs to a variation and must not be played.
    const auto nested = PgnService::loadFromPgn("1. e4 " + std::string(100000, '(') + "d4" +
                                                std::string(100000, ')') + " e5");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->moves().size(), 2u);

    std::string dance;
    // Four half-moves a round make 20,000. The position repeats from the first rounds on, but a
    // draw by repetition must not end the reading.
    for (int i = 0; i < 5000; ++i) dance += "Nf3 Nf6 Ng1 Ng8 ";
    const auto longGame = PgnService::loadFromPgn(dance);
    ASSERT_TRUE(longGame);
    EXPECT_EQ(longGame->moves().size(), 20000u);

    // The length 8 has to be given, because a string built from the bare literal would end at the
    // NUL and hold only "1. e4". The NUL has to part the two moves as a blank would.
    const auto withNul = PgnService::loadFromPgn(std::string("1. e4\0e5", 8));
    ASSERT_TRUE(withNul);
    EXPECT_EQ(withNul->moves().size(), 2u);
}

// Opened as binary so that line endings reach the reader unchanged on any platform. A file that
// can't be opened gives an empty string.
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
    // The error_code forms are used so that a missing directory gives an empty list, on which the
    // test is skipped, instead of an exception. An error on the way ends the walk and keeps the
    // files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".pgn") files.push_back(it->path());
    }
    // Directory order is not specified, and sorting makes each run go through the files in the
    // same order.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PgnLoad, EveryGameOfRealFilesReads) {
    const auto files = realPgnFiles();
    if (files.empty()) GTEST_SKIP() << "run scripts/install-deps.sh for the PGN files";
    // playable counts the games with at least one move token, loaded those of them from which at
    // least one move was read. Games of tags alone are in the first count only.
    int games = 0, playable = 0, loaded = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = readFile(path);
        const auto texts = PgnService::splitMultipleGames(text);
        const auto infos = PgnService::parseMultiple(text);
        // An ASSERT because the loop below uses one index for both lists.
        ASSERT_EQ(infos.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ++games;
            const PgnParseResult r = PgnService::parse(texts[i]);
            EXPECT_EQ(infos[i].pgn, texts[i]);
            EXPECT_EQ(infos[i].moveCount, static_cast<int>(r.moves.size()));
            EXPECT_EQ(infos[i].white, r.headers.valueOr("White", std::string("Unknown")));
            EXPECT_EQ(infos[i].event, r.headers.valueOr("Event", std::string("Unknown Event")));
            const auto game = PgnService::loadFromPgn(texts[i]);
            // A game whose FEN tag is rejected counts as a failure too.
            if (!r.moves.empty()) {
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
    // Guards against a file set so small, or split so badly, that the loop would prove little.
    EXPECT_GT(games, 1000);
    // One study game starts with a move its position does not allow.
    EXPECT_GE(loaded, playable - 1) << loaded << " of " << playable;
}

}  // namespace
}  // namespace corvina
