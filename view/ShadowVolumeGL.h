#pragma once
// The GL half of the stencil shadows: the batch draws of the particles' volumes (as points
// the point-object program turns into cylinders, their signed radius in its "side"
// attribute) and the darkening pass of "Mark Shadow".
#include "render/ShadowVolumeBatch.h"

class ShadowVolumeGL final : public ShadowVolumeDrawing {
public:
    void DrawBatch(float* positions, float* radii, int count, bool singleDraw, bool fast) override;
    void DrawEyeInside(const float position[3], float radius) override;

    // Draws made, for tests: batch draw calls and single-point draws.
    int batchDraws = 0;
    int singleDraws = 0;
};

// Paints the whole view in the ShadowColor curve's constant colour (alpha 1) where the
// stencil test passes, without a program or lighting; the matrices are left as found.
void DrawShadowDarkening();
