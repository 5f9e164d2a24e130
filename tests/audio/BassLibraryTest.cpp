// The sound library through its exported calls, linked directly, on SDL's dummy output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

// Checks the sound library by return values, handles and decoded data: sound files built in memory
// go in through BASS_SampleLoad or BASS_StreamCreateFile, and DecodeAll or BASS_ChannelGetData
// brings the samples back for comparison. Tests on this fixture find the library initialised on
// device -1 and have it freed after them. That state is shared by the whole process, and a second
// BASS_Init is refused, so a test that left the library running would break the next one. The
// BassDevice tests use no fixture because they start and free the library themselves or need
// neither.
class BassLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)); }
    void TearDown() override { BASS_Free(); }
};

// Decodes a whole file as float through a decoding stream.
std::vector<float> DecodeAll(const Bytes& file, BASS_CHANNELINFO* info = nullptr) {
    // The float flag makes the data come out as 4-byte values, hence the divisions by 4 below.
    HSTREAM stream = BASS_StreamCreateFile(TRUE, file.data(), 0, static_cast<DWORD>(file.size()),
                                           BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    // A refused file gives an empty vector and leaves info untouched; the WAV test recognises a
    // refusal by that.
    if (stream == 0) return {};
    if (info != nullptr) BASS_ChannelGetInfo(stream, info);
    // The 64 spare floats ask for more than the announced length, so a stream that runs past it
    // shows up as extra values instead of being cut off.
    std::vector<float> out(static_cast<size_t>(BASS_ChannelGetLength(stream)) / 4 + 64);
    DWORD got = BASS_ChannelGetData(stream, out.data(), static_cast<DWORD>(out.size() * 4));
    // 0xFFFFFFFF is the error return, not a byte count; without this check it would resize the
    // vector to about a billion floats.
    out.resize(got == 0xFFFFFFFFu ? 0 : got / 4);
    BASS_StreamFree(stream);
    return out;
}

// Takes int so that byte values and character literals can be mixed in one list; each is cut to
// its low eight bits.
Bytes Bytes8(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
    return b;
}

// An IMA ADPCM block: predictor 16384, step index 0, then zero codes, which hold the value.
Bytes ImaAdpcm() {
    // The predictor is little-endian: 0x00, 0x40 is 0x4000 = 16384, which is 0.5 of full scale. At
    // step index 0 a zero code adds nothing, so the value stays put.
    Bytes data = Bytes8({0x00, 0x40, 0, 0});
    data.resize(36, 0);
    // A 36-byte block is a 4-byte header and 32 bytes of two codes each: 64 codes plus the
    // predictor make the 65 frames stated in the extra bytes, after their own size of 2.
    return Wav(0x11, 1, 22050, 4, 36, data, Bytes8({2, 0, 65, 0}));
}

// An MS ADPCM block with the first predictor (1, 0) and both start samples 16384: holds 0.5.
Bytes MsAdpcm() {
    // Size of what follows (32), frames per block (34) and number of coefficient pairs (7). The 4
    // bytes after the size and 7 pairs of 4 bytes add up to the 32.
    Bytes extra = Bytes8({32, 0, 34, 0, 7, 0});
    // Coefficients are in 1/256ths, so the first pair (256, 0) predicts the previous sample
    // unchanged.
    const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& c : coefficients) {
        Put16(extra, static_cast<uint16_t>(c[0]));
        Put16(extra, static_cast<uint16_t>(c[1]));
    }
    // The 7-byte header holds predictor 0, delta 16 and the two start samples. The other 16 bytes
    // are 32 zero codes, which with the start samples make the 34 frames stated above.
    Bytes data = Bytes8({0, 16, 0, 0x00, 0x40, 0x00, 0x40});
    data.resize(23, 0);
    return Wav(2, 1, 22050, 4, 23, data, extra);
}

// One file and what loading it must give. For a refused file freq and chans are 0 and are not
// compared.
struct WavCase {
    const char* name;
    Bytes file;
    DWORD freq;
    DWORD chans;
    std::vector<float> head;  // the first decoded values; empty: the file must be refused
};

std::vector<WavCase> WavCases() {
    // Little-endian 24-bit values: 0x400000 is 4194304 / 8388608 = 0.5, 0xC00000 is -0.5, and
    // 0x7FFFFF is the largest positive value.
    Bytes pcm24 = Bytes8({0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x7F});
    Bytes pcm32 = Bytes8({0, 0, 0, 0x40, 0, 0, 0, 0xC0});
    Bytes saw = Pcm16(1, 22050, Saw(100, 1));
    // The data chunk states 400 bytes but only 4 follow.
    Bytes truncated = Wav(1, 1, 22050, 16, 2, Bytes8({0, 0x40, 0, 0x40}), {}, 400);
    // 8-bit data is unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. Float data may go
    // past full scale (1.5 stays 1.5), but a NaN must become 0. The cut files end after the
    // 12-byte RIFF header and at byte 30, inside the format chunk, which follows its own 8-byte
    // header at byte 12.
    return {
        {"pcm8_mono", Wav(1, 1, 22050, 8, 1, Bytes8({128, 192, 64, 255})), 22050, 1, {0.0f, 0.5f, -0.5f, 127 / 128.0f}},
        {"pcm16_stereo", Pcm16(2, 44100, {0, 16384, -16384, 32767}), 44100, 2, {0.0f, 0.5f, -0.5f, 32767 / 32768.0f}},
        {"pcm24_mono", Wav(1, 1, 48000, 24, 3, pcm24), 48000, 1, {0.5f, -0.5f, 8388607 / 8388608.0f}},
        {"pcm32_mono", Wav(1, 1, 11025, 32, 4, pcm32), 11025, 1, {0.5f, -0.5f}},
        {"float_stereo_nan_silenced",
         Float32(2, 32000, {0.25f, -0.75f, NAN, 1.5f}),
         32000,
         2,
         {0.25f, -0.75f, 0.0f, 1.5f}},
        {"ima_adpcm", ImaAdpcm(), 22050, 1, {0.5f, 0.5f, 0.5f}},
        {"ms_adpcm", MsAdpcm(), 22050, 1, {0.5f, 0.5f, 0.5f}},
        {"empty", {}, 0, 0, {}},
        {"riff_header_only", Bytes(saw.begin(), saw.begin() + 12), 0, 0, {}},
        {"cut_inside_fmt", Bytes(saw.begin(), saw.begin() + 30), 0, 0, {}},
        {"data_shorter_than_stated", truncated, 0, 0, {}},
        // A few bytes claiming gigabytes are refused before anything is allocated for them.
        {"data_chunk_claiming_2gb", Wav(1, 1, 22050, 16, 2, Bytes(40), {}, 0x80FFFF40), 0, 0, {}},
        {"no_data", Wav(1, 1, 22050, 16, 2, {}), 0, 0, {}},
        {"three_channels", Wav(1, 3, 22050, 16, 6, Bytes(60, 0)), 0, 0, {}},
        {"rate_50", Wav(1, 1, 50, 16, 2, Bytes(60, 0)), 0, 0, {}},
        {"unknown_format_tag", Wav(0x55, 1, 22050, 16, 2, Bytes(60, 0)), 0, 0, {}},
        {"not_a_sound_file", Bytes8({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a', 'v'}), 0, 0, {}},
    };
}

TEST_F(BassLibrary, WavFilesLoadAsSamplesAndStreamsOrAreRefused) {
    for (const WavCase& c : WavCases()) {
        SCOPED_TRACE(c.name);
        DWORD size = static_cast<DWORD>(c.file.size());
        HSAMPLE sample = BASS_SampleLoad(TRUE, c.file.data(), 0, size, 4, BASS_SAMPLE_OVER_VOL);
        BASS_CHANNELINFO info = {};
        std::vector<float> decoded = DecodeAll(c.file, &info);
        // Both ways in must refuse the file: the sample loader with handle 0, the stream decoder
        // through DecodeAll's empty result.
        if (c.head.empty()) {
            EXPECT_EQ(sample, 0u);
            EXPECT_TRUE(decoded.empty());
            continue;
        }
        ASSERT_NE(sample, 0u);
        // Format and length are asked of a playback, since the sample's own handle is not accepted
        // as a channel.
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        BASS_CHANNELINFO sampleInfo = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(channel, &sampleInfo));
        EXPECT_EQ(sampleInfo.freq, c.freq);
        EXPECT_EQ(sampleInfo.chans, c.chans);
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        // Sample lengths are counted in 16-bit samples, as the data is handed out by default.
        EXPECT_EQ(BASS_ChannelGetLength(channel), decoded.size() * 2);
        // Guards the indexing below. The head may be shorter than the file: the ADPCM cases check
        // 3 values of a longer block.
        ASSERT_GE(decoded.size(), c.head.size());
        for (size_t i = 0; i < c.head.size(); ++i) EXPECT_NEAR(decoded[i], c.head[i], 1e-4) << i;
        EXPECT_TRUE(BASS_ChannelPlay(channel, TRUE));
        // Frees the sample while its playback has just been started, which must succeed too.
        EXPECT_TRUE(BASS_SampleFree(sample));
    }
}

// The file is placed 7 bytes into a buffer of 0xEE, so it loads only if the offset is applied; the
// same length read from offset 0 does not begin with a RIFF header and must be refused.
TEST_F(BassLibrary, LoadingRespectsOffsetAndLengthAndRefusesBadArguments) {
    Bytes file = Pcm16(1, 22050, Saw(100, 1));
    Bytes padded(7 + file.size(), 0xEE);
    std::copy(file.begin(), file.end(), padded.begin() + 7);
    DWORD size = static_cast<DWORD>(file.size());
    EXPECT_NE(BASS_SampleLoad(TRUE, padded.data(), 7, size, 1, 0), 0u);
    EXPECT_EQ(BASS_SampleLoad(TRUE, padded.data(), 0, size, 1, 0), 0u);
    EXPECT_EQ(BASS_SampleLoad(TRUE, file.data(), 0, size, 0, 0), 0u);  // max 0
    EXPECT_EQ(BASS_SampleLoad(TRUE, file.data(), 0, 0, 1, 0), 0u);     // no length
    EXPECT_EQ(BASS_SampleLoad(TRUE, nullptr, 0, size, 1, 0), 0u);
    // With FALSE the pointer is a file name instead of data.
    EXPECT_EQ(BASS_SampleLoad(FALSE, "no/such/file.wav", 0, 0, 1, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, nullptr, 0, size, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "no/such/file.mp3", 0, 0, 0), 0u);
}

TEST_F(BassLibrary, ZeroForeignAndStaleHandlesAreRefused) {
    Bytes file = Pcm16(1, 22050, Saw(100, 1));
    DWORD size = static_cast<DWORD>(file.size());
    HSAMPLE sample = BASS_SampleLoad(TRUE, file.data(), 0, size, 2, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    HSTREAM stream = BASS_StreamCreateFile(TRUE, file.data(), 0, size, 0);
    ASSERT_NE(sample, 0u);
    ASSERT_NE(channel, 0u);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info;
    // A sample is no channel.
    EXPECT_FALSE(BASS_ChannelPlay(sample, TRUE));
    EXPECT_FALSE(BASS_ChannelGetInfo(sample, &info));
    EXPECT_FALSE(BASS_StreamFree(sample));
    EXPECT_FALSE(BASS_SampleFree(stream));

    // Freeing the sample also ends its channel, which is why that handle is among the stale ones
    // below although it was never freed by itself.
    EXPECT_TRUE(BASS_SampleFree(sample));
    EXPECT_TRUE(BASS_StreamFree(stream));
    // The freed objects' slots are taken again by new ones; the old handles stay dead.
    HSAMPLE again = BASS_SampleLoad(TRUE, file.data(), 0, size, 2, 0);
    HSTREAM streamAgain = BASS_StreamCreateFile(TRUE, file.data(), 0, size, 0);
    ASSERT_NE(again, 0u);
    // Were a handle only a slot number, the new sample would get the old one's handle, and a
    // caller still holding that could free or play the wrong sound.
    EXPECT_NE(again, sample);
    EXPECT_NE(streamAgain, stream);
    // Zero is the failure value of the loading calls, the next three were valid until just now,
    // and the last was never handed out.
    for (DWORD stale : {0u, sample, channel, stream, 0xDEADBEEFu}) {
        SCOPED_TRACE(stale);
        EXPECT_FALSE(BASS_SampleFree(stale));
        EXPECT_EQ(BASS_SampleGetChannel(stale, FALSE), 0u);
        EXPECT_FALSE(BASS_StreamFree(stale));
        EXPECT_FALSE(BASS_ChannelPlay(stale, TRUE));
        EXPECT_FALSE(BASS_ChannelGetInfo(stale, &info));
        EXPECT_FALSE(BASS_ChannelSetAttributes(stale, 0, 50, 0));
        EXPECT_FALSE(BASS_ChannelSetFlags(stale, BASS_SAMPLE_LOOP));
        // Failure is 0xFFFFFFFF here, because 0 means the end of the data; info merely serves as a
        // 4-byte buffer.
        EXPECT_EQ(BASS_ChannelGetData(stale, &info, 4), 0xFFFFFFFFu);
        EXPECT_EQ(BASS_ChannelGetLength(stale), ~0ull);
    }
    // The new objects must have survived the calls above: a stale handle that reached a reused
    // slot would have freed them.
    EXPECT_NE(BASS_SampleGetChannel(again, FALSE), 0u);
    EXPECT_TRUE(BASS_ChannelPlay(streamAgain, TRUE));
}

TEST_F(BassLibrary, DecodingStreamsGiveTheirWholeLengthAndLoopOnRequest) {
    struct Mp3Case {
        const char* name;
        Bytes file;
        DWORD freq;
        DWORD chans;
        double seconds;
    };
    const Mp3Case cases[] = {
        {"mono_22050", MonoMp3(), 22050, 1, 0.5},
        {"stereo_44100", StereoMp3(), 44100, 2, 0.2},
        {"wav", Pcm16(2, 44100, Saw(4410, 2)), 44100, 2, 0.1},
    };
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops before c.file[0] is read if the fixture could not supply the file.
        ASSERT_FALSE(c.file.empty());
        DWORD size = static_cast<DWORD>(c.file.size());
        // Never a sample: MP3 data becomes an effect only by decoding it.
        if (c.file[0] != 'R') {
            EXPECT_EQ(BASS_SampleLoad(TRUE, c.file.data(), 0, size, 4, 0), 0u);
        }
        HSTREAM stream = BASS_StreamCreateFile(TRUE, c.file.data(), 0, size, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_TRUE(info.flags & BASS_STREAM_DECODE);
        QWORD length = BASS_ChannelGetLength(stream);
        // The whole tone, plus the encoder's delay and padding where the file does not say them.
        double expected = c.seconds * c.freq * c.chans * 2;
        // Lengths are bytes of 16-bit data. The mono case expects at least 0.5 * 22050 * 1 * 2 =
        // 22050, and the slack of two 1152-sample frames adds 2 * 1152 * 1 * 2 = 4608, so at most
        // 26658.
        EXPECT_GE(static_cast<double>(length), expected);
        EXPECT_LE(static_cast<double>(length), expected + 2 * 1152 * c.chans * 2);
        EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));  // a decoding stream does not play

        // The buffer holds 1000 values more than announced, so a return equal to length proves
        // that the stream ended there and not that the buffer was full.
        std::vector<int16_t> pcm(static_cast<size_t>(length) / 2 + 1000);
        EXPECT_EQ(BASS_ChannelGetData(stream, pcm.data(), static_cast<DWORD>(pcm.size() * 2)), length);
        EXPECT_EQ(BASS_ChannelGetData(stream, pcm.data(), 400), 0u);  // at the end
        double energy = 0;
        for (size_t i = 0; i < length / 2; ++i) energy += std::abs(pcm[i]);
        EXPECT_GT(energy / (length / 2), 1000.0);  // a tone, not silence

        // Looping: the data goes on past the end, from the beginning.
        ASSERT_TRUE(BASS_ChannelSetFlags(stream, BASS_SAMPLE_LOOP));
        // 200 values are the 400 bytes asked for. The stream has already reported its end, so
        // setting the loop flag at that point must be enough to start it again from the first
        // frame.
        std::vector<int16_t> first(200);
        EXPECT_EQ(BASS_ChannelGetData(stream, first.data(), 400), 400u);
        EXPECT_EQ(std::memcmp(first.data(), pcm.data(), 400), 0);
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
}

TEST_F(BassLibrary, SampleCreatedFromCallerPcmMatchesWhatWasWritten) {
    struct CreateCase {
        const char* name;
        DWORD flags;
        uint32_t bytesPerSample;
    };
    const CreateCase cases[] = {{"16bit", 0, 2}, {"8bit", BASS_SAMPLE_8BITS, 1}, {"float", BASS_SAMPLE_FLOAT, 4}};
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD frames = 300;
        // The length is in bytes over both channels: 300 frames give 1200 for 16-bit, 600 for
        // 8-bit and 2400 for float.
        auto* buffer = static_cast<uint8_t*>(BASS_SampleCreate(frames * 2 * c.bytesPerSample, 22050, 2, 3, c.flags));
        ASSERT_NE(buffer, nullptr);
        for (DWORD i = 0; i < frames * 2 * c.bytesPerSample; ++i) EXPECT_EQ(buffer[i], 0) << i;  // zero-filled
        // The first value is written as 0.5 in the format at hand: 16384 / 32768, (192 - 128) /
        // 128, or 0.5f itself. memcpy is used because the buffer is handled as plain bytes.
        if (c.bytesPerSample == 2) {
            int16_t v = 16384;
            std::memcpy(buffer, &v, 2);
        } else if (c.bytesPerSample == 1) {
            buffer[0] = 192;
        } else {
            float v = 0.5f;
            std::memcpy(buffer, &v, 4);
        }
        HSAMPLE sample = BASS_SampleCreateDone();
        ASSERT_NE(sample, 0u);
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(channel, &info));
        EXPECT_EQ(info.freq, 22050u);
        EXPECT_EQ(info.chans, 2u);
        // A created sample's length stays in the bytes of its own format, unlike that of a loaded
        // WAV, which is counted as 16-bit whatever the file holds.
        EXPECT_EQ(BASS_ChannelGetLength(channel), frames * 2 * c.bytesPerSample);
        EXPECT_TRUE(BASS_ChannelPlay(channel, FALSE));
        EXPECT_EQ(BASS_SampleCreateDone(), 0u);  // nothing under creation any more
    }
}

TEST_F(BassLibrary, SampleCreateRefusesBadArgumentsAndDropsAnUnfinishedSample) {
    EXPECT_EQ(BASS_SampleCreate(1000, 22050, 3, 1, 0), nullptr);
    EXPECT_EQ(BASS_SampleCreate(1000, 50, 1, 1, 0), nullptr);
    EXPECT_EQ(BASS_SampleCreate(1000, 22050, 1, 0, 0), nullptr);
    EXPECT_EQ(BASS_SampleCreate(1, 22050, 1, 1, 0), nullptr);  // less than one frame
    // A multiple of the 4-byte frame, so it is the size that must be refused and not a partial
    // frame.
    EXPECT_EQ(BASS_SampleCreate(0xFFFFFFF0u, 22050, 2, 1, 0), nullptr);
    // The refused calls must leave no half-made sample behind for BASS_SampleCreateDone to finish.
    EXPECT_EQ(BASS_SampleCreateDone(), 0u);
    ASSERT_NE(BASS_SampleCreate(1000, 22050, 1, 1, 0), nullptr);
    // A second create before the first is done replaces it: the finished sample is 400 bytes long,
    // not 1000, and the last call finds nothing left of the first.
    ASSERT_NE(BASS_SampleCreate(400, 22050, 1, 1, 0), nullptr);
    HSAMPLE sample = BASS_SampleCreateDone();
    ASSERT_NE(sample, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(BASS_SampleGetChannel(sample, FALSE)), 400u);
    EXPECT_EQ(BASS_SampleCreateDone(), 0u);
}

TEST(BassDevice, InitFreeAndTheNoSoundDevice) {
    Bytes file = Pcm16(1, 22050, Saw(100, 1));
    DWORD size = static_cast<DWORD>(file.size());
    // Holds only if the tests run before this one have freed the library.
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_SampleLoad(TRUE, file.data(), 0, size, 1, 0), 0u);  // not initialised
    EXPECT_FALSE(BASS_Init(-1, 5, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(7, 44100, 0, nullptr, nullptr));  // no such device
    // The high word carries the version, 0x0203 for 2.3, and can be asked for before initialising.
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0203u);

    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));  // already
    HSAMPLE sample = BASS_SampleLoad(TRUE, file.data(), 0, size, 1, 0);
    ASSERT_NE(sample, 0u);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    // The no-sound device accepts playback like a real one, so callers need no special case for
    // it.
    EXPECT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_TRUE(BASS_Stop());
    EXPECT_TRUE(BASS_Free());
    // Freeing the library freed the sample: after a new start its handle is stale.
    ASSERT_TRUE(BASS_Init(-1, 22050, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_SampleFree(sample));
    EXPECT_FALSE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_TRUE(BASS_Free());
}

// Runs without BASS_Init: the options can be set before the library is started. The return value
// is the volume actually stored.
TEST(BassDevice, ConfigVolumesAreClampedAndUnknownOptionsRefused) {
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 150), 100u);
    // -5 arrives as the unsigned 4294967291; it must be taken as negative and give 0, not be
    // clamped to 100 as a huge volume.
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(-5)), 0u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 30), 30u);
    EXPECT_EQ(BASS_SetConfig(99, 1), 0xFFFFFFFFu);
    // These volumes are library-wide, so they go back to full for whatever test runs next in this
    // process.
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
}

// Four threads load, play, decode and free at once while the device mixes on its own thread.
// Each thread's handles must work for that thread alone: every load succeeds, every live handle
// is distinct from every other live handle, a decoding stream gives exactly the frames decoded
// before the threads started, and a freed handle is refused at once. Under ThreadSanitizer
// (VORELIN_TSAN) the same run checks the library's locking.
TEST_F(BassLibrary, ConcurrentCallsKeepHandlesApartAndDecodeExactly) {
    const Bytes wav = Pcm16(2, 22050, Saw(2000, 2));
    const Bytes mp3 = MonoMp3();
    ASSERT_FALSE(mp3.empty());
    // Decoded before any worker starts, and only read by them afterwards, so it needs no lock.
    const std::vector<float> reference = DecodeAll(wav);
    ASSERT_FALSE(reference.empty());

    std::mutex liveLock;
    std::set<DWORD> live;  // every handle some thread holds now
    std::atomic<int> failures{0};
    // Counts each failure but reports only the first five, so one fault does not flood the log. It
    // does not end the round, so the worker still goes on to free its handles.
    auto fail = [&failures](const char* what, int thread, int round) {
        if (failures.fetch_add(1) < 5) ADD_FAILURE() << what << " (thread " << thread << ", round " << round << ")";
    };
    // False for handle 0 or for one that is already in the set, meaning two live objects share it.
    auto claim = [&](DWORD handle) {
        std::lock_guard<std::mutex> hold(liveLock);
        return handle != 0 && live.insert(handle).second;
    };
    auto release = [&](DWORD handle) {
        std::lock_guard<std::mutex> hold(liveLock);
        live.erase(handle);
    };

    const int threads = 4;
    const int rounds = 40;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the workers run; the rest is by
        // reference and outlives them, since they are joined below.
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                HSAMPLE sample =
                    BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 3, BASS_SAMPLE_OVER_VOL);
                if (!claim(sample)) fail("sample handle missing or shared", t, i);
                HSTREAM stream =
                    BASS_StreamCreateFile(TRUE, mp3.data(), 0, static_cast<DWORD>(mp3.size()), BASS_SAMPLE_LOOP);
                if (!claim(stream)) fail("stream handle missing or shared", t, i);
                // Three playbacks, as many as the sample's maximum of 3, at 30000, 31000 and 32000
                // Hz and pans of -40, -20 and 0.
                for (int j = 0; j < 3; ++j) {
                    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
                    if (channel == 0) fail("no playback of a live sample", t, i);
                    if (!BASS_ChannelSetAttributes(channel, 30000 + j * 1000, 50, j * 20 - 40) ||
                        !BASS_ChannelPlay(channel, TRUE))
                        fail("a playback of a live sample was refused", t, i);
                }
                if (!BASS_ChannelPlay(stream, TRUE)) fail("a live stream did not play", t, i);

                HSTREAM decoder = BASS_StreamCreateFile(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()),
                                                        BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
                if (!claim(decoder)) fail("decoder handle missing or shared", t, i);
                std::vector<float> decoded(reference.size() + 64);
                DWORD got = BASS_ChannelGetData(decoder, decoded.data(), static_cast<DWORD>(decoded.size() * 4));
                // The byte count is compared first, so memcmp runs only when it equals the size of
                // the reference and cannot read past it.
                if (got != reference.size() * 4 || std::memcmp(decoded.data(), reference.data(), got) != 0)
                    fail("decoded frames differ from the reference", t, i);

                // In rounds 0, 7, 14 and so on one thread stops all output, including what the
                // others are playing; their calls must still succeed.
                if (t == 0 && i % 7 == 0) BASS_Stop();
                // Handles leave the set before they are freed. In the other order, another thread
                // could be given a reissued handle while it was still listed, and claim would
                // wrongly call it shared.
                release(sample);
                release(stream);
                release(decoder);
                if (!BASS_SampleFree(sample) || !BASS_StreamFree(stream) || !BASS_StreamFree(decoder))
                    fail("a live handle could not be freed", t, i);
                BASS_CHANNELINFO info;
                // Checked while other threads keep loading, so an old handle must stay refused
                // even if its slot has already been taken again.
                if (BASS_SampleGetChannel(sample, FALSE) != 0 || BASS_ChannelGetInfo(stream, &info) ||
                    BASS_ChannelGetData(decoder, decoded.data(), 4) != 0xFFFFFFFFu)
                    fail("a freed handle was still accepted", t, i);
            }
        });
    }
    // Once the workers are joined, failures and live can be read without the lock.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(live.empty());
}

}  // namespace
