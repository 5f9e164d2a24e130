#include "game/Flower.h"

#include "engine/app/Random.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"

const float Flower::Pull = 0.009f;
const float Flower::BottomLine = 545.0f;
const float Flower::Spin = 0.3925f;
const int Flower::Fade = 8;
const Color Flower::Tints[5] = {0xFF62E200, 0xFFB40097, 0xFF35D2AB, 0xFF00BB3F, 0xFF2219B2};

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
      hitBox() {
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
    flowerSprite.DrawTransformed(x, y, rotation, scale * 0.5f, 0.0f);
    glyphSprite.DrawTransformed(x, y, rotation, scale, 0.0f);
}

bool Flower::HitTest(int mx, int my) {
    if (state != FlowerFlying) return false;
    if (!hitBox.Contains(static_cast<float>(mx), static_cast<float>(my))) return false;
    state = FlowerCaught;
    return true;
}
