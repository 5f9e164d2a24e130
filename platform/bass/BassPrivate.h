// The sound library's own shared parts: the decoders of sound files, the handle table, the
// objects behind handles, and the mixer that runs on the output device's thread. Private to
// platform/bass: its own files, and the benchmark that drives the mixer without a device.
//
// Decoders read from memory that the caller keeps alive as long as the decoder exists. Every
// decoder refuses corrupt, truncated or unknown data by failing to open, never by reading past
// the data it was given.
//
// The library state (from Kind on) is guarded by Library::lock, which the exported calls and
// the mixer both take. A decoding-only stream is read outside that lock, under the lock of its
// own source.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/bass/Bass.h"

namespace bass {

// Sound file decoding: WAV files decoded whole into float PCM (samples and WAV streams), and
// sources that give float frames on request (streams).
// Sample rates, in Hz, that sounds may have.
constexpr uint32_t MinRate = 100;
constexpr uint32_t MaxRate = 200000;

// Interleaved float PCM, mono or stereo, at its own rate. Values are finite.
struct Pcm {
    std::vector<float> samples;
    uint32_t freq = 0;
    uint32_t chans = 0;
    uint32_t bits = 0;  // bits per sample of the source data
    size_t Frames() const { return chans == 0 ? 0 : samples.size() / chans; }
};

// Any WAV file SDL decodes (PCM 8/16/24/32-bit, float, IMA and MS ADPCM), mono or stereo, at a
// rate in [MinRate, MaxRate], with at least one frame. False leaves pcm empty.
bool LoadWav(const void* data, size_t size, Pcm& pcm);

// A source of float frames at its own rate: a stream's decoder.
class Decoder {
public:
    virtual ~Decoder() = default;
    // Decodes up to frames frames (frames * chans floats) into out; the count, 0 at the end.
    virtual size_t Read(float* out, size_t frames) = 0;
    // Back to the first frame; false when the decoder cannot go back.
    virtual bool Rewind() = 0;

    uint32_t freq = 0;
    uint32_t chans = 0;
    uint32_t bits = 0;
    uint64_t length = 0;  // frames in the whole data
    uint32_t ctype = 0;   // BASS_CTYPE_* of the stream
};

// Null when the data is not a sound file of that kind.
std::unique_ptr<Decoder> OpenWavDecoder(const void* data, size_t size);
std::unique_ptr<Decoder> OpenMp3Decoder(const void* data, size_t size);

// Converts count source samples to floats. bytesPerSample 1 is unsigned 8-bit, 2 signed 16-bit,
// 4 32-bit float (non-finite values become 0), all little-endian.
void ToFloat(const void* source, size_t count, uint32_t bytesPerSample, float* out);
// The reverse, with clamping to the format's range.
void FromFloat(const float* source, size_t count, uint32_t bytesPerSample, void* out);

// The library state.

enum class Kind : uint8_t { Free, Sample, Channel, Stream };

// Playback state shared by sample playbacks and streams, with the linear-interpolation
// resampler between the source's rate and the output rate: the output walks from prev to cur in
// steps of freq / output rate.
struct Voice {
    bool playing = false;
    bool primed = false;       // prev and cur hold the first two source frames
    bool sourceEnded = false;  // cur is past the last source frame
    bool finished = false;     // played to its end: plays from the beginning next time
    int freq = 44100;          // playback rate in Hz
    int volume = 100;          // 0 to 100
    int pan = 0;               // -100 to 100
    DWORD flags = 0;
    double phase = 0.0;
    float prev[2] = {0.0f, 0.0f};
    float cur[2] = {0.0f, 0.0f};
    uint64_t playedFrames = 0;  // output frames since the last start from the beginning

    // Back to the first source frame, as at a restart.
    void Rewind() {
        primed = false;
        sourceEnded = false;
        finished = false;
        phase = 0.0;
        playedFrames = 0;
    }
};

struct SampleObject {
    Pcm pcm;
    size_t frames = 0;  // pcm.Frames(), kept for the mixer
    DWORD flags = 0;
    uint32_t max = 1;
    uint32_t bytesPerSample = 2;  // of the data as the caller sees it (lengths)
    std::vector<DWORD> channels;  // handles of this sample's playbacks, at most max
};

struct ChannelObject {
    SampleObject* sample = nullptr;  // owner; the playback is freed with its sample
    size_t next = 0;                 // the next source frame to fetch
    Voice voice;
};

// What a stream decodes from: the decoder and, for a stream made from a file name, the file
// image it reads.
struct StreamSource {
    std::mutex lock;
    std::vector<uint8_t> file;
    std::unique_ptr<Decoder> decoder;
};

struct StreamObject {
    std::shared_ptr<StreamSource> source;
    uint32_t bytesPerSample = 2;
    bool decodeOnly = false;
    Voice voice;
    std::vector<float> chunk;  // decoded frames not yet fetched by the resampler
    size_t chunkPosition = 0;
    size_t chunkFrames = 0;
};

struct Slot {
    uint16_t generation = 0;
    Kind kind = Kind::Free;
    std::unique_ptr<SampleObject> sample;
    std::unique_ptr<ChannelObject> channel;
    std::unique_ptr<StreamObject> stream;
};

struct Library {
    std::mutex lock;
    // Serialises BASS_Init and BASS_Free, which open and close the device outside `lock`.
    std::mutex deviceLock;
    bool initialised = false;
    SDL_AudioDeviceID device = 0;  // 0 for the no-sound device
    uint32_t outputRate = 44100;

    int sampleVolume = 100;
    int streamVolume = 100;
    int musicVolume = 100;
    DWORD bufferLength = 500;
    DWORD updatePeriod = 100;

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;

    // How far the output limiter has turned the mix down (1 - its gain), 0 while the mix stays
    // below the limiter's threshold (see MixOutput).
    float limiterReduction = 0.0f;

    // The sample under creation between BASS_SampleCreate and BASS_SampleCreateDone.
    bool creating = false;
    std::vector<uint8_t> createBuffer;
    uint32_t createFreq = 0;
    uint32_t createChans = 0;
    uint32_t createMax = 0;
    DWORD createFlags = 0;
};

Library& TheLibrary();

// Handle table, under Library::lock. Handles are (generation << 16) | (slot index + 1).
DWORD AllocateSlot(Library& library, Kind kind);
void ReleaseSlot(Library& library, DWORD handle);
Slot* FindSlot(Library& library, DWORD handle, Kind kind);
// Gives the slot of handle a new generation: the old handle becomes stale.
DWORD RenewHandle(Library& library, DWORD handle);

// Bytes per sample of data in the format flags choose: 8-bit, float or 16-bit.
uint32_t BytesPerSample(DWORD flags);

// Adds frames of stereo float output at the output rate from every playing voice into out,
// under Library::lock, then limits the sum so that it never leaves [-1, 1]: a mix whose peaks
// stay below the limiter's threshold (-0.9 dBFS) passes bit for bit; a louder one is turned down
// at once and recovers smoothly, without the jumps of a hard clip. The device callback runs it;
// so can a program that mixes without a device.
void MixOutput(Library& library, float* out, size_t frames);

// The device callback for SDL; userdata is the Library.
void DeviceCallback(void* userdata, Uint8* stream, int length);

}  // namespace bass
