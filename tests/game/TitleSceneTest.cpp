// The title screen: the blinking press picture, the keys that end it, the butterfly.
#include "engine/toolkit/Animation.h"
#include "game/TitleScene.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(false));

class Title : public SceneTest<TitleScene> {
protected:
    TitleScene& title = scene;
};

// At 0.01 s a frame the sum first passes 0.6 s in the 61st update; the excess is dropped, so
// every later change also takes 61 updates.
TEST_F(Title, PressPictureBlinksEverySixTenthsOfASecond) {
    REQUIRE_WINDOW();
    EXPECT_FALSE(title.pressVisible);
    std::vector<int> changes;
    bool visible = false;
    for (int i = 1; i <= 250; ++i) {
        UpdateWith(0.01f);
        if (title.pressVisible != visible) {
            changes.push_back(i);
            visible = title.pressVisible;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{61, 122, 183, 244}));
}

TEST_F(Title, EscOrSpaceEndsItOtherKeysDoNot) {
    REQUIRE_WINDOW();
    EXPECT_EQ(UpdateWith(0.01f), 0);
    EXPECT_EQ(UpdateWith(0.01f, 0x41), 0);
    EXPECT_EQ(UpdateWith(0.01f, 0x0D), 0);
    EXPECT_EQ(UpdateWith(0.01f, VK_SPACE), 1);
    EXPECT_EQ(UpdateWith(0.01f, VK_ESCAPE), 1);
    // A held key counts only in the frame it went down.
    EXPECT_EQ(UpdateWith(0.01f), 0);
}

// 36 frames at 9 a second: frame 18 after 2 s, back at frame 0 after 4 s. The first update
// after Play only starts the animation's clock.
TEST_F(Title, ButterflyFliesOnceEveryFourSeconds) {
    REQUIRE_WINDOW();
    EXPECT_TRUE(title.butterfly->playing);
    UpdateWith(0.01f);
    EXPECT_EQ(title.butterfly->currentFrame, 0);
    UpdateWith(2.05f);
    EXPECT_EQ(title.butterfly->currentFrame, 18);
    UpdateWith(2.0f);
    EXPECT_EQ(title.butterfly->currentFrame, 0);
}

}  // namespace
