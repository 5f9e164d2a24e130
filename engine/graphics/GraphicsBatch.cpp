// The quad batch: quads of one texture and blend mode gather in the locked vertex buffer and are
// drawn with one indexed call when the texture or mode changes, the buffer is full, or the
// scene ends. FlushBatch is the one place that draws.
#include <cstring>

#include "engine/graphics/Graphics.h"

void Graphics::RenderQuad(const Quad& quad) {
    if (!lockedVertices) return;
    if (quadCount >= BatchQuads || quad.tex != currentTexture || quad.blend != currentBlend) {
        FlushBatch(false);
        if (quad.blend != currentBlend) ApplyBlendMode(quad.blend);
        if (quad.tex != currentTexture) {
            device->SetTexture(0, quad.tex);
            currentTexture = quad.tex;
        }
        // A failed relock closed the batch; the quad has nowhere to go.
        if (!lockedVertices) return;
    }
    std::memcpy(lockedVertices + 4 * quadCount, quad.v, sizeof(quad.v));
    quadCount++;
}

void Graphics::FlushBatch(bool endOfScene) {
    if (!lockedVertices) return;
    vertexBuffer->Unlock();
    if (quadCount > 0) {
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, (UINT)(4 * quadCount), 0, (UINT)(2 * quadCount));
        quadCount = 0;
    }
    if (endOfScene) {
        lockedVertices = nullptr;
        return;
    }
    BYTE* bytes = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &bytes, 0))) bytes = nullptr;
    lockedVertices = reinterpret_cast<Vertex*>(bytes);
}

void Graphics::ApplyBlendMode(uint32_t mode) {
    uint32_t changed = mode ^ currentBlend;
    if (changed & AlphaBlend)
        device->SetRenderState(D3DRS_DESTBLEND, (mode & AlphaBlend) ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    if (changed & DepthWrite) device->SetRenderState(D3DRS_ZWRITEENABLE, (mode & DepthWrite) ? TRUE : FALSE);
    if (changed & ColorAdd)
        device->SetTextureStageState(0, D3DTSS_COLOROP, (mode & ColorAdd) ? D3DTOP_ADD : D3DTOP_MODULATE);
    currentBlend = mode;
}
