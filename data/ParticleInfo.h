#pragma once
// One particle's values as the Info page shows them: from the displayed frame
// (interpolated) or from a snapshot as read (raw).
#include <cstdint>

class ExternalPositionFile_cls;
class SnapData_cls;
class SnapFrame_cls;

struct ParticleInfo {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    std::int32_t type = 0;
    std::int64_t id = 0;
    float radius = 0;
    float value1 = 0;
};

// Particle `index` of the frame: position, radius (1 without radii), value1 and type (0
// without them); velocity and id stay as `info` holds them, the frame interpolates
// neither. An index outside the frame gives zeros everywhere.
void ReadFrameParticle(const SnapFrame_cls& frame, std::int64_t index, ParticleInfo& info);

// Particle `index` of the snapshot: position (without its own, from the external
// position file when that has the index, else 0), velocity, radius (1 without radii),
// value1, id (the 64-bit ids, the 32-bit ones, else the index) and type. An index outside
// the snapshot gives zeros everywhere.
void ReadSnapshotParticle(const SnapData_cls& snap, std::int64_t index, const ExternalPositionFile_cls* external,
                          ParticleInfo& info);
