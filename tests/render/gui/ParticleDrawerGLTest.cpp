// The particle drawer in a real context (Classify= 0): the dispatch by draw type, the point
// forms and their caches, billboards in the chunk and the worker forms, and spheres. A top
// orthographic camera maps x -10..10 onto the 800 pixels of the window, so each particle's
// centre pixel is computed here from its position.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <random>
#include <vector>

#include "core/Preference.h"
#include "tests/support/TestSupport.h"
#include "data/DrawTypes.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "tests/render/ParticleFrameFixture.h"
#include "tests/render/gui/ParticleDrawerFixture.h"
#include "tests/support/GLTestHarness.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

class ParticleDrawerGLTest : public particletest::DrawerTest<tv3test::GLTest> {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        options.Classify.value = 0;
        options.DownSizing.value = 1;
        Attribute().PointSize.value = 5;
        Attribute().DrawQuality.value = 0;
        particles.attributes.Constant(0, 1.0f, 0.0f, 0.0f, 1.0f);
    }

    GLAttribute_cls& Attribute() { return particles.attributes[0]; }

    // The frame of these particles becomes the displayed one (the drawer frees it).
    void Show(std::initializer_list<std::array<float, 3>> positions, std::initializer_list<float> radii) {
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make(positions, radii));
        Display();
    }
    // A new frame of the same particles (a new TimeStamp).
    void Rebuild() {
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Rebuild(options.DownSizing.value));
        Display();
    }
    static int LitPixels(const std::vector<RGBA8>& pixels) {
        int lit = 0;
        for (const RGBA8& p : pixels) lit += p.r > 0 || p.g > 0 || p.b > 0;
        return lit;
    }

    // Five particles spread over the view.
    void ShowFive() { Show({{-6, -4, 0}, {-3, 2, 0}, {0, 0, 0}, {4, -3, 0}, {7, 5, 0}}, {1, 1, 1, 1, 1}); }
    static constexpr float kFive[5][2] = {{-6, -4}, {-3, 2}, {0, 0}, {4, -3}, {7, 5}};
};

constexpr float ParticleDrawerGLTest::kFive[5][2];

TEST_F(ParticleDrawerGLTest, OneColourPointsAtTheirCentres) {
    ShowFive();
    const std::vector<RGBA8> pixels = Paint();
    for (const auto& p : kFive) {
        EXPECT_LE(tv3test::ChannelDistance(AtParticle(pixels, p[0], p[1]), RGBA8{255, 0, 0, 255}), 2)
            << p[0] << "," << p[1];
    }
    EXPECT_EQ(At(pixels, 10, 10), (RGBA8{0, 0, 0, 255}));
    // Five squares of 5 x 5 pixels.
    EXPECT_EQ(LitPixels(pixels), 5 * 25);
    EXPECT_EQ(drawer->counters.pointIndexListsBuilt, 1);
    // The list is kept for the next paint of "No Sort".
    Paint();
    EXPECT_EQ(drawer->counters.pointIndexListsBuilt, 1);
}

TEST_F(ParticleDrawerGLTest, PerParticleFormsDrawTheSamePixelsAsOneColour) {
    ShowFive();
    particles.attributes.Constant(0, 0.0f, 1.0f, 0.0f, 1.0f);
    Rebuild();
    const std::vector<RGBA8> oneColour = Paint();
    ASSERT_EQ(LitPixels(oneColour), 5 * 25);
    // The colour curve on: value 0 of its default tracks is opaque green, per particle.
    particles.attributes.Constant(0, 1.0f, 0.0f, 0.0f, 1.0f);
    Attribute().Curve(CURVE_COLOR).UseColorCurve.value = true;
    Rebuild();
    for (const std::uint32_t form : {0u, 1u, 2u}) {
        preferences.useDisplayList.value = form;
        EXPECT_EQ(Paint(), oneColour) << "PREF_USE_DISPLAYLIST=" << form;
        EXPECT_EQ(Paint(), oneColour) << "repainted, PREF_USE_DISPLAYLIST=" << form;
    }
}

TEST_F(ParticleDrawerGLTest, PointCachesFollowTheFrameStamp) {
    ShowFive();
    Attribute().Curve(CURVE_COLOR).UseColorCurve.value = true;
    Rebuild();
    preferences.useDisplayList.value = 1;
    const std::vector<RGBA8> first = Paint();
    EXPECT_EQ(drawer->counters.pointListsRecorded, 1);
    Paint();
    EXPECT_EQ(drawer->counters.pointListsRecorded, 1) << "a repaint of the frame records nothing";
    EXPECT_EQ(drawer->counters.listedPointsCalled, 1);
    Rebuild();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(drawer->counters.pointListsRecorded, 2) << "a new TimeStamp records again";

    preferences.useDisplayList.value = 2;
    Paint();
    Paint();
    EXPECT_EQ(drawer->counters.pointBuffersFilled, 1) << "a repaint fills no buffer";
    Rebuild();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(drawer->counters.pointBuffersFilled, 2);

    // A sorted order changes every paint: no list is recorded.
    preferences.useDisplayList.value = 1;
    options.SortOrder.value = SORT_DESCENDING;
    const int recorded = drawer->counters.pointListsRecorded;
    Paint();
    Paint();
    EXPECT_EQ(drawer->counters.pointListsRecorded, recorded);
}

TEST_F(ParticleDrawerGLTest, DisplayListHoldsOnlyUpToItsMaximum) {
    ShowFive();
    Attribute().Curve(CURVE_COLOR).UseColorCurve.value = true;
    Rebuild();
    preferences.useDisplayList.value = 0;
    const std::vector<RGBA8> direct = Paint();
    preferences.useDisplayList.value = 1;
    preferences.displayListMax.value = 2;
    drawer->pointBlock = 2;
    // Blocks of 2: the list is closed after the second block (4 points), the fifth point is
    // drawn directly, on the recording paint and on every replay.
    const int directBefore = drawer->counters.directPoints;
    EXPECT_EQ(Paint(), direct);
    EXPECT_EQ(drawer->counters.directPoints - directBefore, 1);
    EXPECT_EQ(Paint(), direct);
    EXPECT_EQ(drawer->counters.listedPointsCalled, 1);
    EXPECT_EQ(drawer->counters.directPoints - directBefore, 2);
}

TEST_F(ParticleDrawerGLTest, HideAndShadowOnlyDrawNothing) {
    ShowFive();
    Attribute().DrawType.value = DRAW_HIDE;
    EXPECT_EQ(LitPixels(Paint()), 0);
    Attribute().DrawType.value = DRAW_POINT;
    Attribute().texture.CastShadow.value = 3;
    EXPECT_EQ(LitPixels(Paint()), 0);
    Attribute().texture.CastShadow.value = 0;
    Attribute().DrawType.value = DRAW_OBJECT;  // no Object filter
    EXPECT_EQ(LitPixels(Paint()), 0);
}

TEST_F(ParticleDrawerGLTest, BillboardWorkerFormEqualsTheChunkForm) {
    ShowFive();
    Attribute().DrawType.value = DRAW_BILLBOARD;
    Attribute().RadiusType.value = 0;
    Attribute().RadiusFactor.value = 0.5f;
    for (const std::uint32_t quality : {0u, 1u}) {
        Attribute().DrawQuality.value = quality;
        preferences.billboardMulti.value = 0;
        const std::vector<RGBA8> chunk = Paint();
        EXPECT_GT(LitPixels(chunk), 5 * 200);
        EXPECT_EQ(drawer->counters.workerBatches, 0);
        preferences.billboardMulti.value = 1;
        preferences.billboardBufferMax.value = 2;
        EXPECT_EQ(Paint(), chunk) << "DrawQuality=" << quality;
        EXPECT_EQ(drawer->counters.workerBatches, 3);  // 2 + 2 + 1 squares
        EXPECT_NE(drawer->DrawLog.find('A'), std::string::npos);
        drawer->counters.workerBatches = 0;
        preferences.billboardBufferMax.value = 400000;
    }
}

TEST_F(ParticleDrawerGLTest, BillboardBufferLimits) {
    Show({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}}, {1, 1, 1});
    Attribute().DrawType.value = DRAW_BILLBOARD;
    preferences.billboardMulti.value = 1;
    preferences.billboardBufferMax.value = 2;
    // 3 squares are not above 1.5 x 2: the chunk form.
    EXPECT_GT(LitPixels(Paint()), 0);
    EXPECT_EQ(drawer->counters.workerBatches, 0);
    // Buffer max 0: the worker form, which draws nothing.
    preferences.billboardBufferMax.value = 0;
    EXPECT_EQ(LitPixels(Paint()), 0);
}

// Spheres of per-particle size: each placed by its own matrix, so a radius of 0 draws
// nothing and the particle after it keeps its place and size.
TEST_F(ParticleDrawerGLTest, SphereDiscsFollowTheRadii) {
    Show({{-6, 0, 0}, {-2, 0, 0}, {2, 0, 0}, {6, 0, 0}}, {1, 0, 2, 0.5f});
    Attribute().DrawType.value = DRAW_SPHERE;
    Attribute().DrawQuality.value = 2;
    Attribute().RadiusType.value = 0;
    Attribute().RadiusFactor.value = 0.25f;
    glEnable(GL_LIGHT0);
    const std::vector<RGBA8> pixels = Paint();
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    // The lit run of the row through a centre: 2 x radius x 0.25 units of 40 pixels.
    auto discWidth = [&](float x) {
        const int y = PixelY(0), cx = PixelX(x);
        if (At(pixels, cx, y).r == 0 && At(pixels, cx, y).g == 0) return 0;
        int left = cx, right = cx;
        while (left > 0 && (At(pixels, left - 1, y).r > 0 || At(pixels, left - 1, y).g > 0)) --left;
        while (right < kWidth - 1 && (At(pixels, right + 1, y).r > 0 || At(pixels, right + 1, y).g > 0)) ++right;
        return right - left + 1;
    };
    EXPECT_NEAR(discWidth(-6), 20, 2);
    EXPECT_EQ(discWidth(-2), 0) << "radius 0 draws nothing";
    EXPECT_NEAR(discWidth(2), 40, 2);
    EXPECT_NEAR(discWidth(6), 10, 2) << "the particle after the radius-0 one";
    // Constant size (RadiusType= 1): every disc RadiusFactorForConst= across.
    Attribute().RadiusType.value = 1;
    Attribute().RadiusFactorForConst.value = 0.5f;
    glEnable(GL_LIGHT0);
    const std::vector<RGBA8> constant = Paint();
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    for (const float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        EXPECT_GT(At(constant, PixelX(x), PixelY(0)).r, 0) << x;
        EXPECT_GT(At(constant, PixelX(x) + 15, PixelY(0)).r, 0) << x;
        EXPECT_EQ(At(constant, PixelX(x) + 25, PixelY(0)).r, 0) << x;
    }
}

// The point programs: PointShader= 1 (square) and 2 (round) draw the same colour at each
// centre as the fixed-function points of PointShader= 0.
class ParticleDrawerShaderTest : public particletest::DrawerTest<tv3test::ShaderTest> {
protected:
    // The programs built with this window's viewport (or left to their first use, as the
    // views leave them), and blue particles of these radii shown (Classify= 0).
    void ShowWithPrograms(std::initializer_list<std::array<float, 3>> positions, std::initializer_list<float> radii,
                          bool buildOnFirstUse = false) {
        Register(TV3_BIN_DIR, buildOnFirstUse);
        ASSERT_TRUE(TheShaderCtrl->available);
        const int viewport[4] = {0, 0, kWidth, kHeight};
        TheShaderCtrl->SetViewportUniforms(viewport, 0.0f, 0.0f);
        options.Classify.value = 0;
        particles.attributes.Constant(0, 0.0f, 0.0f, 1.0f, 1.0f);
        ASSERT_TRUE(particles.Make(positions, radii));
        Display();
    }
    // Attribute 0 sized by the radii alone, and a headlight for the bake and the programs.
    void RadiiAndHeadlight() {
        GLAttribute_cls& attribute = particles.attributes[0];
        attribute.RadiusType.value = 0;
        attribute.RadiusFactor.value = 1.0f;
        const float direction[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glEnable(GL_LIGHT0);
        drawer->lightCount = 1;
    }
    // A 40-degree perspective looking down the z axis from z 30.
    static void PerspectiveCamera() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(kWidth) / kHeight, 1.0, 200.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -30);
    }
};

TEST_F(ParticleDrawerShaderTest, PointProgramsDrawAtTheCentres) {
    ShowWithPrograms({{-5, 2, 0}, {0, 0, 0}, {5, -2, 0}}, {1, 1, 1});
    if (HasFatalFailure()) return;
    GLAttribute_cls& attribute = particles.attributes[0];
    attribute.PointSize.value = 9;
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    for (const std::uint32_t shader : {0u, 1u, 2u}) {
        attribute.texture.PointShader.value = shader;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawer->Draw(0, 0, false, Set());
        for (const auto& p : {std::array<float, 2>{-5, 2}, {0, 0}, {5, -2}}) {
            EXPECT_LE(tv3test::ChannelDistance(PixelAt(PixelX(p[0]), PixelY(p[1])), RGBA8{0, 0, 255, 255}), 2)
                << "PointShader=" << shader;
        }
        EXPECT_EQ(PixelAt(5, 5), (RGBA8{0, 0, 0, 255})) << "PointShader=" << shader;
    }
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
}

// With a point program each point takes its own size: PointSize= times its radius with
// "Use Data", PointSize= with "Constant (unity)", in every per-particle form.
TEST_F(ParticleDrawerShaderTest, PointProgramsDrawEachPointAtItsOwnSize) {
    ShowWithPrograms({{-5, 0, 0}, {5, 0, 0}}, {1, 2});
    if (HasFatalFailure()) return;
    GLAttribute_cls& attribute = particles.attributes[0];
    attribute.PointSize.value = 8;
    // The lit run of the row through a centre.
    auto width = [&](const std::vector<RGBA8>& pixels, float x) {
        const int y = PixelY(0);
        int left = PixelX(x), right = PixelX(x);
        if (At(pixels, left, y).b == 0) return 0;
        while (left > 0 && At(pixels, left - 1, y).b > 0) --left;
        while (right < kWidth - 1 && At(pixels, right + 1, y).b > 0) ++right;
        return right - left + 1;
    };
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    const struct {
        std::uint32_t radiusType;
        int small, large;
    } cases[] = {{0, 8, 16}, {1, 8, 8}};
    for (const std::uint32_t shader : {1u, 2u}) {
        attribute.texture.PointShader.value = shader;
        for (const auto& c : cases) {
            attribute.RadiusType.value = c.radiusType;
            for (const std::uint32_t form : {0u, 1u, 2u}) {
                preferences.useDisplayList.value = form;
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                drawer->Draw(0, 0, false, Set());
                const std::vector<RGBA8> pixels = ReadPixels(0, 0, kWidth, kHeight);
                EXPECT_NEAR(width(pixels, -5), c.small, 1)
                    << "PointShader=" << shader << " RadiusType=" << c.radiusType << " form " << form;
                EXPECT_NEAR(width(pixels, 5), c.large, 1)
                    << "PointShader=" << shader << " RadiusType=" << c.radiusType << " form " << form;
            }
        }
    }
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
}


// Sprites (Pseudo Sphere with each sprite program, both qualities, fast and classified
// paths) drawn as GL points where they fit the GL's point sizes paint what the programs'
// own squares paint: small sprites, one larger than the largest point, one whose centre lies
// outside the window but reaches into it, one wholly outside (left out, the sprites after it
// still drawn), overlapping and at different depths, under the top orthographic camera and a
// perspective one.
TEST_F(ParticleDrawerShaderTest, SpritesAsPointsPaintWhatTheirSquaresPaint) {
    GLfloat range[2] = {0, 0};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    ASSERT_GT(range[1], 8.0f);
    // 40 pixels a unit at z 0: the large sprite's side is 1.5 times the largest point's.
    const float large = 1.5f * range[1] / 80.0f;
    ShowWithPrograms({{0, 0, 0}}, {1});
    if (HasFatalFailure()) return;
    // The classified path draws the frame's classes (all 0 here).
    auto show = [&](std::uint32_t classify) {
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make({{-6, -4, 0}, {-3, 2, 1}, {-2.9f, 2.2f, 2}, {0, 0, -1}, {40, 0, 0}, {4, -3, 0},
                                    {7, 5, 3}, {-10.5f, 0, 0}, {2, 1, 0.5f}, {5, 1, -2}},
                                   {0.4f, 0.5f, 0.3f, 0.25f, 0.5f, 0.6f, 0.35f, 1.0f, large, 0.45f},
                                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, classify));
        Display();
    };
    // All but the one across the left edge, the large one and the one wholly outside.
    const std::int64_t kSmall = 7;
    GLAttribute_cls& attribute = particles.attributes[0];
    RadiiAndHeadlight();
    // Billboards take texture slot 0: four quadrants of different colours, so a square drawn
    // turned or mirrored shows.
    tv3test::TempDir dir;
    {
        wxImage quadrants(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool right = x >= 8, top = y < 8;
                quadrants.SetRGB(x, y, right ? 255 : 40, top ? 255 : 40, right == top ? 255 : 0);
            }
        }
        ASSERT_TRUE(quadrants.SaveFile(wxString::FromUTF8(dir.File("quadrants.png")), wxBITMAP_TYPE_PNG));
    }
    attribute.texture.TexFormat0.valueText = dir.File("quadrants.png");
    attribute.UpdateTexture(0);
    for (const std::uint32_t drawCase : {0u, 1u, 2u, 3u, 4u, 5u}) {
        const std::uint32_t drawType = drawCase < 3 ? DRAW_PSEUDO_SPHERE : DRAW_BILLBOARD;
        const std::uint32_t gas = drawCase % 3 == 0 ? 1u : (drawCase % 3 == 1 ? 3u : 4u);
        attribute.DrawType.value = drawType;
        attribute.texture.GasShader.value = gas;
        attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
        for (const std::uint32_t quality : {0u, 1u}) {
            attribute.DrawQuality.value = quality;
            for (const std::uint32_t classify : {0u, 1u}) {
                options.Classify.value = classify;
                show(classify);
                if (HasFatalFailure()) return;
                for (const bool perspectiveCamera : {false, true}) {
                    const std::string what = std::string(DrawTypeRow(drawType).name) + " GasShader=" +
                                             std::to_string(gas) + " DrawQuality=" + std::to_string(quality) +
                                             " Classify=" + std::to_string(classify) +
                                             (perspectiveCamera ? " perspective" : " orthographic");
                    if (perspectiveCamera) {
                        PerspectiveCamera();
                    } else {
                        particletest::TopOrthographicCamera();
                    }
                    const float eye[3] = {0, 0, perspectiveCamera ? 30.0f : 50.0f}, view[3] = {0, 0, -1},
                                up[3] = {0, 1, 0};
                    drawer->SetSortView(eye, view, view, up);
                    std::vector<RGBA8> shown[2];
                    ParticleDrawCounters counted[2];
                    PaintAsSquaresAndPoints(what, shown, counted);
                    EXPECT_EQ(counted[0].spritePoints, 0) << what;
                    EXPECT_EQ(counted[0].spriteSquares, 10) << what;
                    if (!perspectiveCamera) {
                        EXPECT_EQ(counted[1].spritePoints, kSmall) << what;
                        EXPECT_EQ(counted[1].spriteSquares, 9 - kSmall) << what;
                    } else {
                        EXPECT_GE(counted[1].spritePoints, kSmall - 1) << what;
                        EXPECT_LE(counted[1].spritePoints + counted[1].spriteSquares, 9) << what;
                    }
                    ExpectNearlyAlike(what, shown[0], shown[1], "the squares paint (almost) nothing");
                }
            }
        }
    }
    glDisable(GL_LIGHT0);
    drawer->spritesAsPoints = true;
}

// Small sprites at scattered sub-pixel positions, 1 to 9 pixels wide, light as points exactly
// the pixels their squares light (an opaque white image, so every pixel of a square shows):
// a plain point is rounded to the pixel grid, and one that falls short of its square loses
// the square's edge.
// A 16 x 16 texture of one colour written to `path` and made the attribute's texture.
bool UseOneColourTexture(GLAttribute_cls& attribute, const std::string& path, unsigned char red,
                         unsigned char green, unsigned char blue) {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), red, green, blue);
    if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return false;
    attribute.texture.TexFormat0.valueText = path;
    attribute.UpdateTexture(0);
    return true;
}

TEST_F(ParticleDrawerShaderTest, SmallSpritePointsLightEveryPixelOfTheirSquares) {
    ShowWithPrograms({{0, 0, 0}}, {1});
    if (HasFatalFailure()) return;
    GLAttribute_cls& attribute = particles.attributes[0];
    RadiiAndHeadlight();
    tv3test::TempDir dir;
    ASSERT_TRUE(UseOneColourTexture(attribute, dir.File("white.png"), 255, 255, 255));
    attribute.DrawType.value = DRAW_BILLBOARD;
    attribute.texture.GasShader.value = 4;
    // 40 pixels a unit: half sides of 0.5 to 4.5 pixels, 24 pixels apart.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::array<float, 3>> positions;
    std::vector<float> radii;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 30; ++column) {
            positions.push_back({-8.7f + 0.6f * column + unit(random) / 40.0f,
                                 -5.7f + 0.6f * row + unit(random) / 40.0f, 0.0f});
            radii.push_back((0.5f + 4.0f * unit(random)) / 40.0f);
        }
    }
    drawer->ReleaseFrames();
    ASSERT_TRUE(particles.Make(positions, radii));
    Display();
    particletest::TopOrthographicCamera();
    const float eye[3] = {0, 0, 50}, view[3] = {0, 0, -1}, up[3] = {0, 1, 0};
    drawer->SetSortView(eye, view, view, up);
    for (const std::uint32_t quality : {0u, 1u}) {
        attribute.DrawQuality.value = quality;
        const std::string what = "DrawQuality=" + std::to_string(quality);
        std::vector<RGBA8> shown[2];
        ParticleDrawCounters counted[2];
        PaintAsSquaresAndPoints(what, shown, counted);
        EXPECT_EQ(counted[1].spritePoints, static_cast<std::int64_t>(positions.size())) << what;
        int lit = 0, missing = 0, extra = 0;
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            const bool square = shown[0][i].r > 0 || shown[0][i].g > 0 || shown[0][i].b > 0;
            const bool point = shown[1][i].r > 0 || shown[1][i].g > 0 || shown[1][i].b > 0;
            lit += square;
            missing += square && !point;
            extra += point && !square;
        }
        EXPECT_GT(lit, 5000) << what;
        // The squares' corners are snapped to the GL's sub-pixel grid: a pixel centre within a
        // hair of an edge may go either way (about 1 in 1,000 lit pixels here; a point a pixel
        // short loses 1 in 25).
        EXPECT_LE(missing, lit / 500) << what << ": of " << lit << " lit pixels";
        EXPECT_LE(extra, lit / 500) << what << ": of " << lit << " lit pixels";
    }
    glDisable(GL_LIGHT0);
    drawer->spritesAsPoints = true;
}

// Sprites drawn as points keep the fog and the dithering of their programs: with linear
// fog, and with dithering over half-transparent sprites, the points paint what the squares
// paint, and each effect changes the picture (the scatter program, then the point-sprite
// program baked and drawn after it; perspective camera).
TEST_F(ParticleDrawerShaderTest, SpritesAsPointsKeepFogAndDithering) {
    ShowWithPrograms({{0, 0, 0}}, {1});
    if (HasFatalFailure()) return;
    particles.attributes.Constant(0, 0.0f, 0.0f, 1.0f, 0.5f);
    GLAttribute_cls& attribute = particles.attributes[0];
    attribute.DrawType.value = DRAW_PSEUDO_SPHERE;
    RadiiAndHeadlight();
    TheShaderCtrl->SetEnsembleUniforms(0);
    const GLfloat fogColour[4] = {0, 1, 0, 1};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 20.0f);
    glFogf(GL_FOG_END, 40.0f);
    glFogfv(GL_FOG_COLOR, fogColour);
    const float eye[3] = {0, 0, 30}, view[3] = {0, 0, -1}, up[3] = {0, 1, 0};
    drawer->SetSortView(eye, view, view, up);
    for (const std::uint32_t gas : {1u, 4u}) {
        attribute.texture.GasShader.value = gas;
        attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.MakeFiveSprites(0));
        Display();
        glViewport(0, 0, kWidth, kHeight);
        PerspectiveCamera();
        std::vector<RGBA8> plain;
        for (const int effect : {0, 1, 2}) {
            const std::string what =
                "GasShader=" + std::to_string(gas) + (effect == 1 ? " fog" : effect == 2 ? " dithering" : " plain");
            if (effect == 1) {
                glEnable(GL_FOG);
            } else {
                glDisable(GL_FOG);
            }
            TheShaderCtrl->fogModeCache = -1;
            attribute.texture.FogRecieve.value = effect == 1;
            attribute.texture.UseDissolve.value = effect == 2 ? 1 : 0;
            std::vector<RGBA8> shown[2];
            ParticleDrawCounters counted[2];
            PaintAsSquaresAndPoints(what, shown, counted);
            EXPECT_EQ(counted[0].spritePoints, 0) << what;
            EXPECT_EQ(counted[1].spritePoints, 5) << what;
            const int lit = ExpectNearlyAlike(what, shown[0], shown[1], "the squares paint (almost) nothing");
            int changed = 0;
            for (std::size_t i = 0; effect > 0 && i < shown[0].size(); ++i) {
                changed += tv3test::ChannelDistance(shown[0][i], plain[i]) > 16;
            }
            if (effect == 0) plain = shown[0];
            if (effect > 0) EXPECT_GT(changed, lit / 4) << what << ": the effect leaves the picture as it was";
        }
        // The next bake without the effects.
        glDisable(GL_FOG);
        attribute.texture.FogRecieve.value = false;
        attribute.texture.UseDissolve.value = 0;
    }
    glDisable(GL_LIGHT0);
    drawer->spritesAsPoints = true;
}

// Sprites whose colours differ (a colour curve over Value1) keep each its own colour as
// points, and sprites of one colour take that colour: the point forms read a colour per
// sprite only where the colour array is on (Pseudo Sphere with the point-sprite program and
// Billboard with the scatter program, both qualities, fast and classified paths).
TEST_F(ParticleDrawerShaderTest, SpritesAsPointsKeepEachSpritesColour) {
    ShowWithPrograms({{0, 0, 0}}, {1});
    if (HasFatalFailure()) return;
    GLAttribute_cls& attribute = particles.attributes[0];
    RadiiAndHeadlight();
    tv3test::TempDir dir;
    ASSERT_TRUE(UseOneColourTexture(attribute, dir.File("white.png"), 255, 255, 255));
    particles.attributes.Constant(0, 1.0f, 0.5f, 0.0f, 1.0f);
    attribute.Curve(CURVE_COLOR).DependType.value = DEPEND_VALUE1;
    const std::vector<std::array<float, 2>> centres = {{-6, -4}, {-3, 2}, {0, 0}, {4, -3}, {7, 5}};
    const float eye[3] = {0, 0, 50}, view[3] = {0, 0, -1}, up[3] = {0, 1, 0};
    const struct {
        std::uint32_t drawType, gas;
    } programs[] = {{DRAW_PSEUDO_SPHERE, 4}, {DRAW_BILLBOARD, 1}};
    for (const bool perSprite : {true, false}) {
        attribute.Curve(CURVE_COLOR).UseColorCurve.value = perSprite;
        for (const auto& program : programs) {
            attribute.DrawType.value = program.drawType;
            attribute.texture.GasShader.value = program.gas;
            attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
            for (const std::uint32_t quality : {0u, 1u}) {
                attribute.DrawQuality.value = quality;
                for (const std::uint32_t classify : {0u, 1u}) {
                    const std::string what = std::string(DrawTypeRow(program.drawType).name) +
                                             " DrawQuality=" + std::to_string(quality) + " Classify=" +
                                             std::to_string(classify) + (perSprite ? " colour curve" : " one colour");
                    options.Classify.value = classify;
                    drawer->ReleaseFrames();
                    ASSERT_TRUE(particles.MakeFiveSprites(classify));
                    for (std::int64_t i = 0; i < 5; ++i) particles.snapshot->Value1[i] = 0.25f * static_cast<float>(i);
                    ASSERT_TRUE(particles.Rebuild());
                    Display();
                    particletest::TopOrthographicCamera();
                    drawer->SetSortView(eye, view, view, up);
                    std::vector<RGBA8> shown[2];
                    ParticleDrawCounters counted[2];
                    PaintAsSquaresAndPoints(what, shown, counted);
                    EXPECT_EQ(counted[1].spritePoints, 5) << what;
                    ExpectNearlyAlike(what, shown[0], shown[1], "the squares paint (almost) nothing");
                    // The centres: five colours with the curve, one without.
                    const RGBA8 first = AtParticle(shown[1], centres[0][0], centres[0][1]);
                    for (std::size_t a = 1; a < centres.size(); ++a) {
                        const RGBA8 other = AtParticle(shown[1], centres[a][0], centres[a][1]);
                        EXPECT_EQ(tv3test::ChannelDistance(first, other) > 16, perSprite)
                            << what << " " << first << " " << other;
                    }
                }
            }
        }
    }
    glDisable(GL_LIGHT0);
    drawer->spritesAsPoints = true;
}

// With the programs left to their first use, as the views leave them, the draw that first
// asks for a sprite program builds it and then draws with it: no GL error is left for the
// program check to print, and the picture is the one the next draw paints (Billboard and
// Pseudo Sphere with each gas shader, the fast path).
TEST_F(ParticleDrawerShaderTest, SpritesFirstDrawnWhileTheirProgramIsBuiltLeaveNoGLError) {
    const struct {
        std::uint32_t drawType, gas, quality;
    } cases[] = {{DRAW_BILLBOARD, 0, 0},     {DRAW_BILLBOARD, 1, 1},     {DRAW_BILLBOARD, 2, 0},
                 {DRAW_BILLBOARD, 3, 1},     {DRAW_BILLBOARD, 4, 0},     {DRAW_PSEUDO_SPHERE, 0, 1},
                 {DRAW_PSEUDO_SPHERE, 1, 0}, {DRAW_PSEUDO_SPHERE, 3, 0}, {DRAW_PSEUDO_SPHERE, 4, 1}};
    tv3test::TempDir dir;
    for (const auto& c : cases) {
        const std::string what = std::string(DrawTypeRow(c.drawType).name) + " GasShader=" + std::to_string(c.gas) +
                                 " DrawQuality=" + std::to_string(c.quality);
        // A new manager each time, so every case builds its programs afresh.
        drawer->ReleaseFrames();
        ShowWithPrograms({{-6, -4, 0}, {-3, 2, 1}, {0, 0, -1}, {4, -3, 0}, {7, 5, 3}}, {0.8f, 1.0f, 0.6f, 1.2f, 0.7f},
                         true);
        if (HasFatalFailure()) return;
        GLAttribute_cls& attribute = particles.attributes[0];
        RadiiAndHeadlight();
        ASSERT_TRUE(UseOneColourTexture(attribute, dir.File("white.png"), 255, 255, 255));
        attribute.DrawType.value = c.drawType;
        attribute.texture.GasShader.value = c.gas;
        attribute.DrawQuality.value = c.quality;
        attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
        // As the view's particle pass: the states the drawer leaves are put back after it.
        auto paint = [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            drawer->Draw(0, 0, false, Set());
            glPopAttrib();
            EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
            return ReadPixels(0, 0, kWidth, kHeight);
        };
        testing::internal::CaptureStdout();
        const std::vector<RGBA8> first = paint();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("error="), std::string::npos) << what << ": " << printed;
        const std::vector<RGBA8> next = paint();
        ExpectNearlyAlike(what, next, first, "the sprites paint (almost) nothing");
        EXPECT_TRUE(first == next) << what << ": the first draw differs from the next";
    }
    glDisable(GL_LIGHT0);
}

// A Pseudo Sphere class of the classified path shows its baked sphere as the fast path does,
// not the billboard image of texture slot 0 (a plain green here, which the blue particles
// turn black): without a gas shader (squares) and with each sprite program, both qualities.
TEST_F(ParticleDrawerShaderTest, ClassifiedPseudoSpheresShowTheirBakedSphere) {
    ShowWithPrograms({{0, 0, 0}}, {1});
    if (HasFatalFailure()) return;
    GLAttribute_cls& attribute = particles.attributes[0];
    attribute.DrawType.value = DRAW_PSEUDO_SPHERE;
    RadiiAndHeadlight();
    tv3test::TempDir dir;
    ASSERT_TRUE(UseOneColourTexture(attribute, dir.File("green.png"), 0, 255, 0));
    particletest::TopOrthographicCamera();
    const float eye[3] = {0, 0, 50}, view[3] = {0, 0, -1}, up[3] = {0, 1, 0};
    for (const std::uint32_t gas : {0u, 1u, 3u, 4u}) {
        attribute.texture.GasShader.value = gas;
        attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
        for (const std::uint32_t quality : {0u, 1u}) {
            attribute.DrawQuality.value = quality;
            const std::string what = "GasShader=" + std::to_string(gas) + " DrawQuality=" + std::to_string(quality);
            std::vector<RGBA8> shown[2];
            for (const std::uint32_t classify : {0u, 1u}) {
                options.Classify.value = classify;
                drawer->ReleaseFrames();
                ASSERT_TRUE(particles.MakeFiveSprites(classify));
                Display();
                particletest::TopOrthographicCamera();
                drawer->SetSortView(eye, view, view, up);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                drawer->Draw(0, 0, false, Set());
                EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
                shown[classify] = ReadPixels(0, 0, kWidth, kHeight);
            }
            ExpectNearlyAlike(what, shown[0], shown[1], "the fast path paints (almost) nothing");
        }
    }
    glDisable(GL_LIGHT0);
}

}  // namespace
