#pragma once
#include <cstdint>

class TimeLine_cls;

// What a view hands the filters that draw sticks (FilterDrawPass::Sticks) for one draw.
struct StickViewPass {
    bool recompute = false;        // the first pass of a frame
    std::int32_t edgeMask = 0;     // the Copy filter's mask of this copy (0 without one)
    std::int32_t snapshot = 0;     // the displayed frame's snapshot index
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
    int lightCount = 0;            // the shading argument
    bool shadowPass = false;
    std::int32_t shadowOffset = 0; // the ensemble's random offset of a shadow pass
    bool ensemble = false;         // translucent sticks cast thinned shadows
    const float* randomTable = nullptr;  // 4096 values in [0, 1]
    bool twoPassShadow = false;          // PREF_SHADOW_VOLUME_TYPE= not 0

    // The pass of ensemble sample `sample`: translucent sticks cast shadows thinned by the
    // random table (stick i tests entry sample + i) when the time line averages an
    // ensemble with transparent shadows and a downsize mode.
    void SetShadowEnsemble(const TimeLine_cls* line, const float* table, int sample);
};
