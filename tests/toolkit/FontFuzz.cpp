// Fuzz target of the font file reader: the whole reading loop on the input as a font file, the
// line pieces on each of its lines, and the layout code on the input as text. The file is read
// twice: once without an App (a Bitmap line counts as a texture that cannot be loaded, so the
// reading stops there), and once with a real Graphics on a hidden window whose loader's folder
// holds small letter pictures, so Bitmap lines load textures through the loader's path building
// and the Char lines after them make textured letters. Needs the X display named by DISPLAY.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "engine/toolkit/Font.h"

namespace {

LRESULT CALLBACK FuzzWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The letter pictures of the folder: "a.bmp" (4 x 4, 24 bits) and "b.dds" (4 x 4, A8R8G8B8).
void Put32(std::string& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) d[at + i] = (char)(v >> (8 * i));
}

std::string SmallBmp() {
    std::string d(54 + 4 * 4 * 3, '\x7f');
    d[0] = 'B';
    d[1] = 'M';
    Put32(d, 2, (uint32_t)d.size());
    Put32(d, 6, 0);
    Put32(d, 10, 54);
    Put32(d, 14, 40);
    Put32(d, 18, 4);
    Put32(d, 22, 4);
    Put32(d, 26, 1 | (24u << 16));
    Put32(d, 30, 0);
    Put32(d, 34, 4 * 4 * 3);
    for (size_t at = 38; at < 54; at += 4) Put32(d, at, 0);
    return d;
}

std::string SmallDds() {
    std::string d(128 + 4 * 4 * 4, '\x7f');
    for (size_t at = 4; at < 128; at += 4) Put32(d, at, 0);
    d.replace(0, 4, "DDS ");
    Put32(d, 4, 124);
    Put32(d, 8, 0x1007);
    Put32(d, 12, 4);
    Put32(d, 16, 4);
    Put32(d, 28, 1);
    Put32(d, 76, 32);
    Put32(d, 80, 0x41);
    Put32(d, 88, 32);
    Put32(d, 92, 0xff0000);
    Put32(d, 96, 0xff00);
    Put32(d, 100, 0xff);
    Put32(d, 104, 0xff000000u);
    return d;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::fprintf(stderr, "font fuzz: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

App* MakeApp() {
    char folder[] = "/tmp/fontfuzz_XXXXXX";
    if (!mkdtemp(folder)) std::exit(1);
    std::string base = folder;
    std::string fontFolder = base + "/font";
    if (mkdir(fontFolder.c_str(), 0700) != 0) std::exit(1);
    const std::string bmp = SmallBmp(), dds = SmallDds();
    WriteFile(fontFolder + "/a.bmp", bmp.data(), bmp.size());
    WriteFile(fontFolder + "/b.dds", dds.data(), dds.size());

    WNDCLASSA wc = {};
    wc.lpfnWndProc = FuzzWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FONT_FUZZ_CLASS";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "FONT_FUZZ_CLASS", "Font fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    App* app = new App();
    app->graphics = new Graphics(window, new ResourceLoader((base + "/").c_str()));
    if (!window || !app->graphics->Create()) {
        std::fprintf(stderr, "font fuzz: no graphics (is DISPLAY set?)\n");
        std::exit(1);
    }
    return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static App* app = MakeApp();
    const char* bytes = reinterpret_cast<const char*>(data);
    // No App: Bitmap lines count as textures that cannot be loaded, letters are untextured and
    // printing walks the text without drawing.
    Font font(nullptr, nullptr, false);
    font.ReadDescription(bytes, size, "data/font/fuzz.fnt", false);

    // With textures: the Char lines after a Bitmap line that loads are read too. Outside a scene
    // printing lays the letters out and submits nothing.
    {
        Font textured(app, nullptr, false);
        textured.ReadDescription(bytes, size, (size & 1) ? "font\\fuzz.fnt" : "font/fuzz.fnt", (size & 2) != 0);
        const std::string text(bytes, size);
        textured.MeasureWidth(text.c_str(), true);
        textured.Print(10, 10, static_cast<int>(size % 4), text.c_str());
    }

    const std::string text(bytes, size);
    const char* cursor = text.c_str();
    char line[Font::LineCapacity];
    while (Font::ReadLine(&cursor, line, sizeof line)) {
        char name[Font::LineCapacity];
        char path[260];
        if (Font::ParseBitmapLine(line, name, sizeof name)) {
            Font::LetterTexturePath(line, name, path, sizeof path);
        }
        Font::CharLine c;
        Font::ParseCharLine(line, &c);
    }

    // Each alignment once over the inputs: the text is laid out once per font and input (an
    // aligned print measures each line first). Printing it again, and once more twice over
    // through PrintFormatted, made the target run below 1 000 inputs a second for no coverage.
    font.PrintFormatted(0, 0, static_cast<int>((size / 4) % 4), "%s", text.c_str());
    return 0;
}
