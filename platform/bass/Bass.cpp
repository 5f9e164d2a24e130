// The exported calls of the sound library. Each takes Library::lock for the time it touches
// shared state, checks its handle against the table, and turns any allocation failure into the
// call's failure result: nothing throws across this interface.
#include "platform/bass/Bass.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/bass/BassPrivate.h"

using namespace bass;

namespace {

// The failure result of calls that return a DWORD. BASS_ChannelGetData can't return it as a byte
// count, since it refuses lengths with any of the top four bits set.
constexpr DWORD Failed = 0xFFFFFFFFu;
// The highest max a sample may ask for. It is also the largest number that fits the low 16 bits of
// a handle, where the slot number sits.
constexpr uint32_t MaxPlaybacks = 65535;
// The largest sample BASS_SampleCreate makes, in bytes: far beyond any sound effect, and small
// enough that a wrong length cannot ask for all the memory there is.
constexpr DWORD MaxCreateLength = 256u << 20;
// Output frames per device buffer: about 12 ms at 44100 Hz, so a sound starts promptly.
constexpr Uint16 DeviceFrames = 512;

typedef std::lock_guard<std::mutex> Guard;

// The bytes of a file named by path, from offset, length bytes (0: up to the end).
bool ReadFile(const char* path, DWORD offset, DWORD length, std::vector<uint8_t>& bytes) {
    if (path == nullptr) return false;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (rw == nullptr) return false;
    Sint64 size = SDL_RWsize(rw);
    // An offset equal to the file size passes here but leaves nothing to read, which the wanted >
    // 0 test below refuses.
    bool ok = size >= 0 && offset <= static_cast<uint64_t>(size);
    if (ok) {
        uint64_t available = static_cast<uint64_t>(size) - offset;
        // A length reaching past the end is cut to what is there: 1000 bytes, offset 900 and
        // length 500 give 100 bytes.
        uint64_t wanted = length == 0 ? available : std::min<uint64_t>(length, available);
        ok = wanted > 0 && wanted <= 0x7FFFFFFF && SDL_RWseek(rw, offset, RW_SEEK_SET) >= 0;
        if (ok) {
            bytes.resize(static_cast<size_t>(wanted));
            // A short read fails the whole call, so bytes is only used when completely filled.
            ok = SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
        }
    }
    SDL_RWclose(rw);
    return ok;
}

// The sound data a loading call names: the caller's memory, or a file read into bytes.
const uint8_t* SoundData(BOOL mem, const void* file, DWORD offset, DWORD length, std::vector<uint8_t>& bytes,
                         size_t& size) {
    if (mem) {
        // Memory has no end that could be looked up, so unlike for a file a length of 0 is refused
        // here.
        if (file == nullptr || length == 0) return nullptr;
        size = length;
        // The length counts from the offset, so size is not reduced by it.
        return static_cast<const uint8_t*>(file) + offset;
    }
    if (!ReadFile(static_cast<const char*>(file), offset, length, bytes)) return nullptr;
    size = bytes.size();
    // The pointer leads into bytes, which the caller must keep alive and unchanged for as long as
    // the data is read.
    return bytes.data();
}

// Accepts playbacks and streams; a sample's own handle gives null. The caller holds Library::lock
// and must not keep the pointer after releasing it.
Voice* FindVoice(Library& library, DWORD handle) {
    if (Slot* slot = FindSlot(library, handle, Kind::Channel)) return &slot->channel->voice;
    if (Slot* slot = FindSlot(library, handle, Kind::Stream)) return &slot->stream->voice;
    return nullptr;
}

// A voice set to play a sample from its beginning at the sample's defaults.
void ResetSampleVoice(ChannelObject& channel) {
    // channel.sample must be set before this call, as the rate and flags are read from it. The
    // fresh Voice drops the volume, pan and position an earlier user of the playback left behind.
    channel.next = 0;
    channel.voice = Voice{};
    channel.voice.freq = static_cast<int>(channel.sample->pcm.freq);
    channel.voice.flags = channel.sample->flags;
}

// Puts the decoder, the chunk bookkeeping and the voice back together. With the chunk counts left
// as they were, frames decoded at the old position would still count as pending after the rewind.
void RestartStream(StreamObject& stream) {
    stream.source->decoder->Rewind();
    stream.chunkPosition = 0;
    stream.chunkFrames = 0;
    stream.voice.Rewind();
}

// Takes over the decoded data and returns the new handle, or 0 when no slot can be had. The caller
// holds Library::lock.
HSAMPLE AddSample(Library& library, Pcm&& pcm, uint32_t max, DWORD flags) {
    DWORD handle = AllocateSlot(library, Kind::Sample);
    if (handle == 0) return 0;
    Slot* slot = FindSlot(library, handle, Kind::Sample);
    slot->sample = std::make_unique<SampleObject>();
    slot->sample->pcm = std::move(pcm);
    // Counted from the stored data, because the parameter has been moved from by now.
    slot->sample->frames = slot->sample->pcm.Frames();
    slot->sample->max = max;
    slot->sample->flags = flags;
    slot->sample->bytesPerSample = BytesPerSample(flags);
    return handle;
}

void FreeSampleLocked(Library& library, DWORD handle) {
    Slot* slot = FindSlot(library, handle, Kind::Sample);
    // The playbacks go before the sample, since each holds a plain pointer to it. Handles that no
    // longer lead to a playback are skipped.
    for (DWORD channel : slot->sample->channels) {
        if (FindSlot(library, channel, Kind::Channel)) ReleaseSlot(library, channel);
    }
    ReleaseSlot(library, handle);
}

void FreeAllLocked(Library& library) {
    for (size_t i = 0; i < library.slots.size(); ++i) {
        Slot& slot = library.slots[i];
        if (slot.kind == Kind::Free) continue;
        // Rebuilds the handle from its parts, the generation in the high 16 bits and the index
        // plus one in the low 16: generation 3 at index 4 gives 0x00030005. The plus one keeps a
        // handle from being 0, which means failure.
        DWORD handle = (static_cast<DWORD>(slot.generation) << 16) | static_cast<DWORD>(i + 1);
        ReleaseSlot(library, handle);
    }
    // A sample begun with BASS_SampleCreate but not finished is dropped too, which ends the life
    // of the buffer its caller was given.
    library.creating = false;
    library.createBuffer = std::vector<uint8_t>();
}

// The playback a new BASS_SampleGetChannel takes: an idle one, a new one while fewer than max
// exist, or a busy one taken over as the sample's flags allow. Its handle, 0 for none.
DWORD PickChannel(Library& library, SampleObject& sample, bool onlyNew) {
    DWORD chosen = 0;
    // onlyNew passes over idle playbacks only while there is room for another. With max 3 and two
    // playbacks, one of them idle, the idle one is taken without onlyNew and a third is made with
    // it; once three exist, the idle one is taken either way.
    if (!onlyNew || sample.channels.size() >= sample.max) {
        for (DWORD handle : sample.channels) {
            if (!FindSlot(library, handle, Kind::Channel)->channel->voice.playing) {
                chosen = handle;
                break;
            }
        }
    }
    // Reached with room left when every playback is busy or when onlyNew skipped the search.
    if (chosen == 0 && sample.channels.size() < sample.max) {
        DWORD handle = AllocateSlot(library, Kind::Channel);
        if (handle == 0) return 0;
        FindSlot(library, handle, Kind::Channel)->channel = std::make_unique<ChannelObject>();
        sample.channels.push_back(handle);
        return handle;
    }
    // All max playbacks exist and are busy, so one has to be taken over or the call fails.
    if (chosen == 0) {
        DWORD over = sample.flags & (BASS_SAMPLE_OVER_VOL | BASS_SAMPLE_OVER_POS);
        const Voice* best = nullptr;
        for (DWORD handle : sample.channels) {
            const Voice& voice = FindSlot(library, handle, Kind::Channel)->channel->voice;
            // The quietest, or the one played longest; among equals the one played longest.
            bool better = best == nullptr;
            // With volumes 80, 30, 30 and played frames 500, 100, 900, the volume rule moves from
            // the first to the second as quieter, then to the third, which is equally quiet but
            // has played longer.
            if (!better && over == BASS_SAMPLE_OVER_VOL) {
                better = voice.volume < best->volume ||
                         (voice.volume == best->volume && voice.playedFrames > best->playedFrames);
            } else if (!better && over == BASS_SAMPLE_OVER_POS) {
                better = voice.playedFrames > best->playedFrames;
            }
            if (better) {
                best = &voice;
                chosen = handle;
            }
        }
        // The loop sets chosen to the first playback even when no rule applies, so this test has
        // to come before the handle is renewed. Both flags together match neither rule and also
        // end here.
        if (over != BASS_SAMPLE_OVER_VOL && over != BASS_SAMPLE_OVER_POS) return 0;
    }
    // A reused playback is a new one: whoever held its old handle can no longer reach it.
    DWORD renewed = RenewHandle(library, chosen);
    // The sample's list must follow the renewal, because the searches above use the result of
    // FindSlot for each listed handle without checking it.
    std::replace(sample.channels.begin(), sample.channels.end(), chosen, renewed);
    return renewed;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

extern "C" {

DWORD BASS_GetVersion(void) { return BASS_VERSION_2_3; }

BOOL BASS_Init(int device, DWORD freq, DWORD /*flags*/, HWND /*win*/, const GUID* /*dsguid*/) {
    Library& library = TheLibrary();
    // Held for the whole call, so BASS_Init and BASS_Free can't overlap while a device is opened
    // or closed. It is taken before Library::lock in both, an order that must stay the same to
    // avoid a deadlock.
    std::lock_guard<std::mutex> deviceGuard(library.deviceLock);
    if (library.initialised) return FALSE;
    if (freq == 0) freq = 44100;
    // Checked after the default is filled in, so 0 passes as 44100.
    if (freq < 8000 || freq > 192000) return FALSE;
    if (device < -1) return FALSE;

    SDL_AudioDeviceID id = 0;
    // Without a device id stays 0, which later tells BASS_Free that there is nothing to close.
    if (device != BASS_DEVICE_NOSOUND) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "Cannot start the sound output: %s\n", SDL_GetError());
            return FALSE;
        }
        const char* name = nullptr;
        // Devices -1 and 1 leave the name null, which makes SDL open its default. Higher numbers
        // are one above SDL's index, so device 3 is SDL's device 2.
        if (device > 1) {
            name = SDL_GetAudioDeviceName(device - 1, 0);
            if (name == nullptr) {
                // SDL counts subsystem starts, so each failure after SDL_InitSubSystem has to give
                // its start back.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return FALSE;
            }
        }
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = static_cast<int>(freq);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = DeviceFrames;
        want.callback = DeviceCallback;
        want.userdata = &library;
        SDL_AudioSpec have;
        // No changes allowed: SDL converts to the device's own format behind the callback.
        id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (id == 0) {
            std::fprintf(stderr, "Cannot open the sound device: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return FALSE;
        }
    }
    {
        // The shared state is filled in while the device is still paused, as SDL opens it, so the
        // callback first runs with the right output rate.
        Guard guard(library.lock);
        // The requested rate is also the callback's rate, since the device was opened with no
        // changes allowed.
        library.outputRate = freq;
        library.limiterReduction = 0.0f;
        library.device = id;
        library.initialised = true;
    }
    if (id != 0) SDL_PauseAudioDevice(id, 0);
    return TRUE;
}

BOOL BASS_Free(void) {
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> deviceGuard(library.deviceLock);
    if (!library.initialised) return FALSE;
    // The device goes first, without Library::lock: closing waits for the callback, which
    // takes that lock.
    if (library.device != 0) {
        SDL_CloseAudioDevice(library.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Guard guard(library.lock);
    // Every handle given out so far ends here, samples, playbacks and streams alike.
    FreeAllLocked(library);
    library.device = 0;
    library.initialised = false;
    return TRUE;
}

BOOL BASS_Stop(void) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    if (!library.initialised) return FALSE;
    for (Slot& slot : library.slots) {
        // Only the playing mark is cleared. Positions stay, so BASS_ChannelPlay without restart
        // goes on from where the sound stopped.
        if (slot.kind == Kind::Channel) slot.channel->voice.playing = false;
        if (slot.kind == Kind::Stream) slot.stream->voice.playing = false;
    }
    return TRUE;
}

DWORD BASS_SetConfig(DWORD option, DWORD value) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    // Volumes are read as signed values so that a negative one means silence.
    int volume = Clamp(static_cast<int>(value), 0, 100);
    // The result is the value as stored: a volume of 150 comes back as 100, and -5 as 0. The two
    // timing options are kept without limits, and an unknown option changes nothing.
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: return library.sampleVolume = volume;
    case BASS_CONFIG_GVOL_STREAM: return library.streamVolume = volume;
    case BASS_CONFIG_GVOL_MUSIC: return library.musicVolume = volume;
    case BASS_CONFIG_BUFFER: return library.bufferLength = value;
    case BASS_CONFIG_UPDATEPERIOD: return library.updatePeriod = value;
    default: return Failed;
    }
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags) {
    try {
        Library& library = TheLibrary();
        if (!library.initialised || max == 0 || max > MaxPlaybacks) return 0;
        // Declared out here because data may point into it until decoding is done.
        std::vector<uint8_t> bytes;
        size_t size = 0;
        const uint8_t* data = SoundData(mem, file, offset, length, bytes, size);
        if (data == nullptr) return 0;
        Pcm pcm;
        // Decoding happens before the lock is taken: the mixer is not held up by a load.
        if (!LoadWav(data, size, pcm)) return 0;
        Guard guard(library.lock);
        // Asked again under the lock, since BASS_Free may have run during the decoding.
        if (!library.initialised) return 0;
        return AddSample(library, std::move(pcm), max, flags);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void* BASS_SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags) {
    try {
        Library& library = TheLibrary();
        Guard guard(library.lock);
        // Even a call that is then refused discards an earlier unfinished sample, and the pointer
        // returned for that one becomes invalid.
        library.creating = false;
        library.createBuffer = std::vector<uint8_t>();
        // The length must hold at least one whole frame: for two channels at 2 bytes per sample, 4
        // bytes.
        if (!library.initialised || freq < MinRate || freq > MaxRate || (chans != 1 && chans != 2) || max == 0 ||
            max > MaxPlaybacks || length > MaxCreateLength || length < chans * BytesPerSample(flags)) {
            return nullptr;
        }
        library.createBuffer.assign(length, 0);
        library.createFreq = freq;
        library.createChans = chans;
        library.createMax = max;
        library.createFlags = flags;
        library.creating = true;
        // The caller fills the library's own buffer, without the lock. It lasts until
        // BASS_SampleCreateDone, the next BASS_SampleCreate or BASS_Free.
        return library.createBuffer.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HSAMPLE BASS_SampleCreateDone(void) {
    try {
        Library& library = TheLibrary();
        Guard guard(library.lock);
        if (!library.creating || !library.initialised) return 0;
        // Cleared before the conversion, so one buffer can't become two samples, even if this call
        // then fails.
        library.creating = false;
        uint32_t bytesPerSample = BytesPerSample(library.createFlags);
        // Rounds down to whole frames: 10 bytes at 2 bytes per sample and two channels make 2
        // frames, so count is 4 and the last 2 bytes are ignored.
        size_t count = library.createBuffer.size() / (bytesPerSample * library.createChans) * library.createChans;
        Pcm pcm;
        pcm.samples.resize(count);
        ToFloat(library.createBuffer.data(), count, bytesPerSample, pcm.samples.data());
        pcm.freq = library.createFreq;
        pcm.chans = library.createChans;
        pcm.bits = bytesPerSample * 8;
        // The integer copy is released once the float samples exist.
        library.createBuffer = std::vector<uint8_t>();
        return AddSample(library, std::move(pcm), library.createMax, library.createFlags);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew) {
    try {
        Library& library = TheLibrary();
        Guard guard(library.lock);
        Slot* slot = FindSlot(library, handle, Kind::Sample);
        if (slot == nullptr) return 0;
        // Refers to the sample object rather than its slot, so it does not depend on the slot
        // staying in place while PickChannel allocates another.
        SampleObject& sample = *slot->sample;
        DWORD channel = PickChannel(library, sample, onlynew != FALSE);
        if (channel == 0) return 0;
        ChannelObject& object = *FindSlot(library, channel, Kind::Channel)->channel;
        // Set before the reset, which reads the sample's defaults; a newly made playback has no
        // sample yet.
        object.sample = &sample;
        ResetSampleVoice(object);
        return channel;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

BOOL BASS_SampleFree(HSAMPLE handle) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    // FreeSampleLocked uses its slot unchecked, so an unknown or outdated handle has to be turned
    // away here.
    if (FindSlot(library, handle, Kind::Sample) == nullptr) return FALSE;
    FreeSampleLocked(library, handle);
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
    try {
        Library& library = TheLibrary();
        if (!library.initialised) return 0;
        // Shared so that BASS_ChannelGetData can hold on to it while the stream is freed. File
        // data is read into the source itself and so lives as long as the decoder opened on it.
        auto source = std::make_shared<StreamSource>();
        size_t size = 0;
        const uint8_t* data = SoundData(mem, file, offset, length, source->file, size);
        if (data == nullptr) return 0;
        source->decoder = OpenWavDecoder(data, size);
        // MP3 is tried only for data the WAV decoder refuses.
        if (!source->decoder) source->decoder = OpenMp3Decoder(data, size);
        if (!source->decoder) return 0;

        // Taken only after reading and opening, so a slow file doesn't hold up the mixer; the
        // state is then checked once more.
        Guard guard(library.lock);
        if (!library.initialised) return 0;
        DWORD handle = AllocateSlot(library, Kind::Stream);
        if (handle == 0) return 0;
        auto stream = std::make_unique<StreamObject>();
        stream->voice.freq = static_cast<int>(source->decoder->freq);
        stream->voice.flags = flags;
        stream->bytesPerSample = BytesPerSample(flags);
        stream->decodeOnly = (flags & BASS_STREAM_DECODE) != 0;
        stream->source = std::move(source);
        FindSlot(library, handle, Kind::Stream)->stream = std::move(stream);
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

BOOL BASS_StreamFree(HSTREAM handle) {
    Library& library = TheLibrary();
    std::shared_ptr<StreamSource> source;
    {
        Guard guard(library.lock);
        Slot* slot = FindSlot(library, handle, Kind::Stream);
        if (slot == nullptr) return FALSE;
        // This extra reference keeps the source alive through ReleaseSlot.
        source = slot->stream->source;
        ReleaseSlot(library, handle);
    }
    // The decoder ends here, outside the mixer's lock, unless a BASS_ChannelGetData still runs
    // on it; then it ends with that call.
    source.reset();
    return TRUE;
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    if (info == nullptr) return FALSE;
    // The rate reported is the sample's or the decoder's own, not one set with
    // BASS_ChannelSetAttributes, while the flags are the voice's current ones. A sample's own
    // handle gives FALSE.
    if (Slot* slot = FindSlot(library, handle, Kind::Channel)) {
        const ChannelObject& channel = *slot->channel;
        *info = BASS_CHANNELINFO{channel.sample->pcm.freq, channel.sample->pcm.chans, channel.voice.flags,
                                 BASS_CTYPE_SAMPLE,        channel.sample->pcm.bits,  0};
        return TRUE;
    }
    if (Slot* slot = FindSlot(library, handle, Kind::Stream)) {
        const StreamObject& stream = *slot->stream;
        const Decoder& decoder = *stream.source->decoder;
        *info = BASS_CHANNELINFO{decoder.freq, decoder.chans, stream.voice.flags, decoder.ctype, decoder.bits, 0};
        return TRUE;
    }
    return FALSE;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    Voice* voice = FindVoice(library, handle);
    if (voice == nullptr) return FALSE;
    // A freq of 0 returns to the sound's own rate, -1 keeps the current one, and other values are
    // limited to 100 to 100000, so 50 becomes 100.
    if (freq == 0) {
        if (Slot* slot = FindSlot(library, handle, Kind::Channel)) {
            voice->freq = static_cast<int>(slot->channel->sample->pcm.freq);
        } else {
            // FindVoice succeeded and the handle is no playback, so it must be a stream and the
            // lookup can't fail.
            voice->freq = static_cast<int>(FindSlot(library, handle, Kind::Stream)->stream->source->decoder->freq);
        }
    } else if (freq != -1) {
        voice->freq = Clamp(freq, 100, 100000);
    }
    // Only -1 means unchanged; any other negative volume, such as -5, becomes 0.
    if (volume != -1) voice->volume = Clamp(volume, 0, 100);
    // Since -1 is an ordinary pan position, the value for unchanged lies just outside the range.
    if (pan != -101) voice->pan = Clamp(pan, -100, 100);
    return TRUE;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    Voice* voice = FindVoice(library, handle);
    if (voice == nullptr) return FALSE;
    // Only the loop bit can be changed. The rest, such as the sample format, was settled when the
    // sound was made, and other bits in flags are ignored.
    voice->flags = (voice->flags & ~static_cast<DWORD>(BASS_SAMPLE_LOOP)) | (flags & BASS_SAMPLE_LOOP);
    return TRUE;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    try {
        Library& library = TheLibrary();
        std::shared_ptr<StreamSource> source;
        uint32_t bytesPerSample = 2;
        bool loop = false;
        {
            Guard guard(library.lock);
            Slot* slot = FindSlot(library, handle, Kind::Stream);
            // Only decoding streams give their data; the high bits would ask for analyses
            // this library does not make.
            if (slot == nullptr || !slot->stream->decodeOnly || (length & 0xF0000000u) != 0) {
                return Failed;
            }
            // Copying the shared pointer under the lock lets the decoding below go on without it,
            // even if BASS_StreamFree removes the slot meanwhile.
            source = slot->stream->source;
            bytesPerSample = slot->stream->bytesPerSample;
            loop = (slot->stream->voice.flags & BASS_SAMPLE_LOOP) != 0;
        }
        // A null buffer with length 0 thus serves as a plain check of the handle.
        if (buffer == nullptr) return length == 0 ? 0 : Failed;

        // The source's own lock makes calls on the same stream take turns, while the mixer and
        // other streams carry on.
        std::lock_guard<std::mutex> sourceGuard(source->lock);
        Decoder& decoder = *source->decoder;
        size_t frameBytes = decoder.chans * bytesPerSample;
        // Only whole frames are delivered: with 4-byte frames a length of 10003 asks for 2500
        // frames, and the last 3 bytes stay untouched.
        size_t wanted = length / frameBytes;
        size_t done = 0;
        // Not cleared: every sample used is written by the decoder first.
        std::unique_ptr<float[]> chunk(new float[4096 * decoder.chans]);
        uint8_t* out = static_cast<uint8_t*>(buffer);
        bool rewound = false;
        while (done < wanted) {
            // The chunk bounds the memory used whatever the length. 10000 frames take reads of
            // 4096, 4096 and 1808 if the decoder fills each one.
            size_t count = decoder.Read(chunk.get(), std::min<size_t>(4096, wanted - done));
            if (count == 0) {
                // A looping stream starts again; one that gives nothing even from its
                // beginning ends the call.
                if (!loop || rewound || !decoder.Rewind()) break;
                rewound = true;
                continue;
            }
            // Cleared once data arrives, so a short loop may start again as often as a long buffer
            // needs.
            rewound = false;
            FromFloat(chunk.get(), count * decoder.chans, bytesPerSample, out + done * frameBytes);
            done += count;
        }
        // The end of a stream is not a failure: the count is then smaller than asked, and 0 when
        // nothing was left.
        return static_cast<DWORD>(done * frameBytes);
    } catch (const std::bad_alloc&) {
        return Failed;
    }
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    if (Slot* slot = FindSlot(library, handle, Kind::Channel)) {
        ChannelObject& channel = *slot->channel;
        // A sound that has played to its end starts over even without restart; one that was merely
        // stopped continues.
        if (restart || channel.voice.finished) {
            channel.next = 0;
            channel.voice.Rewind();
        }
        channel.voice.playing = true;
        return TRUE;
    }
    if (Slot* slot = FindSlot(library, handle, Kind::Stream)) {
        StreamObject& stream = *slot->stream;
        // Such a stream is read through BASS_ChannelGetData, and playing it as well would put two
        // readers on one decoder.
        if (stream.decodeOnly) return FALSE;
        if (restart || stream.voice.finished) RestartStream(stream);
        stream.voice.playing = true;
        return TRUE;
    }
    return FALSE;
}

QWORD BASS_ChannelGetLength(DWORD handle) {
    Library& library = TheLibrary();
    Guard guard(library.lock);
    if (Slot* slot = FindSlot(library, handle, Kind::Channel)) {
        const SampleObject& sample = *slot->channel->sample;
        // Counts bytes in the sample's requested format, not in the floats it is stored as: 44100
        // stereo frames at 2 bytes are 176400. The cast comes first so that the product is formed
        // in 64 bits.
        return static_cast<QWORD>(sample.pcm.Frames()) * sample.pcm.chans * sample.bytesPerSample;
    }
    if (Slot* slot = FindSlot(library, handle, Kind::Stream)) {
        const StreamObject& stream = *slot->stream;
        const Decoder& decoder = *stream.source->decoder;
        return decoder.length * decoder.chans * stream.bytesPerSample;
    }
    // All 64 bits are set, because the 32-bit Failed would read as a possible length.
    return ~static_cast<QWORD>(0);
}

}  // extern "C"
