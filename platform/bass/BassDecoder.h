// Sound file decoding inside the sound library: WAV files decoded whole into float PCM (samples
// and WAV streams), and sources that give float frames on request (streams).
//
// All data is read from memory that the caller keeps alive as long as the decoder exists. Every
// decoder refuses corrupt, truncated or unknown data by failing to open, never by reading past
// the data it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bass {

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

}  // namespace bass
