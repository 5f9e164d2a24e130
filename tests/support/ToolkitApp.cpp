// The toolkit tests' one App, their scratch files and their back-buffer read-back.
#include "tests/support/ToolkitApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "platform/d3d8/D3D8Links.h"
#include "tests/support/Pictures.h"

namespace {

// Keeps one App alive for all toolkit tests and lets them draw with it and check the resulting
// pixels. The first TestApp call starts the engine and the App, and the texture, scene and
// read-back helpers go through that call. Test textures are cached by size and loaded from BMP
// files in a scratch folder of the process. ExpectFrame draws a scene, then compares chosen pixels
// of the back buffer. The global environment takes everything down after the last test.
App* theApp = nullptr;
// Keyed by width and height. The textures are freed in TearDown, so callers must not free what
// TestTexture returns.
std::map<std::pair<int, int>, Texture> textures;

// Created on the first call only; the process id in the name keeps test programs running at the
// same time apart.
std::filesystem::path ScratchFolder() {
    static std::filesystem::path folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("vorelin-toolkit-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (theApp != nullptr) {
            // Freeing needs the App's graphics, so the textures go before Shutdown, and the engine
            // goes last. The block is skipped when no test asked for the App.
            for (auto& entry : textures) theApp->graphics->FreeTexture(entry.second);
            textures.clear();
            theApp->Shutdown();
            delete theApp;
            theApp = nullptr;
            EngineShutdown();
        }
        std::error_code ignored;
        std::filesystem::remove_all(ScratchFolder(), ignored);
    }
};

// Registered during static initialisation; GoogleTest owns the object and deletes it.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

// Never returns null, since a failed start aborts the program. The App stays owned here.
App* TestApp() {
    if (theApp == nullptr) {
        // Every test needs the App; without one the run stops here with the reason.
        if (!EngineStartup(false, nullptr, nullptr)) {
            std::fprintf(stderr, "the engine could not start\n");
            std::abort();
        }
        theApp = new App();
        theApp->width = 640;
        theApp->height = 480;
        theApp->runWhileInactive = true;
        const bool initiated = theApp->Initiate();
        if (!initiated || theApp->graphics == nullptr || theApp->random == nullptr) {
            std::fprintf(stderr, "the test App could not be initiated (initiate %d, graphics %d, random %d)\n",
                         initiated, theApp->graphics != nullptr, theApp->random != nullptr);
            std::abort();
        }
    }
    return theApp;
}

std::string ScratchPath(const std::string& name) { return (ScratchFolder() / name).string(); }

void WriteScratchFile(const std::string& name, const std::string& bytes) {
    // An existing file of that name is replaced. The stream closes on return, so WriteScratchBmp
    // hands out the path of a finished file.
    std::ofstream out(ScratchPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WriteScratchBmp(const std::string& name, int width, int height,
                            const std::function<uint32_t(int, int)>& rgb) {
    WriteScratchFile(name, testsupport::Bmp24(width, height, rgb));
    return ScratchPath(name);
}

Texture TestTexture(int width, int height) {
    auto key = std::make_pair(width, height);
    auto found = textures.find(key);
    if (found != textures.end()) return found->second;
    App* app = TestApp();
    const std::string name = "picture-" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
    Texture t = app->graphics->LoadTexture(WriteScratchBmp(name, width, height).c_str(), 0, false);
    // A failure marks the test as failed but is not cached, so the next request for this size
    // tries again.
    if (t == nullptr) {
        ADD_FAILURE() << "could not load a " << width << " x " << height << " picture";
        return nullptr;
    }
    textures[key] = t;
    return t;
}

// On failure the result is empty and *width is 0, which callers must check before indexing.
std::vector<uint32_t> ReadBackBuffer(int* width) {
    std::vector<uint32_t> pixels;
    *width = 0;
    IDirect3DDevice8* device = D3D8_DeviceOfWindow(TestApp()->window);
    IDirect3DSurface8* surface = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) return pixels;
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are copied one at a time because Pitch may be larger than the 4 * Width bytes
            // of pixels in a row.
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width], row, 4u * desc.Width);
        }
        surface->UnlockRect();
        *width = static_cast<int>(desc.Width);
    }
    // GetBackBuffer added a reference, which is given back whether or not the lock succeeded.
    surface->Release();
    return pixels;
}

void ExpectFrame(const std::function<void()>& draw, const std::vector<Probe>& probes, const char* what) {
    Graphics* g = TestApp()->graphics;
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(g->BeginScene(nullptr));
    g->Clear(0xFF000000u);
    draw();
    g->EndScene();
    int width = 0;
    const std::vector<uint32_t> pixels = ReadBackBuffer(&width);
    ASSERT_GT(width, 0);
    for (const Probe& p : probes) {
        // Alpha is forced to FF, so 0x00FF0000 in the buffer compares as 0xFFFF0000 and p.expected
        // must have alpha FF. Probes must lie inside the back buffer.
        const uint32_t got = pixels[static_cast<size_t>(p.y) * width + p.x] | 0xFF000000u;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", got);
        EXPECT_EQ(got, p.expected) << what << ": pixel (" << p.x << ", " << p.y << ") is " << hex;
    }
}

ScopedScene::ScopedScene() : open(TestApp()->graphics->BeginScene(nullptr)) {
    EXPECT_TRUE(open) << "no scene could be opened";
}

ScopedScene::~ScopedScene() {
    // EndScene is called only for a scene that was really opened, keeping the pair balanced.
    if (open) TestApp()->graphics->EndScene();
}
