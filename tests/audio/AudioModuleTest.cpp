// The engine's sound module over the real sound library, loaded from the build folder as the
// game loads it, on SDL's dummy output. The test also links the library itself: the module's
// run-time load finds the same instance, so the tests can look at the objects it made.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/bass/Bass.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

// The build folder, where the test program, libbass.so and the test libraries are.
std::string BuildFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/') + 1);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class AudioModule : public ::testing::Test {
protected:
    void SetUp() override {
        loader = new ResourceLoader(nullptr);
        ASSERT_TRUE(Audio::Init(nullptr, loader, nullptr, 44100));
    }
    void TearDown() override {
        Audio::Done();
        delete loader;
    }
    ResourceLoader* loader = nullptr;
};

uint32_t Size(const Bytes& b) { return static_cast<uint32_t>(b.size()); }
const char* Data(const Bytes& b) { return reinterpret_cast<const char*>(b.data()); }

// The decoded length in bytes of a sound file, as a decoding stream gives it.
QWORD DecodedLength(const Bytes& file) {
    HSTREAM stream = BASS_StreamCreateFile(TRUE, file.data(), 0, Size(file), BASS_STREAM_DECODE);
    QWORD length = BASS_ChannelGetLength(stream);
    BASS_StreamFree(stream);
    return length;
}

TEST_F(AudioModule, SoundFilesBecomeEffectsThatPlay) {
    struct EffectCase {
        const char* name;
        Bytes file;
        DWORD freq;
        DWORD chans;
    };
    const EffectCase cases[] = {
        {"wav_22050_mono", Pcm16(1, 22050, Saw(2205, 1)), 22050, 1},
        {"wav_44100_stereo", Pcm16(2, 44100, Saw(4410, 2)), 44100, 2},
        // MP3 is no sample the library loads: these become effects by being decoded whole.
        {"mp3_22050_mono", MonoMp3(), 22050, 1},
        {"mp3_44100_stereo", StereoMp3(), 44100, 2},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Effect effect = Audio::LoadEffect(Data(c.file), Size(c.file));
        ASSERT_NE(effect, 0u);
        Channel channel = Audio::PlayEffect(effect);
        ASSERT_NE(channel, 0u);
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(channel, &info));
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        // Every decoded byte is in the effect: nothing cut off, nothing played at double speed.
        EXPECT_EQ(BASS_ChannelGetLength(channel), DecodedLength(c.file));
        Audio::FreeEffect(effect);
        EXPECT_FALSE(BASS_ChannelGetInfo(channel, &info));
    }
}

TEST_F(AudioModule, EffectsAndStreamsLoadThroughTheLoaderOrFailCleanly) {
    std::string folder = BuildFolder();
    WriteFile(folder + "audio_module_test.wav", Pcm16(1, 22050, Saw(2205, 1)));
    WriteFile(folder + "audio_module_test.mp3", StereoMp3());
    WriteFile(folder + "audio_module_test.bad", Bytes(100, 0x55));

    Effect effect = Audio::LoadEffect("audio_module_test.wav", 0);
    EXPECT_NE(effect, 0u);
    EXPECT_NE(Audio::PlayEffect(effect), 0u);
    EXPECT_NE(Audio::LoadEffect("audio_module_test.mp3", 0), 0u);
    EXPECT_EQ(Audio::LoadEffect("audio_module_test.bad", 0), 0u);
    EXPECT_EQ(Audio::LoadEffect("no_such_sound.wav", 0), 0u);
    Bytes garbage(64, 0xAB);
    EXPECT_EQ(Audio::LoadEffect(Data(garbage), Size(garbage)), 0u);

    Stream stream = Audio::LoadStream("audio_module_test.mp3", 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(Audio::PlayStream(stream, true, 80), stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Audio::FreeStream(stream);
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(Audio::LoadStream("audio_module_test.bad", 0), 0u);
    EXPECT_EQ(Audio::LoadStream("no_such_music.mp3", 0), 0u);
    for (const char* name : {"audio_module_test.wav", "audio_module_test.mp3", "audio_module_test.bad"}) {
        std::remove((folder + name).c_str());
    }
}

TEST_F(AudioModule, AFifthPlayOfAnEffectTakesOverTheQuietestOfFour) {
    Bytes file = Pcm16(1, 44100, Saw(88200, 1));  // two seconds: all four still sound
    Effect effect = Audio::LoadEffect(Data(file), Size(file));
    ASSERT_NE(effect, 0u);
    const int volumes[4] = {70, 90, 15, 40};
    Channel channels[4];
    for (int i = 0; i < 4; ++i) {
        channels[i] = Audio::PlayEffect(effect);
        ASSERT_NE(channels[i], 0u);
        ASSERT_TRUE(BASS_ChannelSetAttributes(channels[i], -1, volumes[i], -101));
    }
    Channel fifth = Audio::PlayEffect(effect);
    ASSERT_NE(fifth, 0u);
    BASS_CHANNELINFO info;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BASS_ChannelGetInfo(channels[i], &info) == TRUE, i != 2) << i;
    EXPECT_TRUE(BASS_ChannelGetInfo(fifth, &info));
}

TEST_F(AudioModule, PlayStreamSetsLoopFlagEachTime) {
    Bytes file = StereoMp3();
    Stream stream = Audio::LoadStream(Data(file), Size(file));
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info = {};
    for (bool loop : {true, false, true}) {
        EXPECT_EQ(Audio::PlayStream(stream, loop, 50), stream);
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ((info.flags & BASS_SAMPLE_LOOP) != 0, loop);
    }
    Audio::FreeStream(stream);
}

TEST_F(AudioModule, FreeStreamOfCallerMemoryLeavesTheMemoryAlone) {
    Bytes file = StereoMp3();
    Bytes copy = file;
    Stream stream = Audio::LoadStream(Data(file), Size(file));
    ASSERT_NE(stream, 0u);
    Audio::PlayStream(stream, false, 100);
    Audio::FreeStream(stream);
    EXPECT_EQ(file, copy);
    // The same memory makes a stream again: it was neither freed nor changed.
    Stream again = Audio::LoadStream(Data(file), Size(file));
    EXPECT_NE(again, 0u);
    Audio::FreeStream(again);
    Audio::FreeStream(0);  // passed on to the library, which refuses it
}

TEST_F(AudioModule, InitWhileLoadedSucceedsWithoutLoadingAnything) {
    EXPECT_TRUE(Audio::Init(nullptr, loader, "no_such_library.dll", 44100));
    Bytes file = Pcm16(1, 22050, Saw(100, 1));
    EXPECT_NE(Audio::LoadEffect(Data(file), Size(file)), 0u);
}

// Every operation is a no-op giving 0 while no library is loaded.
void ExpectUnloaded() {
    Bytes file = Pcm16(1, 22050, Saw(100, 1));
    EXPECT_EQ(Audio::LoadEffect(Data(file), Size(file)), 0u);
    EXPECT_EQ(Audio::LoadStream(Data(file), Size(file)), 0u);
    EXPECT_EQ(Audio::PlayEffect(1), 0u);
    EXPECT_EQ(Audio::PlayStream(1, true, 100), 0u);
    Audio::FreeEffect(1);
    Audio::FreeStream(1);
    Audio::SetEffectVolume(10);
    Audio::SetMusicVolume(10);
    Audio::SetStreamVolume(10);
    Audio::Done();
}

TEST(AudioModuleInit, LibrariesThatMustNotBeUsedAreRefusedAndUnloaded) {
    struct LibraryCase {
        const char* name;
        const char* libraryName;
        int versionCalls;  // of BASS_GetVersion: once when the library opens at all
    };
    const LibraryCase cases[] = {
        {"other_version", "badbass.dll", 1},
        {"missing_entry_point", "partbass.dll", 1},
        {"missing_file", "nosuchbass.dll", 0},
        {"path_over_260", nullptr, 0},
    };
    ResourceLoader loader(nullptr);
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string libraryName = c.libraryName ? c.libraryName : std::string(300, 'x') + ".dll";
        std::string file = BuildFolder() + "lib" + libraryName.substr(0, libraryName.size() - 4) + ".so";
        // Held open here as well, so its call counts outlive the module's unload of it.
        void* held = c.versionCalls > 0 ? dlopen(file.c_str(), RTLD_NOW) : nullptr;
        if (c.versionCalls > 0) {
            ASSERT_NE(held, nullptr) << dlerror();
        }

        EXPECT_FALSE(Audio::Init(nullptr, &loader, libraryName.c_str(), 44100));
        ExpectUnloaded();
        if (held != nullptr) {
            auto versionCalls = reinterpret_cast<int (*)()>(dlsym(held, "BadBassVersionCalls"));
            auto otherCalls = reinterpret_cast<int (*)()>(dlsym(held, "BadBassOtherCalls"));
            EXPECT_EQ(versionCalls(), c.versionCalls);
            EXPECT_EQ(otherCalls(), 0);  // nothing called in it, Audio::Done included
            dlclose(held);
            // The module let go of it as well.
            EXPECT_EQ(dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
        }
    }
}

TEST(AudioModuleInit, NoOutputDeviceFailsInitAndLeavesNothingLoaded) {
    ResourceLoader loader(nullptr);
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(Audio::Init(nullptr, &loader, nullptr, 44100));
    ExpectUnloaded();
    EXPECT_FALSE(Audio::Init(nullptr, &loader, nullptr, 44100));  // still not loaded
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(Audio::Init(nullptr, &loader, nullptr, 44100));
    Audio::Done();
    ExpectUnloaded();
}

}  // namespace
