// The handle table and the mixer of the sound library.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bass/BassPrivate.h"

namespace bass {

namespace {

constexpr uint32_t MaxSlots = 0xFFFF;
constexpr size_t ChunkFrames = 1024;

uint32_t SlotIndex(DWORD handle) { return (handle & 0xFFFF) - 1; }

DWORD MakeHandle(uint32_t index, uint16_t generation) { return (static_cast<DWORD>(generation) << 16) | (index + 1); }

uint16_t NextGeneration(uint16_t generation) {
    ++generation;
    return generation == 0 ? 1 : generation;
}

// Source frame fetchers: write the next frame into frame (both entries; a mono frame is doubled)
// and give false past the end, after rewinding once for a looping voice.
bool FetchSampleFrame(ChannelObject& channel, float frame[2]) {
    const Pcm& pcm = channel.sample->pcm;
    if (channel.next >= channel.sample->frames) {
        if (!(channel.voice.flags & BASS_SAMPLE_LOOP)) return false;
        channel.next = 0;
    }
    const float* source = pcm.samples.data() + channel.next * pcm.chans;
    frame[0] = source[0];
    frame[1] = pcm.chans > 1 ? source[1] : source[0];
    ++channel.next;
    return true;
}

bool FetchStreamFrame(StreamObject& stream, float frame[2]) {
    Decoder& decoder = *stream.source->decoder;
    if (stream.chunkPosition >= stream.chunkFrames) {
        stream.chunk.resize(ChunkFrames * decoder.chans);
        stream.chunkPosition = 0;
        stream.chunkFrames = decoder.Read(stream.chunk.data(), ChunkFrames);
        if (stream.chunkFrames == 0 && (stream.voice.flags & BASS_SAMPLE_LOOP) && decoder.Rewind()) {
            stream.chunkFrames = decoder.Read(stream.chunk.data(), ChunkFrames);
        }
        if (stream.chunkFrames == 0) return false;
    }
    const float* source = stream.chunk.data() + stream.chunkPosition * decoder.chans;
    frame[0] = source[0];
    frame[1] = decoder.chans > 1 ? source[1] : source[0];
    ++stream.chunkPosition;
    return true;
}

// Mixes one voice into out; stops the voice after its last source frame has sounded.
template <typename Fetch>
void MixVoice(Voice& voice, float* out, size_t frames, uint32_t outputRate, int globalVolume, Fetch fetch) {
    if (!voice.primed) {
        if (!fetch(voice.prev)) {
            voice.playing = false;
            voice.finished = true;
            return;
        }
        if (!fetch(voice.cur)) {
            voice.cur[0] = voice.cur[1] = 0.0f;
            voice.sourceEnded = true;
        }
        voice.primed = true;
        voice.phase = 0.0;
    }
    float gain = voice.volume / 100.0f * (globalVolume / 100.0f);
    float left = gain * (voice.pan > 0 ? (100 - voice.pan) / 100.0f : 1.0f);
    float right = gain * (voice.pan < 0 ? (100 + voice.pan) / 100.0f : 1.0f);
    double step = static_cast<double>(voice.freq) / outputRate;
    for (size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(voice.phase);
        out[2 * i] += (voice.prev[0] + (voice.cur[0] - voice.prev[0]) * t) * left;
        out[2 * i + 1] += (voice.prev[1] + (voice.cur[1] - voice.prev[1]) * t) * right;
        ++voice.playedFrames;
        voice.phase += step;
        while (voice.phase >= 1.0) {
            voice.phase -= 1.0;
            if (voice.sourceEnded) {
                // The last source frame has sounded: the playback is over and starts afresh
                // when it is played again.
                voice.playing = false;
                voice.finished = true;
                return;
            }
            voice.prev[0] = voice.cur[0];
            voice.prev[1] = voice.cur[1];
            if (!fetch(voice.cur)) {
                voice.cur[0] = voice.cur[1] = 0.0f;
                voice.sourceEnded = true;
            }
        }
    }
}

// The output limiter. Its static curve leaves a frame's peak p alone up to Threshold and above
// it bends p smoothly towards full scale, never reaching it:
//     out(p) = Threshold + Room * (1 - exp(-(p - Threshold) / Room)),  Room = 1 - Threshold,
// whose slope is 1 at the threshold (a soft knee, no corner) and falls towards 0. The gain a
// frame needs is out(p) / p; it applies at once (no attack time, so no sample ever passes
// full scale) and, once the peaks fall, returns to 1 with the release time constant. One gain
// serves both channels, so the stereo image holds. The gain only ever falls to what the curve
// asks and rises slowly, so the output takes no step that the input does not take.
constexpr float LimiterThreshold = 0.9015711f;  // -0.9 dBFS
constexpr float LimiterRoom = 1.0f - LimiterThreshold;
constexpr double LimiterReleaseSeconds = 0.05;

float LimiterCurveGain(float peak) {
    if (peak <= LimiterThreshold) return 1.0f;
    float out = LimiterThreshold + LimiterRoom * (1.0f - std::exp(-(peak - LimiterThreshold) / LimiterRoom));
    return out / peak;
}

void Limit(Library& library, float* out, size_t frames) {
    // The release works on the reduction 1 - gain, which shrinks by a factor each frame: near 1
    // the gain itself would stall, its steps being smaller than a float's spacing there.
    float reduction = library.limiterReduction;
    const float keep = static_cast<float>(std::exp(-1.0 / (LimiterReleaseSeconds * library.outputRate)));
    for (size_t i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        if (reduction > 0.0f) {
            reduction *= keep;
            // A millionth is no reduction: from here on a quiet mix passes untouched.
            if (reduction < 1e-6f) reduction = 0.0f;
        }
        float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        float curve = LimiterCurveGain(peak);
        if (1.0f - curve > reduction) reduction = 1.0f - curve;
        if (reduction > 0.0f) {
            float gain = 1.0f - reduction;
            frame[0] *= gain;
            frame[1] *= gain;
        }
    }
    library.limiterReduction = reduction;
}

}  // namespace

Library& TheLibrary() {
    static Library library;
    return library;
}

uint32_t BytesPerSample(DWORD flags) {
    if (flags & BASS_SAMPLE_FLOAT) return 4;
    if (flags & BASS_SAMPLE_8BITS) return 1;
    return 2;
}

DWORD AllocateSlot(Library& library, Kind kind) {
    uint32_t index;
    if (!library.freeSlots.empty()) {
        index = library.freeSlots.back();
        library.freeSlots.pop_back();
    } else {
        if (library.slots.size() >= MaxSlots) return 0;
        library.slots.emplace_back();
        index = static_cast<uint32_t>(library.slots.size() - 1);
    }
    Slot& slot = library.slots[index];
    slot.kind = kind;
    slot.generation = NextGeneration(slot.generation);
    return MakeHandle(index, slot.generation);
}

Slot* FindSlot(Library& library, DWORD handle, Kind kind) {
    if (handle == 0) return nullptr;
    uint32_t index = SlotIndex(handle);
    if (index >= library.slots.size()) return nullptr;
    Slot& slot = library.slots[index];
    if (slot.kind != kind || slot.generation != (handle >> 16)) return nullptr;
    return &slot;
}

void ReleaseSlot(Library& library, DWORD handle) {
    uint32_t index = SlotIndex(handle);
    Slot& slot = library.slots[index];
    slot.kind = Kind::Free;
    slot.sample.reset();
    slot.channel.reset();
    slot.stream.reset();
    library.freeSlots.push_back(index);
}

DWORD RenewHandle(Library& library, DWORD handle) {
    uint32_t index = SlotIndex(handle);
    Slot& slot = library.slots[index];
    slot.generation = NextGeneration(slot.generation);
    return MakeHandle(index, slot.generation);
}

void MixOutput(Library& library, float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::lock_guard<std::mutex> guard(library.lock);
    for (Slot& slot : library.slots) {
        if (slot.kind == Kind::Channel && slot.channel->voice.playing) {
            ChannelObject& channel = *slot.channel;
            MixVoice(channel.voice, out, frames, library.outputRate, library.sampleVolume,
                     [&channel](float frame[2]) { return FetchSampleFrame(channel, frame); });
        } else if (slot.kind == Kind::Stream && slot.stream->voice.playing && !slot.stream->decodeOnly) {
            StreamObject& stream = *slot.stream;
            MixVoice(stream.voice, out, frames, library.outputRate, library.streamVolume,
                     [&stream](float frame[2]) { return FetchStreamFrame(stream, frame); });
        }
    }
    Limit(library, out, frames);
    // The limited peaks lie below full scale; the clamp only catches the last rounding of a gain.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void DeviceCallback(void* userdata, Uint8* stream, int length) {
    // The device was opened for stereo 32-bit float, so the buffer is whole frames of floats.
    MixOutput(*static_cast<Library*>(userdata), reinterpret_cast<float*>(stream),
              static_cast<size_t>(length) / (2 * sizeof(float)));
}

}  // namespace bass
