#include <gtest/gtest.h>

#include "application/view_settings.h"
#include "corvina_app.h"
#include "presentation/support.h"

namespace corvina::testing {
namespace {

TEST(CorvinaAppTest, AfterTheFirstFrameRestoresSettingsAndCrossFadesToTheGame) {
    ensureApplication();
    Harness h;
    h.persistence->pieceSet = "glyph";
    h.persistence->boardTheme = "sage-green";
    StateContainer& c = *h.container;
    RecordingWindow window;
    CorvinaApp app(std::move(h.container), window);
    app.resize(1200, 800);
    bool firstFrame = false;
    app.setOnFirstFrame([&firstFrame] { firstFrame = true; });
    EXPECT_EQ(c.get(cells::pieceSet).state(), "staunton");
    app.show();
    for (int i = 0; i < 20 && !firstFrame; ++i) settle(h);
    ASSERT_TRUE(firstFrame);
    settle(h);
    EXPECT_EQ(c.get(cells::pieceSet).state(), "glyph");
    EXPECT_EQ(c.get(cells::boardTheme).state(), "sage-green");

    ASSERT_NE(app.welcomeScreen(), nullptr);
    EXPECT_EQ(app.gamePage(), nullptr);
    c.replace(cells::showWelcome, false);
    ASSERT_NE(app.gamePage(), nullptr);
    EXPECT_TRUE(app.isCrossFading());
    EXPECT_NE(app.welcomeScreen(), nullptr);  // both are shown while the fade runs
}

}  // namespace
}  // namespace corvina::testing
