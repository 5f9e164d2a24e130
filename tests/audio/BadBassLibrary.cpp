// Stand-ins for sound libraries the engine must refuse: built as libbadbass.so, which answers
// another version, and as libpartbass.so, which answers 2.3 but lacks BASS_ChannelGetLength.
// Every call but BASS_GetVersion is counted, so a test can check that none was made.
#include "platform/bass/Bass.h"

#ifndef BADBASS_VERSION
#error BADBASS_VERSION must be defined
#endif

namespace {
int versionCalls = 0;
int otherCalls = 0;
}  // namespace

extern "C" {

BASS_API int BadBassVersionCalls() { return versionCalls; }
BASS_API int BadBassOtherCalls() { return otherCalls; }

DWORD BASS_GetVersion(void) {
    ++versionCalls;
    return BADBASS_VERSION;
}
BOOL BASS_Init(int, DWORD, DWORD, HWND, const GUID*) { return ++otherCalls, TRUE; }
BOOL BASS_Free(void) { return ++otherCalls, TRUE; }
BOOL BASS_Stop(void) { return ++otherCalls, TRUE; }
DWORD BASS_SetConfig(DWORD, DWORD) { return ++otherCalls, 0; }
HSAMPLE BASS_SampleLoad(BOOL, const void*, DWORD, DWORD, DWORD, DWORD) { return ++otherCalls, 1; }
void* BASS_SampleCreate(DWORD, DWORD, DWORD, DWORD, DWORD) { return ++otherCalls, nullptr; }
HSAMPLE BASS_SampleCreateDone(void) { return ++otherCalls, 0; }
HCHANNEL BASS_SampleGetChannel(HSAMPLE, BOOL) { return ++otherCalls, 1; }
BOOL BASS_SampleFree(HSAMPLE) { return ++otherCalls, TRUE; }
HSTREAM BASS_StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) { return ++otherCalls, 1; }
BOOL BASS_StreamFree(HSTREAM) { return ++otherCalls, TRUE; }
BOOL BASS_ChannelGetInfo(DWORD, BASS_CHANNELINFO*) { return ++otherCalls, FALSE; }
BOOL BASS_ChannelSetAttributes(DWORD, int, int, int) { return ++otherCalls, TRUE; }
BOOL BASS_ChannelSetFlags(DWORD, DWORD) { return ++otherCalls, TRUE; }
DWORD BASS_ChannelGetData(DWORD, void*, DWORD) { return ++otherCalls, 0; }
BOOL BASS_ChannelPlay(DWORD, BOOL) { return ++otherCalls, TRUE; }
#ifndef BADBASS_WITHOUT_GETLENGTH
QWORD BASS_ChannelGetLength(DWORD) { return ++otherCalls, 0; }
#endif

}  // extern "C"
