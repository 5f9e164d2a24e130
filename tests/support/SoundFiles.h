// Sound files for the sound tests, made in memory: WAV files of every encoding the library
// takes, built byte by byte, and the committed MP3 fixtures read from the source tree.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundfiles {

typedef std::vector<uint8_t> Bytes;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF WAVE file of one fmt chunk (with extra bytes after the 16 common ones, for the
// compressed formats) and one data chunk. dataSize overrides the data chunk's stated size.
inline Bytes Wav(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                 const Bytes& data, const Bytes& fmtExtra = {}, int64_t dataSize = -1) {
    Bytes b;
    PutTag(b, "RIFF");
    uint32_t fmtSize = 16 + static_cast<uint32_t>(fmtExtra.size());
    Put32(b, 4 + 8 + fmtSize + 8 + static_cast<uint32_t>(data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, fmtSize);
    Put16(b, formatTag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, bits);
    b.insert(b.end(), fmtExtra.begin(), fmtExtra.end());
    PutTag(b, "data");
    Put32(b, dataSize < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(dataSize));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// 16-bit PCM from interleaved samples.
inline Bytes Pcm16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    Bytes data;
    for (int16_t s : samples) Put16(data, static_cast<uint16_t>(s));
    return Wav(1, channels, rate, 16, 2 * channels, data);
}

inline Bytes Float32(uint16_t channels, uint32_t rate, const std::vector<float>& samples) {
    Bytes data;
    for (float f : samples) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(data, v);
    }
    return Wav(3, channels, rate, 32, 4 * channels, data);
}

// frames of a 16-bit sawtooth from 0.1 to 0.9 of full scale, period 50 frames: never silent,
// so where it sounds in a mix is plain. Stereo files carry the negated wave on the right.
inline std::vector<int16_t> Saw(size_t frames, uint16_t channels) {
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        int16_t v = static_cast<int16_t>(3277 + (i % 50) * 535);
        s.push_back(v);
        if (channels == 2) s.push_back(static_cast<int16_t>(-v));
    }
    return s;
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The committed MP3 fixtures: 0.5 s mono at 22050 Hz and 0.2 s stereo at 44100 Hz.
inline Bytes MonoMp3() { return ReadFile(std::string(SOUND_FIXTURES) + "/tone_mono_22050.mp3"); }
inline Bytes StereoMp3() { return ReadFile(std::string(SOUND_FIXTURES) + "/tone_stereo_44100.mp3"); }

}  // namespace soundfiles
