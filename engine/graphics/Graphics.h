// The Direct3D 8 device of an App window and everything that lives on it: the 2D device states,
// the quad batch, textures, render targets, the lost-device path and the screen-mode switch.
//
// A frame: BeginScene, Clear, any number of RenderQuad, EndScene; this may repeat, first into a
// RenderTarget, last onto the screen (which presents). SetFullscreen and Resize only between
// scenes. Graphics owns every texture and target it made until they are freed.
#pragma once

#include <cstdint>

#include "engine/graphics/GraphicsTypes.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Windows.h"

class ResourceLoader;

struct TextureRecord {
    Texture texture;
    int32_t width;  // image size from the file
    int32_t height;
    TextureRecord* next;
};

class Graphics {
public:
    // Stores window and loader and reads the window's sizes; makes no Direct3D call.
    Graphics(HWND window, ResourceLoader* loader);

    bool Create();
    // Releases everything; safe on a partly created object.
    void Destroy();

    // target null is the screen. False when no frame can be drawn now (lost device, failed reset,
    // a scene already open, a failed target switch).
    bool BeginScene(RenderTarget* target);
    void EndScene();
    void Clear(Color color);
    bool Resize(int32_t width, int32_t height);
    void SetFullscreen(bool fullscreen);

    // Appends a quad to the batch; dropped outside a scene.
    void RenderQuad(const Quad& quad);

    // size 0: name is a loader resource name; else name points to size bytes of image data that
    // the caller keeps owning. Null on failure.
    Texture LoadTexture(const char* name, uint32_t size, bool mipmap);
    // Starts decoding the picture of a loader resource on a worker thread, so that a later
    // LoadTexture of it finds its pixels decoded: a program calls it for its first pictures
    // before making its window and device. A name the loader cannot read is left alone.
    static void DecodeAhead(ResourceLoader* loader, const char* name);
    void FreeTexture(Texture texture);
    // imageSize: the source image's size rather than the texture's. 0 when unknown.
    int32_t TextureWidth(Texture texture, bool imageSize);
    int32_t TextureHeight(Texture texture, bool imageSize);
    RenderTarget* CreateTarget(int32_t width, int32_t height);
    void FreeTarget(RenderTarget* target);
    Texture TargetTexture(RenderTarget* target);
    // Writes the back buffer as a BMP file.
    void SaveSnapshot(const char* fileName);

    // Called after every successful device reset; set by the game.
    void (*restoreCallback)();

    HWND window;
    ResourceLoader* loader;
    int32_t width;
    int32_t height;
    bool windowed;

private:
    bool SetupStates();
    bool ResetDevice();
    void SetProjection(int32_t width, int32_t height);
    void FlushBatch(bool endOfScene);
    void ApplyBlendMode(uint32_t mode);

    D3DPRESENT_PARAMETERS* currentParameters;
    D3DPRESENT_PARAMETERS windowedParameters;
    RECT savedWindowRect;
    LONG savedWindowStyle;
    D3DPRESENT_PARAMETERS fullscreenParameters;
    RECT fullscreenRect;
    LONG fullscreenStyle;
    IDirect3D8* direct3d;
    IDirect3DDevice8* device;
    IDirect3DVertexBuffer8* vertexBuffer;
    IDirect3DIndexBuffer8* indexBuffer;
    IDirect3DSurface8* savedBackBuffer;
    IDirect3DSurface8* savedDepthSurface;
    RenderTarget* targets;
    RenderTarget* currentTarget;
    D3DMATRIX viewMatrix;
    D3DMATRIX projectionMatrix;
    TextureRecord* textures;
    // Quads the batch holds: the vertex and index buffers are made for this many, and RenderQuad
    // draws the batch before it would hold more.
    static constexpr int32_t BatchQuads = 1000;
    Vertex* lockedVertices;
    int32_t quadCount;
    uint32_t currentBlend;
    Texture currentTexture;
};
