// Fuzz target: WAV data through the sound library's sample loader and its WAV stream decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bass/Bass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The no-sound device: everything is accepted and nothing plays, so no audio thread runs.
    static const bool ready = BASS_Init(0, 44100, 0, nullptr, nullptr);
    if (!ready || size > 0xFFFFFFu) return 0;
    DWORD length = static_cast<DWORD>(size);
    HSAMPLE sample = BASS_SampleLoad(TRUE, data, 0, length, 2, BASS_SAMPLE_OVER_VOL);
    if (sample != 0) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        BASS_CHANNELINFO info;
        BASS_ChannelGetInfo(channel, &info);
        BASS_ChannelGetLength(channel);
        BASS_ChannelPlay(channel, TRUE);
        BASS_SampleFree(sample);
    }
    HSTREAM stream = BASS_StreamCreateFile(TRUE, data, 0, length, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    if (stream != 0) {
        std::vector<uint8_t> out(1 << 16);
        QWORD total = 0;
        DWORD got;
        while ((got = BASS_ChannelGetData(stream, out.data(), static_cast<DWORD>(out.size()))) != 0 &&
               got != 0xFFFFFFFFu && total < (8u << 20)) {
            total += got;
        }
        BASS_StreamFree(stream);
    }
    return 0;
}
