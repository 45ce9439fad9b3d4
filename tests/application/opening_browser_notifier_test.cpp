/*
 * Drives the opening browser through a test harness whose fake opening source records each volume
 * request and answers only when a test tells it to. That lets a test search, switch volume or
 * check the loading state before any lines exist, and deliver answers out of order. Most tests
 * start from the small volume C, then search, tap groups or choose lines and read the resulting
 * state back. The last two follow the chosen line onto the board and into engine play, advancing
 * the fake clock to see whether the engine is asked for a move.
 */
#include "application/opening_browser_notifier.h"

#include <gtest/gtest.h>

#include "application/engine_play_notifier.h"
#include "application/game_state_notifier.h"
#include "fakes.h"

namespace corvina {
namespace {

using testing::Harness;

EcoOpening line(const char* eco, const char* name, const char* pgn) {
    return {eco, name, pgn};
}

// A small volume C: a group of three lines, a group of one, and a group found only by the name
// of one of its lines.
std::vector<EcoOpeningGroup> volumeC() {
    return {
        {"C00",
         "French Defense",
         {line("C00", "French Defense", "1. e4 e6"),
          line("C00", "French Defense: Knight Variation", "1. e4 e6 2. Nf3"),
          line("C00", "French Defense: La Bourdonnais Variation", "1. e4 e6 2. f4")}},
        {"C20", "King's Pawn Game", {line("C20", "King's Pawn Game", "1. e4 e5")}},
        {"C21",
         "Center Game",
         {line("C21", "Center Game: Kieninger, a French idea", "1. e4 e5 2. d4")}},
    };
}

class OpeningBrowserTest : public ::testing::Test {
  protected:
    OpeningBrowserNotifier& browser() { return h.c().get(cells::openingBrowser); }
    // Returns a copy, so a state kept in a local is a snapshot; call again after each action to
    // see its effect.
    OpeningBrowserState st() { return h.c().read(cells::openingBrowser); }
    // Opens the browser and shows volume C.
    void openOnC() {
        browser().open();
        browser().loadVolume("C");
        // Opening the browser has already requested volume B, so the request for C is the latest
        // one, not the first. The one for B stays unanswered.
        h.eco->answer(h.eco->requests.size() - 1, volumeC());
    }
    // The shown list holds indices into the volume's groups, not the groups themselves, so each is
    // looked up to get its code.
    std::vector<std::string> shownCodes() {
        std::vector<std::string> codes;
        const OpeningBrowserState s = st();
        for (const int i : s.shown) codes.push_back(s.group(i).eco);
        return codes;
    }

    Harness h;
};

TEST_F(OpeningBrowserTest, OpensOnVolumeBWithTheEnginesChoicesAndShowsOnlyTheLastVolumeAsked) {
    // Set before opening, because the browser takes its difficulty and time control from engine
    // play when it opens.
    h.c().get(cells::enginePlay).setDifficulty(DifficultyLevel::tactician);
    browser().open();
    OpeningBrowserState s = st();
    EXPECT_EQ(s.volume, "B");
    EXPECT_EQ(s.description(), "Semi-Open Games (e4 without e5)");
    EXPECT_TRUE(s.isLoading);
    EXPECT_FALSE(s.showsNoOpenings());
    EXPECT_EQ(s.difficulty, DifficultyLevel::tactician);
    EXPECT_EQ(s.timeControl, h.c().read(cells::enginePlay).timeControl);
    ASSERT_EQ(h.eco->requests.size(), 1u);
    EXPECT_EQ(h.eco->requests[0].letter, "B");

    browser().loadVolume("C");
    // Answers are addressed by request order: 0 is the B asked for on opening, 1 is C. Answering 1
    // first makes B's answer the late one.
    h.eco->answer(1, volumeC());
    h.eco->answer(0, {{"B00", "B", {line("B00", "B", "1. e4 b6")}}});  // late: dropped
    s = st();
    EXPECT_EQ(s.volume, "C");
    EXPECT_FALSE(s.isLoading);
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"C00", "C20", "C21"}));

    // A volume without lines shows "No openings found".
    browser().loadVolume("D");
    h.eco->answer(2, {});
    EXPECT_TRUE(st().showsNoOpenings());
}

TEST_F(OpeningBrowserTest, SearchMatchesNamesLinesAndCodesInAnyCase) {
    openOnC();
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"FrEnch", {"C00", "C21"}},  // C21 by the name of its line
        {"c2", {"C20", "C21"}},     {"knight", {"C00"}}, {"zzzz", {}}, {"", {"C00", "C20", "C21"}},
    };
    // All cases run on one browser, so the empty text coming after "zzzz" also shows that clearing
    // a search brings every group back.
    for (const auto& [text, codes] : cases) {
        browser().search(text);
        EXPECT_EQ(shownCodes(), codes) << text;
        EXPECT_EQ(st().showsNoOpenings(), codes.empty()) << text;
    }
}

TEST_F(OpeningBrowserTest, WhatWasTypedWhileLoadingAppliesAndANewVolumeClearsEverything) {
    browser().open();
    browser().loadVolume("C");
    browser().search("center");
    EXPECT_TRUE(st().shown.empty());
    h.eco->answer(1, volumeC());
    EXPECT_EQ(shownCodes(), std::vector<std::string>{"C21"});

    // The filtered list has one entry, but its value is 2, the place of C21 in the whole volume.
    // Groups are tapped by that index, not by their row on screen.
    browser().tapGroup(st().shown[0]);
    ASSERT_TRUE(st().selectedOpening());
    // The same letter again still counts as a new load: search and selection are cleared at once,
    // before any answer arrives.
    browser().loadVolume("C");
    const OpeningBrowserState s = st();
    EXPECT_TRUE(s.search.empty());
    EXPECT_FALSE(s.selection);
    EXPECT_FALSE(s.expandedGroup);
    EXPECT_TRUE(s.isLoading);
}

TEST_F(OpeningBrowserTest, GroupsExpandCollapseAndKeepTheChosenLine) {
    openOnC();
    browser().tapGroup(0);  // three lines: opens and chooses the first
    EXPECT_EQ(st().expandedGroup, 0);
    EXPECT_EQ(st().selectedOpening()->name, "French Defense");
    browser().selectLine(0, 2);
    browser().tapGroup(0);  // closes; the line stays chosen
    EXPECT_FALSE(st().expandedGroup);
    EXPECT_EQ(st().selectedOpening()->pgn, "1. e4 e6 2. f4");

    browser().tapGroup(0);
    browser().tapGroup(1);  // one line: chosen, the open group stays open
    EXPECT_EQ(st().expandedGroup, 0);
    EXPECT_EQ(st().selectedOpening()->eco, "C20");
    // This search matches neither group 0 nor group 1, so both the open group and the chosen line
    // survive being filtered out of view.
    browser().search("center");  // a search keeps both
    EXPECT_EQ(st().expandedGroup, 0);
    EXPECT_EQ(st().selectedOpening()->eco, "C20");

    // Group 1 has a single line, at index 0, and the volume has three groups; both out-of-range
    // calls leave the selection alone.
    browser().selectLine(1, 5);  // no such line
    browser().tapGroup(9);
    EXPECT_EQ(st().selectedOpening()->eco, "C20");
}

TEST_F(OpeningBrowserTest, StudyLoadsTheLineInFreePlay) {
    h.c().get(cells::enginePlay).playAsWhite(DifficultyLevel::veteran, TimeControl{3, 2});
    h.clock->runPending();
    openOnC();
    EXPECT_FALSE(browser().study());  // nothing chosen: nothing happens
    EXPECT_NE(h.c().read(cells::enginePlay).mode, EnginePlayMode::off);

    browser().tapGroup(0);
    browser().selectLine(0, 1);
    EXPECT_TRUE(browser().study());
    // The line is 1. e4 e6 2. Nf3, three half-moves, and the zero-based current index 2 puts the
    // board after the last of them.
    EXPECT_EQ(h.board().moves().size(), 3u);
    EXPECT_EQ(h.board().currentIndex(), 2);
    EXPECT_EQ(h.c().read(cells::enginePlay).mode, EnginePlayMode::off);
    // Engine requests can come after a delay, so time must pass before an empty request list
    // proves that none was coming.
    h.clock->advance(1000);
    EXPECT_TRUE(h.engine->requests.empty());
}

TEST_F(OpeningBrowserTest, PlayOnHandsTheChosenStrengthAndTimeOnlyWhenPlaying) {
    openOnC();
    browser().tapGroup(1);  // 1. e4 e5: White to move
    browser().chooseDifficulty(DifficultyLevel::apprentice);
    browser().chooseTimeControl(TimeControl{3, 0});
    EXPECT_EQ(st().difficulty, DifficultyLevel::apprentice);
    // A choice made in the browser stays there; engine play keeps its own difficulty until play
    // starts.
    EXPECT_EQ(h.c().read(cells::enginePlay).difficulty, DifficultyLevel::maestro);

    EXPECT_TRUE(browser().playOn(false));
    const EnginePlayState play = h.c().read(cells::enginePlay);
    EXPECT_EQ(play.mode, EnginePlayMode::playAsBlack);
    EXPECT_EQ(play.difficulty, DifficultyLevel::apprentice);
    EXPECT_EQ(play.timeControl, TimeControl(3, 0));
    EXPECT_FALSE(h.c().read(cells::boardOrientation));
    EXPECT_EQ(h.board().moves().size(), 2u);
    // The user has Black and White is to move after 1. e4 e5, so the engine must be asked for the
    // first move, from the position the line ends in.
    h.clock->advance(200);
    ASSERT_FALSE(h.engine->requests.empty());
    EXPECT_EQ(h.engine->last().fen, h.board().fen());

    // The next browse starts again from the controller's choices.
    browser().open();
    EXPECT_EQ(st().volume, "B");
    EXPECT_FALSE(st().selection);
    EXPECT_EQ(st().difficulty, DifficultyLevel::apprentice);
}

}  // namespace
}  // namespace corvina
