#pragma once
// The sticks in OpenGL: lines, lit open cylinders and the stencil shadow tubes, drawn from
// the engine's pairs for the Stick filter's drawing (filters/gui/FilterStickGL.*).
#include "filters/StickList.h"

// Lines or cylinders in the order PrepareDraw leaves; sticks whose particle has weight 0
// are left out.
void DrawStickListGL(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input);
// The stencil passes of the shadow tubes, when the material casts shadows and the sticks
// are cylinders.
void DrawStickShadowVolume(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input);
// One closed tube with adjacency per stick, weights not consulted.
void DrawStickShadowTubes(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input);
