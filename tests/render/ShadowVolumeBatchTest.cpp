// Stencil shadow volumes without GL: the cylinder template, the eye test, batching and
// flushing, and the ensemble's choice of volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "render/GLAttribute.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "render/ShadowVolumeBatch.h"

namespace {

// Records what the batch asks GL to draw.
class RecordingDrawing : public ShadowVolumeDrawing {
public:
    // Copies the arrays because the checks run after the call has returned. The count of every
    // batch is kept, but positions and radii only of the latest one.
    void DrawBatch(float* positions, float* radii, int count, bool singleDraw, bool fast) override {
        batches.push_back(count);
        lastPositions.assign(positions, positions + 3 * count);
        lastRadii.assign(radii, radii + count);
    }
    void DrawEyeInside(const float position[3], float radius) override { singles.push_back(radius); }
    std::vector<int> batches;
    std::vector<float> singles;
    std::vector<float> lastPositions;
    std::vector<float> lastRadii;
};

// Record i points to particle i, so flags and drawn values can be compared with the input in its
// own order.
std::vector<SortKey> KeysInOrder(int count) {
    std::vector<SortKey> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) keys[static_cast<std::size_t>(i)] = {i, 0.0f, kFullSortWeight};
    return keys;
}

TEST(ShadowCylinderTemplate, SidesIndicesAndRims) {
    const struct {
        unsigned quality;
        int sides;
    } cases[] = {{0, 8}, {1, 16}, {2, 24}, {7, 8}};
    // A quality outside 0 to 2 falls back to 8 sides, as the last case shows. Each side has a near
    // and a far point, hence six floats. The indices are a side strip of 2 x sides + 4 entries and
    // two caps of sides + 2, markers included; for 8 sides that is 20 + 10 + 10 = 40.
    for (const auto& c : cases) {
        const ShadowCylinderTemplate shape = MakeShadowCylinderTemplate(0, 0, c.quality, 20, 1, 1, 1);
        EXPECT_EQ(shape.vertices.size(), static_cast<std::size_t>(6 * c.sides)) << c.quality;
        EXPECT_EQ(shape.indices.size(), static_cast<std::size_t>(4 * c.sides + 8)) << c.quality;
        EXPECT_EQ(ShadowCylinderSides(c.quality), c.sides);
    }
    const ShadowCylinderTemplate high = MakeShadowCylinderTemplate(0, 0, 2, 20, 1, 1, 1);
    EXPECT_EQ(high.vertices.size(), 48u * 3);
    EXPECT_EQ(high.indices.size(), 104u);
    EXPECT_EQ(std::vector<int>(high.indices.begin(), high.indices.begin() + 4), (std::vector<int>{-1, 0, 1, 2}));
    const ShadowCylinderTemplate low = MakeShadowCylinderTemplate(0, 0, 0, 25, 1, 1, 1);
    // Here -1 opens and closes each strip. Even numbers are near points and odd ones far points.
    // The side strip repeats 0 and 1 to close the ring, and each cap zigzags across its rim, so no
    // centre point is needed.
    EXPECT_EQ(low.indices, (std::vector<int>{-1, 0,  1, 2,  3, 4,  5, 6,  7, 8,  9, 10, 11, 12, 13, 14, 15, 0, 1, -1,
                                             -1, 0,  2, 14, 4, 12, 6, 10, 8, -1, -1, 9, 7,  11, 5,  13, 3,  15, 1, -1}));
    // Near rim at x = 0.03, far rim at the length, radius 0.98, offsets scaled.
    const ShadowCylinderTemplate scaled = MakeShadowCylinderTemplate(0, 0, 0, 25, 1, 2, 3);
    // The two points of side 0 follow each other: floats 0 to 2 are the near one, 3 to 5 the far
    // one. The x scale is 1, so only y shows the factor 2 here.
    EXPECT_NEAR(scaled.vertices[0], 0.03f, 1e-6);
    EXPECT_NEAR(scaled.vertices[1], 2 * 0.98f, 1e-6);
    EXPECT_NEAR(scaled.vertices[3], 25.0f, 1e-6);
    EXPECT_NEAR(scaled.vertices[4], 2 * 0.98f, 1e-6);
    // Side 2 of 8 (a quarter turn): z = -0.98, times 3.
    EXPECT_NEAR(scaled.vertices[6 * 2 + 2], -3 * 0.98f, 1e-5);
    // Turned: the axis follows RotatePointByTwoAngles.
    const float half = static_cast<float>(M_PI / 2);
    const ShadowCylinderTemplate turned = MakeShadowCylinderTemplate(0, half, 0, 10, 1, 1, 1);
    // Float 5 is z of side 0's far point. A turn about y carries x = 10 to z = -10 and leaves the
    // rim offset, which lies along y, out of it.
    EXPECT_NEAR(turned.vertices[3 + 2], -10.0f, 1e-5) << "the far rim along -z";
}

TEST(ShadowVolumeBatch, TheBatchFlushesAtItsCapacityAndTheClosingFlushDrawsNothing) {
    RecordingDrawing drawing;
    ShadowVolumeBatch batch;
    batch.drawing = &drawing;
    const float p[3] = {1, 2, 3};
    // Stops one short of the capacity, so the next append is the one that fills the batch.
    for (int i = 0; i < ShadowVolumeBatch::kCapacity - 1; ++i) batch.Append(p, 0.5f, false);
    EXPECT_TRUE(drawing.batches.empty());
    // The append that fills the batch flushes it at once, without waiting for another particle,
    // and the count starts again from 0.
    batch.Append(p, 0.5f, false);
    EXPECT_EQ(drawing.batches, (std::vector<int>{1600}));
    EXPECT_EQ(batch.batchCount, 0);
    batch.Flush();
    EXPECT_EQ(drawing.batches.size(), 1u);

    // Shifted back by r along the light.
    batch.lightDirection[0] = 0;
    // Set by hand here, so it has to be of unit length already; MarkEyeInside would normalise it.
    batch.lightDirection[1] = 0;
    batch.lightDirection[2] = 1;
    // With the last argument true, the point moves against the light by its radius: z goes from 3
    // to 3 - 2 x 1 = 1.
    batch.Append(p, 2.0f, true);
    batch.Flush();
    EXPECT_EQ(drawing.lastPositions, (std::vector<float>{1, 2, 1}));
    EXPECT_EQ(drawing.lastRadii, (std::vector<float>{2}));
}

TEST(ShadowVolumeBatch, AVolumeHoldingTheEyeIsDrawnAloneExceptInSingleDrawMode) {
    const float scale[3] = {1, 1, 1};
    // Length 2 on purpose, so that the check for a normalised direction means something.
    const float light[3] = {0, 0, 2};
    // Particle 0 at the eye, particle 1 on the light's line through the eye, particle 2
    // beside it, particle 3 at the eye with radius 0.
    const std::vector<float> positions = {0, 0, 0, 0, 0, 5, 3, 0, 0, 0, 0, 0};
    const std::vector<float> radii = {1, 1, 1, 0};
    const float eye[3] = {0, 0, 0};
    const std::vector<SortKey> keys = KeysInOrder(4);
    // The flags come out the same in both modes; only the drawing differs.
    for (bool single : {false, true}) {
        RecordingDrawing drawing;
        ShadowVolumeBatch batch;
        batch.drawing = &drawing;
        batch.singleDraw = single;
        batch.MarkEyeInside(4, keys.data(), positions.data(), radii.data(), 1.0f, false, eye, light, 30, 40, scale);
        // What counts is the distance from the light's line through the eye. Particle 1 is 5 away
        // but 0 from that line, so it is flagged, while particle 2 lies 3 beside it with radius 1.
        // A radius of 0 holds nothing, even at the eye itself.
        EXPECT_EQ(batch.eyeInside, (std::vector<std::uint8_t>{1, 1, 0, 0}));
        EXPECT_FLOAT_EQ(batch.lightDirection[2], 1.0f) << "normalised";
        ShadowParticleInput input;
        input.count = 4;
        input.keys = keys.data();
        input.positions = positions.data();
        input.radii = radii.data();
        input.size = 2.0f;
        // No flush is called here, yet a batch is recorded, so adding the particles ends with its
        // own flush. The size doubles the radii, which is why the recorded ones are 2.
        EXPECT_TRUE(batch.AddParticlesScaledRadius(input));
        if (single) {
            EXPECT_TRUE(drawing.singles.empty());
            EXPECT_EQ(drawing.batches, (std::vector<int>{4}));
        } else {
            // Particles 0 and 1 leave the batch and are drawn alone. Particle 3 stays in it
            // although its radius is 0.
            EXPECT_EQ(drawing.singles, (std::vector<float>{2, 2}));
            EXPECT_EQ(drawing.batches, (std::vector<int>{2}));
            EXPECT_EQ(drawing.lastRadii, (std::vector<float>{2, 0}));
        }
    }
    // The template was rebuilt for the light's angles with the settings' quality.
    EXPECT_EQ(ShadowCylinderArrays.indices.size(),
              static_cast<std::size_t>(4 * ShadowCylinderSides(TheShadowSettings().ShadowQuality.value) + 8));
}

TEST(ShadowVolumeBatch, TheParallelEyeTestFollowsEachClass) {
    // 30,000 particles at the eye: three workers. Class by index % 5 (4: no class).
    const int n = 30000;
    std::vector<float> positions(3 * n, 0.0f);
    std::vector<float> radii(n, 0.0f);
    std::vector<std::uint8_t> classes(n);
    for (int i = 0; i < n; ++i) classes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 5);
    // Radius 0 everywhere, so only a constant radius flags.
    ShadowClassSizes sizes;
    // Classes 0, 1 and 3 have a constant radius of 1, but a billboard is flat and a hidden class
    // casts nothing, so only class 0 flags. Class 2 takes the particle's own radius, which is 0.
    sizes.drawType = {DRAW_SPHERE, DRAW_BILLBOARD, DRAW_PSEUDO_SPHERE, DRAW_HIDE};
    sizes.radiusFactor = {1, 1, 1, 1};
    sizes.radiusType = {1, 1, 0, 1};
    const std::vector<SortKey> keys = KeysInOrder(n);
    const float eye[3] = {0, 0, 0}, light[3] = {1, 0, 0}, scale[3] = {1, 1, 1};
    ShadowVolumeBatch batch;
    // Filled with a value that is neither flag, so a particle that no worker reached shows up as
    // 7.
    batch.eyeInside.assign(static_cast<std::size_t>(n), 7);
    batch.MarkEyeInsideParallel(n, keys.data(), sizes, classes.data(), positions.data(), radii.data(), eye, light, 0,
                                0, scale);
    for (int i = 0; i < n; ++i) {
        // Asserting stops at the first wrong particle instead of printing thousands.
        ASSERT_EQ(batch.eyeInside[static_cast<std::size_t>(i)], i % 5 == 0 ? 1 : 0) << i;
    }
}

TEST(ShadowVolumeBatch, TheEnsembleKeepsVolumesByOpacityAgainstTheRandomTable) {
    // Every entry is the same, so the outcome does not depend on which one a particle is given.
    std::vector<float> table(ShadowVolumeBatch::kRandomTableSize, 0.5f);
    GLAttribute_cls attribute(nullptr, 0, 0);
    ColorCurve_cls& ambient = attribute.Curve(CURVE_AMBIENT);
    // With the colour curve off, opacity comes from the constant colour, whose fourth value is
    // alpha.
    ambient.UseColorCurve.value = false;
    ambient.ConstantColor.values[3] = 0.6f;
    attribute.AlphaDependBase.value = 0.5f;
    const std::vector<float> radii = {0.0f, 2.0f};
    ShadowParticleInput in;
    in.ensemble = true;
    in.randomTable = table.data();
    in.attribute = &attribute;
    in.radii = radii.data();
    in.size = 1.0f;
    in.alphaFactor = 0.5f;
    in.oneColour = true;
    in.ambientAlpha = 1.0f;
    // Reaching the table's value is enough to be kept: 0.5 x 1 equals 0.5, while 0.5 x 0.9 = 0.45
    // falls short.
    EXPECT_TRUE(ShadowVolumeBatch::EnsembleKeeps(in, 0)) << "0.5 x 1 against 0.5";
    in.ambientAlpha = 0.9f;
    EXPECT_FALSE(ShadowVolumeBatch::EnsembleKeeps(in, 0));

    in.oneColour = false;
    attribute.AlphaType.value = 0;  // 0.6 x 0.5
    EXPECT_FALSE(ShadowVolumeBatch::EnsembleKeeps(in, 0));
    // The curve's alpha is now multiplied by 1, and 0.6 passes where 0.3 did not.
    in.alphaFactor = 1.0f;
    EXPECT_TRUE(ShadowVolumeBatch::EnsembleKeeps(in, 0));
    attribute.AlphaType.value = 1;  // radius 0: a x base^2 = 0.15; radius 2: / 4
    // Taking a quarter of a float is exact, so 0.6 x 0.5 x 0.5 meets 0.15 without a rounding gap
    // and is kept. Radius 2 lowers it to 0.0375, which is dropped. Radius 0 leaves the value
    // undivided.
    table.assign(table.size(), 0.15f);
    EXPECT_TRUE(ShadowVolumeBatch::EnsembleKeeps(in, 0));
    EXPECT_FALSE(ShadowVolumeBatch::EnsembleKeeps(in, 1));
    // Without the ensemble the table is not consulted: the particle dropped a moment ago is kept.
    in.ensemble = false;
    EXPECT_TRUE(ShadowVolumeBatch::EnsembleKeeps(in, 1));
}

TEST(ShadowVolumeBatch, TheCylindersPointAwayFromTheLight) {
    const float lights[][3] = {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {-2, 3, 0.5f}, {0, -1, -1}};
    for (const auto& light : lights) {
        // The test goes from light to angles to cylinders, so it fails if the two steps disagree
        // about the order or sign of the angles.
        double azimuth = 0, elevation = 0;
        ShadowVolumeBatch::AnglesAwayFromLight(light, azimuth, elevation);
        ShadowVolumeBatch batch;
        batch.BuildCylinders(azimuth, elevation, 1, 1, 1);
        // Building writes to the shared template, so the points must be read before the next build
        // replaces them.
        const std::vector<float>& v = ShadowCylinderArrays.vertices;
        // Side 0's near and far rim: the axis.
        const float axis[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]};
        // Both vectors are divided by their lengths, since the lights are not of unit length and
        // only the directions should agree.
        const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const float lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(axis[k] / length, -light[k] / lightLength, 1e-4) << k;
    }
    // Empties the shared template, so no later test finds the cylinders built here.
    ShadowCylinderArrays = ShadowCylinderTemplate{};
}

}  // namespace
