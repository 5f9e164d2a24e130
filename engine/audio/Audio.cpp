#include "engine/audio/Audio.h"

#include <cstdio>

#include "engine/resource/ResourceLoader.h"
#include "platform/bass/Bass.h"

namespace {

// A stream whose file image the module read through the loader: the library reads the image in
// place while the stream exists, so it is freed only with the stream.
struct StreamRecord {
    Stream stream;
    void* data;
    StreamRecord* next;
};

struct EntryPoints {
    BassGetVersionFn getVersion;
    BassInitFn init;
    BassFreeFn free;
    BassStopFn stop;
    BassSetConfigFn setConfig;
    BassSampleLoadFn sampleLoad;
    BassSampleCreateFn sampleCreate;
    BassSampleCreateDoneFn sampleCreateDone;
    BassSampleGetChannelFn sampleGetChannel;
    BassSampleFreeFn sampleFree;
    BassStreamCreateFileFn streamCreateFile;
    BassStreamFreeFn streamFree;
    BassChannelGetInfoFn channelGetInfo;
    BassChannelSetAttributesFn channelSetAttributes;
    BassChannelSetFlagsFn channelSetFlags;
    BassChannelGetDataFn channelGetData;
    BassChannelPlayFn channelPlay;
    BassChannelGetLengthFn channelGetLength;
};

HMODULE library = nullptr;
ResourceLoader* loader = nullptr;
EntryPoints bass = {};
int32_t effectVolume = 100;
int32_t musicVolume = 100;
int32_t streamVolume = 100;
StreamRecord* streams = nullptr;

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& entry) {
    // Through the generic function type, which converts to and from any other without loss.
    typedef void (*AnyFunction)(void);
    entry = reinterpret_cast<Fn>(reinterpret_cast<AnyFunction>(GetProcAddress(module, name)));
    return entry != nullptr;
}

// Every entry point but BASS_GetVersion. A library that lacks any of them is never used, so no
// call can go through a missing entry point later.
bool BindAll(HMODULE module) {
    bool ok = true;
    ok = Bind(module, "BASS_Init", bass.init) && ok;
    ok = Bind(module, "BASS_Free", bass.free) && ok;
    ok = Bind(module, "BASS_Stop", bass.stop) && ok;
    ok = Bind(module, "BASS_SetConfig", bass.setConfig) && ok;
    ok = Bind(module, "BASS_SampleLoad", bass.sampleLoad) && ok;
    ok = Bind(module, "BASS_SampleCreate", bass.sampleCreate) && ok;
    ok = Bind(module, "BASS_SampleCreateDone", bass.sampleCreateDone) && ok;
    ok = Bind(module, "BASS_SampleGetChannel", bass.sampleGetChannel) && ok;
    ok = Bind(module, "BASS_SampleFree", bass.sampleFree) && ok;
    ok = Bind(module, "BASS_StreamCreateFile", bass.streamCreateFile) && ok;
    ok = Bind(module, "BASS_StreamFree", bass.streamFree) && ok;
    ok = Bind(module, "BASS_ChannelGetInfo", bass.channelGetInfo) && ok;
    ok = Bind(module, "BASS_ChannelSetAttributes", bass.channelSetAttributes) && ok;
    ok = Bind(module, "BASS_ChannelSetFlags", bass.channelSetFlags) && ok;
    ok = Bind(module, "BASS_ChannelGetData", bass.channelGetData) && ok;
    ok = Bind(module, "BASS_ChannelPlay", bass.channelPlay) && ok;
    ok = Bind(module, "BASS_ChannelGetLength", bass.channelGetLength) && ok;
    return ok;
}

// Drops a library that must not be called: nothing bound from it stays reachable.
void Reject(HMODULE module) {
    bass = EntryPoints{};
    FreeLibrary(module);
}

// The data of a loading call: the named resource read whole (owned, freed by the caller with
// ReleaseData), or the caller's own memory.
const void* AcquireData(const char* name, uint32_t size, uint32_t& length, void*& owned) {
    owned = nullptr;
    length = size;
    if (size != 0) return name;
    if (loader == nullptr || name == nullptr) return nullptr;
    owned = loader->Load(name, &length);
    return owned;
}

void ReleaseData(void* owned) {
    if (owned != nullptr) ResourceLoader::Free(owned);
}

// Decodes the whole of data that is no sample file the library takes (an MP3 file, for
// instance) and makes a sample of the decoded PCM. The sample is created with the stream's own
// channel count and as many bytes as the stream decodes to, so every decoded byte fits and
// plays at the right speed.
Effect DecodeToEffect(const void* data, uint32_t length) {
    HSTREAM decoder = bass.streamCreateFile(TRUE, data, 0, length, BASS_STREAM_DECODE);
    if (decoder == 0) return 0;
    Effect effect = 0;
    QWORD decodedLength = bass.channelGetLength(decoder);
    BASS_CHANNELINFO info = {};
    if (decodedLength != 0 && decodedLength <= 0xFFFFFFFEu && bass.channelGetInfo(decoder, &info)) {
        DWORD bytes = static_cast<DWORD>(decodedLength);
        void* buffer = bass.sampleCreate(bytes, info.freq, info.chans, 4, info.flags | BASS_SAMPLE_OVER_VOL);
        if (buffer != nullptr) {
            bass.channelGetData(decoder, buffer, bytes);
            effect = bass.sampleCreateDone();
        }
    }
    bass.streamFree(decoder);
    return effect;
}

}  // namespace

namespace Audio {

bool Init(HWND window, ResourceLoader* resources, const char* libraryName, uint32_t frequency) {
    if (library != nullptr) return true;
    if (resources == nullptr) return false;
    char path[MAX_PATH];
    int written = std::snprintf(path, sizeof path, "%s%s", resources->baseDirectory,
                                libraryName != nullptr ? libraryName : "bass.dll");
    if (written < 0 || written >= static_cast<int>(sizeof path)) return false;
    loader = resources;

    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) return false;
    if (!Bind(module, "BASS_GetVersion", bass.getVersion) || (bass.getVersion() >> 16) != (BASS_VERSION_2_3 >> 16) ||
        !BindAll(module)) {
        Reject(module);
        return false;
    }

    if (!bass.init(BASS_DEVICE_DEFAULT, frequency, 0, window, nullptr)) {
        // Without an output device the module stays unloaded: the no-sound device is opened so
        // the library sees the same calls as ever, then everything is released again.
        if (bass.init(BASS_DEVICE_NOSOUND, frequency, 0, window, nullptr)) bass.free();
        Reject(module);
        return false;
    }

    library = module;
    SetEffectVolume(effectVolume);
    SetMusicVolume(musicVolume);
    SetStreamVolume(streamVolume);
    return true;
}

void Done() {
    if (library == nullptr) return;
    bass.stop();
    bass.free();
    // BASS_Free ended every stream, so the file images of streams the game did not free are no
    // longer read and are released here instead of being lost.
    while (streams != nullptr) {
        StreamRecord* record = streams;
        streams = record->next;
        ReleaseData(record->data);
        delete record;
    }
    FreeLibrary(library);
    library = nullptr;
    bass = EntryPoints{};
}

Effect LoadEffect(const char* name, uint32_t size) {
    if (library == nullptr) return 0;
    uint32_t length = 0;
    void* owned = nullptr;
    const void* data = AcquireData(name, size, length, owned);
    if (data == nullptr) return 0;
    Effect effect = bass.sampleLoad(TRUE, data, 0, length, 4, BASS_SAMPLE_OVER_VOL);
    if (effect == 0) effect = DecodeToEffect(data, length);
    ReleaseData(owned);
    return effect;
}

void FreeEffect(Effect effect) {
    if (library == nullptr) return;
    bass.sampleFree(effect);
}

Channel PlayEffect(Effect effect) {
    if (library == nullptr) return 0;
    HCHANNEL channel = bass.sampleGetChannel(effect, FALSE);
    bass.channelPlay(channel, TRUE);
    return channel;
}

Stream LoadStream(const char* name, uint32_t size) {
    if (library == nullptr) return 0;
    uint32_t length = 0;
    void* owned = nullptr;
    const void* data = AcquireData(name, size, length, owned);
    if (data == nullptr) return 0;
    HSTREAM stream = bass.streamCreateFile(TRUE, data, 0, length, 0);
    if (stream == 0) {
        ReleaseData(owned);
        return 0;
    }
    if (owned != nullptr) streams = new StreamRecord{stream, owned, streams};
    return stream;
}

void FreeStream(Stream stream) {
    if (library == nullptr) return;
    for (StreamRecord** link = &streams; *link != nullptr; link = &(*link)->next) {
        StreamRecord* record = *link;
        if (record->stream != stream) continue;
        *link = record->next;
        // The stream goes first: the library reads the image until the stream is freed.
        bass.streamFree(stream);
        ReleaseData(record->data);
        delete record;
        return;
    }
    bass.streamFree(stream);
}

Stream PlayStream(Stream stream, bool loop, int32_t volume) {
    if (library == nullptr) return 0;
    BASS_CHANNELINFO info = {};
    bass.channelGetInfo(stream, &info);
    bass.channelSetAttributes(stream, static_cast<int>(info.freq), volume, 0);
    DWORD flags = info.flags & ~static_cast<DWORD>(BASS_SAMPLE_LOOP);
    if (loop) flags |= BASS_SAMPLE_LOOP;
    bass.channelSetFlags(stream, flags);
    bass.channelPlay(stream, TRUE);
    return stream;
}

float ChannelSeconds(Channel channel) {
    if (library == nullptr || channel == 0) return 0.0f;
    BASS_CHANNELINFO info = {};
    if (!bass.channelGetInfo(channel, &info) || info.freq == 0 || info.chans == 0) return 0.0f;
    QWORD bytes = bass.channelGetLength(channel);
    if (bytes == ~static_cast<QWORD>(0)) return 0.0f;
    // Lengths count bytes of the data as the caller sees it: 8-bit, float or 16-bit samples.
    uint32_t sampleBytes = 2;
    if (info.flags & BASS_SAMPLE_8BITS) sampleBytes = 1;
    if (info.flags & BASS_SAMPLE_FLOAT) sampleBytes = 4;
    double frames = static_cast<double>(bytes) / (static_cast<double>(sampleBytes) * info.chans);
    return static_cast<float>(frames / info.freq);
}

void SetEffectVolume(int32_t volume) {
    if (library == nullptr) return;
    effectVolume = volume;
    bass.setConfig(BASS_CONFIG_GVOL_SAMPLE, static_cast<DWORD>(volume));
}

void SetMusicVolume(int32_t volume) {
    if (library == nullptr) return;
    musicVolume = volume;
    bass.setConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(volume));
}

void SetStreamVolume(int32_t volume) {
    if (library == nullptr) return;
    streamVolume = volume;
    bass.setConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(volume));
}

}  // namespace Audio
