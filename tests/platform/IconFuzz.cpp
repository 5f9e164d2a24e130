// Icon files of any content: decoded or refused, never read past their end.
#include <cstddef>
#include <cstdint>

#include "platform/win32/Win32Private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    win32::IconObject* icon = win32::DecodeIcon(data, size);
    if (icon && icon->surface) {
        // Touch every decoded pixel: a wrong size would read past the picture.
        const unsigned char* pixels = static_cast<const unsigned char*>(icon->surface->pixels);
        unsigned sum = 0;
        for (int y = 0; y < icon->surface->h; ++y)
            for (int x = 0; x < icon->surface->w * 4; ++x) sum += pixels[y * icon->surface->pitch + x];
        (void)sum;
    }
    delete icon;
    return 0;
}
