// The program's entry: the platform's main() calls WinMain. Arguments are ignored.
#include "game/GameEntry.h"
#include "platform/win32/Windows.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunGame(); }
