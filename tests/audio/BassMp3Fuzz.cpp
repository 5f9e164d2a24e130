// Fuzz target: MP3 data through the sound library's stream decoder, both ways the engine uses
// it: a decoding stream read to its end (or its first megabyte), and a playing stream (on the
// no-sound device). The decoding stream gives float samples, which pass through unconverted:
// a few kilobytes of low-rate frames decode to megabytes of samples, and converting each one
// cost more than the rest of the input (the conversion is the WAV target's too).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bass/Bass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = BASS_Init(0, 44100, 0, nullptr, nullptr);
    if (!ready || size > 0xFFFFFFu) return 0;
    DWORD length = static_cast<DWORD>(size);
    HSTREAM stream = BASS_StreamCreateFile(TRUE, data, 0, length, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    if (stream != 0) {
        QWORD decodedLength = BASS_ChannelGetLength(stream);
        std::vector<uint8_t> out(1 << 16);
        QWORD total = 0;
        DWORD got;
        while ((got = BASS_ChannelGetData(stream, out.data(), static_cast<DWORD>(out.size()))) != 0 &&
               got != 0xFFFFFFFFu && total < (1u << 20)) {
            total += got;
        }
        // The decoded data never runs past the length announced for it.
        if (total > decodedLength) __builtin_trap();
        BASS_StreamFree(stream);
    }
    HSTREAM playing = BASS_StreamCreateFile(TRUE, data, 0, length, BASS_SAMPLE_LOOP);
    if (playing != 0) {
        BASS_ChannelPlay(playing, TRUE);
        BASS_StreamFree(playing);
    }
    return 0;
}
