// The device side of Graphics: creation, fixed states, frames, the lost-device path, the
// window/fullscreen switch and destruction. The batch is in GraphicsBatch.cpp, textures and
// targets in GraphicsTextures.cpp.
#include "engine/graphics/Graphics.h"

#include "engine/resource/ResourceLoader.h"
#include "platform/d3dx8/D3DX8.h"

namespace {

// Position, diffuse colour and one texture coordinate pair, 12 + 4 + 8 = 24 bytes. Vertex has to
// keep its fields in this order, because the device reads the buffer by this code alone.
const DWORD BatchFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Ranks formats for the mode search in Create. Unlisted formats, D3DFMT_UNKNOWN among them, rank
// 0, so they never beat the starting value there.
int32_t FormatPreference(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return 5;
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_A1R5G5B5: return 3;
    case D3DFMT_X1R5G5B5: return 2;
    case D3DFMT_R5G6B5: return 1;
    default: return 0;
    }
}

void Identity(D3DMATRIX* m) { D3DXMatrixScaling(m, 1.0f, 1.0f, 1.0f); }

// Releases a COM-style object and clears the handle, so that no path releases it twice.
template <typename T>
void ReleaseAndClear(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

void FillParameters(D3DPRESENT_PARAMETERS* p, HWND window, int32_t width, int32_t height, D3DFORMAT format,
                    bool windowed) {
    *p = D3DPRESENT_PARAMETERS();
    p->BackBufferWidth = (UINT)width;
    p->BackBufferHeight = (UINT)height;
    p->BackBufferFormat = format;
    p->BackBufferCount = 1;
    p->MultiSampleType = D3DMULTISAMPLE_NONE;
    // Direct3D 8 allows the copy swap effect only with a single back buffer, which the count above
    // respects.
    p->SwapEffect = windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_FLIP;
    p->hDeviceWindow = window;
    p->Windowed = windowed ? TRUE : FALSE;
    p->EnableAutoDepthStencil = TRUE;
    p->AutoDepthStencilFormat = D3DFMT_D16;
    p->Flags = 0;
    p->FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    // Direct3D 8 accepts only the default interval for a windowed device; fullscreen presents
    // without waiting for the vertical retrace.
    p->FullScreen_PresentationInterval = windowed ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
}

}  // namespace

Graphics::Graphics(HWND window, ResourceLoader* loader)
    : restoreCallback(nullptr),
      window(window),
      loader(loader),
      width(0),
      height(0),
      windowed(true),
      currentParameters(nullptr),
      windowedParameters(),
      savedWindowRect(),
      savedWindowStyle(0),
      fullscreenParameters(),
      fullscreenRect(),
      fullscreenStyle((LONG)(WS_POPUP | WS_VISIBLE)),
      direct3d(nullptr),
      device(nullptr),
      vertexBuffer(nullptr),
      indexBuffer(nullptr),
      savedBackBuffer(nullptr),
      savedDepthSurface(nullptr),
      targets(nullptr),
      currentTarget(nullptr),
      viewMatrix(),
      projectionMatrix(),
      textures(nullptr),
      lockedVertices(nullptr),
      quadCount(0),
      currentBlend(AlphaBlend),
      currentTexture(nullptr) {
    // The client area, not the whole window, sets the back-buffer size. If the call fails, both
    // sizes stay 0.
    RECT client = {0, 0, 0, 0};
    if (GetClientRect(window, &client)) {
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    // The outer rectangle and style are what SetFullscreen puts back on return to the window; it
    // refreshes the rectangle before leaving windowed mode, but the style stays the one read here.
    GetWindowRect(window, &savedWindowRect);
    savedWindowStyle = GetWindowLongA(window, GWL_STYLE);
    fullscreenRect.left = 0;
    fullscreenRect.top = 0;
    fullscreenRect.right = width;
    fullscreenRect.bottom = height;
    Identity(&viewMatrix);
    Identity(&projectionMatrix);
}

bool Graphics::Create() {
    // An object that already has a device refuses a second creation. After a failure further down,
    // whatever was obtained stays in its members until Destroy releases it.
    if (device) return false;
    direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!direct3d) return false;

    D3DDISPLAYMODE desktop;
    if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) || desktop.Format == D3DFMT_UNKNOWN)
        return false;
    // A windowed back buffer takes the desktop's format, which BeginScene reads again before it
    // resets a lost windowed device.
    FillParameters(&windowedParameters, window, width, height, desktop.Format, true);

    // The best fullscreen format among the modes of exactly the back-buffer size; the first mode
    // of the highest preference wins.
    D3DFORMAT best = D3DFMT_UNKNOWN;
    UINT modeCount = direct3d->GetAdapterModeCount(D3DADAPTER_DEFAULT);
    for (UINT i = 0; i < modeCount; i++) {
        D3DDISPLAYMODE mode;
        if (FAILED(direct3d->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode))) continue;
        // The strict comparison lets only a better format replace the current one: R5G6B5 (1)
        // gives way to X8R8G8B8 (4), and a later X8R8G8B8 changes nothing. If no listed format
        // exists at this size, best stays D3DFMT_UNKNOWN and SetFullscreen refuses to switch.
        if ((int32_t)mode.Width == width && (int32_t)mode.Height == height &&
            FormatPreference(mode.Format) > FormatPreference(best))
            best = mode.Format;
    }
    FillParameters(&fullscreenParameters, window, width, height, best, false);
    currentParameters = &windowedParameters;

    if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      currentParameters, &device))) {
        device = nullptr;
        return false;
    }
    SetProjection(width, height);
    Identity(&viewMatrix);
    return SetupStates();
}

// Rebuilds everything a new or reset device lacks: surface references, targets, buffers, render
// states and transforms. Create and ResetDevice both end here, so a state set elsewhere once would
// not survive a reset.
bool Graphics::SetupStates() {
    if (!device) return false;
    // Both calls add a reference. BeginScene needs the surfaces to return from a RenderTarget to
    // the screen, and ResetDevice must release them before the reset.
    if (FAILED(device->GetRenderTarget(&savedBackBuffer))) savedBackBuffer = nullptr;
    if (FAILED(device->GetDepthStencilSurface(&savedDepthSurface))) savedDepthSurface = nullptr;
    // A fresh or reset device draws into its back buffer; the screen's projection goes with it.
    currentTarget = nullptr;
    SetProjection(width, height);

    // Every target gets its texture and depth surface again, with its old size. Targets always
    // have both (CreateTarget refuses otherwise), so no marker is needed; a target whose
    // re-creation fails keeps null handles and is tried again at the next reset.
    for (RenderTarget* t = targets; t; t = t->next) {
        // Only missing handles are made. The format comes from the current parameters, so a target
        // can change its pixel format with the screen mode; its old contents are not restored.
        if (!t->texture && FAILED(D3DXCreateTexture(device, (UINT)t->width, (UINT)t->height, 1, D3DUSAGE_RENDERTARGET,
                                                    currentParameters->BackBufferFormat, D3DPOOL_DEFAULT, &t->texture)))
            t->texture = nullptr;
        if (!t->depth && FAILED(device->CreateDepthStencilSurface((UINT)t->width, (UINT)t->height, D3DFMT_D16,
                                                                  D3DMULTISAMPLE_NONE, &t->depth)))
            t->depth = nullptr;
    }

    if (FAILED(device->CreateVertexBuffer(BatchQuads * 4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, BatchFvf,
                                          D3DPOOL_DEFAULT, &vertexBuffer))) {
        vertexBuffer = nullptr;
        return false;
    }
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline. The
    // stride on the next line must be the size of the Vertex that this code describes.
    device->SetVertexShader(BatchFvf);
    device->SetStreamSource(0, vertexBuffer, sizeof(Vertex));
    if (FAILED(device->CreateIndexBuffer(BatchQuads * 6 * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &indexBuffer))) {
        indexBuffer = nullptr;
        return false;
    }
    BYTE* bytes = nullptr;
    if (FAILED(indexBuffer->Lock(0, 0, &bytes, 0)) || !bytes) return false;
    uint16_t* index = reinterpret_cast<uint16_t*>(bytes);
    static_assert(4 * BatchQuads <= 65536, "the batch's vertices are numbered by 16-bit indices");
    // Each quad is two triangles sharing the diagonal between its first and third corners. Quad 1
    // has n = 4 and gets 4, 5, 6 and 6, 7, 4; the last, quad 999, starts at 3996 and reaches
    // vertex 3999. The pattern never changes, so the buffer is filled once per device reset and
    // the batch writes vertices only.
    for (int32_t q = 0; q < BatchQuads; q++) {
        uint16_t n = (uint16_t)(4 * q);
        index[0] = n;
        index[1] = (uint16_t)(n + 1);
        index[2] = (uint16_t)(n + 2);
        index[3] = (uint16_t)(n + 2);
        index[4] = (uint16_t)(n + 3);
        index[5] = n;
        index += 6;
    }
    indexBuffer->Unlock();
    device->SetIndices(indexBuffer, 0);

    // Quads show whichever way their corners wind, so mirrored ones are not dropped.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The result is source * alpha + destination * (1 - alpha); alpha 128 of 255 mixes the two
    // about evenly.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels whose final alpha is 0 fail the test and write neither colour nor depth, so the empty
    // parts of a sprite cannot hide what is drawn behind them later.
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);

    // Texture and vertex colour are multiplied per channel: white vertices leave the texture
    // unchanged, and a vertex alpha of 128 halves its opacity.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);

    // The cached batch state must match the device as just set up; a stale texture or blend value
    // would make later code believe a state is already in place.
    quadCount = 0;
    currentBlend = AlphaBlend;
    currentTexture = nullptr;
    device->SetTexture(0, nullptr);

    // A reset drops the device's transforms, so both are sent again from the copies kept here.
    device->SetTransform(D3DTS_VIEW, &viewMatrix);
    device->SetTransform(D3DTS_PROJECTION, &projectionMatrix);
    Clear(0);
    return true;
}

// Maps pixel coordinates with the origin at the top left and y downwards to clip space; z runs
// from 0 to 1. Only the matrix member changes, so the caller must still pass it to SetTransform.
void Graphics::SetProjection(int32_t w, int32_t h) {
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMATRIX ortho;
    D3DXMatrixScaling(&scaling, 1.0f, -1.0f, 1.0f);
    // The flip turns y into -y and adding h brings it back into range: with h = 600, y = 0 becomes
    // 600.5 and y = 600 becomes 0.5. The half pixel left and up lines texel centres up with pixel
    // centres, which keeps unscaled images sharp.
    D3DXMatrixTranslation(&translation, -0.5f, (float)h + 0.5f, 0.0f);
    D3DXMatrixOrthoOffCenterLH(&ortho, 0.0f, (float)w, 0.0f, (float)h, 0.0f, 1.0f);
    // Direct3D multiplies row vectors from the left, so the factors apply in reading order: flip,
    // shift, then projection.
    D3DXMatrixMultiply(&projectionMatrix, &scaling, &translation);
    D3DXMatrixMultiply(&projectionMatrix, &projectionMatrix, &ortho);
}

bool Graphics::BeginScene(RenderTarget* target) {
    if (!device) return false;
    HRESULT level = device->TestCooperativeLevel();
    // A lost device cannot be reset until it reports D3DERR_DEVICENOTRESET, so the frame is
    // skipped and the next call asks again.
    if (level == D3DERR_DEVICELOST) return false;
    if (level == D3DERR_DEVICENOTRESET) {
        if (windowed) {
            D3DDISPLAYMODE desktop;
            if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) ||
                desktop.Format == D3DFMT_UNKNOWN)
                return false;
            // The desktop's colour depth may have changed while the device was lost, and the
            // windowed back buffer follows it.
            windowedParameters.BackBufferFormat = desktop.Format;
        }
        if (!ResetDevice()) return false;
    }
    // A non-null pointer marks an open scene. The reset above clears it, so this refuses only a
    // nested call on a working device.
    if (lockedVertices) return false;
    if (!vertexBuffer || !indexBuffer) return false;

    // Switching is skipped when the target stays the same. After a reset currentTarget is null, so
    // a RenderTarget is bound again here while the screen needs nothing.
    if (target != currentTarget) {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8* depth = nullptr;
        bool fromTexture = false;
        if (target) {
            if (!target->texture || FAILED(target->texture->GetSurfaceLevel(0, &surface))) return false;
            fromTexture = true;
            depth = target->depth;
        } else {
            if (!savedBackBuffer) return false;
            surface = savedBackBuffer;
            depth = savedDepthSurface;
        }
        HRESULT result = device->SetRenderTarget(surface, depth);
        // GetSurfaceLevel added a reference that has to be given back, whether or not the switch
        // worked. The saved back buffer is a long-lived reference and must not be released here.
        if (fromTexture) surface->Release();
        if (FAILED(result)) return false;
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        if (target)
            SetProjection(target->width, target->height);
        else
            SetProjection(width, height);
        device->SetTransform(D3DTS_PROJECTION, &projectionMatrix);
        Identity(&viewMatrix);
        device->SetTransform(D3DTS_VIEW, &viewMatrix);
        // Recorded only after the switch succeeded, so a failed one is tried again by the next
        // call.
        currentTarget = target;
    }

    device->BeginScene();
    BYTE* bytes = nullptr;
    // Locks the whole buffer; quads are written straight into it until the batch is flushed.
    if (FAILED(vertexBuffer->Lock(0, 0, &bytes, 0))) bytes = nullptr;
    lockedVertices = reinterpret_cast<Vertex*>(bytes);
    quadCount = 0;
    if (!lockedVertices) {
        // Without the buffer no quad can be kept: close the scene again.
        device->EndScene();
        return false;
    }
    return true;
}

void Graphics::EndScene() {
    if (!device || !lockedVertices) return;
    // The remaining quads must be drawn while the device's scene is still open, hence before the
    // device's own EndScene.
    FlushBatch(true);
    device->EndScene();
    // Only the screen is presented; a RenderTarget keeps its picture in its texture. A device lost
    // at this point is noticed by the next BeginScene.
    if (!currentTarget) device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Graphics::Clear(Color color) {
    // Acts on the target bound at the moment, so it belongs after BeginScene. Depth 1.0 is the far
    // end of the range.
    if (device) device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
}

// Direct3D 8 refuses a reset while any default-pool resource or extra reference to the swap
// chain's surfaces exists. Everything of that kind is therefore released first and made again by
// SetupStates.
bool Graphics::ResetDevice() {
    if (!device) return false;
    // Whatever the batch held is lost with the buffer.
    if (lockedVertices && vertexBuffer) vertexBuffer->Unlock();
    lockedVertices = nullptr;
    quadCount = 0;

    ReleaseAndClear(savedBackBuffer);
    ReleaseAndClear(savedDepthSurface);
    // Each handle is cleared as it is released, so a re-creation that fails part-way never
    // leaves a released object behind to be used or released again.
    for (RenderTarget* t = targets; t; t = t->next) {
        ReleaseAndClear(t->texture);
        ReleaseAndClear(t->depth);
    }
    if (indexBuffer) {
        // The device holds its own reference to a bound buffer, so unbinding comes first;
        // otherwise the release would not free it.
        device->SetIndices(nullptr, 0);
        ReleaseAndClear(indexBuffer);
    }
    if (vertexBuffer) {
        device->SetStreamSource(0, nullptr, sizeof(Vertex));
        ReleaseAndClear(vertexBuffer);
    }
    device->SetTexture(0, nullptr);
    currentTexture = nullptr;

    device->Reset(currentParameters);
    if (!SetupStates()) return false;
    // Runs last, when buffers, states and targets exist again, so the callback can redraw pictures
    // lost with the old target textures.
    if (restoreCallback) restoreCallback();
    return true;
}

// The new sizes must be stored before the reset: it takes the back-buffer size from the
// parameters, and SetupStates builds the screen projection from width and height.
bool Graphics::Resize(int32_t w, int32_t h) {
    width = w;
    height = h;
    windowedParameters.BackBufferWidth = (UINT)w;
    windowedParameters.BackBufferHeight = (UINT)h;
    SetProjection(w, h);
    return ResetDevice();
}

void Graphics::SetFullscreen(bool fullscreen) {
    // The last test means the requested mode is already active: windowed true with fullscreen
    // false compares true to true and returns.
    if (lockedVertices || !device || windowed == !fullscreen) return;
    if (windowedParameters.BackBufferFormat == D3DFMT_UNKNOWN ||
        fullscreenParameters.BackBufferFormat == D3DFMT_UNKNOWN)
        return;
    // Taken before anything changes, because the fullscreen branch below moves and resizes the
    // window.
    if (windowed) GetWindowRect(window, &savedWindowRect);
    windowed = !fullscreen;
    currentParameters = windowed ? &windowedParameters : &fullscreenParameters;
    ResetDevice();

    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (windowed) {
        SetWindowLongA(window, GWL_STYLE, savedWindowStyle);
        SetWindowLongA(window, GWL_EXSTYLE, exStyle & ~(LONG)WS_EX_TOPMOST);
        // SetWindowPos takes a size rather than a corner: edges 100 and 740 give a width of 640.
        // SWP_FRAMECHANGED makes the style set above take effect on the frame.
        SetWindowPos(window, HWND_NOTOPMOST, savedWindowRect.left, savedWindowRect.top,
                     savedWindowRect.right - savedWindowRect.left, savedWindowRect.bottom - savedWindowRect.top,
                     SWP_FRAMECHANGED);
    } else {
        SetWindowLongA(window, GWL_STYLE, fullscreenStyle);
        SetWindowLongA(window, GWL_EXSTYLE, exStyle | (LONG)WS_EX_TOPMOST);
        // A popup window has no border, so the client size measured by the constructor serves as
        // the whole window's size.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, fullscreenRect.right - fullscreenRect.left,
                     fullscreenRect.bottom - fullscreenRect.top, SWP_FRAMECHANGED);
    }
}

// Releases in dependency order: textures, surfaces, targets and buffers, then the device, then the
// Direct3D object. Cleared handles make a second call find nothing left to release.
void Graphics::Destroy() {
    while (textures) FreeTexture(textures->texture);
    ReleaseAndClear(savedBackBuffer);
    ReleaseAndClear(savedDepthSurface);
    while (targets) {
        RenderTarget* t = targets;
        // The list head moves on before the node is deleted, since next is unreadable afterwards.
        targets = t->next;
        ReleaseAndClear(t->texture);
        ReleaseAndClear(t->depth);
        delete t;
    }
    currentTarget = nullptr;
    // A buffer exists only if a device made it, so device needs no check inside these two blocks.
    if (indexBuffer) {
        device->SetIndices(nullptr, 0);
        ReleaseAndClear(indexBuffer);
    }
    if (vertexBuffer) {
        if (lockedVertices) {
            vertexBuffer->Unlock();
            lockedVertices = nullptr;
        }
        device->SetStreamSource(0, nullptr, sizeof(Vertex));
        ReleaseAndClear(vertexBuffer);
    }
    lockedVertices = nullptr;
    if (device) device->SetTexture(0, nullptr);
    currentTexture = nullptr;
    ReleaseAndClear(device);
    ReleaseAndClear(direct3d);
}
