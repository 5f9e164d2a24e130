// The device over OpenGL 3.3 core: creation and reset, the back buffer and its presentation,
// render targets, states and drawing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d8/D3D8Private.h"
#include "platform/win32/Win32Links.h"

namespace {

// The device whose context is current on this thread.
DeviceGL* currentDevice = nullptr;
// Every device alive, for D3D8_DeviceOfWindow.
std::vector<DeviceGL*> liveDevices;
// Whether swap buffers made from now on may be the window's framebuffer.
bool useWindowFramebuffer = true;

// D3DBLEND_ONE has no case of its own: it reaches the default, as does a value outside the list,
// so a state nobody set sensibly still gives a valid OpenGL factor.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// D3DCMP_ALWAYS and unknown values share the default, so glDepthFunc is handed a valid enum
// whatever SetRenderState stored.
GLenum CompareFunction(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

void Identity(D3DMATRIX* m) {
    std::memset(m, 0, sizeof(*m));
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
}

// The product is built in a local and copied out last, so out may be the same matrix as a or b.
// ApplyDrawState relies on this when it multiplies m into itself. Vectors are rows here, so a is
// applied first and b after it.
void Multiply(D3DMATRIX* out, const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *out = r;
}

}  // namespace

// Empties the error flags without acting on them. InspectWindowFramebuffer calls it after queries
// that may fail legitimately; an error left behind would otherwise be blamed on unrelated calls by
// the next D3D8_CheckGl, which aborts.
void D3D8_ClearGlErrors() {
    // OpenGL keeps one flag per kind of error; the bound only guards against a context that
    // keeps reporting its loss.
    for (int i = 0; i < 16; i++)
        if (glGetError() == GL_NO_ERROR) return;
}

#if !defined(NDEBUG) || defined(D3D8_GL_CHECKS)
// OpenGL reports an error when asked, not when it happens, so the file and line name the check
// that found it; the faulty call lies somewhere between the previous check and this one.
void D3D8_CheckGl(const char* file, int line) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "OpenGL error 0x%04x at %s:%d\n", error, file, line);
        std::abort();
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// Device creation

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    (void)behaviorFlags;
    // The out pointer is checked first so that it can be nulled before the other checks: each
    // failure below leaves the caller with a null device.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || !parameters) return D3DERR_INVALIDCALL;
    // The window named in the parameters wins; the focus window serves only when that one is null.
    HWND hwnd = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    SDL_Window* window = Win32_SdlWindow(hwnd);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return D3DERR_INVALIDCALL;
    // The checks work on a copy whose address they receive. The device keeps that copy, and the
    // caller's structure is left as it was.
    D3DPRESENT_PARAMETERS p = *parameters;
    HRESULT check = D3D8_CheckParameters(Impl(this), window, &p);
    if (FAILED(check)) return check;

    // SDL reads these attributes when a context is made, so they have to be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "Cannot create an OpenGL context: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }

    DeviceGL* d = new DeviceGL;
    d->direct3d = Impl(this);
    // The device holds a reference on the Direct3D object for as long as it lives; Destroy gives
    // it back, on the failure paths below as well.
    d->direct3d->refs++;
    d->hwnd = hwnd;
    d->window = window;
    d->context = context;
    d->parameters = p;
    // SDL makes a new context current as it creates it, so the cached device is out of date by
    // now. Clearing it forces MakeCurrent to go through SDL.
    currentDevice = nullptr;
    d->MakeCurrent();
    // The swap interval belongs to the current context, hence its place after MakeCurrent. Zero
    // means a swap does not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);

    d->shaderStateDirty = true;
    // The first program is built here so that a failure shows at creation and not at the first
    // draw. Destroy releases what the device holds but not the object itself, so the delete
    // follows it.
    if (!d->UseProgram()) {
        d->Destroy();
        delete d;
        return D3DERR_NOTAVAILABLE;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d->maxTextureSize);

    // A core profile draws nothing without a vertex array object. This one stays bound, and the
    // attribute pointers and the element buffer binding set in DrawIndexedPrimitive are recorded
    // in it.
    glGenVertexArrays(1, &d->vertexArray);
    glBindVertexArray(d->vertexArray);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Rows are taken as tightly packed. With OpenGL's default alignment of 4, a row of three
    // 16-bit pixels, 6 bytes long, would be read as if it took 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);

    // An untextured stage reads opaque white, so a quad without texture shows its vertex colour.
    glGenTextures(1, &d->whiteTexture);
    d->BindTexture2D(d->whiteTexture);
    const uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter uses mipmaps, and a texture with level 0 alone would then be
    // incomplete and not sample as white. The filter without mipmaps and the maximum level of 0
    // make it complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenFramebuffers(1, &d->drawFramebuffer);
    glGenFramebuffers(1, &d->readFramebuffer);
    // Has to run before CreateSwapBuffers, which reads the findings. It leaves framebuffer 0
    // bound; AttachTarget binds the right one afterwards.
    d->InspectWindowFramebuffer();
    // ApplyDrawState sends only what differs from its remembered values, so the context starts
    // from a known state. Scissoring also stays off because it would limit clears and blits.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    d->cullSetting = 0;
    D3D8_CHECK_GL();

    if (!d->CreateSwapBuffers()) {
        d->Destroy();
        delete d;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The display is covered only once the steps that can fail are behind, so a failed creation
    // does not cover it.
    if (!p.Windowed) Win32_CoverDisplay(hwnd, true);
    // Nothing is sent to OpenGL here; the states are marked dirty and reach the context with the
    // first draw.
    d->SetDefaultStates();
    liveDevices.push_back(d);
    *device = d;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Device internals

bool DeviceGL::WindowAlive() {
    if (!windowGone && Win32_SdlWindow(hwnd) != window) {
        windowGone = true;
        if (currentDevice == this) currentDevice = nullptr;
    }
    return !windowGone;
}

// Has to succeed before any OpenGL call of this device. It returns false when the window is gone
// or SDL refuses, and callers then skip their OpenGL work; the cache is updated only after SDL has
// agreed.
bool DeviceGL::MakeCurrent() {
    if (!WindowAlive()) return false;
    // Another part of the program (SDL itself, when a window goes) may have changed the
    // current context, so the cached device is checked against SDL's.
    if (currentDevice != this || SDL_GL_GetCurrentContext() != context) {
        if (SDL_GL_MakeCurrent(window, context) != 0) return false;
        currentDevice = this;
    }
    return true;
}

// Finds out whether the window's own framebuffer could serve as the back buffer, which saves a
// copy at each Present. This is only the ability: CreateSwapBuffers decides for the parameters at
// hand.
void DeviceGL::InspectWindowFramebuffer() {
    windowFramebufferUsable = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The sizes start at 0, so a query that fails and writes nothing counts as a missing channel.
    GLint depthType = GL_NONE, red = 0, green = 0, blue = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    // The depth size is asked for only if there is a depth buffer, which is why the verdict below
    // tests depthType before it looks at windowDepthBits.
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &windowDepthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &blue);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &windowAlphaBits);
    // A framebuffer without some attachment may report an error for it; that only means no.
    D3D8_ClearGlErrors();
    // Mesa's software rasterisers on X11 draw into an image of their own and copy it to the
    // window at a swap, so the back buffer keeps its pixels. Other drivers may hand out
    // another buffer at each swap; they keep the renderbuffer.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Both names must match: llvmpipe under the x11 video driver passes, while llvmpipe under
    // another video driver, or a hardware renderer on x11, does not.
    const char* video = SDL_GetCurrentVideoDriver();
    bool keepsPixels = renderer && video && std::strcmp(video, "x11") == 0 &&
                       (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    // Alpha is left out of the verdict since it matters only to a back buffer whose format has
    // alpha; CreateSwapBuffers looks at windowAlphaBits for that.
    windowFramebufferUsable =
        keepsPixels && depthType != GL_NONE && windowDepthBits >= 16 && red == 8 && green == 8 && blue == 8;
}

// Gives the back buffer and automatic depth renderbuffers their full storage, or shrinks them to 0
// by 0 while keeping their names and attachments. Either way the old contents are lost, so whoever
// asks for full storage has to fill it again. Without an automatic depth buffer its name is 0 and
// that half is skipped.
void DeviceGL::SizeSwapRenderbuffers(bool full) {
    GLsizei w = full ? (GLsizei)backBuffer.width : 0, h = full ? (GLsizei)backBuffer.height : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, backBuffer.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    if (autoDepth.renderbuffer) {
        glBindRenderbuffer(GL_RENDERBUFFER, autoDepth.renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    }
}

// Moves the back buffer from the window into the renderbuffer, picture included, and does nothing
// if it is there already. The draw framebuffer ends up with the back buffer attached whatever the
// current target is, so AttachTarget has to run afterwards; it continues with its own work after
// calling this, and Present calls it explicitly.
void DeviceGL::LeaveWindowFramebuffer() {
    if (!windowFramebuffer) return;
    windowFramebuffer = false;
    if (!MakeCurrent()) return;
    // The storage comes first: it was cut to nothing while the window held the picture, and the
    // clear and the blit below need somewhere to write.
    SizeSwapRenderbuffers(true);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer.renderbuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, autoDepth.renderbuffer);
    // The depth buffer starts cleared, as a new one does; the colour is the window's picture,
    // whose bottom row comes first where the renderbuffer has its top row.
    if (autoDepth.renderbuffer) {
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // glClear obeys the depth mask, so the mask was opened for it. It goes back to the value
        // depthWrites remembers, or ApplyDrawState would compare against a wrong one.
        glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    }
    GLint w = (GLint)backBuffer.width, h = (GLint)backBuffer.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The destination rectangle runs from h down to 0, which turns the picture over: at a height
    // of 480 the window's bottom row 0 lands in row 479, the last of the renderbuffer.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Present and the others expect the read framebuffer with the back buffer attached, so the
    // window is not left bound for reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
}

// Makes the back buffer and the automatic depth buffer from the current parameters, selects them
// as target and clears them. It always builds the renderbuffer version first, and moves to the
// window only if all conditions hold. CreateDevice and Reset both call it, the latter after
// DestroySwapBuffers.
bool DeviceGL::CreateSwapBuffers() {
    if (!MakeCurrent()) return false;
    UINT w = parameters.BackBufferWidth, h = parameters.BackBufferHeight;
    backBuffer.kind = SurfaceKind::BackBuffer;
    backBuffer.device = this;
    // These counts cover references handed out to callers, not the device's own use. Reset refuses
    // to go on while one is above zero.
    backBuffer.refs = 0;
    backBuffer.width = w;
    backBuffer.height = h;
    backBuffer.format = parameters.BackBufferFormat;
    glGenRenderbuffers(1, &backBuffer.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, backBuffer.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, (GLsizei)w, (GLsizei)h);
    // The read framebuffer keeps the back buffer attached for good, so Present can blit from it
    // whatever the draw framebuffer holds.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer.renderbuffer);

    autoDepth.kind = SurfaceKind::AutoDepth;
    autoDepth.device = this;
    autoDepth.refs = 0;
    autoDepth.width = w;
    autoDepth.height = h;
    autoDepth.format = parameters.AutoDepthStencilFormat;
    if (parameters.EnableAutoDepthStencil) {
        // Exactly 16 bits, as the format says; the window's own depth buffer would be larger.
        glGenRenderbuffers(1, &autoDepth.renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, autoDepth.renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, (GLsizei)w, (GLsizei)h);
    }
    renderTarget = &backBuffer;
    depthStencil = parameters.EnableAutoDepthStencil ? &autoDepth : nullptr;
    // Cleared before AttachTarget so that the renderbuffers are attached and their completeness
    // can be checked, even if the window takes over a few lines below.
    windowFramebuffer = false;
    AttachTarget();
    bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    D3D8_CHECK_GL();
    if (!complete) return false;
    // A new back buffer starts black, in the renderbuffer and, where it is used, the window.
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // A back buffer of format A8R8G8B8 must be able to store alpha, so the window needs 8 alpha
    // bits for it; for other formats the window's alpha does not matter.
    bool alphaKept = parameters.BackBufferFormat != D3DFMT_A8R8G8B8 || windowAlphaBits >= 8;
    // The sizes must agree exactly: a 640 by 480 back buffer in an 800 by 600 window has to be
    // scaled at Present, which needs it in a renderbuffer.
    if (windowFramebufferUsable && useWindowFramebuffer && parameters.Windowed && alphaKept && dw == (int)w &&
        dh == (int)h) {
        windowFramebuffer = true;
        // The flag has changed, so the target is attached again, this time as framebuffer 0, and
        // the clear is repeated because the first one went to the renderbuffers.
        AttachTarget();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The renderbuffers keep no storage while the window holds the picture.
        SizeSwapRenderbuffers(false);
    }
    // Both clears needed the depth mask open; now it matches depthWrites again.
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    D3D8_CHECK_GL();
    return true;
}

// The names are set to 0 even when the context cannot be made current, so nothing deletes or
// attaches them later. A second call finds zeros and does nothing.
void DeviceGL::DestroySwapBuffers() {
    if (MakeCurrent()) {
        if (backBuffer.renderbuffer) glDeleteRenderbuffers(1, &backBuffer.renderbuffer);
        if (autoDepth.renderbuffer) glDeleteRenderbuffers(1, &autoDepth.renderbuffer);
    }
    backBuffer.renderbuffer = 0;
    autoDepth.renderbuffer = 0;
}

// Puts the device's recorded state back to its starting values, on creation and on each successful
// Reset. It needs no current context, since the dirty flags make the next draw send everything.
// The transforms become identity and the texture, stream and indices are dropped.
void DeviceGL::SetDefaultStates() {
    std::memset(renderStates, 0, sizeof(renderStates));
    // Depth testing starts on only if the device has an automatic depth buffer to test against.
    renderStates[D3DRS_ZENABLE] = parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    // ApplyDrawState sends nothing for the fill and shade modes; the values are there for
    // GetRenderState to return.
    renderStates[D3DRS_FILLMODE] = 3;
    renderStates[D3DRS_SHADEMODE] = 2;
    renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    renderStates[D3DRS_ALPHATESTENABLE] = FALSE;
    renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    renderStates[D3DRS_ALPHAREF] = 0;
    renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    renderStates[D3DRS_LIGHTING] = TRUE;
    std::memset(stageStates, 0, sizeof(stageStates));
    stageStates[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    stageStates[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stageStates[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    stageStates[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    stageStates[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stageStates[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    stageStates[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    stageStates[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    stageStates[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    stageStates[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    stageStates[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    Identity(&world);
    Identity(&view);
    Identity(&projection);
    stageTexture = nullptr;
    stream = nullptr;
    streamStride = 0;
    indices = nullptr;
    baseVertexIndex = 0;
    // Draws are refused while this is 0, so a vertex format has to be chosen again after a Reset.
    fvf = 0;
    inScene = false;
    matrixDirty = shaderStateDirty = pipelineDirty = viewportDirty = true;
    // A value that stands for no buffer, so the next draw sets its attribute pointers whichever
    // buffer it uses.
    attribBuffer = 0xffffffff;
}

// Makes OpenGL's draw framebuffer follow renderTarget and depthStencil, and has to run after
// either changes. Clears and draws do not bind a framebuffer themselves; they write to what this
// leaves bound. The viewport, the y direction and the culling depend on the target, hence the
// dirty flags.
void DeviceGL::AttachTarget() {
    if (!MakeCurrent()) return;
    viewportDirty = true;
    pipelineDirty = true;
    // Whether depth is rounded follows the target: the program is chosen again.
    shaderStateDirty = true;
    // The window's framebuffer has its own depth buffer, which stands for the automatic one
    // only: another depth surface behind the back buffer, or the automatic one behind another
    // target, takes the back buffer into the renderbuffer.
    bool otherDepthBehindBackBuffer = renderTarget == &backBuffer && depthStencil && depthStencil != &autoDepth;
    // A texture target without depth does not trigger the move: the back buffer's picture can wait
    // in the window until it is the target again.
    bool autoDepthBehindOther = renderTarget != &backBuffer && depthStencil == &autoDepth;
    if (otherDepthBehindBackBuffer || autoDepthBehindOther) LeaveWindowFramebuffer();
    // Asked only after the possible move above, which may just have ended the use of the window.
    // Framebuffer 0 takes no attachments, so there is nothing more to do for it.
    if (DrawsIntoWindow()) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    // The previous target may have been of the other kind, so the colour attachment is emptied of
    // a texture before a renderbuffer goes in, and the other way round below.
    if (renderTarget->kind == SurfaceKind::BackBuffer) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderTarget->renderbuffer);
    } else {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, renderTarget->container->name,
                               (GLint)renderTarget->level);
    }
    // Attaching renderbuffer 0 takes the old depth buffer away, so a target without depth does not
    // keep the last one.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil ? depthStencil->renderbuffer : 0);
    viewportDirty = true;
    pipelineDirty = true;
    D3D8_CHECK_GL();
}

// Skips a bind that is already in place. This holds only while boundTexture tells the truth: code
// that calls glBindTexture on its own has to update it, or a needed bind is skipped.
void DeviceGL::BindTexture2D(GLuint name) {
    if (boundTexture != name) {
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture = name;
    }
}

// Works like BindTexture2D, for the vertex buffer binding. glVertexAttribPointer records the
// buffer bound at that moment, so a stale boundArrayBuffer would tie the attributes to the wrong
// buffer.
void DeviceGL::BindArrayBuffer(GLuint name) {
    if (boundArrayBuffer != name) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        boundArrayBuffer = name;
    }
}

// Brings the context up to date with the recorded state just before a draw. The setters only store
// values and raise flags; the work is done here once, however many setters ran in between. The
// order matters: the viewport may make the matrix dirty, and uniforms go to the program in use.
void DeviceGL::ApplyDrawState() {
    // glUniform calls act on the program in use, so it is chosen before the matrix and the alpha
    // reference are sent.
    if (!UseProgram()) return;
    if (viewportDirty) {
        viewportWidth = renderTarget->width;
        viewportHeight = renderTarget->height;
        glViewport(0, 0, (GLsizei)viewportWidth, (GLsizei)viewportHeight);
        viewportDirty = false;
        // The half-pixel shift in the matrix depends on the viewport's size, so a new size needs a
        // new matrix.
        matrixDirty = true;
    }
    if (matrixDirty) {
        D3DMATRIX m;
        Multiply(&m, world, view);
        Multiply(&m, m, projection);
        // Direct3D's clip space to OpenGL's: pixel centres moved from whole to half coordinates
        // (half a pixel is 1 / size in clip units), depth 0..1 to -1..1, and y flipped for the
        // renderbuffers and textures, which hold their top row first; the window's framebuffer
        // has its bottom row first, as Direct3D's clip space has.
        bool toWindow = DrawsIntoWindow();
        D3DMATRIX toGl;
        Identity(&toGl);
        toGl._22 = toWindow ? 1.0f : -1.0f;
        toGl._33 = 2.0f;
        // With a width of 640 the shift is 1/640. A vertex at clip x -1, the centre of Direct3D's
        // pixel 0, then falls at window x 0.5, the centre of OpenGL's first pixel. The shift sits
        // in the fourth row and is thus multiplied by w, so it stays the same size after the
        // perspective division.
        toGl._41 = 1.0f / (float)viewportWidth;
        // The shift is half a pixel down the picture. In the flipped case y grows downwards and
        // the shift is positive; in the window y grows upwards and it is negative.
        toGl._42 = (toWindow ? -1.0f : 1.0f) / (float)viewportHeight;
        // Together with _33 this gives z' = 2z - w, so after the division depth 0 becomes -1 and
        // depth 1 becomes 1.
        toGl._43 = -1.0f;
        Multiply(&m, m, toGl);
        // Row-major rows uploaded as columns: the shader's matrix times a column vector is the
        // row vector times the Direct3D matrix.
        glUniformMatrix4fv(program->uMatrix, 1, GL_FALSE, &m.m[0][0]);
        matrixDirty = false;
    }
    // Only the low eight bits count, so 0x180 acts as 128. The value is compared on each draw
    // instead of waiting for pipelineDirty, because SetRenderState raises a different flag for the
    // alpha states.
    float alphaRef = (float)(renderStates[D3DRS_ALPHAREF] & 255);
    if (alphaRef != alphaRefSent) {
        glUniform1f(program->uAlphaRef, alphaRef);
        alphaRefSent = alphaRef;
    }
    // One flag covers all these states, and each is then compared with what was last sent. A state
    // changed and put back between two draws costs no OpenGL call.
    if (pipelineDirty) {
        bool blend = renderStates[D3DRS_ALPHABLENDENABLE] != FALSE;
        if (blend != blendOn) {
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            blendOn = blend;
        }
        GLenum src = BlendFactor(renderStates[D3DRS_SRCBLEND]), dst = BlendFactor(renderStates[D3DRS_DESTBLEND]);
        if (src != srcFactor || dst != destFactor) {
            glBlendFunc(src, dst);
            srcFactor = src;
            destFactor = dst;
        }
        // The window's framebuffer has a depth buffer even if the device has none selected.
        // Without the second condition, draws into the window would be tested against it.
        bool depthTest = renderStates[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil;
        if (depthTest != depthTestOn) {
            if (depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            depthTestOn = depthTest;
        }
        GLenum func = CompareFunction(renderStates[D3DRS_ZFUNC]);
        if (func != depthCompare) {
            glDepthFunc(func);
            depthCompare = func;
        }
        bool mask = renderStates[D3DRS_ZWRITEENABLE] != FALSE;
        if (mask != depthWrites) {
            glDepthMask(mask ? GL_TRUE : GL_FALSE);
            depthWrites = mask;
        }
        // The same coordinates keep their winding through the y flip into a renderbuffer or
        // texture, so there Direct3D's clockwise is OpenGL's counter-clockwise; in the window's
        // framebuffer, unflipped, clockwise stays clockwise.
        int cull = renderStates[D3DRS_CULLMODE] == D3DCULL_CW ? 1 : renderStates[D3DRS_CULLMODE] == D3DCULL_CCW ? 2 : 0;
        bool toWindow = DrawsIntoWindow();
        // The values are 0 for no culling, 1 and 2 for clockwise and counter-clockwise in a
        // renderbuffer or texture, 3 and 4 for the same in the window. D3DCULL_CCW gives 2
        // off-screen and 4 in the window, so a change of target alone is enough to send the
        // winding again.
        int setting = cull == 0 ? 0 : toWindow ? cull + 2 : cull;
        if (setting != cullSetting) {
            if (cull == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glFrontFace(toWindow ? GL_CW : GL_CCW);
                // glFrontFace has made Direct3D's clockwise triangles the front ones, so culling
                // clockwise drops the front and culling counter-clockwise the back.
                glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
            }
            cullSetting = setting;
        }
        pipelineDirty = false;
    }

    TextureGL* t = stageTexture;
    // Bound before the parameters are set, since glTexParameteri acts on the bound texture.
    BindTexture2D(t ? t->name : whiteTexture);
    if (t) {
        DWORD minF = stageStates[D3DTSS_MINFILTER], magF = stageStates[D3DTSS_MAGFILTER];
        DWORD mipF = stageStates[D3DTSS_MIPFILTER];
        bool linearMin = minF >= D3DTEXF_LINEAR;
        GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
        // The mipmap filter counts only for textures with several levels. Linear minifying with
        // point mipmapping gives GL_LINEAR_MIPMAP_NEAREST for a texture of four levels, but plain
        // GL_LINEAR for one of a single level.
        if (t->levels.size() > 1 && mipF == D3DTEXF_POINT)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (t->levels.size() > 1 && mipF >= D3DTEXF_LINEAR)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        GLint magFilter = magF >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        auto wrap = [](DWORD a) {
            // Address modes other than clamp and mirror are treated as repeat.
            return a == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT;
        };
        GLint s = wrap(stageStates[D3DTSS_ADDRESSU]), tt = wrap(stageStates[D3DTSS_ADDRESSV]);
        // OpenGL keeps filters and wrapping in the texture, not in the stage, so the last values
        // sent are remembered per texture. Two textures drawn in turn with the same stage states
        // cause no repeated calls.
        if (minFilter != t->minFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            t->minFilter = minFilter;
        }
        if (magFilter != t->magFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
            t->magFilter = magFilter;
        }
        if (s != t->wrapS) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s);
            t->wrapS = s;
        }
        if (tt != t->wrapT) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, tt);
            t->wrapT = tt;
        }
    }
}

// Moves the device between Operational, Lost and NotReset. A device goes from Lost to NotReset
// once the cause is over and stays there until a successful Reset; nothing here makes it
// Operational again. TestCooperativeLevel calls it after WindowAlive, because the window's flags
// are read here.
void DeviceGL::UpdateLoss() {
    // A loss forced by D3D8_LoseDevice comes first and ignores the real state of the window until
    // its count of tests has run out.
    if (forcedLoss) {
        if (forcedLostTests > 0) {
            forcedLostTests--;
            state = DeviceState::Lost;
            return;
        }
        forcedLoss = false;
        state = DeviceState::NotReset;
        return;
    }
    // A windowed device is not lost for want of focus; one that is Lost can be reset at once.
    if (parameters.Windowed) {
        if (state == DeviceState::Lost) state = DeviceState::NotReset;
        return;
    }
    // A fullscreen device is lost while its window is minimised or, once it has had the focus,
    // while another window has it.
    Uint32 flags = SDL_GetWindowFlags(window);
    bool focus = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    // A window still waiting for its first focus is not away, or a device could be lost right
    // after going fullscreen.
    bool away = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0 || (hadFocus && !focus);
    if (focus) hadFocus = true;
    if (state == DeviceState::Operational && away)
        state = DeviceState::Lost;
    else if (state == DeviceState::Lost && !away)
        state = DeviceState::NotReset;
}

// Releases what the device owns in an order OpenGL allows: its objects while the context is
// current, then the context, and the Direct3D reference last. It also serves a half-made device,
// so each name is tested before it is deleted. The DeviceGL object remains for the caller to
// delete.
void DeviceGL::Destroy() {
    DestroySwapBuffers();
    if (MakeCurrent()) {
        if (drawFramebuffer) glDeleteFramebuffers(1, &drawFramebuffer);
        if (readFramebuffer) glDeleteFramebuffers(1, &readFramebuffer);
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
        for (Program& p : programs) glDeleteProgram(p.name);
        // The context is detached from the thread before it is deleted below.
        SDL_GL_MakeCurrent(window, nullptr);
    }
    if (!parameters.Windowed) Win32_CoverDisplay(hwnd, false);
    if (context) SDL_GL_DeleteContext(context);
    currentDevice = nullptr;
    context = nullptr;
    if (direct3d) direct3d->Release();
    direct3d = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The device interface

ULONG IDirect3DDevice8::AddRef() { return ++Impl(this)->refs; }

ULONG IDirect3DDevice8::Release() {
    DeviceGL* d = Impl(this);
    // The count is unsigned: taking one from 0 would wrap round to a huge number.
    if (d->refs == 0) return 0;
    ULONG left = --d->refs;
    if (left == 0) {
        // The device leaves the list before it is taken down, so D3D8_DeviceOfWindow cannot return
        // one that is being destroyed.
        for (size_t i = 0; i < liveDevices.size(); i++)
            if (liveDevices[i] == d) liveDevices.erase(liveDevices.begin() + (long)i);
        d->Destroy();
        delete d;
    }
    return left;
}

HRESULT IDirect3DDevice8::TestCooperativeLevel() {
    DeviceGL* d = Impl(this);
    // With its window gone the device reports a loss from then on, and UpdateLoss is not reached
    // with a dead window pointer.
    if (!d->WindowAlive()) return D3DERR_DEVICELOST;
    d->UpdateLoss();
    switch (d->state) {
    case DeviceState::Lost: return D3DERR_DEVICELOST;
    case DeviceState::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

// Rebuilds the swap buffers for new parameters and returns the states to their defaults. It works
// from Operational or NotReset; a Lost device has to be seen as NotReset by TestCooperativeLevel
// first. Parameters are checked before anything changes, but a failure after that leaves the
// device NotReset with its bindings dropped.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* parameters) {
    DeviceGL* d = Impl(this);
    if (d->state == DeviceState::Lost) return D3DERR_DEVICELOST;
    D3DPRESENT_PARAMETERS p;
    if (!parameters) return D3DERR_INVALIDCALL;
    if (!d->MakeCurrent()) return D3DERR_DEVICELOST;
    p = *parameters;
    if (FAILED(D3D8_CheckParameters(d->direct3d, d->window, &p))) return D3DERR_INVALIDCALL;
    // What is set on the device is dropped; then nothing of the default pool may be left.
    d->renderTarget = &d->backBuffer;
    d->depthStencil = d->parameters.EnableAutoDepthStencil ? &d->autoDepth : nullptr;
    d->stageTexture = nullptr;
    d->stream = nullptr;
    d->indices = nullptr;
    // Objects of the default pool and references to the back buffer or automatic depth buffer have
    // to be released by the caller first. One GetBackBuffer without its Release is enough to fail
    // here.
    if (d->defaultPoolObjects > 0 || d->backBuffer.refs > 0 || d->autoDepth.refs > 0) {
        d->state = DeviceState::NotReset;
        return D3DERR_INVALIDCALL;
    }
    // Read before the parameters are replaced below.
    bool wasWindowed = d->parameters.Windowed != FALSE;
    d->DestroySwapBuffers();
    d->parameters = p;
    // The window covers the display while the device is fullscreen; covering again puts it back
    // over the display should something have moved it.
    Win32_CoverDisplay(d->hwnd, !p.Windowed);
    if (wasWindowed != (p.Windowed != FALSE)) {
        // Mouse positions are window pixels again until a Present scales the picture anew.
        Win32_SetClientMapping(d->hwnd, 1.0f, 0.0f, 0.0f);
        d->mappingScale = 1.0f;
        d->mappingX = d->mappingY = 0.0f;
    }
    // The window has to gain the focus anew before losing it counts as a loss.
    if (!p.Windowed) d->hadFocus = false;
    // Runs after the window has been covered or uncovered, since it compares the window's drawable
    // size with the back buffer's.
    if (!d->CreateSwapBuffers()) {
        d->state = DeviceState::NotReset;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    d->SetDefaultStates();
    d->state = DeviceState::Operational;
    return D3D_OK;
}

// Shows the back buffer, whole and in the device's own window only. If the window's framebuffer
// holds the picture a swap is enough; otherwise the renderbuffer is blitted there, scaled if need
// be. Afterwards it updates the mouse mapping and closes the frame's counters.
HRESULT IDirect3DDevice8::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                                  const void* dirtyRegion) {
    DeviceGL* d = Impl(this);
    if (sourceRect || destRect || destWindow || dirtyRegion) return D3DERR_INVALIDCALL;
    if (d->inScene) return D3DERR_INVALIDCALL;
    if (d->state != DeviceState::Operational || !d->MakeCurrent()) return D3DERR_DEVICELOST;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(d->window, &dw, &dh);
    int bw = (int)d->backBuffer.width, bh = (int)d->backBuffer.height;
    // A window without area has nothing to show. Returning here also keeps zero out of the
    // divisions below.
    if (dw <= 0 || dh <= 0) return D3D_OK;
    // The window no longer has the size of the back buffer, so the picture goes into the
    // renderbuffer and is scaled from there, starting with this same call.
    if (d->windowFramebuffer && (dw != bw || dh != bh)) {
        d->LeaveWindowFramebuffer();
        d->AttachTarget();
    }
    // The picture keeps its aspect and is centred between black bars when the window is of
    // another size; mouse positions are mapped back to back-buffer pixels to match.
    float scale = 1.0f;
    int x = 0, y = 0, w = bw, h = bh;
    if (dw != bw || dh != bh) {
        // The smaller ratio lets the whole picture fit. For 640 by 480 in 1920 by 1080 the ratios
        // are 3 and 2.25; at 2.25 the picture is 1440 by 1080, placed at x 240 and y 0.
        scale = std::fmin((float)dw / (float)bw, (float)dh / (float)bh);
        w = (int)std::lround(bw * scale);
        h = (int)std::lround(bh * scale);
        x = (dw - w) / 2;
        y = (dh - h) / 2;
    }
    if (d->windowFramebuffer) {
        // The picture is already in the window's framebuffer, which keeps it through the swap.
        SDL_GL_SwapWindow(d->window);
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only a picture that leaves part of the window uncovered needs the clear, which paints
        // the bars.
        if (w != dw || h != dh) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d->readFramebuffer);
        // Top row first in the back buffer; the window's framebuffer has its bottom row first.
        glBlitFramebuffer(0, 0, bw, bh, x, dh - y, x + w, dh - y - h, GL_COLOR_BUFFER_BIT,
                          scale == 1.0f ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(d->window);
        // Clears and draws expect the draw framebuffer to be the one AttachTarget chose, so the
        // window is bound only for the blit and the swap.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->drawFramebuffer);
    }
    D3D8_CHECK_GL();

    int ww = 0, wh = 0;
    SDL_GetWindowSize(d->window, &ww, &wh);
    // The drawable is measured in pixels and the window in SDL's own units, which differ on a
    // high-density display. With a drawable 1920 wide and a window 960 wide the factor is 0.5, so
    // the scale of 2.25 and offset of 240 above become 1.125 and 120.
    float toWindow = ww > 0 ? (float)ww / (float)dw : 1.0f;
    float mapScale = scale * toWindow, mapX = (float)x * toWindow, mapY = (float)y * toWindow;
    if (mapScale != d->mappingScale || mapX != d->mappingX || mapY != d->mappingY) {
        Win32_SetClientMapping(d->hwnd, mapScale, mapX, mapY);
        d->mappingScale = mapScale;
        d->mappingX = mapX;
        d->mappingY = mapY;
    }
    // The finished frame's counts are kept for D3D8_LastFrameCounters, and counting starts again
    // at zero. A Present that returned early leaves the counts running.
    d->lastFrame = d->counters;
    d->counters = D3D8Counters();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** backBuffer) {
    DeviceGL* d = Impl(this);
    if (!backBuffer) return D3DERR_INVALIDCALL;
    *backBuffer = nullptr;
    // There is a single back buffer, so index 0 is the one accepted.
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    // The surface is a member of the device, not an object made for the call. The count records
    // that a caller holds it, and Reset fails until it is released.
    d->backBuffer.refs++;
    *backBuffer = &d->backBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDisplayMode(D3DDISPLAYMODE* mode) {
    DeviceGL* d = Impl(this);
    if (!mode) return D3DERR_INVALIDCALL;
    // A fullscreen device reports its back buffer's size and format as the mode, with 0 for the
    // refresh rate; a windowed one reports the adapter's mode.
    if (!d->parameters.Windowed) {
        mode->Width = d->parameters.BackBufferWidth;
        mode->Height = d->parameters.BackBufferHeight;
        mode->RefreshRate = 0;
        mode->Format = d->parameters.BackBufferFormat;
        return D3D_OK;
    }
    return d->direct3d->GetAdapterDisplayMode(0, mode);
}

// A null surface keeps the present target, while a null depth takes the depth buffer away. All
// checks come before the first change, so a refused call leaves the old pair in place.
HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* surface, IDirect3DSurface8* depth) {
    DeviceGL* d = Impl(this);
    SurfaceGL* colour = surface ? Impl(surface) : d->renderTarget;
    SurfaceGL* z = depth ? Impl(depth) : nullptr;
    if (colour->device != d || (z && z->device != d)) return D3DERR_INVALIDCALL;
    if (colour->kind == SurfaceKind::TextureLevel) {
        if (!(colour->container->usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    } else if (colour->kind != SurfaceKind::BackBuffer) {
        return D3DERR_INVALIDCALL;
    }
    // The automatic depth buffer of a device created without one has no renderbuffer and is
    // refused. The depth surface must cover the target: 256 by 256 cannot go behind 512 by 256.
    if (z && ((z->kind != SurfaceKind::DepthStencil && z->kind != SurfaceKind::AutoDepth) || !z->renderbuffer ||
              z->width < colour->width || z->height < colour->height))
        return D3DERR_INVALIDCALL;
    d->renderTarget = colour;
    d->depthStencil = z;
    d->AttachTarget();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** surface) {
    DeviceGL* d = Impl(this);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = d->renderTarget;
    d->renderTarget->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** surface) {
    DeviceGL* d = Impl(this);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = d->depthStencil;
    // The caller's pointer has been set to null by now, so a device without depth gives both null
    // and an error.
    if (!d->depthStencil) return D3DERR_NOTAVAILABLE;
    d->depthStencil->AddRef();
    return D3D_OK;
}

// Scenes do not nest. The flag makes no OpenGL call; it only lets DrawIndexedPrimitive run and
// holds Present back until EndScene.
HRESULT IDirect3DDevice8::BeginScene() {
    DeviceGL* d = Impl(this);
    if (d->inScene) return D3DERR_INVALIDCALL;
    d->inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
    DeviceGL* d = Impl(this);
    if (!d->inScene) return D3DERR_INVALIDCALL;
    d->inScene = false;
    return D3D_OK;
}

// Clears the whole current target; lists of rectangles are refused. Invalid arguments are reported
// even on a lost device, while a valid clear on one succeeds without doing anything.
HRESULT IDirect3DDevice8::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    (void)stencil;
    DeviceGL* d = Impl(this);
    if (count != 0 || rects) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_ZBUFFER) && !d->depthStencil) return D3DERR_INVALIDCALL;
    if (d->state != DeviceState::Operational || !d->MakeCurrent()) return D3D_OK;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // The colour is packed as alpha, red, green, blue from the top byte down: 0x80ff4000 gives
        // red 1, green 64/255, blue 0 and alpha 128/255.
        glClearColor((float)((color >> 16) & 255) / 255.0f, (float)((color >> 8) & 255) / 255.0f,
                     (float)(color & 255) / 255.0f, (float)(color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        double depth = z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : (double)z;
        // As a 16-bit buffer would hold it, where the window's deeper one stands in.
        if (d->RoundsDepth()) depth = std::floor(depth * 65535.0 + 0.5) / 65535.0;
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
        // glClear leaves depth alone while the mask is closed, so a clear with depth writes off
        // opens it for a moment. It is closed again below, and depthWrites stays true to the
        // context.
        if (!d->depthWrites) glDepthMask(GL_TRUE);
    }
    if (mask) glClear(mask);
    if ((flags & D3DCLEAR_ZBUFFER) && !d->depthWrites) glDepthMask(GL_FALSE);
    D3D8_CHECK_GL();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    DeviceGL* d = Impl(this);
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_VIEW: d->view = *matrix; break;
    case D3DTS_PROJECTION: d->projection = *matrix; break;
    case D3DTS_WORLD: d->world = *matrix; break;
    default: return D3D_OK;  // texture transforms are not used
    }
    // The product with the target's correction is formed at the next draw, so setting all three
    // matrices costs one multiplication pass.
    d->matrixDirty = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    DeviceGL* d = Impl(this);
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_VIEW: *matrix = d->view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = d->projection; return D3D_OK;
    case D3DTS_WORLD: *matrix = d->world; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
    }
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    DeviceGL* d = Impl(this);
    // The cast to an unsigned type lets one comparison reject negative values too, which keeps the
    // index inside the array.
    if ((DWORD)state >= 256) return D3DERR_INVALIDCALL;
    d->counters.stateChanges++;
    d->renderStates[state] = value;
    // Alpha testing is not part of OpenGL's core profile and belongs to the shader, so its three
    // states ask for the program to be chosen again. The others, even those that ApplyDrawState
    // never reads, mark the pipeline.
    switch (state) {
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC: d->shaderStateDirty = true; break;
    default: d->pipelineDirty = true; break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    DeviceGL* d = Impl(this);
    if ((DWORD)state >= 256 || !value) return D3DERR_INVALIDCALL;
    *value = d->renderStates[state];
    return D3D_OK;
}

// No dirty flag is needed for the texture itself, since ApplyDrawState looks at stageTexture on
// every draw. Null selects the white texture there.
HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    DeviceGL* d = Impl(this);
    if (stage >= 8) return D3DERR_INVALIDCALL;
    d->counters.textureBinds++;
    // Only stage 0 draws; the others are accepted and ignored.
    if (stage == 0) d->stageTexture = texture ? Impl(texture) : nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DTexture8** texture) {
    DeviceGL* d = Impl(this);
    if (stage >= 8 || !texture) return D3DERR_INVALIDCALL;
    *texture = stage == 0 ? d->stageTexture : nullptr;
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    DeviceGL* d = Impl(this);
    if (stage >= 8 || (DWORD)type >= 32) return D3DERR_INVALIDCALL;
    d->counters.stateChanges++;
    if (stage == 0) {
        d->stageStates[type] = value;
        // Any stage state raises the flag, though the filters and address modes are compared with
        // the texture's own values on each draw anyway.
        d->shaderStateDirty = true;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    DeviceGL* d = Impl(this);
    if (stage >= 8 || (DWORD)type >= 32 || !value) return D3DERR_INVALIDCALL;
    *value = stage == 0 ? d->stageStates[type] : 0;
    return D3D_OK;
}

// One vertex layout is accepted: position in 12 bytes, colour in 4, one pair of texture
// coordinates in 8. The 24 bytes are the least stride DrawIndexedPrimitive allows, and its
// attribute offsets 0, 12 and 16 follow from them.
HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle) {
    if (handle != (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1)) return D3DERR_INVALIDCALL;
    Impl(this)->fvf = handle;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* buffer, UINT stride) {
    DeviceGL* d = Impl(this);
    if (streamNumber != 0) return D3DERR_INVALIDCALL;
    d->stream = buffer ? Impl(buffer) : nullptr;
    d->streamStride = stride;
    // Forgets which buffer the attribute pointers describe, so the next draw sets them anew.
    d->attribBuffer = 0xffffffff;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
    DeviceGL* d = Impl(this);
    d->indices = buffer ? Impl(buffer) : nullptr;
    d->baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

// Checks the call against the buffers, sends vertex and index data not yet in OpenGL, brings the
// state up to date and draws. Wrong arguments are reported first; then an empty draw or a device
// that is not Operational returns success without drawing.
HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                               UINT primitiveCount) {
    DeviceGL* d = Impl(this);
    if (type != D3DPT_TRIANGLELIST || !d->stream || !d->indices || d->fvf == 0 || d->streamStride < 24 || !d->inScene)
        return D3DERR_INVALIDCALL;
    VertexBufferGL* vb = d->stream;
    IndexBufferGL* ib = d->indices;
    size_t indexSize = ib->format == D3DFMT_INDEX32 ? 4 : 2;
    size_t firstVertex = (size_t)d->baseVertexIndex + minIndex;
    // Ends of ranges are counted in bytes. A base of 100, minIndex 0 and 4 vertices of 24 bytes
    // end at 104 * 24 = 2496. For the indices, start 6 and two triangles of 16-bit indices end at
    // (6 + 6) * 2 = 24.
    size_t vertexEnd = (firstVertex + numVertices) * d->streamStride;
    if (vertexEnd > vb->data.size() || ((size_t)startIndex + 3 * (size_t)primitiveCount) * indexSize > ib->data.size())
        return D3DERR_INVALIDCALL;
    // A buffer still locked may be half written, so drawing from it is refused.
    if (vb->lockCount > 0 || ib->lockCount > 0) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0 || d->state != DeviceState::Operational || !d->MakeCurrent()) return D3D_OK;

    // Vertices reach OpenGL when first drawn after an unlock, only as far as this draw reads.
    d->BindArrayBuffer(vb->name);
    if (vertexEnd > vb->uploadedEnd) {
        // A fresh store of just the bytes drawn (the driver need not wait for earlier draws),
        // or, for a later draw reading further, the part not yet sent.
        if (vb->uploadedEnd == 0 || vertexEnd > vb->storeSize) {
            // The copy starts at byte 0 even if the draw begins later, so offsets in the store
            // equal those in vb->data. After a draw ending at byte 960, one ending at 1440 finds
            // the store too small and sends all 1440 bytes.
            glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)vertexEnd, vb->data.data(), GL_STREAM_DRAW);
            vb->storeSize = vertexEnd;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)vb->uploadedEnd, (GLsizeiptr)(vertexEnd - vb->uploadedEnd),
                            vb->data.data() + vb->uploadedEnd);
        }
        vb->uploadedEnd = vertexEnd;
    }
    // The pointers are tied to the buffer bound just above, so they are set again only for another
    // buffer or stride; new data under the same name does not disturb them.
    if (d->attribBuffer != vb->name || d->attribStride != d->streamStride) {
        GLsizei stride = (GLsizei)d->streamStride;
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (const void*)0);
        // A D3DCOLOR lies in memory as blue, green, red, alpha, which GL_BGRA puts in order.
        // Normalising turns 0..255 into 0..1.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)12);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (const void*)16);
        d->attribBuffer = vb->name;
        d->attribStride = d->streamStride;
    }
    // This binding is recorded in the vertex array object, so the remembered name holds as long as
    // that object stays bound.
    if (d->boundElementBuffer != ib->name) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->name);
        d->boundElementBuffer = ib->name;
    }
    // Index data is sent whole, once after it has changed. It has to follow the bind, because
    // glBufferData fills the bound buffer.
    if (ib->dirty) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)ib->data.size(), ib->data.data(), GL_STATIC_DRAW);
        ib->dirty = false;
    }
    d->ApplyDrawState();
    // The start is passed as a byte offset into the index buffer, and OpenGL adds the base vertex
    // to each index, so neither the indices nor the attribute pointers need changing.
    glDrawElementsBaseVertex(GL_TRIANGLES, (GLsizei)(3 * primitiveCount),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             (const void*)(startIndex * indexSize), (GLint)d->baseVertexIndex);
    D3D8_CHECK_GL();
    d->counters.drawCalls++;
    // A quad is two triangles; an odd count is rounded down.
    d->counters.quads += primitiveCount / 2;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Testing functions

IDirect3DDevice8* D3D8_DeviceOfWindow(HWND window) {
    // Returns the first match without adding a reference, so the caller must not release it.
    for (DeviceGL* d : liveDevices)
        if (d->hwnd == window) return d;
    return nullptr;
}

// Gives the counts gathered since the last completed Present, or zeros for a null device.
D3D8Counters D3D8_Counters(IDirect3DDevice8* device) { return device ? Impl(device)->counters : D3D8Counters(); }

D3D8Counters D3D8_LastFrameCounters(IDirect3DDevice8* device) {
    return device ? Impl(device)->lastFrame : D3D8Counters();
}

// Clears only the running counts; those of the last frame stay.
void D3D8_ResetCounters(IDirect3DDevice8* device) {
    if (device) Impl(device)->counters = D3D8Counters();
}

// CreateSwapBuffers reads the setting, so a device already alive keeps its back buffer where it is
// until a Reset.
void D3D8_UseWindowFramebuffer(bool use) { useWindowFramebuffer = use; }

// Tells where the back buffer lives, not what is being drawn to: it stays true while a texture is
// the target and the picture waits in the window.
bool D3D8_DrawsIntoWindow(IDirect3DDevice8* device) { return device && Impl(device)->windowFramebuffer; }

// Simulates a loss. With lostTests 2, two calls of TestCooperativeLevel report the device lost,
// the third reports that it can be reset, and Reset then revives it. With 0 or less the first call
// already asks for the Reset. Until then Present fails and draws do nothing.
void D3D8_LoseDevice(IDirect3DDevice8* device, int lostTests) {
    if (!device) return;
    DeviceGL* d = Impl(device);
    d->forcedLoss = true;
    d->forcedLostTests = lostTests < 0 ? 0 : lostTests;
    d->state = DeviceState::Lost;
}
