// The classified path in a real context: each class drawn with its own attributes, classes
// 4 and above never, the Bill+Sphere square twice the sphere, the fast re-sort's order and
// the flush forms of the points batch, the same pixels as the fast path on one type; and
// the stencil shadow of a small sphere on a large one. A top orthographic camera maps
// x -10..10 onto the 800 pixels of the window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Preference.h"
#include "data/DrawTypes.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "tests/render/ParticleFrameFixture.h"
#include "tests/render/gui/ParticleDrawerFixture.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/ShadowVolumeGL.h"

namespace {

using tv3test::RGBA8;

class ClassifiedDrawTest : public particletest::DrawerTest<tv3test::ShaderTest> {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        options.Classify.value = 1;
        for (int t = 0; t < 4; ++t) {
            particles.attributes[t].DrawQuality.value = 0;
            particles.attributes[t].PointSize.value = 6;
            particles.attributes[t].DrawType.value = DRAW_POINT;
        }
    }
    void TearDown() override {
        drawer.reset();  // the drawer first, then the shadow state it drew with
        ShadowCylinderArrays = ShadowCylinderTemplate{};
        TheShadowSettings().ShadowType.value = 0;
        DrawerTest::TearDown();
    }
    void Show(std::initializer_list<std::array<float, 3>> positions, std::initializer_list<float> radii,
              std::initializer_list<std::uint8_t> types) {
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make(positions, radii, types, options.Classify.value));
        Display();
    }
};

TEST_F(ClassifiedDrawTest, EachClassDrawsWithItsOwnAttributesAndClassFourNever) {
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int t = 0; t < 4; ++t) particles.attributes.Constant(t, colours[t][0], colours[t][1], colours[t][2], 1);
    particles.attributes[1].DrawType.value = DRAW_BILLBOARD;
    particles.attributes[1].RadiusFactor.value = 0.5f;
    particles.attributes[2].DrawType.value = DRAW_SPHERE;
    particles.attributes[2].RadiusFactor.value = 0.5f;
    // A sphere takes its colour from its material curves (lit here by the ambient light).
    for (int m = 0; m < 3; ++m) {
        float* c = particles.attributes[2].Curve(CURVE_AMBIENT + m).ConstantColor.values;
        c[0] = 0;
        c[1] = 0;
        c[2] = 1;
    }
    particles.attributes[3].DrawType.value = DRAW_BILLBOARD;
    particles.attributes[3].RadiusFactor.value = 0.5f;
    Show({{-6, 0, 0}, {-2, 0, 0}, {2, 0, 0}, {6, 0, 0}, {0, 4, 0}}, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 5});
    const std::vector<RGBA8> pixels = Paint();
    const float xs[4] = {-6, -2, 2, 6};
    for (int t = 0; t < 4; ++t) {
        const RGBA8 p = AtParticle(pixels, xs[t], 0);
        // The class's colour channels are lit and the others dark (billboards are textured,
        // spheres lit).
        const int channels[3] = {p.r, p.g, p.b};
        const int lit = *std::max_element(channels, channels + 3);
        ASSERT_GT(lit, 20) << t << " " << p;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(channels[k] > lit / 2, colours[t][k] > 0) << t << " " << p;
    }
    EXPECT_EQ(AtParticle(pixels, 0, 4), (RGBA8{0, 0, 0, 255})) << "class 5 never draws";
}

TEST_F(ClassifiedDrawTest, BillSphereSquareIsTwiceTheSphere) {
    // The extent of what one particle of radius R draws, in window x, and how many faces.
    auto extent = [&](std::uint32_t drawType, int& faces) {
        particles.attributes[0].DrawType.value = drawType;
        particles.attributes[0].RadiusFactor.value = 1.0f;
        Show({{0, 0, 0}}, {1.5f}, {0});
        // No shader manager here: fixed-function drawing, which feedback mode records as drawn.
        const std::vector<tv3test::FeedbackPrimitive> primitives =
            CaptureFeedback([&] { drawer->Draw(0, 0, false, Set()); });
        float left = 1e9f, right = -1e9f;
        faces = 0;
        for (const tv3test::FeedbackPrimitive& primitive : primitives) {
            if (primitive.token != GL_POLYGON_TOKEN) continue;
            ++faces;
            for (const auto& v : primitive.vertices) {
                left = std::min(left, v[0]);
                right = std::max(right, v[0]);
            }
        }
        return right - left;
    };
    int sphereFaces = 0, billFaces = 0;
    const float sphere = extent(DRAW_SPHERE, sphereFaces);
    const float bill = extent(DRAW_BILL_SPHERE, billFaces);
    const float pixelsPerUnit = kWidth / (2 * particletest::kHalfWidth);
    EXPECT_NEAR(sphere, 2 * 1.5f * pixelsPerUnit, 2.0f) << "a sphere of radius R";
    EXPECT_NEAR(bill, 2 * sphere, 2.0f) << "the square's corners at +-2R";
    EXPECT_GT(billFaces, sphereFaces) << "the square and the sphere";
}

TEST_F(ClassifiedDrawTest, FastReSortHoldsOneParticleBackAndPointBatchesFlushByCount) {
    std::vector<std::int32_t> order;
    drawer->classRecorder = [&](std::int32_t particle, std::int32_t) { order.push_back(particle + 1); };
    preferences.cachedSort.value = 1;
    Show({{-5, 0, 0}, {-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}}, {1, 1, 1, 1, 1, 1},
         {0, 1, 0, 1, 0, 1});
    drawer->counters = ParticleDrawCounters{};
    Paint();
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3, 5, 4, 6}));
    // Runs of 1, 3 and 2 points: every flush of 3 or fewer goes in immediate mode.
    EXPECT_EQ(drawer->counters.classifiedElementFlushes, 0);
    EXPECT_EQ(drawer->counters.classifiedImmediateFlushes, 3);

    order.clear();
    preferences.cachedSort.value = 0;
    Show({{-5, 0, 0}, {-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, {7, 0, 0}}, {1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 1, 1, 1});
    drawer->counters = ParticleDrawCounters{};
    Paint();
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(drawer->counters.classifiedElementFlushes, 1) << "4 points with glDrawElements";
    EXPECT_EQ(drawer->counters.classifiedImmediateFlushes, 1) << "3 points in immediate mode";
}

TEST_F(ClassifiedDrawTest, ClassifiedAndFastPathAgreeOnOneType) {
    particles.attributes.Constant(0, 0.2f, 0.8f, 0.4f, 1);
    for (const std::uint32_t drawType : {DRAW_POINT, DRAW_BILLBOARD, DRAW_SPHERE}) {
        particles.attributes[0].DrawType.value = drawType;
        particles.attributes[0].RadiusFactor.value = 0.7f;
        std::vector<RGBA8> shown[2];
        for (std::uint32_t classify : {0u, 1u}) {
            options.Classify.value = classify;
            Show({{-4, -2, 0}, {0, 0, 0}, {4, 3, 0}}, {1, 0.5f, 2}, {0, 0, 0});
            shown[classify] = Paint();
        }
        int differing = 0;
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            differing += tv3test::ChannelDistance(shown[0][i], shown[1][i]) > 8;
        }
        EXPECT_LE(differing, 40) << "draw type " << drawType;
    }
}

TEST_F(ClassifiedDrawTest, EveryDrawTypeRowDrawsAlikeOnBothPaths) {
    particles.attributes.Constant(0, 0.2f, 0.8f, 0.4f, 1);
    particles.attributes[0].RadiusFactor.value = 0.7f;
    for (int d = 0; d < kDrawTypeCount; ++d) {
        const DrawTypeInfo& row = DrawTypeRow(static_cast<std::uint32_t>(d));
        SCOPED_TRACE(row.name);
        particles.attributes[0].DrawType.value = static_cast<std::uint32_t>(d);
        std::vector<RGBA8> shown[2];
        int lit[2] = {0, 0};
        for (std::uint32_t classify : {0u, 1u}) {
            options.Classify.value = classify;
            Show({{-4, -2, 0}, {0, 0, 0}, {4, 3, 0}}, {1, 0.5f, 2}, {0, 0, 0});
            shown[classify] = Paint();
            for (const RGBA8& p : shown[classify]) lit[classify] += p.r + p.g + p.b > 0;
        }
        // The fast path draws its form (meshes only with an Object filter, which this frame
        // has not); the Bill+ types always take the classified path.
        const bool drawn = row.squareAndMesh || (row.fastForm != FastDrawForm::Nothing && row.fastForm != FastDrawForm::Meshes);
        EXPECT_EQ(lit[0] > 0, drawn) << lit[0];
        EXPECT_EQ(lit[1] > 0, drawn) << lit[1];
        int differing = 0;
        for (std::size_t i = 0; i < shown[0].size(); ++i) differing += tv3test::ChannelDistance(shown[0][i], shown[1][i]) > 8;
        EXPECT_LE(differing, 40);
    }
}


// A small sphere between the light and a large one: its volume reaches the large sphere's
// top at (0, 0, 4), seen from above at the view's centre.
class ClassifiedShadowTest : public ClassifiedDrawTest {
protected:
    void SetUp() override {
        ClassifiedDrawTest::SetUp();
        if (HasFatalFailure()) return;
        Register();
        ColorCurve_cls* colour = InitShadowSettings();
        colour->ConstantColor.values[0] = 1;
        colour->ConstantColor.values[1] = 0;
        colour->ConstantColor.values[2] = 0;
        for (int t = 0; t < 2; ++t) {
            GLAttribute_cls& a = particles.attributes[t];
            a.DrawType.value = DRAW_SPHERE;
            a.RadiusFactor.value = 1.0f;
            a.texture.CastShadow.value = 1;
            for (int l = 0; l < 7; ++l) {
                a.texture.LightRecieve.values[l] = true;
                a.texture.CastShadowRespective.values[l] = true;
            }
            particles.attributes.Constant(t, 1, 1, 1, 1);
            for (int m = 0; m < 3; ++m) {
                float* c = a.Curve(CURVE_AMBIENT + m).ConstantColor.values;
                c[0] = c[1] = c[2] = m == 2 ? 0.0f : 1.0f;
            }
        }
        // Only the small sphere (type 1) casts a shadow; the large one receives it.
        particles.attributes[0].texture.CastShadow.value = 0;
        drawer->shadowLightDirection[0] = 1;
        drawer->shadowLightDirection[2] = 1;
        drawer->lightCount = 1;
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float towardsLight[4] = {1, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    }
    void TearDown() override {
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        DeleteShadowSettings();
        ClassifiedDrawTest::TearDown();
    }
    // The scene, the volumes counted in the stencil, then the shadowed area as the type says.
    std::vector<RGBA8> PaintWithShadow(unsigned type) {
        TheShadowSettings().ShadowType.value = type;
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        drawer->shadowPass = false;
        drawer->Draw(0, 0, false, Set());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        if (type == SHADOW_ONLY) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_CULL_FACE);
            drawer->shadowPass = true;
            drawer->Draw(0, 0, false, Set());
        } else {
            glEnable(GL_CULL_FACE);
            glEnable(GL_STENCIL_TEST);
            glStencilMask(255);
            glDepthMask(GL_FALSE);
            glStencilFunc(GL_ALWAYS, 0, 255);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDisable(GL_BLEND);
            drawer->shadowPass = true;
            drawer->Draw(0, 0, false, Set());
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            glStencilFunc(GL_LESS, 0, 255);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            if (type == SHADOW_MARK) {
                DrawShadowDarkening();
            } else {
                // The shadowed area redrawn without the light.
                glDepthFunc(GL_LEQUAL);
                glDisable(GL_LIGHT0);
                drawer->shadowPass = false;
                drawer->Draw(0, 0, false, Set());
            }
        }
        glPopAttrib();
        drawer->shadowPass = false;
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadPixels(0, 0, kWidth, kHeight);
    }
};

TEST_F(ClassifiedShadowTest, TheSmallSpheresVolumeMarksDarkensOrShowsItsShadowOnTheLargeOne) {
    Show({{0, 0, 0}, {3, 0, 7}}, {4, 0.5f}, {0, 1});
    const std::vector<RGBA8> lit = PaintWithShadow(SHADOW_NONE);
    const RGBA8 litCentre = AtParticle(lit, 0, 0);
    ASSERT_GT(litCentre.g, 40) << "the large sphere's top is lit";

    const std::vector<RGBA8> marked = PaintWithShadow(SHADOW_MARK);
    EXPECT_EQ(AtParticle(marked, 0, 0), (RGBA8{255, 0, 0, 255})) << "inside the shadow";
    EXPECT_EQ(AtParticle(marked, 2, 1.5f), AtParticle(lit, 2, 1.5f)) << "the large sphere beside it";
    EXPECT_EQ(AtParticle(marked, 3, 0), AtParticle(lit, 3, 0)) << "the small sphere's top";
    EXPECT_EQ(AtParticle(marked, -8, 5), (RGBA8{0, 0, 0, 255})) << "background";
    int red = 0;
    for (const RGBA8& p : marked) red += p == RGBA8{255, 0, 0, 255};
    // A spot about the cylinder's cross-section (radius 0.49, stretched by the 45 degree fall).
    const float pixelsPerUnit = kWidth / (2 * particletest::kHalfWidth);
    const float spot = 3.14159f * 0.49f * 0.49f * 1.414f * pixelsPerUnit * pixelsPerUnit;
    EXPECT_GT(red, spot * 0.5f);
    EXPECT_LT(red, spot * 2.0f);

    const std::vector<RGBA8> darkened = PaintWithShadow(SHADOW_VOLUME);
    EXPECT_LT(AtParticle(darkened, 0, 0).g, litCentre.g) << "darker in the shadow";

    const std::vector<RGBA8> volumes = PaintWithShadow(SHADOW_ONLY);
    const RGBA8 across = AtParticle(volumes, 1.5f, 0);  // between the two spheres, over the large one
    EXPECT_GT(across.r, AtParticle(lit, 1.5f, 0).r / 2 + 60) << "the translucent red volume";
    std::vector<GLubyte> stencil(static_cast<std::size_t>(kWidth) * kHeight, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), static_cast<long>(stencil.size()))
        << "no stencil counting";
}

}  // namespace
