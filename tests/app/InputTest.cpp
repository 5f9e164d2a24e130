// The per-frame input record fed directly, as the window procedure feeds it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/Input.h"

namespace {

// Walks the linked list from its head, so index 0 is the event posted first, and copies each
// record out for checking by position; a null head gives an empty vector.
std::vector<InputEvent> Events(const Input& input) {
    std::vector<InputEvent> list;
    for (InputEvent* e = input.events; e; e = e->next) list.push_back(*e);
    return list;
}

TEST(InputTest, EventsQueueInOrderWithTheirFields) {
    Input input(nullptr);
    // After the type come key, scan code, flags, x and y.
    input.PostEvent(KeyDown, 'A', 0x1E, 0, 0, 0);
    input.PostEvent(ButtonDown, VK_LBUTTON, 0, 0, 5, 6);
    // For the wheel, the key argument carries the signed movement instead: it ends up in the
    // event's wheel field, and its key stays 0.
    input.PostEvent(Wheel, 2, 0, 0, 100, 200);
    input.PostEvent(Wheel, -1, 0, 0, 100, 200);
    EXPECT_EQ(input.mouseX, 0);  // buttons and the wheel do not move the mouse
    input.PostEvent(MouseMove, 0, 0, 0, -7, 8);
    input.PostEvent(ButtonUp, VK_LBUTTON, 0, 0, -7, 8);

    auto events = Events(input);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, KeyDown);
    EXPECT_EQ(events[0].chr, 'a');
    EXPECT_EQ(events[1].type, ButtonDown);
    EXPECT_EQ(events[1].x, 5);
    EXPECT_EQ(events[1].chr, 0);
    EXPECT_EQ(events[2].type, Wheel);
    EXPECT_EQ(events[2].key, 0);
    EXPECT_EQ(events[2].wheel, 2);
    EXPECT_EQ(events[2].y, 200);
    EXPECT_EQ(events[4].type, MouseMove);
    EXPECT_EQ(events[5].type, ButtonUp);
    // Movements add up over the frame: 2 + (-1) = 1.
    EXPECT_EQ(input.wheel, 1);
    EXPECT_EQ(input.mouseX, -7);
    EXPECT_EQ(input.mouseY, 8);
    // The button press came last among the presses.
    EXPECT_EQ(input.lastKey, VK_LBUTTON);
    // A button has no character, so its press replaces the 'a' left by the first key with 0.
    EXPECT_EQ(input.lastChar, 0);
    EXPECT_TRUE(input.KeyPressed(VK_LBUTTON));
    EXPECT_TRUE(input.KeyReleased(VK_LBUTTON));
}

TEST(InputTest, RepeatIsQueuedWithoutPressingAgainButDoubleClickPresses) {
    Input input(nullptr);
    input.PostEvent(KeyDown, 'Z', 0x2C, InputRepeat, 0, 0);
    // A repeat sets no pressed bit, yet it still updates the last key and character.
    EXPECT_FALSE(input.KeyPressed('Z'));
    EXPECT_EQ(input.lastKey, 'Z');
    EXPECT_EQ(input.lastChar, 'z');
    ASSERT_NE(input.events, nullptr);
    EXPECT_TRUE(input.events->flags & InputRepeat);

    // On a button the same flag marks a double click, which counts as a fresh press.
    input.PostEvent(ButtonDown, VK_RBUTTON, 0, InputRepeat, 1, 1);
    EXPECT_TRUE(input.KeyPressed(VK_RBUTTON));
    // A release without a press this frame: released only.
    input.PostEvent(KeyUp, 'Q', 0x10, 0, 0, 0);
    EXPECT_TRUE(input.KeyReleased('Q'));
    EXPECT_FALSE(input.KeyPressed('Q'));
    EXPECT_EQ(input.lastKey, VK_RBUTTON);  // key releases leave the last key
}

TEST(InputTest, ClearFrameKeepsOnlyTheMousePosition) {
    Input input(nullptr);
    input.PostEvent(MouseMove, 0, 0, 0, 12, 34);
    input.PostEvent(KeyDown, VK_SPACE, 0x39, 0, 0, 0);
    input.PostEvent(KeyUp, VK_SPACE, 0x39, 0, 0, 0);
    // Posted at 0,0 after the move to 12,34, so the final position checks would also catch a wheel
    // event that moved the mouse.
    input.PostEvent(Wheel, 3, 0, 0, 0, 0);
    EXPECT_TRUE(input.KeyPressed(VK_SPACE));
    EXPECT_TRUE(input.KeyReleased(VK_SPACE));
    EXPECT_EQ(input.lastChar, ' ');
    input.ClearFrame();
    EXPECT_EQ(input.events, nullptr);
    EXPECT_FALSE(input.KeyPressed(VK_SPACE));
    EXPECT_FALSE(input.KeyReleased(VK_SPACE));
    EXPECT_EQ(input.lastKey, 0);
    EXPECT_EQ(input.lastChar, 0);
    EXPECT_EQ(input.wheel, 0);
    for (uint8_t k : input.keys) EXPECT_EQ(k, 0);
    EXPECT_EQ(input.mouseX, 12);
    EXPECT_EQ(input.mouseY, 34);
}

TEST(InputTest, KeyCodesOutsideTheTableTouchNoKeyBits) {
    Input input(nullptr);
    uint8_t before[256];
    std::memcpy(before, input.keys, sizeof(before));
    // Valid codes run from 0 to 255; the three posts try one far above, one below and the first
    // past the end.
    input.PostEvent(KeyDown, 300, 0, 0, 0, 0);
    input.PostEvent(KeyUp, -1, 0, 0, 0, 0);
    input.PostEvent(ButtonDown, 256, 0, 0, 0, 0);
    EXPECT_EQ(std::memcmp(before, input.keys, sizeof(before)), 0);
    EXPECT_FALSE(input.KeyPressed(300));
    EXPECT_FALSE(input.KeyPressed(-1));
    // The events themselves are still queued; only the key table ignores them.
    EXPECT_EQ(Events(input).size(), 3u);
}

}  // namespace
