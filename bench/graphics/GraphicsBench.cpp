// Moving, turning, individually coloured 32 x 32 quads of one texture, N per frame, drawn by
// Graphics::RenderQuad and by a plain OpenGL program (one buffer upload and one draw call per
// 1000 quads, straight into the window's framebuffer with the depth buffer SDL gives it, then a
// swap). A second plain loop draws into a 16-bit depth framebuffer object and blits it to the
// window, to show what that way of presenting costs by itself. Rounds of the three alternate in
// one run; the medians are printed: frames per second and the main thread's CPU time per frame
// (llvmpipe draws the pixels on threads of its own), and the engine's ratios to the plain
// program.
#include <SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/d3d8/D3D8Links.h"
#include "platform/win32/Win32Links.h"
#include "platform/win32/Windows.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Times the same moving-quad workload through three drawing paths and prints one table row per
// quad count. main builds one dot texture, hands it to the engine as a PNG in memory and to two
// PlainLoop objects as raw texels, then runs the three through RunRound in turn. MakeMovers gives
// each path its own identical starting list, and Step does the movement and corner arithmetic for
// all of them, so the difference left is in how the quads are submitted and shown. Each PlainLoop
// must be opened once and have its context made current before its Frame is called.
const int ScreenW = 640;
const int ScreenH = 480;
const double RoundSeconds = 0.4;
// Odd, so that Median has a true middle element: index 7 of 15.
const int Rounds = 15;

// Speeds are in pixels and radians per frame, not per second, so a frame costs the same arithmetic
// however fast its loop runs.
struct Mover {
    float x, y, vx, vy, angle, spin;
    uint32_t colour;
};

// The seed is fixed, so every call with the same n returns the same list; the three paths depend
// on this to start from equal scenes. The order of the next() calls below is part of that
// sequence.
std::vector<Mover> MakeMovers(int n) {
    std::vector<Mover> movers(n);
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned overflow wraps here by design. Dropping the low 8 bits leaves 24, which a float
        // holds exactly, so the result is at least 0 and below 1.
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f;
    };
    for (Mover& m : movers) {
        m.x = next() * ScreenW;
        m.y = next() * ScreenH;
        m.vx = next() * 4 - 2;
        m.vy = next() * 4 - 2;
        m.angle = next() * 6.283f;
        m.spin = next() * 0.1f - 0.05f;
        // The top byte is forced to ff, so transparency comes from the texture alone.
        m.colour = 0xff000000u | ((uint32_t)(next() * 0xffffff) & 0xffffff);
    }
    return movers;
}

// Moves every quad one step and writes its four corners.
inline void Step(Mover& m, Vertex* v) {
    m.x += m.vx;
    m.y += m.vy;
    // The position is not clamped; the turned speed brings the quad back on the next step. At x
    // 639 with vx 2 it reaches 641, vx becomes -2, and the next step gives 639. The test is on the
    // centre, so a quad can hang over the edge.
    if (m.x < 0 || m.x > ScreenW) m.vx = -m.vx;
    if (m.y < 0 || m.y > ScreenH) m.vy = -m.vy;
    m.angle += m.spin;
    // c and s are already scaled by the half side of 16. At angle 0 they are 16 and 0, which puts
    // v[0] at (x - 16, y - 16) and v[2] at (x + 16, y + 16); the corners run around the quad in
    // order, as the index pattern in Open expects.
    float c = std::cos(m.angle) * 16, s = std::sin(m.angle) * 16;
    v[0] = Vertex{m.x - c + s, m.y - s - c, 0.5f, m.colour, 0, 0};
    v[1] = Vertex{m.x + c + s, m.y + s - c, 0.5f, m.colour, 1, 0};
    v[2] = Vertex{m.x + c - s, m.y + s + c, 0.5f, m.colour, 1, 1};
    v[3] = Vertex{m.x - c - s, m.y - s + c, 0.5f, m.colour, 0, 1};
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Counts the calling thread only, so time spent waiting or in other threads is left out.
double ThreadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Result {
    double fps;
    double cpuMs;
};

// The untimed first call keeps one-time setup out of the figures. The clock is checked between
// frames, so a round overruns by up to one frame, and the rates divide by the measured wall time
// rather than by RoundSeconds. 200 frames in 0.4 s with 0.1 s of CPU time give 500 fps and 0.5 ms
// per frame.
template <typename Frame>
Result RunRound(Frame frame) {
    frame();  // warm up
    int frames = 0;
    double start = Now(), cpuStart = ThreadCpu();
    while (Now() - start < RoundSeconds) {
        frame();
        frames++;
    }
    double wall = Now() - start, cpu = ThreadCpu() - cpuStart;
    return Result{frames / wall, cpu * 1000.0 / frames};
}

// ---------------------------------------------------------------------------------------------
// The plain loop: its own window and context.

const char* PlainVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
uniform vec2 scale;
out vec4 c;
out vec2 t;
void main() {
    gl_Position = vec4(position.x * scale.x - 1.0, 1.0 - position.y * scale.y, position.z * 2.0 - 1.0, 1.0);
    c = colour;
    t = uv;
}
)";

const char* PlainFragment = R"(#version 330 core
in vec4 c;
in vec2 t;
uniform sampler2D image;
out vec4 colour;
void main() {
    vec4 p = texture(image, t) * c;
    if (p.a < 1.0 / 255.0) discard;
    colour = p;
}
)";

// Keeps one window, one context and the objects living in it. Open leaves the program, vertex
// array, buffers and texture bound, and Frame relies on those bindings instead of setting them
// again; since they belong to the context, two loops do not disturb each other. fbo, colour and
// depth stay 0 unless throughFramebuffer is set.
struct PlainLoop {
    // true: draw into a framebuffer object with a 16-bit depth buffer and blit it to the window.
    bool throughFramebuffer = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, texture = 0, fbo = 0, colour = 0, depth = 0;
    // Scratch space for one batch of 1000 quads with four corners each, refilled for every draw
    // call.
    std::vector<Vertex> vertices = std::vector<Vertex>(4000);

    bool Open(const std::vector<uint32_t>& texels, bool viaFramebuffer) {
        throughFramebuffer = viaFramebuffer;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The same kind of window as the engine's, double-buffered with a depth buffer (which the
        // loop through a framebuffer object does not use).
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window = SDL_CreateWindow("plain", 0, 0, ScreenW, ScreenH, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (!context) return false;
        // Without this the swap could wait for the display, and the frame rate would measure the
        // refresh rate.
        SDL_GL_SetSwapInterval(0);
        program = glCreateProgram();
        const char* sources[2] = {PlainVertex, PlainFragment};
        GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; i++) {
            GLuint s = glCreateShader(kinds[i]);
            glShaderSource(s, 1, &sources[i], nullptr);
            glCompileShader(s);
            glAttachShader(program, s);
            // An attached shader is only marked for deletion here and lives on as long as the
            // program holds it.
            glDeleteShader(s);
        }
        glLinkProgram(program);
        glUseProgram(program);
        // glUniform2f writes to the program in use, so glUseProgram has to come first. The scale
        // maps x 0 to 640 onto -1 to 1, and the shader turns y over so that 0 is the top.
        glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / ScreenW, 2.0f / ScreenH);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // Each pointer call records the buffer bound at that moment, so vbo must be bound before
        // these. A vertex is 24 bytes: 12 of position, 4 of colour and 8 of texture coordinates.
        // GL_BGRA matches the byte order of a 0xAARRGGBB integer in little-endian memory.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, (void*)0);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, (void*)12);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, (void*)16);
        std::vector<uint16_t> indices;
        // The indices never change, so they are uploaded once for a full batch, and smaller
        // batches use a prefix. Quad 1 gives 4, 5, 6, 6, 7, 4; the highest index is 3999, well
        // within 16 bits.
        for (int q = 0; q < 1000; q++) {
            uint16_t n = (uint16_t)(4 * q);
            for (uint16_t i : {n, (uint16_t)(n + 1), (uint16_t)(n + 2), (uint16_t)(n + 2), (uint16_t)(n + 3), n})
                indices.push_back(i);
        }
        glGenBuffers(1, &ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        // The default minifying filter expects mipmaps. Only level 0 is supplied, so without this
        // line the texture would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        // All quads share depth 0.5, so equal depth has to pass or overlapping quads would hide
        // the later ones instead of blending.
        glDepthFunc(GL_LEQUAL);
        glViewport(0, 0, ScreenW, ScreenH);
        if (!throughFramebuffer) return true;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, ScreenW, ScreenH);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, ScreenW, ScreenH);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Frame(std::vector<Mover>& movers) {
        // Chosen anew each frame because the blit at the end leaves the window as the draw target.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, throughFramebuffer ? fbo : 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        size_t n = movers.size();
        // 2500 quads become batches of 1000, 1000 and 500. The last uploads 500 * 96 = 48000
        // bytes, four 24-byte vertices per quad, and draws 3000 indices.
        for (size_t first = 0; first < n; first += 1000) {
            size_t count = std::min<size_t>(1000, n - first);
            for (size_t i = 0; i < count; i++) Step(movers[first + i], &vertices[4 * i]);
            // Giving the buffer new storage for each batch lets the driver keep the old contents
            // for draws still in progress instead of waiting for them.
            glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(count * 96), vertices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, (GLsizei)(count * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        if (throughFramebuffer) {
            // The framebuffer object holds the picture flipped: its first row is the top one.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, ScreenW, ScreenH, 0, 0, ScreenW, ScreenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(window);
    }
};

// Callback for the PNG writer; context is the output vector. It appends, so the result is whole
// even if the data comes in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes a copy, so sorting does not disturb the caller's round order, which the per-round ratios
// need. The vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The quad counts to measure: the arguments, or 1 000, 10 000 and 50 000. --renderbuffer
    // keeps the engine's back buffer in a renderbuffer blitted at each Present, as on drivers
    // that do not keep the window's pixels through a swap.
    std::vector<int> counts;
    for (int i = 1; i < argc; i++) {
        // Runs before the Graphics object exists, so the choice is in place when the device is
        // created. The option text itself converts to 0 in atoi and therefore adds no quad count;
        // zero and negative arguments are dropped the same way.
        if (std::strcmp(argv[i], "--renderbuffer") == 0) D3D8_UseWindowFramebuffer(false);
        if (std::atoi(argv[i]) > 0) counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {1000, 10000, 50000};
    // A soft round dot: texels with alpha, 0xAARRGGBB.
    std::vector<uint32_t> texels(32 * 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // The centre of the image lies between texels, at 15.5. Texel (15, 15) gets d of about
            // 0.044 and alpha 243; the corner gets about 1.37 and so alpha 0.
            float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            uint32_t a = d >= 1 ? 0 : (uint32_t)((1 - d) * 255);
            texels[y * 32 + x] = (a << 24) | 0xffffff;
        }
    // The same picture in R, G, B, A byte order for the PNG. Every texel is white, so only alpha
    // has to be taken from texels.
    std::vector<uint8_t> rgba(32 * 32 * 4), png;
    for (int i = 0; i < 32 * 32; i++) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = (uint8_t)(texels[i] >> 24);
    }
    stbi_write_png_to_func(AppendBytes, &png, 32, 32, 4, rgba.data(), 32 * 4);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GRAPHICS_BENCH";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "GRAPHICS_BENCH", "engine", WS_POPUP | WS_VISIBLE, 0, 0, ScreenW, ScreenH, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ResourceLoader loader(nullptr);
    Graphics graphics(window, &loader);
    if (!window || !graphics.Create()) {
        std::fprintf(stderr, "no graphics device\n");
        return 1;
    }
    Texture tex = graphics.LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
    PlainLoop plain, blitted;
    if (!tex || !plain.Open(texels, false) || !blitted.Open(texels, true)) {
        std::fprintf(stderr, "no plain OpenGL loop\n");
        return 1;
    }

    std::printf("engine: %s\n", D3D8_DrawsIntoWindow(D3D8_DeviceOfWindow(window))
                                    ? "straight into the window's framebuffer"
                                    : "into a renderbuffer blitted to the window");
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("llvmpipe threads: %s; %d rounds of %.1f s each, alternating; medians\n",
                threads ? threads : "default (one per core)", Rounds, RoundSeconds);
    std::printf(
        "engine and plain: straight into the window; fbo: the plain loop through a 16-bit depth "
        "framebuffer object blitted to the window\n");
    std::printf("%8s  %10s %10s %10s %7s %7s  %10s %10s %10s %7s %7s\n", "quads", "engine fps", "plain fps", "fbo fps",
                "e/p", "f/p", "engine cpu", "plain cpu", "fbo cpu", "e/p", "f/p");
    for (int n : counts) {
        // The lists start equal but drift apart, since each advances once per frame its own loop
        // draws.
        std::vector<Mover> engineMovers = MakeMovers(n), plainMovers = MakeMovers(n), fboMovers = MakeMovers(n);
        std::vector<double> efps, pfps, ffps, ecpu, pcpu, fcpu;
        for (int round = 0; round < Rounds; round++) {
            // The loop measured draws into the window on top: the three windows overlap.
            SDL_RaiseWindow(Win32_SdlWindow(window));
            Result e = RunRound([&] {
                if (!graphics.BeginScene(nullptr)) return;
                graphics.Clear(0xff000000);
                // The texture and blend mode are set once per frame; Step rewrites only the
                // corners, directly in the quad that is submitted.
                Quad q;
                q.tex = tex;
                q.blend = AlphaBlend;
                for (Mover& m : engineMovers) {
                    Step(m, q.v);
                    graphics.RenderQuad(q);
                }
                graphics.EndScene();
            });
            SDL_RaiseWindow(plain.window);
            SDL_GL_MakeCurrent(plain.window, plain.context);
            Result p = RunRound([&] { plain.Frame(plainMovers); });
            SDL_RaiseWindow(blitted.window);
            SDL_GL_MakeCurrent(blitted.window, blitted.context);
            Result f = RunRound([&] { blitted.Frame(fboMovers); });
            efps.push_back(e.fps);
            ecpu.push_back(e.cpuMs);
            pfps.push_back(p.fps);
            pcpu.push_back(p.cpuMs);
            ffps.push_back(f.fps);
            fcpu.push_back(f.cpuMs);
        }
        // The ratios are the medians of each round's own ratios: neighbouring rounds share
        // whatever else the machine was doing.
        std::vector<double> efRatio, ffRatio, ecRatio, fcRatio;
        // Above 1 is better for the frame rates and worse for the CPU times. An engine round of
        // 450 fps and 0.6 ms beside a plain one of 500 fps and 0.5 ms gives 0.9 and 1.2. The
        // printed ratio need not equal the quotient of the printed medians.
        for (int round = 0; round < Rounds; round++) {
            efRatio.push_back(efps[round] / pfps[round]);
            ffRatio.push_back(ffps[round] / pfps[round]);
            ecRatio.push_back(ecpu[round] / pcpu[round]);
            fcRatio.push_back(fcpu[round] / pcpu[round]);
        }
        std::printf("%8d  %10.1f %10.1f %10.1f %7.3f %7.3f  %10.3f %10.3f %10.3f %7.3f %7.3f\n", n, Median(efps),
                    Median(pfps), Median(ffps), Median(efRatio), Median(ffRatio), Median(ecpu), Median(pcpu),
                    Median(fcpu), Median(ecRatio), Median(fcRatio));
        // Shows each finished row at once, even when the output goes to a file or pipe.
        std::fflush(stdout);
    }
    graphics.Destroy();
    // Each context is deleted while its window still exists, and the buffers, texture and program
    // made in it are released along with it.
    SDL_GL_DeleteContext(plain.context);
    SDL_DestroyWindow(plain.window);
    SDL_GL_DeleteContext(blitted.context);
    SDL_DestroyWindow(blitted.window);
    DestroyWindow(window);
    return 0;
}
