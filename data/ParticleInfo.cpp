/*
 * Copies one particle's values out of the separate arrays of a displayed frame or a raw snapshot
 * into a ParticleInfo. Both readers check the index before touching an array, then replace the
 * values of a missing array with fallbacks.
 */
#include "data/ParticleInfo.h"

#include "data/ExternalPositionFile.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"

namespace {

// Particle i's triple of an array of triples; zeros without the array.
void TripleOf(const float* triples, std::size_t i, float& a, float& b, float& c) {
    if (!triples) {
        a = b = c = 0;
        return;
    }
    // Triples lie back to back, so particle 2 reads elements 6, 7 and 8.
    a = triples[3 * i];
    b = triples[3 * i + 1];
    c = triples[3 * i + 2];
}

}  // namespace

void ReadFrameParticle(const SnapFrame_cls& frame, std::int64_t index, ParticleInfo& info) {
    if (index < 0 || index >= frame.Count) {
        // Clears velocity and id as well, which the normal path below leaves alone.
        info = ParticleInfo{};
        return;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    TripleOf(frame.Positions, i, info.x, info.y, info.z);
    info.radius = frame.Radius ? frame.Radius[i] : 1.0f;
    info.value1 = frame.Value1 ? frame.Value1[i] : 0.0f;
    info.type = frame.Types ? frame.Types[i] : 0;
}

void ReadSnapshotParticle(const SnapData_cls& snap, std::int64_t index, const ExternalPositionFile_cls* external,
                          ParticleInfo& info) {
    // An unloaded snapshot has Count -1, so every index is turned away here.
    if (index < 0 || index >= snap.Count) {
        info = ParticleInfo{};
        return;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    // These zeros stand when there are neither own positions nor an external file.
    float xyz[3] = {0, 0, 0};
    if (snap.Positions) {
        TripleOf(snap.Positions.get(), i, xyz[0], xyz[1], xyz[2]);
    } else if (external) {
        external->PositionAt(index, xyz);
    }
    info.x = xyz[0];
    info.y = xyz[1];
    info.z = xyz[2];
    TripleOf(snap.Velocities.get(), i, info.vx, info.vy, info.vz);
    info.radius = snap.Radius ? snap.Radius[i] : 1.0f;
    info.value1 = snap.Value1 ? snap.Value1[i] : 0.0f;
    // The 64-bit ids win when both id arrays exist.
    if (snap.LongIds) {
        info.id = snap.LongIds[i];
    } else if (snap.Ids) {
        info.id = snap.Ids[i];
    } else {
        info.id = index;
    }
    info.type = snap.Types ? snap.Types[i] : 0;
}
