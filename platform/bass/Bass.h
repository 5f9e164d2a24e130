// The sound library's interface: the eighteen calls the engine binds by exported name, their
// types and constants, and a function-pointer type per call for binding them at run time.
//
// The library is a shared object of its own ("bass.dll" to the engine, libbass.so on disk). It
// mixes on the audio device's own thread; every call may come from any thread at any time.
// Handles are 32-bit and never 0 for a live object; each carries a generation, so a handle of a
// freed object is refused even after its slot is reused. Failures give FALSE, 0 or (DWORD)-1.
#pragma once

#include "platform/win32/WinTypes.h"

typedef DWORD HSAMPLE;   // a sample: sound data held in memory
typedef DWORD HSTREAM;   // a stream: sound decoded while it plays, or on request
typedef DWORD HCHANNEL;  // one playback of a sample

// What BASS_ChannelGetInfo reports about a sample playback or a stream.
typedef struct {
    DWORD freq;     // default playback rate in Hz
    DWORD chans;    // 1 mono, 2 stereo
    DWORD flags;    // BASS_SAMPLE_* and BASS_STREAM_* flags in force
    DWORD ctype;    // BASS_CTYPE_* kind of the channel
    DWORD origres;  // bits per sample of the source data, 0 when unknown
    DWORD plugin;   // always 0: no plug-ins
} BASS_CHANNELINFO;

// Sample and stream flags.
#define BASS_SAMPLE_8BITS 1           // 8-bit unsigned data
#define BASS_SAMPLE_MONO 2            // accepted and ignored: the channel count is given apart
#define BASS_SAMPLE_LOOP 4            // start again at the end
#define BASS_SAMPLE_3D 8              // accepted and ignored
#define BASS_SAMPLE_SOFTWARE 0x10     // accepted and ignored: all mixing is in software
#define BASS_SAMPLE_FLOAT 256         // 32-bit float data
#define BASS_SAMPLE_OVER_VOL 0x10000  // all playbacks busy: take over the quietest
#define BASS_SAMPLE_OVER_POS 0x20000  // all playbacks busy: take over the one played longest
#define BASS_STREAM_PRESCAN 0x20000   // accepted and ignored: streams are always scanned
#define BASS_STREAM_DECODE 0x200000   // does not play; gives its data through BASS_ChannelGetData

// Channel kinds in BASS_CHANNELINFO.ctype.
#define BASS_CTYPE_SAMPLE 1
#define BASS_CTYPE_STREAM 0x10000
#define BASS_CTYPE_STREAM_MP3 0x10005
#define BASS_CTYPE_STREAM_WAV 0x40000

// BASS_SetConfig options. The global volumes run from 0 to 100 and scale every sample playback,
// every stream, and every tracker module (which this library does not play) respectively.
#define BASS_CONFIG_BUFFER 0
#define BASS_CONFIG_UPDATEPERIOD 1
#define BASS_CONFIG_GVOL_SAMPLE 4
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6

// BASS_Init devices: -1 the default output, 0 no sound (everything is accepted, nothing heard).
#define BASS_DEVICE_DEFAULT (-1)
#define BASS_DEVICE_NOSOUND 0

// The version answered by BASS_GetVersion: 2.3 in the high word.
#define BASS_VERSION_2_3 0x02030000u

#if defined(__GNUC__)
#define BASS_API __attribute__((visibility("default")))
#else
#define BASS_API
#endif

extern "C" {

BASS_API DWORD BASS_GetVersion(void);
// device -1 or 1 is the default output, n > 1 the audio device n - 1 as SDL counts them, 0 the
// no-sound device. freq is the output rate in Hz, 8000 to 192000 (0 for 44100); the output is
// stereo. flags, win and dsguid are accepted and ignored. FALSE when already started.
BASS_API BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid);
// Closes the output and frees every sample and stream.
BASS_API BOOL BASS_Free(void);
// Stops every playback; the output goes on, silent.
BASS_API BOOL BASS_Stop(void);
// Gives the option's new value, (DWORD)-1 for an unknown option.
BASS_API DWORD BASS_SetConfig(DWORD option, DWORD value);

// mem TRUE: file points to length bytes of WAV data, read at once and not kept. mem FALSE: file
// is a path, length 0 meaning up to the end. max playbacks at a time, 1 to 65535.
BASS_API HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
// Starts a sample of length bytes of PCM (16-bit, or as BASS_SAMPLE_8BITS/BASS_SAMPLE_FLOAT
// say) and gives the zero-filled buffer the caller writes; BASS_SampleCreateDone turns the buffer
// into the sample. One sample is under creation at a time; a new call drops the unfinished one.
BASS_API void* BASS_SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags);
BASS_API HSAMPLE BASS_SampleCreateDone(void);
// A playback of the sample at the sample's default rate, volume and pan; with onlynew FALSE an
// idle playback is reused. The handles of replaced playbacks become stale.
BASS_API HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);
// Frees the sample and stops and frees its playbacks.
BASS_API BOOL BASS_SampleFree(HSAMPLE handle);

// MP3 or WAV data, decoded while it plays. mem TRUE: the caller's length bytes are read in place
// and must stay alive until BASS_StreamFree. mem FALSE: the file is read into memory.
BASS_API HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
BASS_API BOOL BASS_StreamFree(HSTREAM handle);

BASS_API BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// freq: Hz from 100 to 100000, 0 the default rate, -1 unchanged. volume: 0 to 100, -1
// unchanged. pan: -100 (left) to 100 (right), -101 unchanged. Values out of range are clamped.
BASS_API BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
// Sets the changeable flags (BASS_SAMPLE_LOOP); the other bits are ignored.
BASS_API BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
// Decodes up to length bytes of a BASS_STREAM_DECODE stream into buffer, in the stream's sample
// format; gives the byte count, 0 at the end, (DWORD)-1 on error.
BASS_API DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
// restart TRUE plays from the beginning; otherwise a stopped playback goes on where it was.
BASS_API BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Length of the whole decoded data in bytes, (QWORD)-1 on error.
BASS_API QWORD BASS_ChannelGetLength(DWORD handle);

}  // extern "C"

// Pointer types for binding the calls by name at run time.
typedef DWORD (*BassGetVersionFn)(void);
typedef BOOL (*BassInitFn)(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid);
typedef BOOL (*BassFreeFn)(void);
typedef BOOL (*BassStopFn)(void);
typedef DWORD (*BassSetConfigFn)(DWORD option, DWORD value);
typedef HSAMPLE (*BassSampleLoadFn)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
typedef void* (*BassSampleCreateFn)(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags);
typedef HSAMPLE (*BassSampleCreateDoneFn)(void);
typedef HCHANNEL (*BassSampleGetChannelFn)(HSAMPLE handle, BOOL onlynew);
typedef BOOL (*BassSampleFreeFn)(HSAMPLE handle);
typedef HSTREAM (*BassStreamCreateFileFn)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
typedef BOOL (*BassStreamFreeFn)(HSTREAM handle);
typedef BOOL (*BassChannelGetInfoFn)(DWORD handle, BASS_CHANNELINFO* info);
typedef BOOL (*BassChannelSetAttributesFn)(DWORD handle, int freq, int volume, int pan);
typedef BOOL (*BassChannelSetFlagsFn)(DWORD handle, DWORD flags);
typedef DWORD (*BassChannelGetDataFn)(DWORD handle, void* buffer, DWORD length);
typedef BOOL (*BassChannelPlayFn)(DWORD handle, BOOL restart);
typedef QWORD (*BassChannelGetLengthFn)(DWORD handle);
