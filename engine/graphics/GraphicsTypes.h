// The records every drawing call shares: colours, vertices, quads, blend modes, and the texture
// and render-target handles.
#pragma once

#include <cstdint>

struct IDirect3DTexture8;
struct IDirect3DSurface8;

// 0xAARRGGBB.
typedef uint32_t Color;

// The vertex-buffer format: position in target pixels (y down), depth 0 near to 1 far, colour,
// texture coordinates. 24 bytes, no padding.
struct Vertex {
    float x;
    float y;
    float z;
    Color col;
    float tx;
    float ty;
};
static_assert(sizeof(Vertex) == 24, "a vertex is 24 bytes");

// Blend-mode flags.
enum BlendMode : uint32_t {
    ColorAdd = 1,    // texture colour plus vertex colour (else times)
    AlphaBlend = 2,  // normal alpha blending (else additive)
    DepthWrite = 4,  // depth writes on (turned off only when the bit changes)
};

// The device texture used directly as the handle; null for none.
typedef IDirect3DTexture8* Texture;

// Corners v[0] top-left, v[1] top-right, v[2] bottom-right, v[3] bottom-left of an unrotated
// sprite; drawn as the triangles (0, 1, 2) and (2, 3, 0).
struct Quad {
    Vertex v[4];
    Texture tex;
    uint32_t blend;
};

// An off-screen target; the handle given to callers is the record itself. Its texture and depth
// surface are re-created by every device reset, so the texture value changes then.
struct RenderTarget {
    int32_t width;
    int32_t height;
    Texture texture;
    IDirect3DSurface8* depth;
    RenderTarget* next;
};
