// A rectangle cut from a texture (or an untextured coloured rectangle), drawn at a point, rotated
// and scaled about an anchor, or stretched over a rectangle. It keeps a ready quad: drawing only
// rewrites the four positions and hands the quad to the batch. It never allocates while drawing
// and does not own its texture.
#pragma once

#include "engine/graphics/GraphicsTypes.h"

class App;

class Sprite {
public:
    // The App's Graphics must exist: the texture's surface size is queried here.
    Sprite(App* app, Texture texture, float x, float y, float w, float h);
    Sprite(const Sprite& other) = default;
    Sprite& operator=(const Sprite& other) = default;

    void Draw(float x, float y);
    // Angle in radians, positive clockwise on the screen; scaleY 0 means scaleX on both axes.
    void DrawTransformed(float x, float y, float angle, float scaleX, float scaleY = 0.0f);
    void DrawStretched(float x1, float y1, float x2, float y2);

    void SetMirror(bool horizontal, bool vertical, bool anchorFollows);
    void ReplaceTexture(Texture texture);
    void SetSourceRect(float x, float y, float w, float h, bool adjustSize = true);
    // index -1 sets all four vertices; indices outside -1..3 are ignored.
    void SetVertexColor(Color color, int index = -1);
    void SetVertexDepth(float z, int index = -1);
    void SetAnchor(float x, float y) {
        anchorX = x;
        anchorY = y;
    }
    void SetBlend(uint32_t mode) { quad.blend = mode; }

    Color GetVertexColor(int index = 0) const { return quad.v[(index >= 0 && index < 4) ? index : 0].col; }
    Texture GetTexture() const { return quad.tex; }

    App* app;
    Quad quad;
    float texX;
    float texY;
    float width;
    float height;
    float texWidth;
    float texHeight;
    float anchorX;
    float anchorY;
    bool mirrorX;
    bool mirrorY;
    bool anchorMirrors;

protected:
    // Texture coordinates of the pixel rectangle (x, y, w, h), unmirrored.
    void SetTexCoords(float x, float y, float w, float h);
    // Clears the mirror flags and mirrors again as before, after the coordinates were rebuilt.
    void ReapplyMirror();

private:
    // Hands the quad to the batch; a sprite without Graphics draws nothing.
    void Submit();
};
