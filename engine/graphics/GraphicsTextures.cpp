// Textures from image files, render targets and the back-buffer snapshot.
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/d3dx8/D3DX8.h"

// A size of 0 makes name a file name that is read through the loader; any other size makes name
// the address of that many bytes of an image file in memory, which are not freed here.
Texture Graphics::LoadTexture(const char* name, uint32_t size, bool mipmap) {
    if (!device || !name) return nullptr;
    const void* data = name;
    void* loaded = nullptr;
    if (size == 0) {
        if (!loader) return nullptr;
        loaded = loader->Load(name, &size);
        if (!loaded) return nullptr;
        data = loaded;
    }

    // A DDS file keeps its own pixel format first; everything else becomes 32-bit ARGB first.
    bool dds = size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
    D3DFORMAT attempts[2] = {D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN};
    if (dds) {
        attempts[0] = D3DFMT_UNKNOWN;
        attempts[1] = D3DFMT_A8R8G8B8;
    }
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info = D3DXIMAGE_INFO();
    for (D3DFORMAT format : attempts) {
        // The default sizes let D3DX round up to dimensions the device accepts, and without a
        // filter the picture is not stretched: a 100 by 60 picture may sit in a 128 by 64 texture.
        // info receives the picture's own size. A level count of 0 asks for the full mipmap chain.
        if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                          mipmap ? 0 : 1, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                          D3DX_DEFAULT, 0, &info, nullptr, &texture)))
            break;
        texture = nullptr;
    }
    // Freed only after the loop, because the second attempt reads the same bytes again.
    if (loaded) ResourceLoader::Free(loaded);
    if (!texture) return nullptr;

    // The record keeps the picture's size, which the texture itself cannot report once it has been
    // rounded up.
    TextureRecord* record = new TextureRecord;
    record->texture = texture;
    record->width = (int32_t)info.Width;
    record->height = (int32_t)info.Height;
    record->next = textures;
    textures = record;
    return texture;
}

// Makes no texture and no record; the file's bytes are freed as soon as the decoder call returns.
void Graphics::DecodeAhead(ResourceLoader* loader, const char* name) {
    if (!loader || !name) return;
    uint32_t size = 0;
    void* data = loader->Load(name, &size);
    if (!data) return;
    D3DX8_DecodeAhead(data, size);
    ResourceLoader::Free(data);
}

// The record is dropped if there is one, and the texture's reference is released either way.
void Graphics::FreeTexture(Texture texture) {
    // link is the address of the pointer that leads to the record, so removing the first record
    // needs no special case.
    for (TextureRecord** link = &textures; *link; link = &(*link)->next) {
        if ((*link)->texture == texture) {
            TextureRecord* record = *link;
            *link = record->next;
            delete record;
            break;
        }
    }
    if (texture) {
        if (texture == currentTexture && device) {
            // The batch must not keep drawing with a released texture.
            FlushBatch(false);
            device->SetTexture(0, nullptr);
            // A later texture may get the same address; with this cleared, RenderQuad binds it
            // instead of taking it as already set.
            currentTexture = nullptr;
        }
        texture->Release();
    }
}

namespace {

// The size of the top level as allocated, or 0 when the texture cannot describe itself.
int32_t LevelSize(Texture texture, bool wantWidth) {
    D3DSURFACE_DESC desc;
    if (FAILED(texture->GetLevelDesc(0, &desc))) return 0;
    return (int32_t)(wantWidth ? desc.Width : desc.Height);
}

}  // namespace

// With imageSize the answer comes from the record LoadTexture made, so a render target's texture,
// which has no record, gives 0.
int32_t Graphics::TextureWidth(Texture texture, bool imageSize) {
    if (!texture) return 0;
    if (!imageSize) return LevelSize(texture, true);
    for (TextureRecord* r = textures; r; r = r->next)
        if (r->texture == texture) return r->width;
    return 0;
}

// Same lookup and same zero results as TextureWidth.
int32_t Graphics::TextureHeight(Texture texture, bool imageSize) {
    if (!texture) return 0;
    if (!imageSize) return LevelSize(texture, false);
    for (TextureRecord* r = textures; r; r = r->next)
        if (r->texture == texture) return r->height;
    return 0;
}

// The target joins the list only when both its parts exist, so each failure releases just what was
// made before it.
RenderTarget* Graphics::CreateTarget(int32_t w, int32_t h) {
    if (!device || !currentParameters || w <= 0 || h <= 0) return nullptr;
    RenderTarget* target = new RenderTarget;
    target->width = 0;
    target->height = 0;
    target->texture = nullptr;
    target->depth = nullptr;
    target->next = nullptr;
    if (FAILED(D3DXCreateTexture(device, (UINT)w, (UINT)h, 1, D3DUSAGE_RENDERTARGET,
                                 currentParameters->BackBufferFormat, D3DPOOL_DEFAULT, &target->texture))) {
        delete target;
        return nullptr;
    }
    D3DSURFACE_DESC desc;
    if (FAILED(target->texture->GetLevelDesc(0, &desc))) {
        target->texture->Release();
        delete target;
        return nullptr;
    }
    // D3DX may have adjusted the requested size, so the record and the depth surface take the real
    // one; Direct3D needs a depth surface at least as large as the target.
    target->width = (int32_t)desc.Width;
    target->height = (int32_t)desc.Height;
    if (FAILED(device->CreateDepthStencilSurface(desc.Width, desc.Height, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                 &target->depth))) {
        target->texture->Release();
        delete target;
        return nullptr;
    }
    target->next = targets;
    targets = target;
    return target;
}

// target is compared with the list before it is read, so a pointer that is not in the list is
// ignored.
void Graphics::FreeTarget(RenderTarget* target) {
    if (!target) return;
    for (RenderTarget** link = &targets; *link; link = &(*link)->next) {
        if (*link != target) continue;
        *link = target->next;
        if (target == currentTarget && device && !lockedVertices) {
            // The device must not keep drawing into a freed target: return to the screen.
            device->SetRenderTarget(savedBackBuffer, savedDepthSurface);
            currentTarget = nullptr;
            // These are the screen's width and height held by Graphics, not the target's.
            SetProjection(width, height);
            device->SetTransform(D3DTS_PROJECTION, &projectionMatrix);
        }
        // Waiting quads may still use this texture, so they are drawn before it is unbound and
        // released.
        if (target->texture && target->texture == currentTexture && device) {
            FlushBatch(false);
            device->SetTexture(0, nullptr);
            currentTexture = nullptr;
        }
        if (target->texture) target->texture->Release();
        if (target->depth) target->depth->Release();
        delete target;
        return;
    }
}

Texture Graphics::TargetTexture(RenderTarget* target) { return target ? target->texture : nullptr; }

// Writes the back buffer as a BMP file; a failure at any step is silent. GetBackBuffer adds a
// reference, which the Release gives back.
void Graphics::SaveSnapshot(const char* fileName) {
    if (!fileName || !device) return;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface) return;
    D3DXSaveSurfaceToFileA(fileName, D3DXIFF_BMP, surface, nullptr, nullptr);
    surface->Release();
}
