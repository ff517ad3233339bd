// Sticks drawn on Mesa and read back: lines and cylinders between particles at known
// places (one parallel to z among them), sticks of hidden particles left out, the shift
// rule, and the stencil shadow of a stick, cast also when its particle is hidden.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "filters/StickList.h"
#include "filters/gui/StickListGL.h"
#include "tests/support/AbortState.h"
#include "render/SceneObjTexture.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/ShaderSelect.h"

namespace {

using tv3test::RGBA8;

struct GLFrame {
    std::vector<float> positions;
    std::vector<SortKey> drawList;

    void Add(float x, float y, float z) {
        positions.insert(positions.end(), {x, y, z});
        drawList.push_back(SortKey{static_cast<std::int32_t>(positions.size() / 3 - 1), 0.0f, kFullSortWeight});
    }
    StickFrameInput Input(std::uint64_t stamp = 1) const {
        StickFrameInput input;
        input.positions = positions.data();
        input.count = static_cast<std::int32_t>(positions.size() / 3);
        input.stamp = stamp;
        input.drawList = drawList.data();
        input.drawCount = static_cast<std::int32_t>(drawList.size());
        return input;
    }
};

void AddStick(StickList_cls& list, int a, int b, std::uint8_t code = 0) {
    list.first.push_back(a);
    list.second.push_back(b);
    list.shift.push_back(code);
    list.value.push_back(1.0f);
    list.computationStamp += 1000;  // a new set of sticks
}

class StickGLTest : public tv3test::ShaderTest {
protected:
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glLineWidth(1.0f);
        // A long draw's progress as a fresh program has it.
        SetDrawProgressRange(0.0f, 1.0f);
        RenderProgress.percent = 100;
        ShaderTest::TearDown();
    }
    // 40 pixels a unit, the origin at the centre, looking along +y: world z is screen up.
    static void SideView() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -7.5, 7.5, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-90, 1, 0, 0);
    }
    static bool Lit(const RGBA8& c) { return c.r > 40 || c.g > 40 || c.b > 40; }

    StickDrawInput WhiteInput(std::uint32_t type) {
        StickDrawInput input;
        input.stickType = type;
        input.radius = 0.5f;
        input.lineWidth = 3;
        for (float* colour : {input.ambient, input.diffuse, input.specular}) {
            for (int c = 0; c < 4; ++c) colour[c] = c == 3 ? 1.0f : (colour == input.diffuse ? 1.0f : 0.2f);
        }
        input.material = &material;
        return input;
    }

    SceneObjTexture material;
};

// A horizontal stick along x and a vertical one along z, as lines and as cylinders.
TEST_F(StickGLTest, LinesAndCylindersBetweenTheirParticles) {
    GLFrame frame;
    frame.Add(-5, 0, 0);
    frame.Add(5, 0, 0);
    frame.Add(-3, 0, 1);
    frame.Add(-3, 0, 6);  // parallel to z
    StickList_cls list;
    AddStick(list, 0, 1);
    AddStick(list, 2, 3);
    for (std::uint32_t type : {0u, 1u}) {
        SCOPED_TRACE(type);
        SideView();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);  // as in the views: the near side of a cylinder shows
        glEnable(GL_LIGHT0);      // default: white, from the viewer
        DrawStickListGL(list, frame.Input(), WhiteInput(type));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // On the horizontal stick (screen y 300), inside its ends (x 200 .. 600).
        for (int x : {220, 400, 580}) EXPECT_TRUE(Lit(PixelAt(x, 300))) << x;
        EXPECT_FALSE(Lit(PixelAt(180, 300)));
        EXPECT_FALSE(Lit(PixelAt(620, 300)));
        // On the vertical one (screen x 280, y 340 .. 540).
        for (int y : {350, 440, 530}) EXPECT_TRUE(Lit(PixelAt(280, y))) << y;
        EXPECT_FALSE(Lit(PixelAt(280, 560)));
        // Cylinders have the radius: 0.4 units off the axis is on, 0.7 off.
        EXPECT_EQ(Lit(PixelAt(400, 316)), type == 1);
        EXPECT_FALSE(Lit(PixelAt(400, 328)));
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StickGLTest, HiddenParticlesShiftsAndFaintCylinders) {
    GLFrame frame;
    frame.Add(-5, 0, 0);
    frame.Add(5, 0, 0);
    frame.Add(-5, 0, 4);
    frame.Add(5, 0, 4);
    StickList_cls list;
    AddStick(list, 0, 1);
    AddStick(list, 2, 3);
    const float edges[3][3] = {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}};
    list.SetShiftTable(edges);
    AddStick(list, 0, 1, 1);  // to (5, 0, 2), only in passes whose mask has bit 0
    frame.drawList.erase(frame.drawList.begin() + 3);  // particle 3 hidden
    for (std::uint32_t type : {0u, 1u}) {
        for (int mask : {0, 1}) {
            SCOPED_TRACE(std::to_string(type) + " mask " + std::to_string(mask));
            SideView();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_LIGHT0);
            StickDrawInput input = WhiteInput(type);
            input.edgeMask = mask;
            DrawStickListGL(list, frame.Input(), input);
            glDisable(GL_LIGHTING);
            EXPECT_TRUE(Lit(PixelAt(400, 300)));
            EXPECT_FALSE(Lit(PixelAt(400, 460)));  // the hidden particle's stick
            EXPECT_EQ(Lit(PixelAt(400, 340)), mask == 1);  // its middle, z = 1
        }
    }
    // A cylinder under 0.01 opacity is left out, a line is drawn.
    for (std::uint32_t type : {0u, 1u}) {
        SideView();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHT0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);  // the colour as it comes, to see that it came
        StickDrawInput input = WhiteInput(type);
        input.alpha = 0.005f;
        DrawStickListGL(list, frame.Input(), input);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        EXPECT_EQ(Lit(PixelAt(400, 300)), type == 0) << type;
    }
}

// A draw of tens of thousands of sticks shows its progress within its share of the paint
// and stops where Abort is held: the first sticks (left) are drawn, the later ones (right)
// are not, and GL is left balanced. Without Abort all of them are drawn. Afterwards the
// gauge stays where the draw got to: it never goes back within a paint.
TEST_F(StickGLTest, ALongDrawShowsProgressAndStopsAtAbort) {
    tv3test::ScopedAbortState abortState;
    GLFrame frame;
    frame.Add(-6, 0, 0);
    frame.Add(-5, 0, 0);
    frame.Add(5, 0, 0);
    frame.Add(6, 0, 0);
    StickList_cls list;
    constexpr int kHalf = 17000;  // past the sticks drawn between two polls
    for (int i = 0; i < 2 * kHalf; ++i) {
        list.first.push_back(i < kHalf ? 0 : 2);
        list.second.push_back(i < kHalf ? 1 : 3);
        list.shift.push_back(0);
        list.value.push_back(1.0f);
    }
    list.computationStamp += 1000;
    for (std::uint32_t type : {0u, 1u}) {
        for (const int pressAt : {0, 2}) {
            SCOPED_TRACE(std::to_string(type) + (pressAt ? " aborted" : " whole"));
            SideView();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_LIGHT0);
            SetDrawProgressRange(0.5f, 0.75f);  // the sticks' step of the paint
            RenderProgress.percent = 37;        // where the particle draw before left it
            tv3test::ScriptedAbortButton button(pressAt);  // the second poll: after the first batch
            DrawStickListGL(list, frame.Input(), WhiteInput(type));
            glDisable(GL_LIGHTING);
            EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(Lit(PixelAt(180, 300)));
            EXPECT_EQ(Lit(PixelAt(620, 300)), pressAt == 0);
            EXPECT_EQ(TakeAbortNotes(), pressAt ? "Forced Abort. " : "");
            ASSERT_GE(button.percents.size(), 2u);
            EXPECT_TRUE(std::is_sorted(button.percents.begin(), button.percents.end()));
            EXPECT_EQ(button.percents.front(), 50);
            if (pressAt == 0) EXPECT_GE(button.percents.back(), 70);
            EXPECT_LE(button.percents.back(), 75);
            EXPECT_EQ(RenderProgress.percent.load(), button.percents.back());
        }
    }
}

// The shadow passes of a thousand sticks each take their own part of the sticks' share of
// the paint: the percentage goes on from pass to pass, never back, up to the share's end.
TEST_F(StickGLTest, ShadowPassesShowAPercentageThatNeverGoesBack) {
    tv3test::ScopedAbortState abortState;
    Register();
    GLFrame frame;
    frame.Add(0, 0, -4);
    frame.Add(0, 0, -6);
    StickList_cls list;
    for (int i = 0; i < 1000; ++i) AddStick(list, 0, 1);
    material.CastShadow.value = 1;
    for (const bool twoPass : {true, false}) {
        SCOPED_TRACE(twoPass ? "two passes" : "four passes");
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(kWidth) / kHeight, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_STENCIL_TEST);
        const DrawProgressPart sticksShare(0.5f, 0.75f);  // as the view gives each Stick filter
        tv3test::ScriptedAbortButton button(0);
        StickDrawInput input = WhiteInput(1);
        input.twoPassShadow = twoPass;
        DrawStickShadowVolume(list, frame.Input(), input);
        glDisable(GL_STENCIL_TEST);
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        ASSERT_GE(button.percents.size(), 4u);
        EXPECT_TRUE(std::is_sorted(button.percents.begin(), button.percents.end()))
            << ::testing::PrintToString(button.percents);
        EXPECT_EQ(button.percents.front(), 50);
        EXPECT_GE(button.percents.back(), twoPass ? 62 : 68);  // into the last pass's part
        EXPECT_LT(button.percents.back(), 75);
    }
}

// The shadow volume of a stick parallel to the view axis (z), lit from the right: its
// stencil shadow falls on the wall behind, left of it; a hidden particle's stick still
// casts it.
TEST_F(StickGLTest, ShadowOfAStickAlongZEvenWhenItsParticleIsHidden) {
    Register();
    for (bool hidden : {false, true}) {
        for (bool twoPass : {true, false}) {
            SCOPED_TRACE(std::string(hidden ? "hidden " : "shown ") + (twoPass ? "two passes" : "four passes"));
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(40.0, static_cast<double>(kWidth) / kHeight, 1.0, 100.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            DrawWall(0.5f);
            const GLfloat light[4] = {1.5f, 0.0f, 0.0f, 1.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, light);

            GLFrame frame;
            frame.Add(0, 0, -4);
            frame.Add(0, 0, -6);
            if (hidden) frame.drawList.pop_back();
            StickList_cls list;
            AddStick(list, 0, 1);
            StickDrawInput input = WhiteInput(1);
            input.twoPassShadow = twoPass;
            material.CastShadow.value = 1;
            material.ShadowLength.value = 30;
            glDepthMask(GL_FALSE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0, ~0u);
            DrawStickShadowVolume(list, frame.Input(), input);
            glDisable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glDisable(GL_DEPTH_TEST);
            // The wall's shadow spans x -3.75 .. -2.5 at z -10: pixels about 91 .. 194.
            EXPECT_EQ(StencilAt(140, 300), 1);
            EXPECT_EQ(StencilAt(700, 300), 0);
            EXPECT_EQ(StencilAt(140, 400), 0);
            EXPECT_EQ(StencilAt(5, 5), 0);
            EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    // Lines cast no shadow, nor does a material that casts none.
    GLFrame frame;
    frame.Add(0, 0, -4);
    frame.Add(0, 0, -6);
    StickList_cls list;
    AddStick(list, 0, 1);
    for (int which = 0; which < 2; ++which) {
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        StickDrawInput input = WhiteInput(which == 0 ? 0 : 1);
        material.CastShadow.value = which == 0 ? 1 : 0;
        DrawStickShadowVolume(list, frame.Input(), input);
        glDisable(GL_STENCIL_TEST);
        EXPECT_EQ(StencilAt(400, 300), 0) << which;
    }
}

}  // namespace
