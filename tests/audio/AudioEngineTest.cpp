// The engine's start-up and shut-down with sound: the module runs between them, on the real
// sound library from the build folder and SDL's dummy output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

Effect LoadTestEffect() {
    static const Bytes file = Pcm16(1, 22050, Saw(2205, 1));
    return Audio::LoadEffect(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size()));
}

TEST(AudioEngine, StartupWithSoundStartsTheModuleAndShutdownStopsIt) {
    ASSERT_TRUE(EngineStartup(true, nullptr, nullptr));
    EXPECT_NE(soundWindow, nullptr);
    Effect effect = LoadTestEffect();
    EXPECT_NE(effect, 0u);
    EXPECT_NE(Audio::PlayEffect(effect), 0u);
    EngineShutdown();
    EXPECT_EQ(LoadTestEffect(), 0u);
}

TEST(AudioEngine, StartupWithoutSoundLeavesTheModuleUnloaded) {
    ASSERT_TRUE(EngineStartup(false, nullptr, nullptr));
    EXPECT_EQ(LoadTestEffect(), 0u);
    EngineShutdown();
}

TEST(AudioEngine, StartupFailsWhenNoOutputDeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(EngineStartup(true, nullptr, nullptr));
    EXPECT_EQ(LoadTestEffect(), 0u);
    EngineShutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
