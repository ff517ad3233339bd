#pragma once
// Snapshots in a chain of slots for the Locus filter's tests: positions, ids and
// velocities of a handful of particles at known times.
#include <memory>
#include <vector>

#include "data/SnapData.h"
#include "data/SnapSlot.h"

namespace locustest {

struct Particle {
    float x = 0, y = 0, z = 0;
    std::int32_t id = 0;
    float vx = 0, vy = 0, vz = 0;
};

// Snapshots 0..n-1 at times 10, 12, 14 ... (two time units apart), each slot linked to the
// next one.
class SnapChain {
public:
    explicit SnapChain(int count) {
        for (int i = 0; i < count; ++i) {
            slots.push_back(std::make_unique<SnapSlot_cls>());
            slots.back()->Index = i;
            slots.back()->Time = 10.0 + 2.0 * i;
            snaps.push_back(std::make_unique<SnapData_cls>(slots.back().get()));
            snaps.back()->Slot = slots.back().get();
        }
        for (int i = 0; i + 1 < count; ++i) {
            slots[static_cast<std::size_t>(i)]->Next = slots[static_cast<std::size_t>(i + 1)].get();
        }
    }

    // Fills snapshot i; `ids` false leaves it without identifiers, `motion` false without
    // velocities (a snapshot read without interpolation).
    SnapData_cls& Fill(int i, const std::vector<Particle>& particles, bool ids = true, bool motion = true) {
        SnapData_cls& snap = *snaps[static_cast<std::size_t>(i)];
        snap.Kind = motion ? SNAP_INTERPOLATION_LINEAR : SNAP_INTERPOLATION_STEP;
        snap.HasId = ids ? 1 : 0;
        snap.Allocate(static_cast<std::int64_t>(particles.size()));
        for (std::size_t j = 0; j < particles.size(); ++j) {
            const Particle& p = particles[j];
            snap.Positions[3 * j] = p.x, snap.Positions[3 * j + 1] = p.y, snap.Positions[3 * j + 2] = p.z;
            if (ids) snap.Ids[j] = p.id;
            if (motion) {
                snap.Velocities[3 * j] = p.vx, snap.Velocities[3 * j + 1] = p.vy, snap.Velocities[3 * j + 2] = p.vz;
            }
        }
        return snap;
    }
    SnapData_cls& operator[](int i) { return *snaps[static_cast<std::size_t>(i)]; }

    std::vector<std::unique_ptr<SnapSlot_cls>> slots;
    std::vector<std::unique_ptr<SnapData_cls>> snaps;
};

// n particles on the x axis at x = index + shift, ids 100 + index.
inline std::vector<Particle> Row(int n, float shift = 0) {
    std::vector<Particle> row;
    for (int j = 0; j < n; ++j) row.push_back({static_cast<float>(j) + shift, 0, 0, 100 + j});
    return row;
}

}  // namespace locustest
