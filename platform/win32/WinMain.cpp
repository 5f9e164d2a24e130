// The process entry of a program built on the Windows-call layer: it calls the program's
// WinMain with the program's module and an empty command line, then closes SDL.
#include <malloc.h>

#include "platform/win32/Win32Links.h"
#include "platform/win32/Windows.h"

int main() {
    // Large blocks (decoded pictures and sounds, whole files) are mapped on their own and go
    // back to the system when freed. Without a fixed threshold the allocator raises it after
    // the first such block is freed, and the later ones stay in the heap as unused pages.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fixed mapping threshold also fixes the trim threshold at 128 KiB, and the blocks that
    // the renderer takes and frees again at every frame would then be given back to the
    // system and faulted in anew (zeroed) at the next: the heap keeps up to 2 MiB free instead.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    static char commandLine[] = "";
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    Win32_Exit();
    return result;
}
