// The engine's sound module: global operations over the sound library, which is loaded at run
// time from the program's folder. Effects are short samples played on a new channel each time;
// streams are music decoded while it plays from a file image kept in memory.
//
// Loading operations take a name and a size: size 0 reads the name through the ResourceLoader;
// otherwise the name points to size bytes of sound file data that the caller owns and keeps
// alive as long as the sound exists. Every operation but Init is a no-op returning 0 while the
// library is not loaded.
#pragma once

#include <cstdint>

#include "platform/win32/Windows.h"

class ResourceLoader;

typedef uint32_t Effect;
typedef uint32_t Stream;
typedef uint32_t Channel;

namespace Audio {

// libraryName null means "bass.dll" in the loader's directory.
bool Init(HWND window, ResourceLoader* loader, const char* libraryName, uint32_t frequency);
void Done();

Effect LoadEffect(const char* name, uint32_t size);
void FreeEffect(Effect effect);
Channel PlayEffect(Effect effect);

Stream LoadStream(const char* name, uint32_t size);
void FreeStream(Stream stream);
// Always restarts from the beginning.
Stream PlayStream(Stream stream, bool loop, int32_t volume);

// The playing time of the whole sound of a channel (an effect's playback or a stream), in
// seconds at its default rate; 0 for a stale or unknown channel and while the library is not
// loaded. Asks the library only: nothing starts, stops or changes.
float ChannelSeconds(Channel channel);

void SetEffectVolume(int32_t volume);
void SetMusicVolume(int32_t volume);
void SetStreamVolume(int32_t volume);

}  // namespace Audio
