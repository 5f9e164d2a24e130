// The logo splash: how it ends, and what it draws.
#include "engine/toolkit/Sprite.h"
#include "game/SplashScene.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(false));

class Splash : public SceneTest<SplashScene> {
protected:
    SplashScene& splash = scene;
};

// A quarter second is exact in binary, so the sum reaches 3.0 exactly after 12 updates.
TEST_F(Splash, DoneInFirstUpdatePastThreeSeconds) {
    REQUIRE_WINDOW();
    for (int i = 1; i <= 12; ++i) ASSERT_EQ(UpdateWith(0.25f), 0) << i;
    EXPECT_EQ(splash.elapsed, 3.0f);
    EXPECT_EQ(UpdateWith(0.25f), 1);
}

TEST_F(Splash, EscEndsAtOnceSpaceDoesNothing) {
    REQUIRE_WINDOW();
    EXPECT_EQ(UpdateWith(0.01f), 0);
    EXPECT_EQ(UpdateWith(0.01f, VK_SPACE), 0);
    EXPECT_EQ(UpdateWith(0.01f), 0);
    EXPECT_EQ(UpdateWith(0.01f, VK_ESCAPE), 1);
}

TEST_F(Splash, BackdropIsOpaqueWhiteAndLogoHasPictureSize) {
    REQUIRE_WINDOW();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(splash.backdrop->GetVertexColor(v), 0xFFFFFFFFu);
    EXPECT_EQ(splash.backdrop->GetTexture(), nullptr);
    EXPECT_EQ(splash.logo->width, graphics->TextureWidth(splash.logoTexture, true));
    EXPECT_EQ(splash.logo->height, graphics->TextureHeight(splash.logoTexture, true));
}

}  // namespace
