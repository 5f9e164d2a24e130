// The process entry of a program built on the Windows-call layer: it calls the program's
// WinMain with the program's module and an empty command line, then closes SDL.
#include "platform/win32/Win32Links.h"
#include "platform/win32/Windows.h"

int main() {
    static char commandLine[] = "";
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    Win32_Exit();
    return result;
}
