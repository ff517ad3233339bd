// One particle's values for the Info page, from a displayed frame and from a snapshot as
// read, with arrays missing and indices outside.
#include <gtest/gtest.h>

#include <memory>

#include "data/ExternalPositionFile.h"
#include "data/ParticleInfo.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "tests/data/FrameAttributesFixture.h"

namespace {

// Three particles: position (10i, 10i + 1, 10i + 2), velocity (i, -i, 0.5), radius
// 2 + i, value1 100 + i, id 7 + i, type i; the arrays the flags leave out are absent.
std::unique_ptr<SnapData_cls> Snapshot(bool radius, bool value1, bool ids, bool positions = true) {
    // The Has flags and ExternalPositions are set before Allocate, which makes only the arrays
    // they ask for; hence the null checks in the loop. Types is written unchecked, so it must
    // exist for every combination used here.
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = SNAP_INTERPOLATION_LINEAR;
    snap->HasRadius = radius;
    snap->HasValue1 = value1;
    snap->HasId = ids;
    snap->ExternalPositions = positions ? 0 : 1;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(snap->Allocate(3));
    for (int i = 0; i < 3; ++i) {
        if (snap->Positions) {
            for (int k = 0; k < 3; ++k) snap->Positions[3 * i + k] = static_cast<float>(10 * i + k);
        }
        if (snap->Velocities) {
            snap->Velocities[3 * i] = static_cast<float>(i);
            snap->Velocities[3 * i + 1] = static_cast<float>(-i);
            snap->Velocities[3 * i + 2] = 0.5f;
        }
        if (snap->Radius) snap->Radius[i] = 2.0f + i;
        if (snap->Value1) snap->Value1[i] = 100.0f + i;
        if (snap->Ids) snap->Ids[i] = 7 + i;
        snap->Types[i] = static_cast<std::uint8_t>(i);
    }
    return snap;
}

// Lets unique_ptr give the frame back through SnapFrame_cls::Release instead of delete.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};

// Callers declare the snapshot and the attributes before the frame, so the frame is released
// first.
std::unique_ptr<SnapFrame_cls, FrameDeleter> FrameOf(SnapData_cls& snap, frametest::Attributes& attributes) {
    return std::unique_ptr<SnapFrame_cls, FrameDeleter>(
        SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, false, FrameSettings{}));
}

TEST(ParticleInfo, FrameGivesPositionRadiusValueAndTypeAndKeepsVelocityAndId) {
    frametest::Attributes attributes;
    auto snap = Snapshot(true, true, true);
    auto frame = FrameOf(*snap, attributes);
    ASSERT_TRUE(frame);
    ParticleInfo info;
    // Markers that differ from particle 2's own velocity x (2) and id (9), so a value copied from
    // the snapshot would show.
    info.vx = 9;
    info.id = 99;
    ReadFrameParticle(*frame, 2, info);
    EXPECT_EQ(info.x, 20.0f);
    EXPECT_EQ(info.z, 22.0f);
    EXPECT_EQ(info.radius, 4.0f);
    EXPECT_EQ(info.value1, 102.0f);
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(info.vx, 9.0f) << "not the frame's to show";
    EXPECT_EQ(info.id, 99);

    // Without radius and value1 arrays: 1 and 0.
    auto bare = Snapshot(false, false, true);
    // `info` still holds radius 4 and value1 102 from the first frame, so the 1 and 0 below must
    // have been written by this read.
    auto bareFrame = FrameOf(*bare, attributes);
    ReadFrameParticle(*bareFrame, 1, info);
    EXPECT_EQ(info.radius, 1.0f);
    EXPECT_EQ(info.value1, 0.0f);
    EXPECT_EQ(info.y, 11.0f);
}

TEST(ParticleInfo, IndexOutsideShowsZerosEverywhere) {
    frametest::Attributes attributes;
    auto snap = Snapshot(true, true, true);
    auto frame = FrameOf(*snap, attributes);
    // The first index past the three particles, one far beyond, and a negative one.
    for (std::int64_t index : {3, 4000, -1}) {
        SCOPED_TRACE(index);
        ParticleInfo info;
        // Fills every field from particle 1 first (vy -1, radius 3, id 8), so the zeros must come
        // from the failed read. Here the frame reader also clears velocity and id, which it leaves
        // alone for a valid index.
        ReadSnapshotParticle(*snap, 1, nullptr, info);
        ReadFrameParticle(*frame, index, info);
        EXPECT_EQ(info.x, 0.0f);
        EXPECT_EQ(info.vy, 0.0f);
        EXPECT_EQ(info.radius, 0.0f);
        EXPECT_EQ(info.id, 0);
        // Filled again, since the frame read has just zeroed it. The radius must then become 0,
        // not the 1 that stands for a missing radius array.
        ReadSnapshotParticle(*snap, 1, nullptr, info);
        ReadSnapshotParticle(*snap, index, nullptr, info);
        EXPECT_EQ(info.value1, 0.0f);
        EXPECT_EQ(info.radius, 0.0f);
        EXPECT_EQ(info.type, 0);
    }
}

TEST(ParticleInfo, SnapshotGivesEverythingWithItsFallbacks) {
    auto snap = Snapshot(true, true, true);
    ParticleInfo info;
    ReadSnapshotParticle(*snap, 1, nullptr, info);
    EXPECT_EQ(info.x, 10.0f);
    EXPECT_EQ(info.vy, -1.0f);
    EXPECT_EQ(info.vz, 0.5f);
    EXPECT_EQ(info.radius, 3.0f);
    EXPECT_EQ(info.id, 8);
    EXPECT_EQ(info.type, 1);

    // No ids: the index; no radius: 1.
    auto anonymous = Snapshot(false, true, false);
    // With ids this particle would show 9, and `info` still holds 8 from before, so 2 can only be
    // the index.
    ReadSnapshotParticle(*anonymous, 2, nullptr, info);
    EXPECT_EQ(info.id, 2);
    EXPECT_EQ(info.radius, 1.0f);

    // No positions of its own: the external file's, where it has the index.
    auto external = Snapshot(true, true, true, false);
    ASSERT_EQ(external->Positions, nullptr);
    ExternalPositionFile_cls file;
    // Room for indices 0 and 1. Coordinates are packed three to a particle, so positions[3] is the
    // x of index 1.
    ASSERT_TRUE(file.Allocate(2));
    file.positions[3] = 5.0f;
    ReadSnapshotParticle(*external, 1, &file, info);
    EXPECT_EQ(info.x, 5.0f);
    // Index 2 is inside the snapshot but past the file's two entries: x falls back to 0, replacing
    // the 5 left by the previous read.
    ReadSnapshotParticle(*external, 2, &file, info);
    EXPECT_EQ(info.x, 0.0f);
    ReadSnapshotParticle(*external, 2, nullptr, info);
    EXPECT_EQ(info.x, 0.0f);
}

}  // namespace
