// Textures, surfaces and the vertex and index buffers over OpenGL objects.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/D3D8Private.h"

namespace {

// A power of two has a single bit set, so clearing the lowest set bit leaves zero: 8 & 7 is 0,
// while 6 & 5 is 4. Zero needs its own test because 0 & anything is 0 and would pass.
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// Keeps a halved mip dimension from reaching 0: the levels of a 4 x 1 texture are 4 x 1, 2 x 1 and
// 1 x 1.
UINT Max1(UINT v) { return v > 0 ? v : 1; }

// Takes a destroyed object off the device, a render-target level giving its place back to the
// back buffer.
void UnbindTexture(TextureGL* t) {
    DeviceGL* d = t->resource.device;
    // The device's pointer is cleared without a Release; left in place, it would point at freed
    // memory once the texture is deleted.
    if (d->stageTexture == t) d->stageTexture = nullptr;
    // A render target is a level surface, so the texture is recognised through the surface's
    // container. The pointer moves to the back buffer before AttachTarget, which takes no argument
    // and works from the device's state.
    if (d->renderTarget && d->renderTarget->container == t) {
        d->renderTarget = &d->backBuffer;
        d->AttachTarget();
    }
}

// Runs when the texture's count reaches zero. The order matters: the device lets go of the texture
// first, then the OpenGL name and the level surfaces go, then the texture itself, and the device's
// reference is given back last.
void DestroyTexture(TextureGL* t) {
    DeviceGL* d = t->resource.device;
    UnbindTexture(t);
    // glGenTextures may hand out a deleted name again. Marking the cached binding as unknown keeps
    // a new texture with the same name from being taken for one already bound.
    if (d->boundTexture == t->name) d->boundTexture = 0xffffffff;
    if (d->MakeCurrent()) glDeleteTextures(1, &t->name);
    for (SurfaceGL* s : t->levels) delete s;
    if (t->resource.pool == D3DPOOL_DEFAULT) d->defaultPoolObjects--;
    delete t;
    // Returns the reference that CreateTexture took. It may be the device's last one, so d must
    // not be used after this line.
    d->Release();
}

void DestroyDepthSurface(SurfaceGL* s) {
    DeviceGL* d = s->device;
    // The attachment is redone without the surface while its renderbuffer still exists, so the
    // framebuffer does not keep a deleted one.
    if (d->depthStencil == s) {
        d->depthStencil = nullptr;
        d->AttachTarget();
    }
    if (d->MakeCurrent()) glDeleteRenderbuffers(1, &s->renderbuffer);
    // No pool test is needed here, since CreateDepthStencilSurface counts each of its surfaces as
    // a default-pool object.
    d->defaultPoolObjects--;
    delete s;
    d->Release();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture8** texture) {
    DeviceGL* d = Impl(this);
    // The output pointer is tested first and then nulled, so each later failure leaves the caller
    // with null instead of an old value.
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    uint32_t bytes, block;
    if (!PixelFormat_Layout(format, &bytes, &block)) return D3DERR_INVALIDCALL;
    // A size of 0 is refused here too, because IsPowerOfTwo(0) is false.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > (UINT)d->maxTextureSize ||
        height > (UINT)d->maxTextureSize)
        return D3DERR_INVALIDCALL;
    bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Objects of the default pool wait for a successful Reset.
    if (pool == D3DPOOL_DEFAULT && d->state != DeviceState::Operational) return D3DERR_INVALIDCALL;
    // A render target must be in the default pool, uncompressed, and at least two bytes per pixel.
    if (renderTarget && (pool != D3DPOOL_DEFAULT || block != 1 || bytes < 2)) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    // Counts the levels down to 1 x 1, halving both sides and holding the shorter at 1. For 256 x
    // 64 that takes eight halvings, so fullChain is 9.
    UINT fullChain = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = Max1(w / 2), h = Max1(h / 2)) fullChain++;
    // Too many levels are cut down, not refused: asking for 10 on an 8 x 8 texture gives 4. A
    // render target then gets one level whatever was asked for.
    if (levels == 0 || levels > fullChain) levels = fullChain;
    if (renderTarget) levels = 1;

    // Comes after the argument checks and before the first allocation, so this return has nothing
    // to undo.
    if (!d->MakeCurrent()) return D3DERR_DEVICELOST;
    TextureGL* t = new TextureGL;
    t->resource.device = d;
    t->resource.pool = pool;
    t->usage = usage;
    t->format = format;
    t->width = width;
    t->height = height;
    // Drops errors left by earlier calls, so that the glGetError after the loop speaks only for
    // this texture.
    D3D8_ClearGlErrors();
    glGenTextures(1, &t->name);
    d->BindTexture2D(t->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // OpenGL expects a full chain unless told where it ends. With fewer levels and no limit set,
    // the texture would be incomplete under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)levels - 1);
    // The sampler then reads alpha as one, whatever the unused byte of the uploaded pixels holds.
    if (PixelFormat_IgnoresAlpha(format)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    for (UINT i = 0, w = width, h = height; i < levels; i++, w = Max1(w / 2), h = Max1(h / 2)) {
        // Storage is 32-bit RGBA for each level whatever the Direct3D format, which is why uploads
        // of other formats are converted first. The null pointer only reserves memory.
        glTexImage2D(GL_TEXTURE_2D, (GLint)i, GL_RGBA8, (GLsizei)w, (GLsizei)h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // The texture owns its level surfaces and deletes them with itself. They are never counted
        // separately: their AddRef and Release go to the container.
        SurfaceGL* s = new SurfaceGL;
        s->kind = SurfaceKind::TextureLevel;
        s->device = d;
        s->container = t;
        s->level = i;
        s->width = w;
        s->height = h;
        s->format = format;
        t->levels.push_back(s);
    }
    // Checked once for the whole chain. At this point neither the device's reference nor the pool
    // count has been raised, so only the OpenGL name, the surfaces and the texture are undone, and
    // the cached binding is forgotten.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t->name);
        for (SurfaceGL* s : t->levels) delete s;
        delete t;
        d->boundTexture = 0xffffffff;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Each live texture holds one reference to the device, so the device outlives it even when the
    // caller releases the device first.
    d->refs++;
    // DestroyTexture lowers this count under the same pool test; the two must stay matched.
    if (pool == D3DPOOL_DEFAULT) d->defaultPoolObjects++;
    *texture = t;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) {
    DeviceGL* d = Impl(this);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only 16-bit depth without multisampling is accepted. Unlike textures, the sides need not be
    // powers of two, so 640 x 480 is fine.
    if ((format != D3DFMT_D16 && format != D3DFMT_D16_LOCKABLE) || multiSample != D3DMULTISAMPLE_NONE || width == 0 ||
        height == 0 || width > 16384 || height > 16384 || d->state != DeviceState::Operational)
        return D3DERR_INVALIDCALL;
    if (!d->MakeCurrent()) return D3DERR_DEVICELOST;
    SurfaceGL* s = new SurfaceGL;
    s->kind = SurfaceKind::DepthStencil;
    s->device = d;
    s->width = width;
    s->height = height;
    s->format = format;
    D3D8_ClearGlErrors();
    glGenRenderbuffers(1, &s->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, (GLsizei)width, (GLsizei)height);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &s->renderbuffer);
        delete s;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Both counts rise only after the storage has succeeded, so the failure path above leaves them
    // alone; DestroyDepthSurface lowers both.
    d->refs++;
    d->defaultPoolObjects++;
    *surface = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer) {
    (void)usage;
    (void)fvf;
    DeviceGL* d = Impl(this);
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The limit is 64 x 1,048,576 = 67,108,864 bytes. Only default-pool buffers need an
    // operational device.
    if (length == 0 || length > (64u << 20) || (pool == D3DPOOL_DEFAULT && d->state != DeviceState::Operational))
        return D3DERR_INVALIDCALL;
    if (!d->MakeCurrent()) return D3DERR_DEVICELOST;
    VertexBufferGL* b = new VertexBufferGL;
    b->resource.device = d;
    b->resource.pool = pool;
    // This memory is what Lock hands out, and its size is the bound that LockRange checks. The
    // OpenGL buffer gets only a name here, no storage.
    b->data.assign(length, 0);
    glGenBuffers(1, &b->name);
    d->refs++;
    if (pool == D3DPOOL_DEFAULT) d->defaultPoolObjects++;
    *buffer = b;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer8** buffer) {
    (void)usage;
    DeviceGL* d = Impl(this);
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The length is in bytes, not indices: 600 bytes hold 300 indices of 16 bits or 150 of 32
    // bits.
    if (length == 0 || length > (64u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (pool == D3DPOOL_DEFAULT && d->state != DeviceState::Operational))
        return D3DERR_INVALIDCALL;
    if (!d->MakeCurrent()) return D3DERR_DEVICELOST;
    IndexBufferGL* b = new IndexBufferGL;
    b->resource.device = d;
    b->resource.pool = pool;
    b->format = format;
    b->data.assign(length, 0);
    glGenBuffers(1, &b->name);
    d->refs++;
    if (pool == D3DPOOL_DEFAULT) d->defaultPoolObjects++;
    *buffer = b;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Textures

ULONG IDirect3DTexture8::AddRef() { return ++Impl(this)->resource.refs; }

// The zero test keeps an extra Release from wrapping the count round to 0xffffffff. The result is
// held in a local because DestroyTexture deletes t.
ULONG IDirect3DTexture8::Release() {
    TextureGL* t = Impl(this);
    if (t->resource.refs == 0) return 0;
    ULONG left = --t->resource.refs;
    if (left == 0) DestroyTexture(t);
    return left;
}

// The caller gets a device reference of its own and must release it.
HRESULT IDirect3DTexture8::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = Impl(this)->resource.device;
    (*device)->AddRef();
    return D3D_OK;
}

D3DRESOURCETYPE IDirect3DTexture8::GetType() { return D3DRTYPE_TEXTURE; }

DWORD IDirect3DTexture8::GetLevelCount() { return (DWORD)Impl(this)->levels.size(); }

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    TextureGL* t = Impl(this);
    if (!desc || level >= t->levels.size()) return D3DERR_INVALIDCALL;
    return t->levels[level]->GetDesc(desc);
}

// The reference is taken on the texture, since a level shares its container's count. A caller may
// therefore release the texture and go on using the surface, whose Release then lets the texture
// go.
HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    TextureGL* t = Impl(this);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= t->levels.size()) return D3DERR_INVALIDCALL;
    t->resource.refs++;
    *surface = t->levels[level];
    return D3D_OK;
}

// The lock state lives in the level's surface, so different levels can be locked at the same time,
// and a lock made here can be ended through the surface.
HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    TextureGL* t = Impl(this);
    if (level >= t->levels.size()) return D3DERR_INVALIDCALL;
    return t->levels[level]->LockRect(lockedRect, rect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
    TextureGL* t = Impl(this);
    if (level >= t->levels.size()) return D3DERR_INVALIDCALL;
    return t->levels[level]->UnlockRect();
}

// ---------------------------------------------------------------------------------------------
// Surfaces

ULONG IDirect3DSurface8::AddRef() {
    SurfaceGL* s = Impl(this);
    // A level is kept alive by its texture, so a reference to one is a reference to the other.
    if (s->kind == SurfaceKind::TextureLevel) return s->container->AddRef();
    return ++s->refs;
}

ULONG IDirect3DSurface8::Release() {
    SurfaceGL* s = Impl(this);
    // This may destroy the texture and s with it, so s is not touched afterwards.
    if (s->kind == SurfaceKind::TextureLevel) return s->container->Release();
    // The device's own surfaces count only the callers' references; the device keeps them.
    if (s->refs == 0) return 0;
    ULONG left = --s->refs;
    // A depth surface goes with its last reference. A back buffer's count may fall to 0 and rise
    // again.
    if (left == 0 && s->kind == SurfaceKind::DepthStencil) DestroyDepthSurface(s);
    return left;
}

HRESULT IDirect3DSurface8::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = Impl(this)->device;
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) {
    SurfaceGL* s = Impl(this);
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = s->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = 0;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = s->width;
    desc->Height = s->height;
    // Pitch times rows covers both layouts. An 8 x 8 DXT1 level has two blocks of 8 bytes per row
    // and two block rows: 16 x 2 = 32 bytes.
    desc->Size = PixelFormat_Pitch(s->format, s->width) * PixelFormat_Rows(s->format, s->height);
    switch (s->kind) {
    case SurfaceKind::TextureLevel:
        desc->Usage = s->container->usage;
        desc->Pool = s->container->resource.pool;
        break;
    case SurfaceKind::BackBuffer: desc->Usage = D3DUSAGE_RENDERTARGET; break;
    default:
        desc->Usage = D3DUSAGE_DEPTHSTENCIL;
        // Replaces the size worked out above: 16-bit depth takes two bytes per pixel, so 640 x 480
        // gives 614,400.
        desc->Size = s->width * s->height * 2;
        break;
    }
    return D3D_OK;
}

// Texture levels of the managed and system pools lock for writing (the memory starts zeroed:
// nothing is read back) and reach the texture at UnlockRect; the back buffer locks for reading
// only. DXT rectangles must lie on 4 x 4 blocks.
HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    SurfaceGL* s = Impl(this);
    if (!lockedRect) return D3DERR_INVALIDCALL;
    // Cleared before the other checks, so a refused lock leaves no pointer behind.
    lockedRect->pBits = nullptr;
    lockedRect->Pitch = 0;
    // One lock at a time: a surface has a single lockBuffer, and a second lock would replace the
    // memory the first caller is using.
    if (s->locked) return D3DERR_INVALIDCALL;
    bool backBuffer = s->kind == SurfaceKind::BackBuffer;
    if (!backBuffer && (s->kind != SurfaceKind::TextureLevel || s->container->resource.pool == D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    RECT r = {0, 0, (LONG)s->width, (LONG)s->height};
    if (rect) {
        // Rejects empty and inverted rectangles as well as those reaching outside the surface.
        if (rect->left < 0 || rect->top < 0 || rect->right > (LONG)s->width || rect->bottom > (LONG)s->height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    uint32_t bytes = 4, block = 1;
    PixelFormat_Layout(s->format, &bytes, &block);
    if (block > 1) {
        // The right and bottom edges may also lie on the level's own edge, which small mip levels
        // need: a 2 x 2 level has its right at 2. On an 8-wide level, 4 to 8 passes and 4 to 6
        // does not.
        bool aligned = r.left % 4 == 0 && r.top % 4 == 0 && (r.right % 4 == 0 || r.right == (LONG)s->width) &&
                       (r.bottom % 4 == 0 || r.bottom == (LONG)s->height);
        if (!aligned) return D3DERR_INVALIDCALL;
    }
    UINT w = (UINT)(r.right - r.left), h = (UINT)(r.bottom - r.top);
    // The pitch fits the locked rectangle, not the level: a 16-pixel-wide lock of a 256-wide
    // A8R8G8B8 level has a pitch of 64. The back buffer has 4 bytes per pixel whatever its format,
    // because it is read as BGRA.
    UINT pitch = backBuffer ? w * 4 : PixelFormat_Pitch(s->format, w);
    UINT rows = backBuffer ? h : PixelFormat_Rows(s->format, h);
    s->lockBuffer.assign((size_t)pitch * rows, 0);
    if (backBuffer) {
        DeviceGL* d = s->device;
        if (d->MakeCurrent()) {
            // The window's framebuffer has its bottom row first: its rows are read from there
            // and put back in Direct3D's order.
            bool fromWindow = d->windowFramebuffer;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fromWindow ? 0 : d->readFramebuffer);
            // Turns Direct3D's top-down rows into OpenGL's bottom-up ones. With height 480 and
            // rows 10 to 30, reading starts at 480 - 30 = 450. The device's own framebuffer is
            // read from r.top without a flip.
            GLint y = fromWindow ? (GLint)s->height - r.bottom : r.top;
            // Rows of w x 4 bytes meet OpenGL's default pack alignment of 4, so they arrive
            // without padding and fill lockBuffer exactly.
            glReadPixels(r.left, y, (GLsizei)w, (GLsizei)h, GL_BGRA, GL_UNSIGNED_BYTE, s->lockBuffer.data());
            // Puts the usual read binding back, which reading the window had replaced with 0.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d->readFramebuffer);
            D3D8_CHECK_GL();
            if (fromWindow)
                for (UINT top = 0, bottom = h - 1; top < bottom; top++, bottom--)
                    std::swap_ranges(s->lockBuffer.begin() + (ptrdiff_t)top * pitch,
                                     s->lockBuffer.begin() + (ptrdiff_t)(top + 1) * pitch,
                                     s->lockBuffer.begin() + (ptrdiff_t)bottom * pitch);
        }
        // In BGRA order byte 3 of each pixel is alpha; a back buffer without alpha is made to read
        // as opaque.
        if (s->format != D3DFMT_A8R8G8B8)
            for (size_t i = 3; i < s->lockBuffer.size(); i += 4) s->lockBuffer[i] = 0xff;
    }
    // UnlockRect receives no rectangle, so it relies on this one to know where the pixels go.
    s->lockRect = r;
    s->locked = true;
    // With this set, UnlockRect drops the memory without uploading, so whatever the caller wrote
    // is lost.
    s->lockReadOnly = backBuffer || (flags & D3DLOCK_READONLY);
    lockedRect->pBits = s->lockBuffer.data();
    lockedRect->Pitch = (INT)pitch;
    return D3D_OK;
}

HRESULT IDirect3DSurface8::UnlockRect() {
    SurfaceGL* s = Impl(this);
    if (!s->locked) return D3DERR_INVALIDCALL;
    s->locked = false;
    if (!s->lockReadOnly && s->kind == SurfaceKind::TextureLevel && s->device->MakeCurrent()) {
        DeviceGL* d = s->device;
        d->BindTexture2D(s->container->name);
        // The pitch is worked out again from the same width and by the same function as in
        // LockRect, so it matches the layout of lockBuffer.
        UINT w = (UINT)(s->lockRect.right - s->lockRect.left), h = (UINT)(s->lockRect.bottom - s->lockRect.top);
        D3D8_UploadRect(s->format, s->lockBuffer.data(), PixelFormat_Pitch(s->format, w), (UINT)s->lockRect.left,
                        (UINT)s->lockRect.top, w, h, s->level, s->width, s->height);
    }
    // Clearing alone would keep the capacity; the shrink asks for the memory back, so unlocked
    // levels need not hold a copy. The pBits pointer from the lock is invalid from here on.
    s->lockBuffer.clear();
    s->lockBuffer.shrink_to_fit();
    return D3D_OK;
}

// Works on the texture currently bound to GL_TEXTURE_2D, so the caller binds it first. x and y
// must lie within the level, or the unsigned subtractions below wrap.
void D3D8_UploadRect(D3DFORMAT format, const uint8_t* pixels, UINT pitch, UINT x, UINT y, UINT width, UINT height,
                     UINT level, UINT levelWidth, UINT levelHeight) {
    // DXT data comes in whole blocks and can be larger than a small level: 4 x 4 pixels for a 2 x
    // 2 level are cut to 2 x 2, since OpenGL refuses an update that reaches outside.
    width = std::min(width, levelWidth - x);
    height = std::min(height, levelHeight - y);
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        // The row length is counted in pixels, hence pitch / 4. It lets OpenGL step over source
        // rows wider than the rectangle, and is set back to 0 because it would otherwise skew
        // later uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(pitch / 4));
        glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)x, (GLint)y, (GLsizei)width, (GLsizei)height, GL_BGRA,
                        GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        // The converted pixels are packed tightly at the cut width. As 0xAARRGGBB values they lie
        // blue first in memory, which is what GL_BGRA with bytes expects.
        std::vector<uint32_t> argb((size_t)width * height);
        if (!PixelFormat_ToArgb(format, pixels, pitch, width, height, argb.data(), width)) return;
        glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)x, (GLint)y, (GLsizei)width, (GLsizei)height, GL_BGRA,
                        GL_UNSIGNED_BYTE, argb.data());
    }
    D3D8_CHECK_GL();
}

// ---------------------------------------------------------------------------------------------
// Buffers: the memory is the layer's own; OpenGL receives vertices when they are drawn and
// indices when they are first drawn after an unlock.

ULONG IDirect3DVertexBuffer8::AddRef() { return ++Impl(this)->resource.refs; }

// On the last reference, the device's pointer and cached names are cleared before the buffer goes,
// since OpenGL may reuse the name. The device is released last because that may destroy it.
ULONG IDirect3DVertexBuffer8::Release() {
    VertexBufferGL* b = Impl(this);
    if (b->resource.refs == 0) return 0;
    ULONG left = --b->resource.refs;
    if (left == 0) {
        DeviceGL* d = b->resource.device;
        if (d->stream == b) d->stream = nullptr;
        if (d->boundArrayBuffer == b->name) d->boundArrayBuffer = 0xffffffff;
        if (d->attribBuffer == b->name) d->attribBuffer = 0xffffffff;
        if (d->MakeCurrent()) glDeleteBuffers(1, &b->name);
        if (b->resource.pool == D3DPOOL_DEFAULT) d->defaultPoolObjects--;
        delete b;
        d->Release();
    }
    return left;
}

namespace {

// Both kinds of buffer lock a range of their own memory: size 0 means to the end. Locks nest.
HRESULT LockRange(std::vector<uint8_t>& bytes, int& lockCount, UINT offset, UINT size, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // A lock starting at the very end is refused even with size 0. The sum is made in size_t: in
    // 32 bits, offset 16 with size 0xfffffff8 would wrap to 8 and pass.
    if (offset >= bytes.size() || (size != 0 && (size_t)offset + size > bytes.size())) return D3DERR_INVALIDCALL;
    // Raised only when the lock succeeds, so a failed lock needs no matching Unlock.
    lockCount++;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT UnlockRange(int& lockCount) {
    if (lockCount == 0) return D3DERR_INVALIDCALL;
    lockCount--;
    return D3D_OK;
}

}  // namespace

HRESULT IDirect3DVertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    (void)flags;
    VertexBufferGL* b = Impl(this);
    HRESULT result = LockRange(b->data, b->lockCount, offset, size, data);
    // The lowest locked offset wins: with uploadedEnd at 4096, a lock at 1024 lowers it to 1024,
    // and one at 8192 leaves it. Bytes before the lock keep their standing.
    if (SUCCEEDED(result)) b->uploadedEnd = std::min(b->uploadedEnd, (size_t)offset);
    return result;
}

HRESULT IDirect3DVertexBuffer8::Unlock() { return UnlockRange(Impl(this)->lockCount); }

ULONG IDirect3DIndexBuffer8::AddRef() { return ++Impl(this)->resource.refs; }

ULONG IDirect3DIndexBuffer8::Release() {
    IndexBufferGL* b = Impl(this);
    if (b->resource.refs == 0) return 0;
    ULONG left = --b->resource.refs;
    if (left == 0) {
        DeviceGL* d = b->resource.device;
        if (d->indices == b) d->indices = nullptr;
        if (d->MakeCurrent()) {
            // The buffer is really unbound before deletion, so the cached value can become a true
            // 0. The cache is set outside this block so that it is also corrected when there is no
            // current context.
            if (d->boundElementBuffer == b->name) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDeleteBuffers(1, &b->name);
        }
        if (d->boundElementBuffer == b->name) d->boundElementBuffer = 0;
        if (b->resource.pool == D3DPOOL_DEFAULT) d->defaultPoolObjects--;
        delete b;
        d->Release();
    }
    return left;
}

HRESULT IDirect3DIndexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    (void)flags;
    IndexBufferGL* b = Impl(this);
    HRESULT result = LockRange(b->data, b->lockCount, offset, size, data);
    // The mark covers the whole buffer, however small the range, and is set for read-only locks
    // too because flags are ignored.
    if (SUCCEEDED(result)) b->dirty = true;
    return result;
}

HRESULT IDirect3DIndexBuffer8::Unlock() { return UnlockRange(Impl(this)->lockCount); }
