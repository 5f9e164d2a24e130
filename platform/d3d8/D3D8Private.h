// The OpenGL objects behind the Direct3D 8 interfaces. Private to platform/d3d8.
//
// Every interface object is one of the classes below; the interface's member functions cast
// `this` to it. Objects made by a device keep a reference to the device, and every OpenGL call
// runs with the device's context current (DeviceGL::MakeCurrent).
//
// Picture layout: every colour buffer and texture keeps its top row first in memory, so images,
// render targets and the back buffer share one orientation; the transform given to the shader
// ends with the step from Direct3D's clip space (y up, z 0..1, pixel centres on whole
// coordinates) to OpenGL's: y flipped, half a pixel moved, z mapped to -1..1.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Links.h"

class DeviceGL;

// Debug builds, and builds configured with VORELIN_GL_CHECKS (which defines D3D8_GL_CHECKS), stop
// at the first OpenGL error with the place that caused it; other builds check nothing.
#if defined(NDEBUG) && !defined(D3D8_GL_CHECKS)
#define D3D8_CHECK_GL() ((void)0)
#else
void D3D8_CheckGl(const char* file, int line);
#define D3D8_CHECK_GL() D3D8_CheckGl(__FILE__, __LINE__)
#endif

// Clears OpenGL's error flags, so that the glGetError after an allocation reports the failure
// of that allocation only, never an error an earlier, unrelated call left behind.
void D3D8_ClearGlErrors();

class Direct3DGL : public IDirect3D8 {
public:
    ULONG refs = 1;
    std::vector<D3DDISPLAYMODE> modes;
};

// What a device-made object shares: its reference count and its device.
struct ResourceGL {
    ULONG refs = 1;
    DeviceGL* device = nullptr;
    D3DPOOL pool = D3DPOOL_MANAGED;
};

class TextureGL;

enum class SurfaceKind { TextureLevel, DepthStencil, BackBuffer, AutoDepth };

class SurfaceGL : public IDirect3DSurface8 {
public:
    SurfaceKind kind = SurfaceKind::DepthStencil;
    // Depth surfaces and the two surfaces of the device's own: references held by callers. A
    // texture level forwards its count to its texture.
    ULONG refs = 1;
    DeviceGL* device = nullptr;
    TextureGL* container = nullptr;
    UINT level = 0;
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    GLuint renderbuffer = 0;  // depth surfaces and the back buffer
    // The memory handed out by LockRect, in the surface's format, and the locked rectangle.
    std::vector<uint8_t> lockBuffer;
    RECT lockRect = {0, 0, 0, 0};
    bool locked = false;
    bool lockReadOnly = false;
};

class TextureGL : public IDirect3DTexture8 {
public:
    ResourceGL resource;
    DWORD usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    GLuint name = 0;
    // One surface per level, made when the texture is.
    std::vector<SurfaceGL*> levels;
    // The sampler states last given to the OpenGL texture, so they are set only on change.
    GLint minFilter = -1;
    GLint magFilter = -1;
    GLint wrapS = -1;
    GLint wrapT = -1;
};

class VertexBufferGL : public IDirect3DVertexBuffer8 {
public:
    ResourceGL resource;
    std::vector<uint8_t> data;
    GLuint name = 0;
    // Bytes from the start that OpenGL holds as written since the last unlock.
    size_t uploadedEnd = 0;
    size_t storeSize = 0;  // bytes of the OpenGL buffer's store
    int lockCount = 0;
};

class IndexBufferGL : public IDirect3DIndexBuffer8 {
public:
    ResourceGL resource;
    std::vector<uint8_t> data;
    D3DFORMAT format = D3DFMT_INDEX16;
    GLuint name = 0;
    bool dirty = true;
    int lockCount = 0;
};

enum class DeviceState { Operational, Lost, NotReset };

class DeviceGL : public IDirect3DDevice8 {
public:
    ULONG refs = 1;
    Direct3DGL* direct3d = nullptr;
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    D3DPRESENT_PARAMETERS parameters = {};
    GLint maxTextureSize = 2048;

    DeviceState state = DeviceState::Operational;
    int forcedLostTests = 0;
    bool forcedLoss = false;
    bool hadFocus = false;
    bool windowGone = false;

    // The device's own colour and depth buffers and the framebuffers that show them.
    SurfaceGL backBuffer;
    SurfaceGL autoDepth;
    GLuint drawFramebuffer = 0;  // what drawing goes into; its attachments follow SetRenderTarget
    GLuint readFramebuffer = 0;  // used to read or present a colour buffer

    // The back buffer can be the window's own framebuffer: drawing goes straight into it and
    // Present only swaps, with no copy. That needs a window framebuffer that holds what the
    // back buffer holds (8-bit colour, alpha where the format has it, a depth buffer of at
    // least 16 bits) and a driver known to keep its pixels through a swap, as a windowed
    // Present's copy does; and a windowed device whose window is the back buffer's size.
    // Otherwise, and from the first Present that must scale the picture until the next Reset,
    // the back buffer is the renderbuffer above, blitted to the window at each Present; while
    // it is not, the renderbuffers keep no storage.
    bool windowFramebufferUsable = false;
    bool windowFramebuffer = false;  // the back buffer is the window's framebuffer now
    GLint windowDepthBits = 0;
    GLint windowAlphaBits = 0;

    // Objects of D3DPOOL_DEFAULT still alive; Reset refuses while any exist.
    int defaultPoolObjects = 0;

    // What is set on the device. These hold no reference (which would keep the device alive
    // through its own objects); an object that is destroyed takes itself off the device instead,
    // a render target putting the back buffer back in its place.
    SurfaceGL* renderTarget = nullptr;
    SurfaceGL* depthStencil = nullptr;
    TextureGL* stageTexture = nullptr;
    VertexBufferGL* stream = nullptr;
    UINT streamStride = 0;
    IndexBufferGL* indices = nullptr;
    UINT baseVertexIndex = 0;
    DWORD fvf = 0;
    bool inScene = false;

    DWORD renderStates[256] = {};
    DWORD stageStates[32] = {};
    D3DMATRIX world = {};
    D3DMATRIX view = {};
    D3DMATRIX projection = {};

    // OpenGL objects of the fixed-function stand-in. Each combination of texture-stage
    // operations and alpha test has a program of its own, made when first drawn, so that the
    // pixel shader holds no branches on state.
    struct Program {
        uint64_t key;
        GLuint name;
        GLint uMatrix;
        GLint uAlphaRef;
    };
    std::vector<Program> programs;
    Program* program = nullptr;  // in use; null until the first draw
    GLuint vertexArray = 0;
    GLuint whiteTexture = 0;
    float alphaRefSent = -1.0f;

    // Shadows of OpenGL state, so that each draw sets only what changed.
    bool matrixDirty = true;
    bool shaderStateDirty = true;
    bool pipelineDirty = true;
    UINT viewportWidth = 0;
    UINT viewportHeight = 0;
    bool viewportDirty = true;
    GLuint boundTexture = 0xffffffff;
    GLuint boundArrayBuffer = 0xffffffff;
    GLuint boundElementBuffer = 0xffffffff;
    GLuint attribBuffer = 0xffffffff;
    UINT attribStride = 0;
    bool blendOn = false;
    GLenum srcFactor = 0;
    GLenum destFactor = 0;
    bool depthTestOn = false;
    GLenum depthCompare = 0;
    bool depthWrites = true;
    int cullSetting = -1;
    // The client mapping last handed to the window layer.
    float mappingScale = 1.0f;
    float mappingX = 0.0f;
    float mappingY = 0.0f;

    D3D8Counters counters = {};
    D3D8Counters lastFrame = {};

    // False once the window is gone (destroyed before the device): from then on the device
    // makes no OpenGL call, and its objects go with the context when the device is released.
    bool WindowAlive();
    // Makes the device's context current; false when that cannot be done.
    bool MakeCurrent();
    bool CreateSwapBuffers();
    // Looks at the window's framebuffer and the driver: sets windowFramebufferUsable.
    void InspectWindowFramebuffer();
    // Drawing goes into the window's framebuffer now.
    bool DrawsIntoWindow() const { return windowFramebuffer && renderTarget == &backBuffer; }
    // The 16-bit depth buffer is the window's deeper one: depth is rounded to 16 bits as drawn.
    bool RoundsDepth() const { return DrawsIntoWindow() && depthStencil == &autoDepth && windowDepthBits != 16; }
    // Moves the back buffer from the window's framebuffer into the renderbuffer, its colour
    // copied, for the rest of the device's life until Reset.
    void LeaveWindowFramebuffer();
    // Gives the back buffer's renderbuffer and the automatic depth buffer their storage, or
    // none (full false) while the window's framebuffer stands in for them.
    void SizeSwapRenderbuffers(bool full);
    void DestroySwapBuffers();
    void SetDefaultStates();
    bool UseProgram();
    void AttachTarget();
    void ApplyDrawState();
    void BindTexture2D(GLuint name);
    void BindArrayBuffer(GLuint name);
    void UpdateLoss();
    void Destroy();
};

inline DeviceGL* Impl(IDirect3DDevice8* d) { return static_cast<DeviceGL*>(d); }
inline TextureGL* Impl(IDirect3DTexture8* t) { return static_cast<TextureGL*>(t); }
inline SurfaceGL* Impl(IDirect3DSurface8* s) { return static_cast<SurfaceGL*>(s); }
inline VertexBufferGL* Impl(IDirect3DVertexBuffer8* b) { return static_cast<VertexBufferGL*>(b); }
inline IndexBufferGL* Impl(IDirect3DIndexBuffer8* b) { return static_cast<IndexBufferGL*>(b); }
inline Direct3DGL* Impl(IDirect3D8* d) { return static_cast<Direct3DGL*>(d); }

// Checks presentation parameters against the window and the mode list and fills in the
// defaults (a 0 size takes the window's, an unknown windowed format the desktop's).
HRESULT D3D8_CheckParameters(Direct3DGL* d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* p);

// Uploads a rectangle of pixels in a Direct3D format into level `level` of the bound 2D
// texture, converting them to 32-bit BGRA first where the format needs it.
void D3D8_UploadRect(D3DFORMAT format, const uint8_t* pixels, UINT pitch, UINT x, UINT y, UINT width, UINT height,
                     UINT level, UINT levelWidth, UINT levelHeight);
