// MP3 decoding over libmpg123, reading the file image in place through a replaced reader.
#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "platform/bass/Bass.h"
#include "platform/bass/BassPrivate.h"

namespace bass {

namespace {

// The file image as mpg123 reads it: POSIX read and lseek over memory.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t position;
};

mpg123_ssize_t ReadMemory(void* handle, void* buffer, size_t count) {
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    size_t left = file->size - file->position;
    if (count > left) count = left;
    std::memcpy(buffer, file->data + file->position, count);
    file->position += count;
    return static_cast<mpg123_ssize_t>(count);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(file->position);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(file->size);
    else if (whence != SEEK_SET)
        return -1;
    if (offset < -base || offset > static_cast<off_t>(file->size) - base) return -1;
    file->position = static_cast<size_t>(base + offset);
    return static_cast<off_t>(file->position);
}

bool InitMpg123() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
    return ok;
}

class Mp3Decoder : public Decoder {
public:
    ~Mp3Decoder() override {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool Open(const void* data, size_t size) {
        if (!InitMpg123()) return false;
        file_ = MemoryFile{static_cast<const uint8_t*>(data), size, 0};
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0.0);
        // Float output at the file's own rate and channel count; the mixer resamples.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i) {
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        }
        if (mpg123_replace_reader_handle(handle_, ReadMemory, SeekMemory, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &file_) != MPG123_OK) {
            return false;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
        if (encoding != MPG123_ENC_FLOAT_32 || (channels != 1 && channels != 2) || rate < (long)MinRate ||
            rate > (long)MaxRate) {
            return false;
        }
        // The exact length needs one pass over the frames; the image is in memory, so it is cheap.
        if (mpg123_scan(handle_) != MPG123_OK) return false;
        off_t frames = mpg123_length(handle_);
        if (frames <= 0) return false;
        freq = static_cast<uint32_t>(rate);
        chans = static_cast<uint32_t>(channels);
        bits = 16;
        length = static_cast<uint64_t>(frames);
        ctype = BASS_CTYPE_STREAM_MP3;
        return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
    }

    size_t Read(float* out, size_t frames) override {
        if (ended_) return 0;
        size_t frameBytes = chans * sizeof(float);
        size_t done = 0;
        while (done < frames) {
            size_t got = 0;
            int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + done * chans),
                                     (frames - done) * frameBytes, &got);
            done += got / frameBytes;
            if (result == MPG123_NEW_FORMAT) {
                // A change of rate or channel count mid-file cannot go on in this stream's format.
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                if (rate != (long)freq || channels != (int)chans || encoding != MPG123_ENC_FLOAT_32) {
                    ended_ = true;
                    break;
                }
            } else if (result != MPG123_OK) {
                ended_ = true;  // MPG123_DONE, or an error that ends the stream
                break;
            } else if (got == 0) {
                ended_ = true;
                break;
            }
        }
        // A partial frame left by the decoder is dropped; every value handed on is finite.
        for (size_t i = 0; i < done * chans; ++i) {
            if (!(out[i] >= -8.0f && out[i] <= 8.0f)) out[i] = 0.0f;
        }
        return done;
    }

    bool Rewind() override {
        if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return false;
        ended_ = false;
        return true;
    }

private:
    MemoryFile file_ = {};
    mpg123_handle* handle_ = nullptr;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenMp3Decoder(const void* data, size_t size) {
    // An MP3 file begins with an ID3v2 tag or with a frame header. Requiring that keeps data of
    // other kinds (a damaged WAV file, say) from being taken for MPEG audio wherever its bytes
    // happen to look like a frame sync.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < 4) return nullptr;
    bool tagged = bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
    bool framed = bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
    if (!tagged && !framed) return nullptr;
    auto decoder = std::make_unique<Mp3Decoder>();
    if (!decoder->Open(data, size)) return nullptr;
    return decoder;
}

}  // namespace bass
