// Files annotated by our engine program through the real client and clock, and read back.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "application/pgn_annotator.h"
#include "domain/pgn/pgn_service.h"
#include "domain/review/review_record.h"
#include "event_loop.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

using testing::ensureApplication;
using testing::runUntil;

// Three games for three outcomes. In the first, 5. Qe3 puts the queen where the bishop on c5 takes
// it. In the second, 2. Ke3 is illegal, since the king would go two squares from e1. The third is
// legal throughout and loses nothing.
constexpr const char* kFile =
    "[Event \"Hung queen\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Qe2 Bc5 5. Qe3 Bxe3 *\n\n"
    "[Event \"Broken\"]\n[White \"C\"]\n[Black \"D\"]\n\n1. e4 e5 2. Ke3 Ke7 *\n\n"
    "[Event \"Quiet\"]\n[White \"E\"]\n[Black \"F\"]\n[Result \"1/2-1/2\"]\n\n"
    "1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 h6 7. Bh4 b6 8. cxd5 exd5 "
    "1/2-1/2\n";

TEST(ReviewEngineIntegration, AHungQueenIsABlunderAndAQuietGameHasNoGlyph) {
    const QString enginePath = QStringLiteral(CORVINA_BIN_DIR "/corvina_engine");
    // The path is fixed at compile time, so a build without the engine skips here, before a
    // process or the application is needed.
    if (!QFileInfo(enginePath).isExecutable()) GTEST_SKIP() << "corvina_engine not built";
    ensureApplication();
    auto clock = std::make_shared<QtClock>();
    // One process: its positions come in the game's order, so what it finds does not hang on
    // which process had which position before.
    ChessEngineConfig config;
    config.clock = clock;
    // The path is captured by value, so the factory does not depend on this local after the config
    // is moved into the client.
    config.transportFactory = [enginePath] {
        return std::make_unique<EngineProcess>(EngineCommand{enginePath, {}});
    };
    const std::vector<std::shared_ptr<EngineClient>> engines{
        std::make_shared<ChessEngine>(std::move(config))};
    // The callbacks below write into these three by reference, so they are declared before the
    // annotator and outlive it.
    std::vector<std::string> summaries;
    std::optional<std::string> written;
    AnnotateTotals totals;
    PgnAnnotator annotator(
        engines, ReviewLimit{50000, 0}, clock,
        {[](const std::string&) {}, [&](const std::string& line) { summaries.push_back(line); },
         [&](const std::string& text, const AnnotateTotals& t) {
             written = text;
             totals = t;
         }});
    annotator.run(kFile);
    // The annotator delivers its text through a callback, so the test waits for it, up to 60000
    // ms. Stopping on a timeout keeps the later reads of the optional from touching an empty one.
    ASSERT_TRUE(runUntil([&] { return written.has_value(); }, 60000));
    for (const auto& e : engines) e->dispose();

    EXPECT_EQ(totals.annotated, 2);
    EXPECT_EQ(totals.copied, 1);
    ASSERT_EQ(summaries.size(), 3u);
    // A search from the end limited to position 0 matches only a prefix. Index 1 is "game 2", as
    // the summaries count from one.
    EXPECT_EQ(summaries[1].rfind("game 2: copied unchanged", 0), 0u) << summaries[1];
    EXPECT_NE(summaries[0].find("White"), std::string::npos);

    // Read back: an evaluation on every move and at the start, the glyphs where they belong.
    const auto games = PgnService::splitMultipleGames(*written);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_NE(games[1].find("1. e4 e5 2. Ke3 Ke7 *"), std::string::npos) << games[1];
    // Index 1 is left out: the copied game was not annotated.
    for (const std::size_t g : {std::size_t{0}, std::size_t{2}}) {
        const auto game = PgnService::loadFromPgn(games[g]);
        ASSERT_TRUE(game.has_value());
        const auto evals = shownEvaluations(*game);
        for (std::size_t i = 0; i < evals.size(); ++i) {
            EXPECT_TRUE(evals[i].has_value()) << "game " << g << " position " << i;
        }
        const auto nodes = game->shownNodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Judgement j = judgementOfNags(nodes[i]->nags);
            // Only the queen's move in the first game may carry a glyph. The capture that answers
            // it, 5... Bxe3, must have none, like every move of the quiet game.
            if (g == 0 && nodes[i]->san == "Qe3") {
                EXPECT_EQ(j, Judgement::Blunder);
                ASSERT_NE(bestMoveAt(*nodes[i]), nullptr);
            } else {
                EXPECT_EQ(j, Judgement::None) << "game " << g << " " << nodes[i]->san;
            }
        }
    }
}

}  // namespace
}  // namespace corvina
