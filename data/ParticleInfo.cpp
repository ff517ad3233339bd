#include "data/ParticleInfo.h"

#include "data/ExternalPositionFile.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"

void ReadFrameParticle(const SnapFrame_cls& frame, std::int64_t index, ParticleInfo& info) {
    if (index < 0 || index >= frame.Count) {
        info = ParticleInfo{};
        return;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    if (frame.Positions) {
        info.x = frame.Positions[3 * i];
        info.y = frame.Positions[3 * i + 1];
        info.z = frame.Positions[3 * i + 2];
    } else {
        info.x = info.y = info.z = 0;
    }
    info.radius = frame.Radius ? frame.Radius[i] : 1.0f;
    info.value1 = frame.Value1 ? frame.Value1[i] : 0.0f;
    info.type = frame.Types ? frame.Types[i] : 0;
}

void ReadSnapshotParticle(const SnapData_cls& snap, std::int64_t index, const ExternalPositionFile_cls* external,
                          ParticleInfo& info) {
    if (index < 0 || index >= snap.Count) {
        info = ParticleInfo{};
        return;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    float xyz[3] = {0, 0, 0};
    if (snap.Positions) {
        for (int k = 0; k < 3; ++k) xyz[k] = snap.Positions[3 * i + k];
    } else if (external) {
        external->PositionAt(index, xyz);
    }
    info.x = xyz[0];
    info.y = xyz[1];
    info.z = xyz[2];
    if (snap.Velocities) {
        info.vx = snap.Velocities[3 * i];
        info.vy = snap.Velocities[3 * i + 1];
        info.vz = snap.Velocities[3 * i + 2];
    } else {
        info.vx = info.vy = info.vz = 0;
    }
    info.radius = snap.Radius ? snap.Radius[i] : 1.0f;
    info.value1 = snap.Value1 ? snap.Value1[i] : 0.0f;
    if (snap.LongIds) {
        info.id = snap.LongIds[i];
    } else if (snap.Ids) {
        info.id = snap.Ids[i];
    } else {
        info.id = index;
    }
    info.type = snap.Types ? snap.Types[i] : 0;
}
