// What an engine says of itself: the option lines of real engines (captured from their "uci"),
// malformed ones, and the settings the client sends each process it starts.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "answers.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/uci_lines.h"
#include "scripted_engine.h"

namespace corvina {
namespace {

using testing::Answers;
using testing::ScriptedEngine;
using Lines = std::vector<std::string>;

Lines fixture(const std::string& name) {
    std::ifstream in(std::string(CORVINA_TEST_DATA) + "/" + name + ".uci");
    // A missing file is reported by name, but the function goes on and returns no lines.
    EXPECT_TRUE(in) << name;
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Puts an option into one line that can be compared with the samples, such as "Threads [spin]
// default '1' 1..1024".
std::string describe(const uci::EngineOption& o) {
    std::ostringstream out;
    out << o.name << " [" << o.type << "]";
    // An empty default is printed as '' and a missing one not at all, which keeps a string option
    // with no text apart from a button.
    if (o.defaultValue) out << " default '" << *o.defaultValue << "'";
    // Relies on an option with a min also having a max.
    if (o.min) out << " " << *o.min << ".." << *o.max;
    for (const auto& v : o.vars) out << " |" << v;
    return out.str();
}

// The engine's handshake through the client, as a scripted engine replays the real lines.
EngineIdentity handshakeOf(const Lines& captured) {
    // With a manual clock and a scripted transport the handshake runs inside the test, with no
    // process and no real waiting.
    auto clock = std::make_shared<ManualClock>();
    ScriptedEngine script(*clock);
    Lines replies;
    // expectHandshake() adds the closing "uciok" itself, so the captured one is left out.
    for (const auto& line : captured)
        if (line != "uciok") replies.push_back(line);
    script.expectHandshake(replies);
    ChessEngineConfig config;
    config.transportFactory = script.factory();
    config.clock = clock;
    // Declared after the script and the clock, so it is destroyed before them.
    ChessEngine client(std::move(config));
    Answers<bool> ready;
    client.init(ready.callback());
    // The answer to init() arrives only when the pending work of the clock is run.
    clock->runPending();
    EXPECT_TRUE(ready.arrived() && ready.only());
    EXPECT_TRUE(script.allExpectationsMet());
    return client.identity();
}

struct RealEngine {
    friend void PrintTo(const RealEngine& e, std::ostream* os) { *os << e.fixture; }
    const char* fixture;
    const char* name;
    const char* author;
    // Counts the options kept after the handshake, not the option lines in the capture; a new
    // capture may need a new number.
    std::size_t options;
    std::vector<std::string> samples;  // describe() of some options, as the form gets them
};

class RealEngines : public ::testing::TestWithParam<RealEngine> {};

TEST_P(RealEngines, HandshakeGivesIdsAndEveryDeclaredOption) {
    const RealEngine& e = GetParam();
    const EngineIdentity identity = handshakeOf(fixture(e.fixture));
    EXPECT_EQ(identity.name, e.name);
    EXPECT_EQ(identity.author, e.author);
    EXPECT_EQ(identity.options.size(), e.options);
    std::vector<std::string> described;
    for (const auto& o : identity.options) described.push_back(describe(o));
    // Each sample must equal a whole description, but its place in the list does not matter.
    for (const auto& sample : e.samples)
        EXPECT_NE(std::find(described.begin(), described.end(), sample), described.end()) << sample;
}

// The samples cover the option types: strings with an empty and with a literal '<empty>' default,
// spins with a negative or a very large bound, a check, combos with their choices in the declared
// order, and buttons, which have neither default nor range.
INSTANTIATE_TEST_SUITE_P(
    Captured, RealEngines,
    ::testing::Values(
        RealEngine{
            "stockfish",
            "Stockfish 15.1",
            "the Stockfish developers (see AUTHORS file)",
            21,
            {"Debug Log File [string] default ''", "Threads [spin] default '1' 1..1024",
             "Hash [spin] default '16' 1..33554432", "Clear Hash [button]",
             "SyzygyPath [string] default '<empty>'", "UCI_Elo [spin] default '1350' 1350..2850"}},
        RealEngine{"ethereal-chess",
                   "Ethereal 12.00",
                   "Andrew Grant, Alayan & Laldon",
                   10,
                   {"ContemptDrawPenalty [spin] default '12' -300..300",
                    "Ponder [check] default 'false'"}},
        RealEngine{"toga2",
                   "Toga II 3.0",
                   "Thomas Gaksch and Fabien Letouzey",
                   33,
                   {"NullMove Pruning [combo] default 'Always' |Always |Fail High |Never",
                    "Bitbases Path [string] default '/usr/share/egbb/'",
                    "Number of Threads [spin] default '1' 1..16"}},
        RealEngine{"glaurung",
                   "Glaurung 2.2",
                   "Tord Romstad",
                   58,
                   {"King Safety Curve [combo] default 'Quadratic' |Quadratic |Linear",
                    "Clear Hash [button]"}}),
    [](const auto& param) {
        // gtest does not accept hyphens in names, so "ethereal-chess" becomes "etherealchess".
        std::string name = param.param.fixture;
        std::erase(name, '-');
        return name;
    });

// One option line and whether it should be kept; the table holds good lines as well, so that
// refusing everything would fail.
struct Malformed {
    const char* line;
    bool wellFormed;
    // Keeps the discovered test names stable (gtest would print the raw bytes).
    friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.line; }
};

class OptionLines : public ::testing::TestWithParam<Malformed> {};

TEST_P(OptionLines, OnlyWhatAFormCanOfferIsKept) {
    const auto option = uci::parseOption(GetParam().line);
    // A line can fall at either stage, by not parsing or by parsing into an option that is not
    // well formed. The table does not tell the two apart.
    EXPECT_EQ(option && uci::isWellFormed(*option), GetParam().wellFormed) << GetParam().line;
}

// A spin needs a default, a min and a max that agree: 16 within 1 to 64 passes, 99 lies above the
// range, and 64 to 1 is no range. A combo's default must be one of its choices, so Wild with only
// Calm on offer is refused. A button needs nothing more than its name, and a string takes "true"
// as ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionLines,
    ::testing::Values(Malformed{"option name Hash type spin default 16 min 1 max 64", true},
                      Malformed{"option name Hash type spin default 16", false},
                      Malformed{"option name Hash type spin default 99 min 1 max 64", false},
                      Malformed{"option name Hash type spin default x min 1 max 64", false},
                      Malformed{"option name Hash type spin default 8 min 64 max 1", false},
                      Malformed{"option name Ponder type check default maybe", false},
                      Malformed{"option name Style type combo default Wild", false},
                      Malformed{"option name Style type combo default Wild var Calm", false},
                      Malformed{"option name Style type combo default Calm var Calm", true},
                      Malformed{"option name Mystery type colour default red", false},
                      Malformed{"option name Lonely", false},
                      Malformed{"option name type spin", false},
                      Malformed{"option name Clear Hash type button", true},
                      Malformed{"option name Log type string default", true}));

// --- Settings sent to each process -----------------------------------------------------------

class Settings : public ::testing::Test {
  protected:
    // Clients made here share the fixture's script and clock, so a test must set its expectations
    // on `script` before it calls init().
    std::unique_ptr<ChessEngine> make(std::vector<EngineSetting> settings) {
        ChessEngineConfig config;
        config.transportFactory = script.factory();
        config.clock = clock;
        config.settings = std::move(settings);
        return std::make_unique<ChessEngine>(std::move(config));
    }
    // True only if the answer has come by the time the pending work is done and it is positive; a
    // handshake still waiting counts as false.
    bool init(ChessEngine& client) {
        Answers<bool> ready;
        client.init(ready.callback());
        clock->runPending();
        return ready.arrived() && ready.only();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Built from the clock, so it must be declared after it.
    ScriptedEngine script{*clock};
    // The Broken spin has no range, so only two of these three options are kept. There is no
    // "uciok" here: expectHandshake() adds it, and a test using expect() must append it.
    const Lines declared = {"id name Fish", "option name Threads type spin default 1 min 1 max 8",
                            "option name Hash type spin default 16 min 1 max 64",
                            "option name Broken type spin default 5"};
};

// Of the five settings two are sent. "threads" finds the declared Threads despite its case and
// goes out in the declared spelling, and Hash goes out as 32. Missing is not declared, and Broken
// is declared without a range. The second Hash value contains a line break, which would put a
// separate "quit" line on the engine's input; it is not sent either.
TEST_F(Settings, DeclaredOnesGoBeforeTheHandshakesIsreadyAndAgainAfterARestart) {
    auto client = make(
        {{"threads", "2"}, {"Hash", "32"}, {"Missing", "1"}, {"Broken", "3"}, {"Hash", "1\nquit"}});
    for (int start = 0; start < 2; ++start) {
        Lines uciReplies = declared;
        uciReplies.push_back("uciok");
        // The order is part of the check: the options come after "uciok" and before "isready", so
        // "readyok" confirms that the engine has dealt with them.
        script.expect("uci", uciReplies)
            .expect("setoption name Threads value 2")
            .expect("setoption name Hash value 32")
            .expect("isready", {"readyok"});
        ASSERT_TRUE(init(*client));
        EXPECT_TRUE(script.allExpectationsMet());
        EXPECT_EQ(client->engineName(), "Fish");
        // Only the first pass ends in a crash. The second init() then has to start a new process,
        // which knows nothing of the earlier settings and must receive them again.
        if (start == 0) {
            script.crash();
            // The client learns of the crash only when the pending work runs.
            clock->runPending();
            EXPECT_EQ(client->phase(), ChessEngine::Phase::stopped);
            EXPECT_FALSE(client->lastFailure().empty());
        }
    }
    EXPECT_EQ(script.starts(), 2);
}

TEST_F(Settings, TheIdentityIsTheLastCompletedHandshakes) {
    auto client = make({});
    script.expectHandshake(declared);
    ASSERT_TRUE(init(*client));
    ASSERT_EQ(client->identity().options.size(), 2u);
    EXPECT_EQ(client->identity().options[0].name, "Threads");
    // A handshake that never completes leaves the previous identity in place.
    script.crash();
    clock->runPending();
    // The new process gives its name but never says "uciok", so the handshake stays open.
    script.expect("uci", {"id name Other"});
    Answers<bool> ready;
    client->init(ready.callback());
    clock->runPending();
    // Moves the manual clock 15 seconds on, so the handshake times out without real waiting.
    clock->advance(15000);
    clock->runPending();
    ASSERT_TRUE(ready.arrived());
    EXPECT_FALSE(ready.only());
    // "Other" was received but not taken over, since its handshake failed.
    EXPECT_EQ(client->identity().name, "Fish");
}

}  // namespace
}  // namespace corvina
