/*
 * Prepares and submits one textured quad whose vertices run top left, top right, bottom right,
 * bottom left; the methods here rely on that order. Texture coordinates change only with the
 * source rectangle, the texture or the mirroring, while the draw methods rewrite positions and end
 * in Submit. Mirroring lives in the texture coordinates themselves, with mirrorX and mirrorY
 * recording what has been exchanged. Code that rebuilds the coordinates must therefore bring the
 * mirroring back, as SetSourceRect does through ReapplyMirror.
 */
#include "engine/toolkit/Sprite.h"

#include <cmath>
#include <utility>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"

namespace {

// Surface size of a texture as a divisor: 1 for no texture, and 1 as well when the size query
// answers 0 (a texture Graphics cannot describe), so that texture coordinates never divide by 0.
void SurfaceSize(App* app, Texture texture, float* width, float* height) {
    int32_t w = 1;
    int32_t h = 1;
    if (texture != nullptr && app != nullptr && app->graphics != nullptr) {
        w = app->graphics->TextureWidth(texture, false);
        h = app->graphics->TextureHeight(texture, false);
    }
    *width = w > 0 ? static_cast<float>(w) : 1.0f;
    *height = h > 0 ? static_cast<float>(h) : 1.0f;
}

void SwapTexCoords(Vertex& a, Vertex& b) {
    std::swap(a.tx, b.tx);
    std::swap(a.ty, b.ty);
}

}  // namespace

Sprite::Sprite(App* owner, Texture texture, float x, float y, float w, float h)
    : app(owner),
      quad(),
      texX(x),
      texY(y),
      width(w),
      height(h),
      texWidth(1.0f),
      texHeight(1.0f),
      anchorX(0.0f),
      anchorY(0.0f),
      mirrorX(false),
      mirrorY(false),
      anchorMirrors(false) {
    // The size must be known first, because SetTexCoords divides by it.
    SurfaceSize(app, texture, &texWidth, &texHeight);
    SetTexCoords(x, y, w, h);
    quad.tex = texture;
    quad.blend = AlphaBlend;
    for (Vertex& v : quad.v) {
        v.x = 0.0f;
        v.y = 0.0f;
        v.z = 0.5f;
        v.col = 0xFFFFFFFFu;
    }
}

// Turns pixels into fractions of the surface: x 32 and w 32 on a surface 128 wide give 0.25 and
// 0.5. Without a texture the divisor is 1 and the numbers pass unchanged.
void Sprite::SetTexCoords(float x, float y, float w, float h) {
    const float u1 = x / texWidth;
    const float v1 = y / texHeight;
    const float u2 = (x + w) / texWidth;
    const float v2 = (y + h) / texHeight;
    quad.v[0].tx = u1;
    quad.v[0].ty = v1;
    quad.v[1].tx = u2;
    quad.v[1].ty = v1;
    quad.v[2].tx = u2;
    quad.v[2].ty = v2;
    quad.v[3].tx = u1;
    quad.v[3].ty = v2;
}

void Sprite::Submit() {
    if (app != nullptr && app->graphics != nullptr) app->graphics->RenderQuad(quad);
}

// The anchor lands on (x, y): a 32 by 32 sprite anchored at (16, 16) and drawn at (100, 100)
// covers 84 to 116 on both axes.
void Sprite::Draw(float x, float y) {
    const float left = x - anchorX;
    const float top = y - anchorY;
    const float right = x + width - anchorX;
    const float bottom = y + height - anchorY;
    quad.v[0].x = left;
    quad.v[0].y = top;
    quad.v[1].x = right;
    quad.v[1].y = top;
    quad.v[2].x = right;
    quad.v[2].y = bottom;
    quad.v[3].x = left;
    quad.v[3].y = bottom;
    Submit();
}

void Sprite::DrawTransformed(float x, float y, float angle, float scaleX, float scaleY) {
    if (scaleY == 0.0f) scaleY = scaleX;
    // Corner offsets are taken from the anchor and scaled before turning, so the anchor itself
    // stays at (x, y) whatever the angle and scale.
    const float tx1 = -anchorX * scaleX;
    const float ty1 = -anchorY * scaleY;
    const float tx2 = (width - anchorX) * scaleX;
    const float ty2 = (height - anchorY) * scaleY;
    if (angle == 0.0f) {
        quad.v[0].x = x + tx1;
        quad.v[0].y = y + ty1;
        quad.v[1].x = x + tx2;
        quad.v[1].y = y + ty1;
        quad.v[2].x = x + tx2;
        quad.v[2].y = y + ty2;
        quad.v[3].x = x + tx1;
        quad.v[3].y = y + ty2;
    } else {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // A plain rotation of each offset. With y growing downwards a positive angle turns
        // clockwise: after a quarter turn the corner at (-16, -16) stands at (16, -16).
        quad.v[0].x = x + tx1 * c - ty1 * s;
        quad.v[0].y = y + tx1 * s + ty1 * c;
        quad.v[1].x = x + tx2 * c - ty1 * s;
        quad.v[1].y = y + tx2 * s + ty1 * c;
        quad.v[2].x = x + tx2 * c - ty2 * s;
        quad.v[2].y = y + tx2 * s + ty2 * c;
        quad.v[3].x = x + tx1 * c - ty2 * s;
        quad.v[3].y = y + tx1 * s + ty2 * c;
    }
    Submit();
}

// Anchor, width and height play no part here; the source rectangle fills the given corners.
void Sprite::DrawStretched(float x1, float y1, float x2, float y2) {
    quad.v[0].x = x1;
    quad.v[0].y = y1;
    quad.v[1].x = x2;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x1;
    quad.v[3].y = y2;
    Submit();
}

void Sprite::SetMirror(bool horizontal, bool vertical, bool anchorFollows) {
    // Undo the anchor mirroring in force, then apply it again under the new wish; the anchor
    // follows the flags as they stand before this call's exchanges.
    if (anchorMirrors) {
        // Subtracting from the width is its own inverse: an anchor of 10 in a width of 32 becomes
        // 22, and then 10 again.
        if (mirrorX) anchorX = width - anchorX;
        if (mirrorY) anchorY = height - anchorY;
    }
    anchorMirrors = anchorFollows;
    if (anchorMirrors) {
        if (mirrorX) anchorX = width - anchorX;
        if (mirrorY) anchorY = height - anchorY;
    }
    // Each exchange toggles the coordinates, so it runs only when the wish differs from the flag;
    // asking twice for the same mirroring changes nothing.
    if (horizontal != mirrorX) {
        SwapTexCoords(quad.v[0], quad.v[1]);
        SwapTexCoords(quad.v[3], quad.v[2]);
        mirrorX = !mirrorX;
    }
    if (vertical != mirrorY) {
        SwapTexCoords(quad.v[0], quad.v[3]);
        SwapTexCoords(quad.v[1], quad.v[2]);
        mirrorY = !mirrorY;
    }
}

void Sprite::ReplaceTexture(Texture texture) {
    quad.tex = texture;
    float newWidth = 1.0f;
    float newHeight = 1.0f;
    SurfaceSize(app, texture, &newWidth, &newHeight);
    // Coordinates are fractions, so with an equal surface size they still name the same pixels.
    if (newWidth == texWidth && newHeight == texHeight) return;
    // Vertices 0 and 2 carry the (possibly mirrored) opposite corners, so rebuilding from them
    // keeps the mirroring.
    const float px1 = quad.v[0].tx * texWidth;
    const float py1 = quad.v[0].ty * texHeight;
    const float px2 = quad.v[2].tx * texWidth;
    const float py2 = quad.v[2].ty * texHeight;
    // The old size is overwritten only after the pixel corners were computed from it. A coordinate
    // of 0.5 on a width of 64 is pixel 32, which becomes 0.25 on a width of 128.
    texWidth = newWidth;
    texHeight = newHeight;
    quad.v[0].tx = px1 / texWidth;
    quad.v[0].ty = py1 / texHeight;
    quad.v[1].tx = px2 / texWidth;
    quad.v[1].ty = py1 / texHeight;
    quad.v[2].tx = px2 / texWidth;
    quad.v[2].ty = py2 / texHeight;
    quad.v[3].tx = px1 / texWidth;
    quad.v[3].ty = py2 / texHeight;
}

void Sprite::SetSourceRect(float x, float y, float w, float h, bool adjustSize) {
    texX = x;
    texY = y;
    // Without adjustSize the drawn size stays, so the new source rectangle is stretched to the old
    // one.
    if (adjustSize) {
        width = w;
        height = h;
    }
    SetTexCoords(x, y, w, h);
    ReapplyMirror();
}

void Sprite::ReapplyMirror() {
    const bool horizontal = mirrorX;
    const bool vertical = mirrorY;
    // SetMirror exchanges only on a difference, so the flags must be false to match the freshly
    // built coordinates. False flags also make it leave the anchor alone.
    mirrorX = false;
    mirrorY = false;
    SetMirror(horizontal, vertical, anchorMirrors);
}

void Sprite::SetVertexColor(Color color, int index) {
    if (index == -1) {
        for (Vertex& v : quad.v) v.col = color;
    } else if (index >= 0 && index < 4) {
        quad.v[index].col = color;
    }
}

void Sprite::SetVertexDepth(float z, int index) {
    if (index == -1) {
        for (Vertex& v : quad.v) v.z = z;
    } else if (index >= 0 && index < 4) {
        quad.v[index].z = z;
    }
}
