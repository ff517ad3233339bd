// The Locus filter's trail in OpenGL: segments from the samples' buffers in the colours of
// the curve along the trail, read back as pixels; a long trail drawn in batches that an
// abort ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterLocus.h"
#include "filters/gui/FilterLocusGL.h"
#include "render/ColorCurve.h"
#include "tests/filters/LocusTestSupport.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "tests/support/AbortState.h"

namespace {

using locustest::SnapChain;

// A Locus filter drawn in the view's unit square, on black, without depth test.
class LocusDrawTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        locus = &static_cast<FilterLocus_cls&>(Add(FILTER_LOCUS));
        drawing = dynamic_cast<FilterLocusGL*>(locus->Drawing());
        ASSERT_NE(drawing, nullptr);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
    }
    FilterLocusData_cls& data() { return *locus->LocusData(); }
    // The pixel at unit-square coordinates.
    static tv3test::RGBA8 At(float x, float y) {
        return PixelAt(static_cast<int>((x + 1) * 0.5f * kWidth), static_cast<int>((y + 1) * 0.5f * kHeight));
    }

    FilterLocus_cls* locus = nullptr;
    FilterLocusGL* drawing = nullptr;
};

class LocusGLTest : public LocusDrawTest {
protected:
    void SetUp() override {
        LocusDrawTest::SetUp();
        // Two particles over three snapshots, in the view's unit square: particle 0 along
        // y = 0.5, particle 1 along y = -0.5, from x = -0.8 to x = 0.4.
        for (int i = 0; i < 3; ++i) {
            const float x = -0.8f + 0.6f * static_cast<float>(i);
            chain.Fill(i, {{x, 0.5f, 0, 1}, {x, -0.5f, 0, 2}});
        }
        data().LocusString.valueText = "0-1";
        data().LocusLength.value = 2;
        data().texture.WidthLine.value = 6;
        for (int i = 0; i < 3; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    }

    SnapChain chain{3};
};

TEST_F(LocusGLTest, TrailLightsItsSegmentsInTheCurvesColours) {
    data().colorParams[0]->UseColorCurve.value = true;  // green at the tail, red at the head
    // The list draws Locus filters in its second pass only.
    filtertest::DrawGeometryPass(0, 2, 0);
    EXPECT_EQ(At(-0.75f, 0.5f), (tv3test::RGBA8{0, 0, 0, 255}));
    filtertest::DrawGeometryPass(1, 2, 0);
    for (const float y : {0.5f, -0.5f}) {
        const tv3test::RGBA8 tail = At(-0.75f, y), middle = At(-0.2f, y), head = At(0.35f, y);
        EXPECT_GT(tail.g, 200) << y;
        EXPECT_LT(tail.r, 60) << y;
        EXPECT_GT(middle.r, 80) << y;
        EXPECT_GT(middle.g, 80) << y;
        EXPECT_GT(head.r, 200) << y;
        EXPECT_LT(head.g, 60) << y;
        // Nothing beyond the trail's ends, nothing between the two trails.
        EXPECT_EQ(At(0.6f, y), (tv3test::RGBA8{0, 0, 0, 255})) << y;
    }
    EXPECT_EQ(At(-0.2f, 0.0f), (tv3test::RGBA8{0, 0, 0, 255}));
    // Each full segment came from its sample's buffers; the colours went to a colour buffer.
    const FilterLocusGL::SegmentBuffers* first = drawing->Buffers(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->vertexBuffer, 0u);
    EXPECT_NE(first->colorBuffer, 0u);
    EXPECT_EQ(first->segmentCount, 2);
    EXPECT_EQ(drawing->Buffers(2), nullptr);  // the head sample starts no segment
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // Released, a sample gives its buffers back at the next draw and its segment goes.
    locus->Sample(0).Release();
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->DrawTrail(2, 0.0f, false, 1);
    EXPECT_EQ(drawing->Buffers(0), nullptr);
    EXPECT_EQ(At(-0.75f, 0.5f), (tv3test::RGBA8{0, 0, 0, 255}));
    EXPECT_GT(At(0.35f, 0.5f).r, 200);
    // A trail not drawn (here: disabled) still gives the buffers of released samples back.
    ASSERT_NE(drawing->Buffers(1), nullptr);
    locus->Sample(1).Release();
    data().FilterValid.value = false;
    drawing->DrawTrail(2, 0.0f, false, 1);
    EXPECT_EQ(drawing->Buffers(1), nullptr);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LocusGLTest, SubFrameDrawsTheHeadAlongTheVelocitiesInOneColour) {
    // Velocities of one unit a time unit along x, with a sub-frame at the displayed
    // snapshot: the head reaches x = 0.4 + 0.2.
    for (int j = 0; j < 2; ++j) chain[2].Velocities[3 * j] = 1.0f;
    locus->UpdateForFrame(chain[2], 0.0, 0.2f);
    ASSERT_TRUE(locus->Sample(2).HasVelocities());
    drawing->DrawTrail(2, 0.2f, false, 1);
    const tv3test::RGBA8 head = At(0.5f, 0.5f);
    EXPECT_GT(head.r, 180);  // the constant colour 0.8 grey
    EXPECT_NEAR(head.r, head.g, 3);
    EXPECT_EQ(At(0.75f, 0.5f), (tv3test::RGBA8{0, 0, 0, 255}));
    // A world-fixed trail is not drawn in a shifted copy, an invalid one never.
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->DrawTrail(2, 0.2f, true, 1);
    data().WorldCoord.value = false;
    data().FilterValid.value = false;
    drawing->DrawTrail(2, 0.2f, true, 1);
    EXPECT_EQ(At(0.0f, 0.5f), (tv3test::RGBA8{0, 0, 0, 255}));
    data().FilterValid.value = true;
    drawing->DrawTrail(2, 0.2f, true, 1);
    EXPECT_GT(At(0.0f, 0.5f).r, 180);
}

// A long trail (120,000 particles over four snapshots, each segment in a band of its own
// across the view: particle j at x from -0.9 to 0.9 in index order, snapshot i at
// y = -0.9 + 0.6 i, moving up) is drawn in batches with a progress check after each: the
// Abort button held at a check stops the drawing there, and nothing after that batch is
// drawn. Whole snapshots draw the segments from their buffers; between snapshots the first
// segment and the head come in immediate mode.
class LongTrailGLTest : public LocusDrawTest {
protected:
    static constexpr int kParticles = 120000;

    void SetUp() override {
        LocusDrawTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            std::vector<locustest::Particle> particles(kParticles);
            for (int j = 0; j < kParticles; ++j) {
                const float x = -0.9f + 1.8f * static_cast<float>(j) / kParticles;
                particles[static_cast<std::size_t>(j)] = {x, -0.9f + 0.6f * static_cast<float>(i), 0, j, 0, 0.15f, 0};
            }
            chain.Fill(i, particles);
        }
        data().LocusString.valueText = "0-" + std::to_string(kParticles - 1);
        data().texture.WidthLine.value = 1;
    }
    static bool Lit(float x, float y) { return At(x, y).r > 100; }

    SnapChain chain{4};
};

TEST_F(LongTrailGLTest, AnAbortAtACheckEndsTheTrailAtThatBatch) {
    struct Point {
        float x, y;
    };
    struct Case {
        const char* name;
        float offset;  // data time past snapshot 3
        int length;
        int pressAt;   // the check that finds the button held
        Point drawn;   // in a batch before that check
        std::vector<Point> notDrawn;
    };
    const Case cases[] = {
        // Batches: three to a segment, the second segment's first ends at check 4.
        {"whole snapshots", 0.0f, 3, 4, {-0.5f, 0.0f}, {{0.5f, 0.0f}, {-0.5f, 0.6f}}},
        // The first segment (from between snapshots 0 and 1) in immediate mode: its first
        // batch ends at check 1.
        {"between snapshots", 0.5f, 2, 1, {-0.5f, -0.6f}, {{0.5f, -0.6f}, {-0.5f, 0.0f}, {-0.5f, 0.6f}}},
    };
    for (const Case& c : cases) {
        locus->ReleaseAll();
        data().LocusLength.value = c.length;
        for (int i = 0; i < 4; ++i) {
            locus->UpdateForFrame(chain[i], 0.0, 0.0f);
            locus->UpdateForFrame(chain[i], 0.0, c.offset);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        tv3test::ScopedAbortState abortState;
        tv3test::ScriptedAbortButton button(c.pressAt);
        drawing->DrawTrail(3, c.offset, false, 1);
        EXPECT_EQ(button.polls, c.pressAt) << c.name << ": no check after the one that stopped it";
        EXPECT_TRUE(Lit(c.drawn.x, c.drawn.y)) << c.name;
        for (const Point& p : c.notDrawn) EXPECT_FALSE(Lit(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
    // Unpressed, the whole trail is drawn, with a check after every batch.
    glClear(GL_COLOR_BUFFER_BIT);
    tv3test::ScopedAbortState abortState;
    tv3test::ScriptedAbortButton button(0);
    drawing->DrawTrail(3, 0.5f, false, 1);
    EXPECT_EQ(button.polls, 12);  // three batches for each of three segments and the head
    for (const float y : {-0.6f, 0.0f, 0.6f}) EXPECT_TRUE(Lit(0.5f, y)) << y;
    ASSERT_FALSE(button.percents.empty());
    for (std::size_t i = 1; i < button.percents.size(); ++i) EXPECT_GE(button.percents[i], button.percents[i - 1]);
    EXPECT_EQ(button.percents.back(), 100);
}

}  // namespace
