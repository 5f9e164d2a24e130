// WAV decoding over SDL's WAV loader, which handles PCM of every width, float, and the IMA and
// MS ADPCM codecs, and checks the chunk structure against the data it is given.
#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/bass/Bass.h"
#include "platform/bass/BassPrivate.h"

namespace bass {

namespace {

// A data chunk that ends before its stated size, or in the middle of a block, makes the file
// fail instead of playing whatever part was there.
void RequireWholeFiles() {
    static const bool done = SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict") || true;
    (void)done;
}

// A WAV source for a stream: the file decoded whole, handed out frame by frame.
class WavDecoder : public Decoder {
public:
    explicit WavDecoder(Pcm&& pcm) : pcm_(std::move(pcm)) {
        freq = pcm_.freq;
        chans = pcm_.chans;
        bits = pcm_.bits;
        length = pcm_.Frames();
        ctype = BASS_CTYPE_STREAM_WAV;
    }

    size_t Read(float* out, size_t frames) override {
        size_t left = pcm_.Frames() - position_;
        if (frames > left) frames = left;
        std::memcpy(out, pcm_.samples.data() + position_ * chans, frames * chans * sizeof(float));
        position_ += frames;
        return frames;
    }

    bool Rewind() override {
        position_ = 0;
        return true;
    }

private:
    Pcm pcm_;
    size_t position_ = 0;
};

uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Walks the chunks of a RIFF WAVE file up to its data chunk: every chunk must fit in the bytes
// there are. SDL's loader allocates a chunk's stated size before it reads it, so a few bytes
// claiming gigabytes would otherwise cost that much memory before they fail.
bool ChunksFit(const uint8_t* bytes, size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return false;
    }
    size_t offset = 12;
    while (size - offset >= 8) {
        uint64_t length = Read32(bytes + offset + 4);
        if (length > size - offset - 8) return false;
        if (std::memcmp(bytes + offset, "data", 4) == 0) return true;
        offset += 8 + static_cast<size_t>(length) + (length & 1);
        if (offset > size) return false;
    }
    return false;
}

}  // namespace

void ToFloat(const void* source, size_t count, uint32_t bytesPerSample, float* out) {
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    switch (bytesPerSample) {
    case 1:
        for (size_t i = 0; i < count; ++i) out[i] = (static_cast<int>(bytes[i]) - 128) / 128.0f;
        break;
    case 2:
        for (size_t i = 0; i < count; ++i) {
            int16_t v = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            out[i] = v / 32768.0f;
        }
        break;
    case 4:
        for (size_t i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, bytes + 4 * i, sizeof v);
            out[i] = std::isfinite(v) ? v : 0.0f;
        }
        break;
    default: std::memset(out, 0, count * sizeof(float)); break;
    }
}

void FromFloat(const float* source, size_t count, uint32_t bytesPerSample, void* out) {
    uint8_t* bytes = static_cast<uint8_t*>(out);
    // Clamped to [-1, 1]; NaN becomes -1.
    auto clamp = [](float v) {
        if (!(v >= -1.0f)) v = -1.0f;
        if (v > 1.0f) v = 1.0f;
        return v;
    };
    // One loop per sample size, chosen once: this runs for every sample that is played.
    switch (bytesPerSample) {
    case 1:
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(std::lround(clamp(source[i]) * 127.0f) + 128);
        break;
    case 2:
        for (size_t i = 0; i < count; ++i) {
            int16_t s = static_cast<int16_t>(std::lround(clamp(source[i]) * 32767.0f));
            bytes[2 * i] = static_cast<uint8_t>(s & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
        }
        break;
    default: std::memcpy(bytes, source, count * sizeof(float)); break;
    }
}

bool LoadWav(const void* data, size_t size, Pcm& pcm) {
    pcm = Pcm{};
    if (data == nullptr || size == 0 || size > INT_MAX) return false;
    if (!ChunksFit(static_cast<const uint8_t*>(data), size)) return false;
    RequireWholeFiles();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return false;
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length) == nullptr) return false;

    uint32_t bytesPerSample = SDL_AUDIO_BITSIZE(wavFormat.format) / 8;
    bool known = wavFormat.format == AUDIO_U8 || wavFormat.format == AUDIO_S16LSB || wavFormat.format == AUDIO_S32LSB ||
                 wavFormat.format == AUDIO_F32LSB;
    bool ok = known && (wavFormat.channels == 1 || wavFormat.channels == 2) && wavFormat.freq >= (int)MinRate &&
              wavFormat.freq <= (int)MaxRate;
    size_t count = 0;
    if (ok) {
        count = length / (bytesPerSample * wavFormat.channels) * wavFormat.channels;
        ok = count > 0;
    }
    if (ok) {
        pcm.samples.resize(count);
        if (wavFormat.format == AUDIO_S32LSB) {
            for (size_t i = 0; i < count; ++i) {
                int32_t v;
                std::memcpy(&v, buffer + 4 * i, sizeof v);
                pcm.samples[i] = static_cast<float>(v / 2147483648.0);
            }
        } else {
            ToFloat(buffer, count, bytesPerSample, pcm.samples.data());
        }
        pcm.freq = static_cast<uint32_t>(wavFormat.freq);
        pcm.chans = wavFormat.channels;
        pcm.bits = bytesPerSample * 8;
    }
    SDL_FreeWAV(buffer);
    return ok;
}

std::unique_ptr<Decoder> OpenWavDecoder(const void* data, size_t size) {
    Pcm pcm;
    if (!LoadWav(data, size, pcm)) return nullptr;
    return std::make_unique<WavDecoder>(std::move(pcm));
}

}  // namespace bass
