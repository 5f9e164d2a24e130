// One kana flower of the play board: a flower picture with a kana glyph on it, thrown up from
// below the screen and pulled back down, counted in frames at the capped 100 frames per second.
// A click on a flying flower catches it: it stops, spins, and its glyph fades out.
#pragma once

#include "engine/toolkit/Rect.h"
#include "engine/toolkit/Sprite.h"

enum FlowerState : int {
    FlowerFlying = 0,
    FlowerCaught = 1,
    FlowerGone = 2,
};

class Flower {
public:
    // glyph is a card's glyph sprite; the flower draws a re-anchored, tinted copy and never
    // changes the card's own sprite. Draws three random numbers from the game's Random: the
    // picture index, the rotation, the scale, in this order.
    Flower(const Sprite& glyph, float x, float y, float vx, float vy);

    // One frame: a flying flower moves under the pull and is gone once its centre reaches the
    // bottom line; a caught one spins and fades its glyph until it is gone.
    void Update();
    // Draws into the current render target; nothing when gone.
    void Render();
    // True, and the flower is caught, when it is flying and hitBox contains the point. The box
    // does not rotate with the drawing.
    bool HitTest(int mx, int my);

    bool InPlay() const { return state != FlowerGone; }
    // The angle the glyph is drawn at: 0 for an upright flower, else the flower's rotation.
    float GlyphAngle() const { return upright ? 0.0f : rotation; }

    static const float Pull;              // added to vy every frame
    static const float BottomLine;        // y at which a flying flower is gone
    static const float Spin;              // radians per frame of a caught flower
    static const int Fade;                // glyph alpha lost per frame of a caught flower
    static const Color Tints[5];          // glyph colour of each flower picture
    static const Color MarkColor;         // the glow and the ring around a marked flower
    static const float MarkedGlyphScale;  // a marked flower's glyph is drawn this much larger
    static const float RingRadius;        // of the band of the ring picture, in its pixels

    int picture;  // 0..4: flower picture and glyph tint
    Sprite glyphSprite;
    float x;  // centre, screen pixels
    float y;
    float vx;  // pixels per frame; negative vy moves up
    float vy;
    int state;
    float rotation;  // radians, clockwise
    float scale;     // of the glyph; the flower picture is drawn at half of it
    Sprite flowerSprite;
    Rect hitBox;
    // Set by the board after construction; both start false. An upright flower keeps its glyph
    // level while the picture turns; a marked one glows and shows its glyph enlarged.
    bool upright;
    bool marked;
    int markFrames;    // frames since the flower was marked, for the pulse of its glow
    Sprite* markRing;  // not owned: a ring picture, anchored at its centre, drawn around a
                       // marked flower; null for none
};
