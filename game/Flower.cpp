#include "game/Flower.h"

#include <cmath>

#include "engine/app/Random.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"

const float Flower::Pull = 0.009f;
const float Flower::BottomLine = 545.0f;
const float Flower::Spin = 0.3925f;
const int Flower::Fade = 8;
const Color Flower::Tints[5] = {0xFF62E200, 0xFFB40097, 0xFF35D2AB, 0xFF00BB3F, 0xFF2219B2};
const Color Flower::MarkColor = 0xFF00DCFF;
const float Flower::MarkedGlyphScale = 1.35f;
const float Flower::RingRadius = 52.0f;

namespace {

const float MinScale = 1.2f;
const float MaxScale = 1.6f;

}  // namespace

// The members are initialised in declaration order, which is also the order of the random draws:
// picture, rotation, scale.
Flower::Flower(const Sprite& glyph, float x, float y, float vx, float vy)
    : picture(gameRandom->Int(0, 4)),
      glyphSprite(glyph),
      x(x),
      y(y),
      vx(vx),
      vy(vy),
      state(FlowerFlying),
      rotation(gameRandom->Float(-1.0f, 1.0f)),
      scale(gameRandom->Float(static_cast<float>(1.2 + 0.001), static_cast<float>(1.6 - 0.001))),
      flowerSprite(WholePicture(flowerTextures[picture])),
      hitBox(),
      upright(false),
      marked(false),
      markFrames(0),
      markRing(nullptr) {
    glyphSprite.SetAnchor(glyphSprite.width * 0.5f, glyphSprite.height * 0.5f);
    // Larger flowers lie nearer (smaller z), so they cover smaller ones whatever the draw order.
    float z = 1.0f - (scale - MinScale) / (MaxScale - MinScale);
    glyphSprite.SetVertexDepth(z);
    glyphSprite.SetVertexColor(Tints[picture]);

    float w = flowerSprite.width;
    float h = flowerSprite.height;
    flowerSprite.SetAnchor(w * 0.5f, h * 0.5f);
    flowerSprite.SetVertexDepth(glyphSprite.quad.v[0].z);

    // The unrotated outline of the picture as drawn, at half the glyph's scale.
    float halfWidth = w * (scale * 0.5f) * 0.5f;
    float halfHeight = h * (scale * 0.5f) * 0.5f;
    hitBox = Rect(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
}

void Flower::Update() {
    if (marked) markFrames += 1;
    if (state == FlowerFlying) {
        vy += Pull;
        x += vx;
        y += vy;
        hitBox.x1 += vx;
        hitBox.x2 += vx;
        hitBox.y1 += vy;
        hitBox.y2 += vy;
        if (y >= BottomLine) state = FlowerGone;
    } else if (state == FlowerCaught) {
        rotation += Spin;
        Color color = glyphSprite.GetVertexColor(0);
        int alpha = static_cast<int>(color >> 24) - Fade;
        if (alpha < 0) {
            alpha = 0;
            state = FlowerGone;
        }
        glyphSprite.SetVertexColor((color & 0x00FFFFFFu) | (static_cast<Color>(alpha) << 24));
    }
}

void Flower::Render() {
    if (state == FlowerGone) return;
    float glyphScale = scale;
    if (marked) {
        // A glow behind the flower: its own picture, added in the mark colour, larger and
        // pulsing, a little farther than the flower so that the flower itself shows on top.
        Color color = flowerSprite.GetVertexColor(0);
        float z = flowerSprite.quad.v[0].z;
        uint32_t blend = flowerSprite.quad.blend;
        float pulse = 1.0f + 0.08f * std::sin(0.12f * static_cast<float>(markFrames));
        flowerSprite.SetBlend(0);
        flowerSprite.SetVertexColor(MarkColor);
        flowerSprite.SetVertexDepth(z + 0.002f < 0.998f ? z + 0.002f : 0.998f);
        flowerSprite.DrawTransformed(x, y, rotation, scale * 0.5f * 1.5f * pulse, 0.0f);
        flowerSprite.DrawTransformed(x, y, -rotation, scale * 0.5f * 1.3f * pulse, 0.0f);
        flowerSprite.SetBlend(blend);
        flowerSprite.SetVertexColor(color);
        flowerSprite.SetVertexDepth(z);
        glyphScale = scale * MarkedGlyphScale;
    }
    flowerSprite.DrawTransformed(x, y, rotation, scale * 0.5f, 0.0f);
    glyphSprite.DrawTransformed(x, y, GlyphAngle(), glyphScale, 0.0f);
    if (marked && markRing) {
        // The ring lies a quarter of the flower's half-width outside its outline.
        float radius = flowerSprite.width * scale * 0.25f * 1.25f;
        float pulse = 1.0f + 0.05f * std::sin(0.12f * static_cast<float>(markFrames));
        markRing->SetVertexDepth(flowerSprite.quad.v[0].z);
        markRing->DrawTransformed(x, y, 0.0f, radius * pulse / RingRadius, 0.0f);
    }
}

bool Flower::HitTest(int mx, int my) {
    if (state != FlowerFlying) return false;
    if (!hitBox.Contains(static_cast<float>(mx), static_cast<float>(my))) return false;
    state = FlowerCaught;
    return true;
}
