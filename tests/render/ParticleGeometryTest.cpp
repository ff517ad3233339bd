// The display-free geometry of the particle draw paths: downsizing factors, the squares of
// billboards under a data-box scale, atlas cells, ensemble sampling, and the arrays handed
// to the GL (billboard squares, point buffers, sprite attributes).
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <cmath>
#include <vector>

#include "data/SnapFrame.h"
#include "render/ParticleGeometry.h"
#include "render/ThreadCalcVertex.h"
#include "tests/render/ParticleFrameFixture.h"

namespace {

TEST(ParticleGeometryTest, DownsizeFactorsOfDownsizingSteps) {
    struct Case {
        int k;
        float size, opacity;
    };
    for (const Case c : {Case{1, 1.0f, 1.0f}, Case{10, 1.8276f, 7.66f}, Case{200, 12.657f, 40.8f},
                         Case{0, 1.0f, 1.0f}}) {
        const DownsizeFactorPair f = DownsizeFactors(c.k);
        EXPECT_NEAR(f.size, c.size, 1e-3) << c.k;
        EXPECT_NEAR(f.opacity, c.opacity, 1e-3) << c.k;
    }
}

TEST(ParticleGeometryTest, InverseScaleFlagOnlyWhenAnAxisIsNotOne) {
    const float ones[3] = {1, 1, 1};
    EXPECT_FALSE(InverseScaleOf(ones).scaled);
    EXPECT_FALSE(InverseScaleOf(nullptr).scaled);
    const float box[3] = {2, 1, 4};
    const InverseScale inverse = InverseScaleOf(box);
    EXPECT_TRUE(inverse.scaled);
    EXPECT_FLOAT_EQ(inverse.diagonal[0], 0.5f);
    EXPECT_FLOAT_EQ(inverse.diagonal[2], 0.25f);
    const float zero[3] = {0, 1, 1};
    EXPECT_FLOAT_EQ(InverseScaleOf(zero).diagonal[0], 1.0f);
}

TEST(ParticleGeometryTest, FacingQuadUnderADataBoxScale) {
    InverseScale inverse;
    inverse.diagonal[0] = 0.5f;
    inverse.scaled = true;
    const float p[3] = {0, 0, 0};
    const float up[3] = {0, 1, 0};
    // Eye on the z axis: n = z, r = x, v = y; corners (+-1, +-1) with x halved, r doubled.
    {
        const float eye[3] = {0, 0, 10};
        float corners[12], n[3], r[3];
        ComputeFacingQuad(p, eye, up, inverse, corners, n, r);
        const float expected[12] = {-0.5f, -1, 0, 0.5f, -1, 0, 0.5f, 1, 0, -0.5f, 1, 0};
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-6) << i;
        EXPECT_NEAR(n[2], 1.0f, 1e-6);
        EXPECT_NEAR(r[0], 2.0f, 1e-6);
    }
    // Off the axis the direction is taken in data-box units: d = (10, 0, 10) / (0.5, 1, 1).
    {
        const float eye[3] = {10, 0, 10};
        float corners[12], n[3], r[3];
        ComputeFacingQuad(p, eye, up, inverse, corners, n, r);
        const float nx = 20.0f / std::sqrt(500.0f), nz = 10.0f / std::sqrt(500.0f);
        EXPECT_NEAR(n[0], nx, 1e-6);
        EXPECT_NEAR(n[2], nz, 1e-6);
        // r = (nz, 0, -nx), v = (0, 1, 0); corner 0 = (-r - v) x diag.
        EXPECT_NEAR(corners[0], -nz * 0.5f, 1e-6);
        EXPECT_NEAR(corners[1], -1.0f, 1e-6);
        EXPECT_NEAR(corners[2], nx, 1e-6);
        EXPECT_NEAR(corners[6], nz * 0.5f, 1e-6);
        EXPECT_NEAR(corners[8], -nx, 1e-6);
        EXPECT_NEAR(r[0], nz / 0.5f, 1e-6);
    }
}

TEST(ParticleGeometryTest, FixedQuadAppliesTheInverseScaleTwice) {
    // A model-view that holds the data box's scale (2, 1, 1).
    const float modelview[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    InverseScale inverse;
    inverse.diagonal[0] = 0.5f;
    inverse.scaled = true;
    float corners[12];
    ComputeFixedQuad(modelview, inverse, corners);
    // x: 2 from the matrix, x 0.25 from the two factors: half a unit in data space, which
    // the drawn scale of 2 makes one unit on screen, like y.
    EXPECT_FLOAT_EQ(corners[0], -0.5f);
    EXPECT_FLOAT_EQ(corners[1], -1.0f);
    EXPECT_FLOAT_EQ(corners[6], 0.5f);
    EXPECT_FLOAT_EQ(corners[7], 1.0f);
    // A turned view: the square lies in the plane the screen sees.
    const float turned[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    ComputeFixedQuad(turned, InverseScale{}, corners);
    EXPECT_FLOAT_EQ(corners[0], 0.0f);
    EXPECT_FLOAT_EQ(corners[2], 1.0f);  // screen right is world -z: the left corners lie at z 1
}

TEST(ParticleGeometryTest, FacingAxesWithTheEyeOnTheParticle) {
    const float p[3] = {1, 2, 3};
    const float up[3] = {0, 1, 0};
    float n[3], r[3];
    ComputeFacingAxes(p, p, up, InverseScale{}, n, r);
    EXPECT_FLOAT_EQ(n[2], -1.0f);
    EXPECT_FLOAT_EQ(r[0], 0.0f);
    // Up along the view: no right axis either.
    const float eye[3] = {1, 12, 3};
    ComputeFacingAxes(p, eye, up, InverseScale{}, n, r);
    EXPECT_FLOAT_EQ(n[2], -1.0f);
    EXPECT_FALSE(std::isnan(r[0]));
}

TEST(ParticleGeometryTest, AtlasCells) {
    float uv[8];
    AtlasCell(5, 4, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.25f);
    EXPECT_FLOAT_EQ(uv[4], 0.5f);
    EXPECT_FLOAT_EQ(uv[5], 0.5f);
    AtlasCell(3, 2, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_FLOAT_EQ(uv[4], 1.0f);
    EXPECT_EQ(MeshGridSide(1), 2);
    EXPECT_EQ(MeshGridSide(2), 4);
    EXPECT_EQ(MeshGridSide(7), 1);
    EXPECT_EQ(AtlasCode(1), 256);
    EXPECT_EQ(AtlasCode(2), 512);
    EXPECT_EQ(AtlasCode(4), 1024);
}

TEST(ParticleGeometryTest, EnsembleSampling) {
    EXPECT_EQ(EnsembleSamplingOf(false, 1, 4, 2).stride, 1);
    EXPECT_EQ(EnsembleSamplingOf(true, 0, 4, 2).stride, 1);
    const EnsembleSampling s = EnsembleSamplingOf(true, 2, 4, 3);
    EXPECT_EQ(s.stride, 4);
    EXPECT_EQ(s.start, 3);
    EXPECT_FLOAT_EQ(s.pointSizeFactor, 2.0f);
    EXPECT_FLOAT_EQ(EnsembleSamplingOf(true, 1, 4, 3).pointSizeFactor, 1.0f);
    EXPECT_EQ(SampledCount(10, s), 2);  // keys 3 and 7
    EXPECT_EQ(SampledCount(3, s), 0);
    EXPECT_EQ(SampledCount(10, EnsembleSampling{}), 10);
}

TEST(ParticleGeometryTest, ColourBytesSaturate) {
    EXPECT_EQ(ColorByte(1.5f), 255);  // a boosted alpha must not wrap
    EXPECT_EQ(ColorByte(1.0f), 255);
    EXPECT_EQ(ColorByte(0.5f), 127);
    EXPECT_EQ(ColorByte(-0.1f), 0);
    EXPECT_EQ(ColorByte(std::nanf("")), 0);
}

class ParticleArraysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five particles along x, radii 1, 0, 2, 0.5, 1, colours by index.
        fixture.Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {1, 0, 2, 0.5f, 1});
        for (int i = 0; i < 5; ++i) {
            keys.push_back(SortKey{4 - i, 0.0f, static_cast<std::uint16_t>(i == 2 ? 2048 : 4096)});
            std::uint16_t* c = fixture.frame->Colors + 4 * i;
            c[0] = static_cast<std::uint16_t>(1024 * i);
            c[1] = 4096;
            c[2] = 0;
            c[3] = 6144;  // 1.5 after a downsizing boost
        }
    }
    particletest::Frame fixture;
    std::vector<SortKey> keys;
};

TEST_F(ParticleArraysTest, BillboardSquaresBySizeAndColour) {
    BillboardJob job;
    job.keys = keys.data();
    job.frame = fixture.frame;
    const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    job.fixedCorners = corners;
    job.baseSize = 2.0f;
    job.constantSize = false;
    std::vector<float> v(12 * 5), c(16 * 5);
    BuildBillboards(job, 0, 5, BillboardArrays{v.data(), nullptr, c.data(), nullptr, nullptr});
    // Square 0 is particle 4 (radius 1, size 2) at x 4: corner 0 at (2, -2).
    EXPECT_FLOAT_EQ(v[0], 2.0f);
    EXPECT_FLOAT_EQ(v[1], -2.0f);
    // Square 3 is particle 1, radius 0: all four corners on the particle.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v[36 + 3 * k], 1.0f);
    // Square 2 is particle 2, its key weight one half: alpha 1.5 x 0.5.
    EXPECT_FLOAT_EQ(c[32 + 0], 0.5f);
    EXPECT_FLOAT_EQ(c[32 + 3], 0.75f);
    EXPECT_FLOAT_EQ(c[32 + 12 + 3], 0.75f);
    // Constant size: radii ignored.
    job.constantSize = true;
    BuildBillboards(job, 3, 1, BillboardArrays{v.data(), nullptr, nullptr, nullptr, nullptr});
    EXPECT_FLOAT_EQ(v[0], -1.0f);
}

TEST_F(ParticleArraysTest, WorkerHalvesEqualOneBuild) {
    BillboardJob job;
    job.keys = keys.data();
    job.frame = fixture.frame;
    const float eye[3] = {2, 3, 10};
    const float up[3] = {0, 1, 0};
    job.eye = eye;
    job.up = up;
    job.constantSize = false;
    std::vector<float> whole(12 * 5), wholeNormals(12 * 5), halves(12 * 5), halfNormals(12 * 5);
    BuildBillboards(job, 0, 5, BillboardArrays{whole.data(), nullptr, nullptr, wholeNormals.data(), nullptr});
    ThreadCalcVertex_cls workers[2];
    for (int w = 0; w < 2; ++w) {
        workers[w].job = job;
        workers[w].firstKey = w == 0 ? 0 : 2;
        workers[w].count = w == 0 ? 2 : 3;
        const std::size_t at = w == 0 ? 0 : 24;
        workers[w].output = BillboardArrays{halves.data() + at, nullptr, nullptr, halfNormals.data() + at, nullptr};
    }
    ASSERT_TRUE(workers[0].Start());
    workers[1].Entry();  // as a worker that could not start is built
    workers[0].Join();
    EXPECT_EQ(workers[0].done.load(), 1);
    EXPECT_EQ(workers[1].done.load(), 1);
    EXPECT_EQ(whole, halves);
    EXPECT_EQ(wholeNormals, halfNormals);
}

TEST_F(ParticleArraysTest, PointBuffersSampledInKeyOrder) {
    PointBufferJob job;
    job.keys = keys.data();
    job.frame = fixture.frame;
    job.keyCount = 5;
    job.sampling = EnsembleSamplingOf(true, 1, 2, 1);  // keys 1 and 3
    job.size = 3.0f;
    job.radiusSizes = true;
    std::vector<float> positions(15), sizes(5);
    std::vector<std::uint8_t> colors(20);
    ASSERT_EQ(BuildPointBuffers(job, positions.data(), colors.data(), sizes.data()), 2);
    EXPECT_FLOAT_EQ(positions[0], 3.0f);  // key 1 = particle 3
    EXPECT_FLOAT_EQ(positions[3], 1.0f);  // key 3 = particle 1
    EXPECT_FLOAT_EQ(sizes[0], 1.5f);
    EXPECT_FLOAT_EQ(sizes[1], 0.0f);
    EXPECT_EQ(colors[0], 191);  // 3072 / 4096 x 255
    EXPECT_EQ(colors[3], 255);  // alpha 1.5 saturates
}

TEST_F(ParticleArraysTest, SpriteAttributesFaceTheEye) {
    SpriteJob job;
    job.keys = keys.data();
    job.frame = fixture.frame;
    const float eye[3] = {4, 0, 10};
    const float up[3] = {0, 1, 0};
    job.eye = eye;
    job.up = up;
    std::vector<float> positions(15), normals(15), rights(15), colors(20);
    BuildSpriteAttributes(job, 0, 5, positions.data(), normals.data(), rights.data(), colors.data());
    EXPECT_FLOAT_EQ(positions[0], 4.0f);
    EXPECT_NEAR(normals[2], 1.0f, 1e-6);  // particle 4 sits right under the eye
    EXPECT_NEAR(rights[0], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(colors[2 * 4 + 3], 0.75f);
}


// Views of ClassifySpritePoints: 800 x 600 pixels, a largest point of 64 pixels; the eye 30
// units above the origin looking down -z through a 40 degree perspective, or a top
// orthographic view of x -10..10.
struct SpriteView {
    SpritePointView view;
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    explicit SpriteView(bool perspective, bool facing) {
        float* p = view.projection;
        std::fill(p, p + 16, 0.0f);
        if (perspective) {
            const float f = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f), n = 1.0f, far = 200.0f;
            p[0] = f / (800.0f / 600.0f);
            p[5] = f;
            p[10] = (far + n) / (n - far);
            p[11] = -1.0f;
            p[14] = 2.0f * far * n / (n - far);
            modelview[14] = -30.0f;
        } else {
            p[0] = 1.0f / 10.0f;
            p[5] = 1.0f / 7.5f;
            p[10] = -2.0f / 200.0f;
            p[15] = 1.0f;
        }
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += p[k * 4 + r] * modelview[c * 4 + k];
                view.clip[c * 4 + r] = sum;
            }
        }
        view.halfViewport[0] = 400.0f;
        view.halfViewport[1] = 300.0f;
        view.maxPointSide = 64.0f;
        view.facing = facing;
    }
    // Clip coordinates of a model point (w = 1) or direction (w = 0).
    std::array<double, 4> Clip(const double v[3], double w) const {
        std::array<double, 4> c{};
        for (int k = 0; k < 4; ++k) {
            c[k] = view.clip[k] * v[0] + view.clip[4 + k] * v[1] + view.clip[8 + k] * v[2] + view.clip[12 + k] * w;
        }
        return c;
    }
    std::uint8_t Classify(const std::array<float, 3>& centre, float size, const std::array<float, 3>& right) const {
        std::uint8_t form = 7;
        ClassifySpritePoints(view, 1, centre.data(), &size, right.data(), &form);
        return form;
    }
};

TEST(ParticleGeometryTest, SpritesGoAsPointsOnlyWhereAPointDrawsTheirSquare) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 3> right{1, 0, 0};
    const struct {
        const char* what;
        bool perspective;
        std::array<float, 3> centre;
        float size;
        std::uint8_t form;
    } cases[] = {
        {"small, in the middle", true, {0, 0, 0}, 0.1f, 1},
        {"small, near a corner", true, {12, 8, 0}, 0.1f, 1},
        {"larger than the largest point", true, {0, 0, 0}, 5.0f, 0},
        {"fits (41 pixels, 56 facing)", true, {0, 0, 0}, 0.7f, 1},
        {"behind the eye", true, {0, 0, 40}, 0.1f, 0},
        {"across the near plane", true, {0, 0, 29}, 0.5f, 0},
        {"centre beyond the right side, square reaching in", true, {14.8f, 0, 0}, 0.5f, 0},
        {"wholly beyond the right side", true, {100, 0, 0}, 0.5f, 2},
        {"beyond the far plane", true, {0, 0, -400}, 0.5f, 2},
        {"size NaN", true, {0, 0, 0}, nan, 0},
        {"position NaN", true, {nan, 0, 0}, 0.1f, 0},
        {"orthographic, small", false, {3, 2, 0}, 0.5f, 1},
        {"orthographic, 2 x 0.8 x 40 + 2 = 66 pixels", false, {3, 2, 0}, 0.8f, 0},
        {"orthographic, centre outside the top", false, {0, 7.6f, 0}, 0.3f, 0},
        {"orthographic, at the depth limit", false, {0, 0, 99.95f}, 0.3f, 0},
    };
    for (const auto& c : cases) {
        for (const bool facing : {false, true}) {
            const SpriteView view(c.perspective, facing);
            EXPECT_EQ(view.Classify(c.centre, c.size, right), c.form) << c.what << (facing ? " (facing)" : "");
        }
    }
    // Facing: the bound grows with the right axis's length (a data-box scale).
    const SpriteView facing(true, true);
    EXPECT_EQ(facing.Classify({0, 0, 0}, 0.1f, {1, 0, 0}), 1);
    EXPECT_EQ(facing.Classify({0, 0, 0}, 0.1f, {30, 0, 0}), 0);
}

// Every sprite taken as a point has its square's corners in front of the eye and within
// the depth range, its centre inside the view, and a side that, with the programs' 2-pixel
// margin, fits the largest point; every sprite left out has all four corners beyond one side
// of the volume: checked against the corners themselves.
TEST(ParticleGeometryTest, SpritePointsHoldTheirWholeSquare) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-15.0f, 15.0f), depth(-40.0f, 28.0f), size(0.0f, 1.5f),
        axis(-1.0f, 1.0f);
    for (const bool perspective : {false, true}) {
        for (const bool facing : {false, true}) {
            const SpriteView view(perspective, facing);
            int points = 0, hidden = 0;
            for (int n = 0; n < 20000; ++n) {
                const std::array<float, 3> centre{position(random), position(random),
                                                  perspective ? depth(random) : 60.0f * axis(random)};
                const float half = size(random);
                std::array<float, 3> right{axis(random), axis(random), axis(random)};
                if (!facing) right = {1, 0, 0};
                const std::uint8_t form = view.Classify(centre, half, right);
                if (form == kSpriteSquare) continue;
                const double c[3] = {centre[0], centre[1], centre[2]};
                const std::array<double, 4> middle = view.Clip(c, 1.0);
                // A sprite wholly outside one side draws nothing either way.
                bool outside = false;
                double side = 0.0;
                bool inFront = true, inDepth = true;
                // The square's axes: in eye space parallel to the screen, or right and an up
                // axis of the same length across it.
                double a[3], b[3];
                if (facing) {
                    const double r[3] = {right[0], right[1], right[2]}, f[3] = {axis(random), axis(random), 1.0};
                    const double u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
                    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                    const double rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                    for (int k = 0; k < 3; ++k) {
                        a[k] = r[k] * half;
                        b[k] = ul > 0 ? u[k] / ul * rl * half : 0.0;
                    }
                } else {
                    // Eye-space x and y are model x and y here (the model-view only moves).
                    for (int k = 0; k < 3; ++k) {
                        a[k] = k == 0 ? half : 0.0;
                        b[k] = k == 1 ? half : 0.0;
                    }
                }
                int beyond[6] = {0, 0, 0, 0, 0, 0};
                for (int corner = 0; corner < 4; ++corner) {
                    const double s = corner & 1 ? 1.0 : -1.0, t = corner & 2 ? 1.0 : -1.0;
                    const double v[3] = {c[0] + s * a[0] + t * b[0], c[1] + s * a[1] + t * b[1], c[2] + s * a[2] + t * b[2]};
                    const std::array<double, 4> q = view.Clip(v, 1.0);
                    inFront = inFront && q[3] > 0.0;
                    inDepth = inDepth && std::fabs(q[2]) <= q[3];
                    for (int k = 0; k < 3; ++k) {
                        beyond[2 * k] += q[k] > q[3];
                        beyond[2 * k + 1] += -q[k] > q[3];
                    }
                    side = std::max(side, 2.0 * std::fabs(q[0] / q[3] - middle[0] / middle[3]) * 400.0);
                    side = std::max(side, 2.0 * std::fabs(q[1] / q[3] - middle[1] / middle[3]) * 300.0);
                }
                for (const int count : beyond) outside = outside || count == 4;
                if (form == kSpriteHidden) {
                    ++hidden;
                    EXPECT_TRUE(outside) << "a hidden sprite reaches into the view";
                    continue;
                }
                ASSERT_EQ(form, kSpritePoint);
                if (outside) continue;
                ++points;
                EXPECT_TRUE(inFront);
                EXPECT_TRUE(inDepth);
                EXPECT_LE(std::fabs(middle[0]), middle[3]);
                EXPECT_LE(std::fabs(middle[1]), middle[3]);
                EXPECT_LE(side + 2.0, 64.0) << "half side " << half;
            }
            EXPECT_GT(points, 1000) << (perspective ? "perspective" : "orthographic") << (facing ? ", facing" : "");
            EXPECT_GT(hidden, 100) << (perspective ? "perspective" : "orthographic") << (facing ? ", facing" : "");
        }
    }
}

}  // namespace
