// The Direct3D object over SDL's video subsystem: the display modes it offers and the check of
// presentation parameters against them, shared by device creation and Reset.
#include "platform/d3d8/D3D8Private.h"

namespace {

// Keeps the mode list of display 0, built once in Direct3DCreate8 and only read afterwards: by
// index for enumeration, and by D3D8_CheckParameters to accept or refuse a full-screen request.
// FormatOfSdl links the two worlds, reducing an SDL format to its bit count; 24 and 32 bits both
// become D3DFMT_X8R8G8B8, and a count it does not know becomes D3DFMT_UNKNOWN, which keeps a mode
// out of the list. The desktop mode is asked of SDL again at each query instead of being stored.
// SDL's video subsystem stays held from creation until the last Release.
D3DFORMAT FormatOfSdl(Uint32 format) {
    switch (SDL_BITSPERPIXEL(format)) {
    case 24:
    case 32: return D3DFMT_X8R8G8B8;
    case 16: return D3DFMT_R5G6B5;
    case 15: return D3DFMT_X1R5G5B5;
    default: return D3DFMT_UNKNOWN;
    }
}

bool IsBackBufferFormat(D3DFORMAT f) {
    return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5;
}

}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // SDL counts these calls, so each success needs one SDL_QuitSubSystem: in the failure branch
    // below, or in the Release that drops the last reference.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Direct3DGL* d3d = new Direct3DGL;
    auto add = [d3d](UINT w, UINT h, UINT rate, D3DFORMAT format) {
        if (format == D3DFMT_UNKNOWN) return;
        // The rate is not compared, so modes that differ only in it share one entry, with the rate
        // of the first added.
        for (const D3DDISPLAYMODE& m : d3d->modes)
            if (m.Width == w && m.Height == h && m.Format == format) return;
        d3d->modes.push_back(D3DDISPLAYMODE{w, h, rate, format});
    };
    // SDL reports failure as a negative count; the loop then does not run and only the common
    // sizes are offered.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            add((UINT)mode.w, (UINT)mode.h, (UINT)mode.refresh_rate, FormatOfSdl(mode.format));
    }
    // The common 4:3 sizes, shown as a scaled picture where the display has no such mode.
    const UINT common[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1600, 1200}};
    D3DFORMAT desktopFormat = FormatOfSdl(desktop.format);
    // 640 x 480 is offered whatever the desktop's size, the others only when both sides fit. A
    // 1366 x 768 desktop gets 800 x 600 and 1024 x 768 too, but 1152 x 864 is too tall.
    for (const auto& size : common)
        if (size[0] == 640 || (size[0] <= (UINT)desktop.w && size[1] <= (UINT)desktop.h))
            add(size[0], size[1], 0, desktopFormat);
    return d3d;
}

ULONG IDirect3D8::AddRef() { return ++Impl(this)->refs; }

ULONG IDirect3D8::Release() {
    Direct3DGL* d3d = Impl(this);
    if (d3d->refs == 0) return 0;
    ULONG left = --d3d->refs;
    if (left == 0) {
        delete d3d;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return left;
}

UINT IDirect3D8::GetAdapterCount() { return 1; }

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    SDL_DisplayMode desktop;
    if (adapter != 0 || !mode || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_INVALIDCALL;
    mode->Width = (UINT)desktop.w;
    mode->Height = (UINT)desktop.h;
    mode->RefreshRate = (UINT)desktop.refresh_rate;
    mode->Format = FormatOfSdl(desktop.format);
    return D3D_OK;
}

UINT IDirect3D8::GetAdapterModeCount(UINT adapter) { return adapter == 0 ? (UINT)Impl(this)->modes.size() : 0; }

HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) {
    Direct3DGL* d3d = Impl(this);
    if (adapter != 0 || !displayMode || mode >= d3d->modes.size()) return D3DERR_INVALIDCALL;
    *displayMode = d3d->modes[mode];
    return D3D_OK;
}

HRESULT D3D8_CheckParameters(Direct3DGL* d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* p) {
    if (!p || p->BackBufferCount > 1 || p->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    if (p->EnableAutoDepthStencil && p->AutoDepthStencilFormat != D3DFMT_D16 &&
        p->AutoDepthStencilFormat != D3DFMT_D16_LOCKABLE)
        return D3DERR_INVALIDCALL;
    if (p->Windowed) {
        // Each side is filled in on its own: 640 x 0 over an 800 x 600 drawable becomes 640 x 600.
        // The minimum of 1 keeps a drawable without area from giving a zero size.
        if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            if (p->BackBufferWidth == 0) p->BackBufferWidth = (UINT)(w > 0 ? w : 1);
            if (p->BackBufferHeight == 0) p->BackBufferHeight = (UINT)(h > 0 ? h : 1);
        }
        if (p->BackBufferFormat == D3DFMT_UNKNOWN) {
            D3DDISPLAYMODE desktop;
            if (FAILED(d3d->GetAdapterDisplayMode(0, &desktop))) return D3DERR_INVALIDCALL;
            p->BackBufferFormat = desktop.Format;
        }
        if (!IsBackBufferFormat(p->BackBufferFormat)) return D3DERR_INVALIDCALL;
    } else {
        bool found = false;
        // Full screen gets no defaults and must match an entry exactly, refresh rate aside.
        // FormatOfSdl yields no format with alpha, so D3DFMT_A8R8G8B8 passes in a window but not
        // here.
        for (const D3DDISPLAYMODE& m : d3d->modes)
            found = found || (m.Width == p->BackBufferWidth && m.Height == p->BackBufferHeight &&
                              m.Format == p->BackBufferFormat);
        if (!found) return D3DERR_INVALIDCALL;
    }
    // Tested last so that sizes taken from the window are limited too.
    if (p->BackBufferWidth > 16384 || p->BackBufferHeight > 16384) return D3DERR_INVALIDCALL;
    return D3D_OK;
}
