// Fuzz target of the image file readers behind D3DX: the input as a PNG, JPEG, BMP, TGA, GIF or
// DDS file made into a texture of a real device (once in the file's own format, once converted
// to 32-bit ARGB with one level and a colour key), every level of the result locked and read.
// The device sits on a hidden window of the X display named by DISPLAY.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Links.h"
#include "platform/d3dx8/D3DX8.h"
#include "platform/win32/Windows.h"

namespace {

LRESULT CALLBACK FuzzWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

IDirect3DDevice8* MakeDevice() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FuzzWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "IMAGE_FUZZ_CLASS";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "IMAGE_FUZZ_CLASS", "Image fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    IDirect3D8* d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    D3DPRESENT_PARAMETERS p = {};
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.Windowed = TRUE;
    p.hDeviceWindow = window;
    IDirect3DDevice8* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device))) {
        std::fprintf(stderr, "image fuzz: no device (is DISPLAY set?)\n");
        std::exit(1);
    }
    return device;
}

// Locks every level, converts it to ARGB as a reader of the texture would, and unlocks it.
void ReadBack(IDirect3DTexture8* texture) {
    std::vector<uint32_t> argb;
    for (DWORD level = 0; level < texture->GetLevelCount(); level++) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        if (FAILED(texture->GetLevelDesc(level, &desc)) || FAILED(texture->LockRect(level, &locked, nullptr, 0)))
            std::abort();
        argb.resize((size_t)desc.Width * desc.Height);
        PixelFormat_ToArgb(desc.Format, static_cast<const uint8_t*>(locked.pBits), (uint32_t)locked.Pitch, desc.Width,
                           desc.Height, argb.data(), desc.Width);
        texture->UnlockRect(level);
    }
}

void Load(IDirect3DDevice8* device, const uint8_t* data, size_t size, D3DFORMAT format, UINT levels,
          D3DCOLOR colorKey) {
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info;
    HRESULT result = D3DXCreateTextureFromFileInMemoryEx(device, data, (UINT)size, D3DX_DEFAULT, D3DX_DEFAULT, levels,
                                                         0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                                         colorKey, &info, nullptr, &texture);
    if (SUCCEEDED(result)) {
        if (!texture || info.Width == 0 || info.Height == 0) std::abort();
        ReadBack(texture);
        texture->Release();
    } else if (texture) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static IDirect3DDevice8* device = MakeDevice();
    Load(device, data, size, D3DFMT_UNKNOWN, D3DX_DEFAULT, 0);
    // The second pass differs only for DDS files (conversion of their own format); the other
    // files take the same path as the first.
    if (size >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S')
        Load(device, data, size, D3DFMT_X8R8G8B8, 1, 0xff000000);
    return 0;
}
