#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "infrastructure/services/pgn_service.h"

namespace corvina {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PgnSplit, ANewGameStartsAtAnEventTagAfterMoveText) {
    EXPECT_THAT(
        PgnService::splitMultipleGames(
            "[Event \"a\"]\n[Site \"x\"]\n\n1. e4 *\n\n[Event \"b\"]\r\n\r\n1. d4 *\r\n"),
        ElementsAre("[Event \"a\"]\n[Site \"x\"]\n\n1. e4 *", "[Event \"b\"]\r\n\r\n1. d4 *"));
    // A game whose tags do not start with Event joins the one before.
    EXPECT_THAT(PgnService::splitMultipleGames("[Event \"a\"]\n1. e4 *\n[Site \"b\"]\n1. d4 *"),
                ElementsAre("[Event \"a\"]\n1. e4 *\n[Site \"b\"]\n1. d4 *"));
    // "[Event" needs its blank; leading blanks on the line do not matter.
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4\n[Eventful \"x\"]\n1. d4\n  [Event \"y\"]\n"),
                ElementsAre("1. e4\n[Eventful \"x\"]\n1. d4", "[Event \"y\"]"));
    EXPECT_THAT(PgnService::splitMultipleGames("1. e4 e5"), ElementsAre("1. e4 e5"));
    EXPECT_THAT(PgnService::splitMultipleGames(""), IsEmpty());
    EXPECT_THAT(PgnService::splitMultipleGames(" \n\r\n\t"), IsEmpty());
    // Tag lines alone never end a game.
    EXPECT_THAT(PgnService::splitMultipleGames("[Event \"a\"]\n[Event \"b\"]\n"),
                ElementsAre("[Event \"a\"]\n[Event \"b\"]"));
}

TEST(PgnSplit, ManyGames) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "[Event \"" + std::to_string(i) + "\"]\n\n1. e4 *\n\n";
    const auto games = PgnService::splitMultipleGames(text);
    ASSERT_EQ(games.size(), 10000u);
    EXPECT_EQ(games[9999], "[Event \"9999\"]\n\n1. e4 *");
}

TEST(PgnMultiple, ListsEachGameWithDefaults) {
    const auto infos = PgnService::parseMultiple(
        "[Event \"Ch\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n[Date \"2001.02.03\"]\n"
        "[Result \"1-0\"]\n[White \"Anna\"]\n\n1. e4 e5 2. Nf4 xx Nc6 1-0\n"
        "[Event \"Second\"]\n\n1. d4\n");
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].index, 0);
    EXPECT_EQ(infos[0].displayTitle(), "Anna vs Bob");
    EXPECT_EQ(infos[0].displaySubtitle(), "Ch (2001.02.03) - 1-0");
    EXPECT_EQ(infos[0].moveCount, 4);  // tokens, legal or not
    EXPECT_EQ(infos[1].index, 1);
    EXPECT_EQ(infos[1].pgn, "[Event \"Second\"]\n\n1. d4");
    EXPECT_EQ(infos[1].displayTitle(), "Unknown vs Unknown");
    EXPECT_EQ(infos[1].displaySubtitle(), "Second (?) - *");
    EXPECT_EQ(infos[1].moveCount, 1);

    const auto untagged = PgnService::parseMultiple("1. e4 e5");
    ASSERT_EQ(untagged.size(), 1u);
    EXPECT_EQ(untagged[0].displayTitle(), "Unknown vs Unknown");
    EXPECT_EQ(untagged[0].displaySubtitle(), "Unknown Event (?) - *");
    EXPECT_THAT(PgnService::parseMultiple(""), IsEmpty());
}

}  // namespace
}  // namespace corvina
