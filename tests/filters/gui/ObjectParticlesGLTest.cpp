// The Object filter as the shape of particles and as a shadow caster, in a real context: a
// class drawn as Object places the filter's mesh at each particle, Pseudo Object bakes the
// filter's meshes into its texture (one atlas tile per mesh), and a cube's polygon shadow
// volume marks the stencil where its shadow falls on a wall.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/DrawTypes.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterObjectGL.h"
#include "filters/gui/FilterObjectGUI.h"
#include "params/EditRecording.h"
#include "params/TimeLine.h"
#include "render/GLAttribute.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "render/gui/GLAttributeGL.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "tests/render/gui/ParticleDrawerFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/FrameBufferObject.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

// The three filter lists as the program's, one Object filter at position 0 of list 1 with
// unit scale, and the Object services installed, over any GL fixture.
template <class Base>
class WithObjectFilter : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        RecordEditHistory = false;
        previousHooks = SetSnapFrameHooks({});
        SetSnapFrameHooks(previousHooks);
        for (int i = 0; i < 3; ++i) lists[i] = std::make_unique<FilterCtrl>(i);
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        FilterCtrl& objects = *lists[1];
        object = static_cast<FilterObject_cls*>(objects.At(objects.Create(FILTER_OBJECT, -1)));
        objects.InitParamGroup(object->ObjectData()->FilterName.valueText, "Filter Scale", {1, 1, 1});
        objects.EvaluateAll(0.0);
        InstallObjectFilterServices();
        InstallFilterKindGUI();
    }
    void TearDown() override {
        GLAttribute_cls::objectMeshes = nullptr;
        GLAttribute_cls::objectUsesMeshGrid = nullptr;
        SetSnapFrameHooks(previousHooks);
        TearDownBeforeLists();
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        RecordEditHistory = true;
        Base::TearDown();
    }
    virtual void TearDownBeforeLists() {}
    FilterObjectData_cls& Data() { return *object->ObjectData(); }

    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    FilterObject_cls* object = nullptr;
    SnapFrameHooks previousHooks;
};

// ---- particles drawn as the object, by class ----

class ObjectClassTest : public WithObjectFilter<particletest::DrawerTest<tv3test::GLTest>> {
protected:
    void SetUp() override {
        WithObjectFilter::SetUp();
        if (HasFatalFailure()) return;
        options.Classify.value = 1;
        for (int t = 0; t < 4; ++t) {
            particles.attributes[t].DrawType.value = DRAW_HIDE;
            particles.attributes[t].RadiusFactor.value = 1.0f;
        }
        // A white light from the eye: the faces toward the camera in their diffuse colour.
        glEnable(GL_LIGHT0);
        const float white[4] = {1, 1, 1, 1}, dark[4] = {0, 0, 0, 1}, fromEye[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    }
    void Show(std::initializer_list<std::array<float, 3>> positions, std::initializer_list<float> radii,
              std::initializer_list<std::uint8_t> types) {
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make(positions, radii, types, options.Classify.value));
        Display();
    }
    void TearDownBeforeLists() override {
        drawer.reset();  // the frame goes before the filters its build read
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    }
};

TEST_F(ObjectClassTest, ClassesDrawnAsObjectOrBillObjectPlaceTheMeshAtEachParticle) {
    particles.attributes.Constant(0, 1, 1, 1, 1);
    particles.attributes[0].DrawType.value = DRAW_OBJECT;
    particles.attributes[0].ObjectIndex.value = 0;
    particles.attributes[1].DrawType.value = DRAW_OBJECT;
    particles.attributes[1].ObjectIndex.value = 3;  // names no filter: draws nothing
    // The cube's diffuse colour alone, times the particles' white.
    const float none[4] = {0, 0, 0, 1};
    std::copy_n(none, 4, Data().colorParams[0]->ConstantColor.values);
    std::copy_n(none, 4, Data().colorParams[2]->ConstantColor.values);
    const float red[4] = {1, 0, 0, 1};
    std::copy_n(red, 4, Data().colorParams[1]->ConstantColor.values);
    Show({{-5, 0, 0}, {5, 0, 0}, {0, 3, 0}}, {1, 2, 1}, {0, 0, 1});
    std::vector<RGBA8> pixels = Paint();
    // Cubes of half-size 1 and 2 (radius times the factor) at their particles.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-5, 0}, {-5.9f, 0.9f}, {5, 0}, {6.9f, -1.9f}}) {
        const RGBA8 p = AtParticle(pixels, x, y);
        EXPECT_GT(p.r, 200) << x << "," << y << " " << p;
        EXPECT_LT(p.g, 30) << x << "," << y << " " << p;
    }
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-6.2f, 0}, {7.2f, 0}, {0, 3}, {0, 0}}) {
        EXPECT_EQ(AtParticle(pixels, x, y), (RGBA8{0, 0, 0, 255})) << x << "," << y;
    }
    EXPECT_EQ(object->identity, 0) << "cleared after the particles";

    // Bill+Object: the square of twice the size behind, the mesh over it.
    particles.attributes[0].DrawType.value = DRAW_BILL_OBJECT;
    Show({{-5, 0, 0}}, {1}, {0});
    pixels = Paint();
    const RGBA8 centre = AtParticle(pixels, -5, 0);
    EXPECT_GT(centre.r, 200) << centre;
    EXPECT_LT(centre.g, 30) << centre;
    EXPECT_NE(AtParticle(pixels, -6.5f, 1.5f), (RGBA8{0, 0, 0, 255})) << "the square reaches 2R";
}

// ---- the fast path against the classified one ----

// Particles of type 0 drawn as the filter's cube by the fast path ("Classify=" 0) and by the
// classified path: the same coloured cubes, and the same stencil shadow volumes.
class ObjectFastPathTest : public WithObjectFilter<particletest::DrawerTest<tv3test::ShaderTest>> {
protected:
    void SetUp() override {
        WithObjectFilter::SetUp();
        if (HasFatalFailure()) return;
        Register();
        InitShadowSettings();
        GLAttribute_cls& a = particles.attributes[0];
        a.DrawType.value = DRAW_OBJECT;
        a.ObjectIndex.value = 0;
        a.RadiusFactor.value = 1.0f;
        a.texture.CastShadow.value = 1;
        for (int l = 0; l < 7; ++l) {
            a.texture.LightRecieve.values[l] = true;
            a.texture.CastShadowRespective.values[l] = true;
        }
        // The cube's diffuse colour alone, white, times each particle's own colour.
        const float none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        std::copy_n(none, 4, Data().colorParams[0]->ConstantColor.values);
        std::copy_n(white, 4, Data().colorParams[1]->ConstantColor.values);
        std::copy_n(none, 4, Data().colorParams[2]->ConstantColor.values);
        drawer->shadowLightDirection[0] = 1;
        drawer->shadowLightDirection[2] = 1;
        drawer->lightCount = 1;
        const float white4[4] = {1, 1, 1, 1}, dark[4] = {0, 0, 0, 1}, fromEye[4] = {0, 0, 1, 0};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white4);
        glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    }
    void TearDownBeforeLists() override {
        drawer.reset();  // the frame goes before the filters its build read
        ShadowCylinderArrays = ShadowCylinderTemplate{};
        DeleteShadowSettings();
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    }
    // Red, green and blue particles from the file's colours (the Color curve fed by RGBA).
    void ShowColoured(std::uint32_t classify) {
        options.Classify.value = classify;
        particles.attributes.ColorCurvesOn(DEPEND_RGBA);
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}}, {1, 1, 1}, {0, 0, 0}, classify));
        const std::uint8_t colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        ASSERT_NE(particles.snapshot->Colors, nullptr);
        std::copy_n(&colours[0][0], 12, particles.snapshot->Colors.get());
        ASSERT_TRUE(particles.Rebuild());
        Display();
    }
    // A small cube between the light and a large one: the stencil after the shadow pass over
    // the drawn scene.
    std::vector<GLubyte> ShadowStencil(std::uint32_t classify) {
        options.Classify.value = classify;
        particles.attributes.Constant(0, 1, 1, 1, 1);
        drawer->ReleaseFrames();
        EXPECT_TRUE(particles.Make({{0, 0, 0}, {3, 0, 7}}, {4, 0.5f}, {0, 0}, classify));
        Display();
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        drawer->shadowPass = false;
        drawer->Draw(0, 0, false, Set());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(255);
        glDepthMask(GL_FALSE);
        glStencilFunc(GL_ALWAYS, 0, 255);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDisable(GL_BLEND);
        drawer->shadowPass = true;
        drawer->Draw(0, 0, false, Set());
        drawer->shadowPass = false;
        glPopAttrib();
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<GLubyte> stencil(static_cast<std::size_t>(kWidth) * kHeight, 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        return stencil;
    }
};

TEST_F(ObjectFastPathTest, FastAndClassifiedPathsDrawTheSameColouredObjectsAndShadows) {
    std::vector<RGBA8> shown[2];
    for (const std::uint32_t classify : {0u, 1u}) {
        ShowColoured(classify);
        shown[classify] = Paint();
        const float xs[3] = {-5, 0, 5};
        for (int p = 0; p < 3; ++p) {
            const RGBA8 c = AtParticle(shown[classify], xs[p], 0);
            const int channels[3] = {c.r, c.g, c.b};
            EXPECT_GT(channels[p], 150) << "Classify=" << classify << " particle " << p << " " << c;
            EXPECT_LT(channels[(p + 1) % 3] + channels[(p + 2) % 3], 60)
                << "Classify=" << classify << " particle " << p << " " << c;
        }
    }
    ExpectNearlyAlike("colours", shown[1], shown[0], "the classified path paints nothing");

    std::vector<GLubyte> stencil[2];
    for (const std::uint32_t classify : {0u, 1u}) stencil[classify] = ShadowStencil(classify);
    const auto marked = [](const std::vector<GLubyte>& s) {
        return std::count_if(s.begin(), s.end(), [](GLubyte v) { return v != 0; });
    };
    EXPECT_GT(marked(stencil[1]), 200) << "the classified volumes mark the stencil";
    EXPECT_NE(stencil[1][static_cast<std::size_t>(PixelY(0)) * kWidth + PixelX(0)], 0)
        << "the small cube's shadow on the large one's top";
    int differing = 0;
    for (std::size_t i = 0; i < stencil[0].size(); ++i) differing += (stencil[0][i] != 0) != (stencil[1][i] != 0);
    EXPECT_LE(differing, marked(stencil[1]) / 50) << marked(stencil[0]) << " against " << marked(stencil[1]);
}

// ---- Pseudo Object's baked texture ----

class ObjectBakeTest : public WithObjectFilter<tv3test::GLTest> {
protected:
    void SetUp() override {
        WithObjectFilter::SetUp();
        if (HasFatalFailure()) return;
        attribute = std::make_unique<GLAttribute_cls>(nullptr, 0, 0);
        attribute->DrawType.value = DRAW_PSEUDO_OBJECT;
        attribute->ObjectIndex.value = 0;
        Data().ObjectType.value = OBJECT_SPHERE;
    }
    void TearDownBeforeLists() override { attribute.reset(); }
    // A pixel of the baked colour texture (128 x 128), bottom row first.
    RGBA8 Baked(int x, int y) {
        const FrameBufferObject* baked = BakedTexture(*attribute, 0);
        if (baked == nullptr) return RGBA8{1, 2, 3, 4};
        glBindTexture(GL_TEXTURE_2D, baked->ColorTexture());
        std::vector<RGBA8> pixels(128 * 128);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels[static_cast<std::size_t>(y) * 128 + static_cast<std::size_t>(x)];
    }
    void Bake() {
        glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
        const float fromEye[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glEnable(GL_LIGHT0);
        attribute->BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
        glPopAttrib();
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<GLAttribute_cls> attribute;
};

TEST_F(ObjectBakeTest, TheFiltersMeshesFillTheTextureOneTilePerMesh) {
    Bake();
    ASSERT_NE(BakedTexture(*attribute, 0), nullptr);
    EXPECT_EQ(BakeWorkBuffer(*attribute)->CreatedWidth(), 256) << "twice the baked size for one mesh";
    const RGBA8 centre = Baked(64, 64);
    EXPECT_GT(centre.r, 60) << centre;
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(Baked(2, 2).a, 0) << "outside the sphere: clear";
    EXPECT_NE(ObjectDrawingOf(*object).DisplayList(0), 0u);

    // Several meshes on a 2 x 2 grid: a sphere in each 64 x 64 tile, the tiles' corners clear.
    Data().MultipleMesh.value = true;
    Data().MeshGrid.value = 1;
    Bake();
    EXPECT_EQ(BakeWorkBuffer(*attribute)->CreatedWidth(), 128) << "the baked size with several meshes";
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 32}, {96, 32}, {32, 96}, {96, 96}}) {
        EXPECT_GT(Baked(x, y).r, 60) << x << "," << y << " " << Baked(x, y);
    }
    EXPECT_EQ(Baked(64, 64).a, 0) << "where four tiles meet";
    for (int k = 0; k < 4; ++k) EXPECT_NE(ObjectDrawingOf(*object).DisplayList(k), 0u) << k;
}

TEST_F(ObjectBakeTest, WithoutAnObjectFilterNothingIsBaked) {
    attribute->ObjectIndex.value = 2;
    Bake();
    EXPECT_EQ(BakedTexture(*attribute, 0), nullptr);
}

// ---- Pseudo Object sprites as points ----

// Pseudo Object with the point-sprite program over the filter's 2 x 2 mesh grid: each sprite
// shows its atlas tile whether drawn as the program's square or as a point (the point form
// reads the tile only where some sprite takes one), in the fast and the classified path, both
// qualities.
class ObjectSpriteTest : public WithObjectFilter<particletest::DrawerTest<tv3test::ShaderTest>> {
protected:
    void TearDownBeforeLists() override {
        drawer.reset();  // the frame goes before the filters its build read
        glDisable(GL_LIGHT0);
    }
};

TEST_F(ObjectSpriteTest, PointsShowTheSpritesAtlasTile) {
    Register();
    ASSERT_TRUE(TheShaderCtrl->available);
    const int viewport[4] = {0, 0, kWidth, kHeight};
    TheShaderCtrl->SetViewportUniforms(viewport, 0.0f, 0.0f);
    Data().ObjectType.value = OBJECT_SPHERE;
    Data().MultipleMesh.value = true;
    Data().MeshGrid.value = 1;
    particles.attributes.Constant(0, 1.0f, 1.0f, 1.0f, 1.0f);
    GLAttribute_cls& attribute = particles.attributes[0];
    attribute.DrawType.value = DRAW_PSEUDO_OBJECT;
    attribute.ObjectIndex.value = 0;
    attribute.RadiusType.value = 0;
    attribute.RadiusFactor.value = 1.0f;
    attribute.texture.GasShader.value = 4;
    ASSERT_TRUE(attribute.UsesMeshGrid());
    const float fromEye[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    drawer->lightCount = 1;
    attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
    ASSERT_NE(BakedTexture(attribute, 0), nullptr);
    for (const std::uint32_t quality : {0u, 1u}) {
        attribute.DrawQuality.value = quality;
        for (const std::uint32_t classify : {0u, 1u}) {
            const std::string what = "DrawQuality=" + std::to_string(quality) + " Classify=" + std::to_string(classify);
            options.Classify.value = classify;
            drawer->ReleaseFrames();
            ASSERT_TRUE(particles.MakeFiveSprites(classify));
            Display();
            particletest::TopOrthographicCamera();
            std::vector<RGBA8> shown[2];
            ParticleDrawCounters counted[2];
            PaintAsSquaresAndPoints(what, shown, counted);
            EXPECT_EQ(counted[0].spritePoints, 0) << what;
            EXPECT_EQ(counted[1].spritePoints, 5) << what;
            ExpectNearlyAlike(what, shown[0], shown[1], "the squares paint (almost) nothing");
        }
    }
    drawer->spritesAsPoints = true;
}

// ---- with the shading programs ----

class ObjectShaderTest : public WithObjectFilter<tv3test::ShaderTest> {
protected:
    // Seen in perspective from the origin (40 degrees high), the cleared scene holds only the
    // light grey wall at z -10, depth-tested.
    static void WallInPerspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(kWidth) / kHeight, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        DrawWall(0.8f);
    }
    // The wall, lit from (1.5, 0, 0), with the stencil marked where the object's shadow volume
    // reaches it (the lists updated first, as the scene's drawing builds them); colour
    // writes stay off and the stencil test on.
    void MarkShadowOnTheWall() {
        WallInPerspective();
        const GLfloat light[4] = {1.5f, 0.0f, 0.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        ObjectDrawingOf(*object).Update();
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        ObjectDrawingOf(*object).DrawStencilPass(false, 0, 0, nullptr, nullptr, nullptr);
        glPopAttrib();
    }
    void TearDownBeforeLists() override {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
};

// The programs light the current colour: the object's diffuse colour is drawn whatever
// colour the drawing before it left, for the primitive forms and a mesh's own materials.
TEST_F(ObjectShaderTest, TheShadingProgramDrawsTheMaterialNotTheLeftoverColour) {
    Register();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -3, 3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float noAmbient[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, fromEye[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
    const float colours[3][4] = {{0, 0, 0, 1}, {0.2f, 0.6f, 0.9f, 1}, {0, 0, 0, 1}};
    for (int c = 0; c < 3; ++c) std::copy_n(colours[c], 4, Data().colorParams[static_cast<std::size_t>(c)]->ConstantColor.values);
    ASSERT_EQ(Data().texture.ShaderType.value, 2u) << "Phong by default";
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("q.mtl"), "newmtl red\nKd 1 0 0\nKa 0 0 0\nKs 0 0 0\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("q.obj"),
                                  "mtllib q.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nusemtl red\nf 1 2 3 4\n"));
    struct Case {
        std::uint32_t form, materialType;
        RGBA8 want;
    };
    for (const Case& c : {Case{OBJECT_CUBE, 0, {51, 153, 230, 255}}, Case{OBJECT_IMPORT, 1, {255, 0, 0, 255}},
                          Case{OBJECT_IMPORT, 0, {51, 153, 230, 255}}}) {
        SCOPED_TRACE(std::to_string(c.form) + " " + std::to_string(c.materialType));
        Data().ObjectType.value = c.form;
        Data().MaterialType.value = c.materialType;
        Data().ImportPath.valueText = dir.File("q.obj");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 0, 1, 0.5f);  // what some earlier drawing left
        filtertest::DrawGeometryPass(0);
        EXPECT_LE(tv3test::ChannelDistance(PixelAt(450, 350), c.want), 3) << PixelAt(450, 350);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A cube of half-size 0.5 at z -5, lit from (1.5, 0, 0), seen in perspective from the
// origin: its shadow on the wall at z -10 spans x about -2.9 .. -0.3.
TEST_F(ObjectShaderTest, ACubesPolygonShadowDarkensTheWallBehindIt) {
    Register();
    Data().translateGroup->SetKeyFrame({0.0, 0.0, -5.0}, 0.0, -1);
    Data().scaleGroup->SetKeyFrame({0.5, 0.5, 0.5}, 0.0, -1);
    lists[1]->EvaluateAll(0.0);
    for (const std::uint32_t cast : {2u, 3u, 0u}) {
        SCOPED_TRACE(cast);
        Data().texture.CastShadow.value = cast;
        Data().texture.ShadowLength.value = 30;
        MarkShadowOnTheWall();
        // The shadowed part of the wall darkened, as the view's shadow pass does.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_DEPTH_TEST);
        DrawWall(0.1f);
        glDisable(GL_STENCIL_TEST);
        // x -2 on the wall (pixel 235) lies in the shadow; x -4 and +2 do not.
        const bool shadowed = cast != 0;
        EXPECT_EQ(PixelAt(235, 300).r < 50, shadowed) << PixelAt(235, 300);
        EXPECT_GT(PixelAt(70, 300).r, 150) << PixelAt(70, 300);
        EXPECT_GT(PixelAt(565, 300).r, 150) << PixelAt(565, 300);
        EXPECT_GT(PixelAt(235, 450).r, 150) << "above the shadow: " << PixelAt(235, 450);
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The polygon shadow follows the form: a small imported tetrahedron casts its own small
// shadow, and the cube chosen again casts the cube's, not the last imported mesh's.
TEST_F(ObjectShaderTest, APolygonShadowFollowsTheFormBackFromAnImport) {
    Register();
    Data().translateGroup->SetKeyFrame({0.0, 0.0, -5.0}, 0.0, -1);
    Data().scaleGroup->SetKeyFrame({0.5, 0.5, 0.5}, 0.0, -1);
    lists[1]->EvaluateAll(0.0);
    Data().texture.CastShadow.value = 2;
    Data().texture.ShadowLength.value = 30;
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tetra.obj"), "v 0 0 0\nv 0.2 0 0\nv 0 0.2 0\nv 0 0 0.2\n"
                                                         "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n"));
    Data().ImportPath.valueText = dir.File("tetra.obj");
    // The count of wall pixels the object's volume marks, lit from (1.5, 0, 0).
    const auto shadowedPixels = [&](std::uint32_t form) {
        Data().ObjectType.value = form;
        MarkShadowOnTheWall();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        std::vector<GLubyte> stencil(static_cast<std::size_t>(kWidth) * kHeight, 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << form;
        return std::count_if(stencil.begin(), stencil.end(), [](GLubyte s) { return s != 0; });
    };
    const long cube = shadowedPixels(OBJECT_CUBE);
    const long tetrahedron = shadowedPixels(OBJECT_IMPORT);
    EXPECT_GT(cube, 4000);
    EXPECT_GT(tetrahedron, 50) << "the imported mesh casts too";
    EXPECT_LT(tetrahedron * 4, cube);
    EXPECT_EQ(shadowedPixels(OBJECT_CUBE), cube) << "the cube's own volume again";
}

// The Object list's stencil pass, as the view runs it: each Object filter casts with its
// own place in the list (its entry of the ensemble's random table) and the pass's sample,
// a world-fixed filter casts nothing in a copy, and the list's other kinds take no part.
TEST_F(ObjectShaderTest, TheListsStencilPassCastsEachObjectAtItsPlaceInTheList) {
    Register();
    Data().texture.CastShadow.value = 0;  // position 0: no shadow of its own
    FilterCtrl& objects = *lists[1];
    objects.Create(FILTER_GRID, -1);
    auto& second = static_cast<FilterObject_cls&>(*objects.At(objects.Create(FILTER_OBJECT, -1)));
    ASSERT_EQ(objects.PositionOf(&second), 2);
    FilterObjectData_cls& d = *second.ObjectData();
    objects.InitParamGroup(d.FilterName.valueText, "Filter Scale", {0.5, 0.5, 0.5});
    objects.InitParamGroup(d.FilterName.valueText, "Filter Translate", {0.0, 0.0, -5.0});
    objects.EvaluateAll(0.0);
    d.texture.CastShadow.value = 2;
    d.texture.ShadowLength.value = 30;
    d.texture.TransmitType.value = 1;
    d.texture.Alpha.value = 0.5f;
    TimeLine_cls line;
    line.TimeUseEnsemble.value = true;
    line.TimeUseTransparentShadowEnsemble.value = true;
    std::vector<float> table(4096, 1.0f);
    table[200] = 0.4f;  // position 2, sample 0: casts; every other entry is above its opacity
    const auto marked = [&](int sample, bool inCopy) {
        WallInPerspective();
        const GLfloat light[4] = {1.5f, 0.0f, 0.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        ObjectDrawingOf(second).Update();
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        FilterDrawContext context;
        context.sampleIndex = sample;
        context.inCopy = inCopy;
        context.timeLine = &line;
        context.randomTable = table.data();
        EXPECT_TRUE(objects.DrawPass(FilterDrawPass::ObjectStencil, context));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        std::vector<GLubyte> stencil(static_cast<std::size_t>(kWidth) * kHeight, 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        return std::count_if(stencil.begin(), stencil.end(), [](GLubyte s) { return s != 0; });
    };
    EXPECT_GT(marked(0, false), 4000) << "entry 200 lets it cast";
    EXPECT_EQ(marked(1, false), 0) << "entry 201 does not";
    EXPECT_EQ(marked(0, true), 0) << "world-fixed: not in a copy";
    d.WorldCoord.value = false;
    EXPECT_GT(marked(0, true), 4000) << "placed with the data: in the copy too";
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A spherical shadow: the tube of one point at the object's centre (half-size 0.5 at z -5),
// turned away from a light at (1.5, 0, 0) as the view turns it, reaches the wall at z -10
// around x -1.5 (pixel 276). "Shadow Only" shows the tube drawn once, the stencil untouched;
// over an ensemble with transparent shadows a translucent object casts in the samples its
// opacity reaches.
TEST_F(ObjectShaderTest, ASphericalShadowMarksTheWallBehindTheObject) {
    Register();
    Data().translateGroup->SetKeyFrame({0.0, 0.0, -5.0}, 0.0, -1);
    Data().scaleGroup->SetKeyFrame({0.5, 0.5, 0.5}, 0.0, -1);
    lists[1]->EvaluateAll(0.0);
    Data().texture.CastShadow.value = 1;
    const ShadowCylinderTemplate savedTube = ShadowCylinderArrays;
    BuildShadowCylinderArrays(0.0f, std::atan2(5.0f, -1.5f), 1, 30.0f, 1.0f, 1.0f, 1.0f);
    ShadowSettings& shadows = TheShadowSettings();
    const std::uint32_t savedType = shadows.ShadowType.value;
    TimeLine_cls line;
    std::vector<float> table(4096, 0.0f);
    table[0] = 0.6f;  // the object at position 0, sample 0
    table[1] = 0.4f;  // sample 1

    // The stencil after the object's pass of `sample` (of the time line's ensemble; null:
    // none), over the wall.
    const auto stencilPass = [&](int sample, const TimeLine_cls* ensemble) {
        WallInPerspective();
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushMatrix();
        ObjectDrawingOf(*object).DrawStencilPass(false, 0, sample, ensemble, table.data(), nullptr);
        glPopMatrix();
        glPopAttrib();
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
    };
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    stencilPass(0, nullptr);
    EXPECT_EQ(StencilAt(276, 300), 1);
    EXPECT_EQ(StencilAt(700, 300), 0);
    EXPECT_EQ(StencilAt(276, 450), 0) << "above the shadow";
    EXPECT_EQ(StencilAt(5, 5), 0);

    // Half transparent over an ensemble: sample 0's entry is above the opacity, sample 1's below.
    Data().texture.TransmitType.value = 1;
    Data().texture.Alpha.value = 0.5f;
    line.TimeUseEnsemble.value = true;
    line.TimeUseTransparentShadowEnsemble.value = true;
    stencilPass(0, &line);
    EXPECT_EQ(StencilAt(276, 300), 0) << "no shadow in sample 0";
    stencilPass(1, &line);
    EXPECT_EQ(StencilAt(276, 300), 1) << "the shadow in sample 1";

    // "Shadow Only": the tube in translucent red, once.
    shadows.ShadowType.value = SHADOW_ONLY;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    stencilPass(0, nullptr);
    glBlendFunc(GL_ONE, GL_ZERO);
    shadows.ShadowType.value = savedType;
    // Half red over the wall's 0.8 grey once: (230, 102, 102); twice would leave 51 green.
    const RGBA8 tube = PixelAt(276, 300);
    EXPECT_NEAR(tube.r, 230, 4) << tube;
    EXPECT_NEAR(tube.g, 102, 4) << tube;
    EXPECT_EQ(StencilAt(276, 300), 0);
    ShadowCylinderArrays = savedTube;
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
