// One scene per program family, drawn through the shader manager on Mesa and read back:
// each program does what its drawing callers rely on.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "render/ColorCurve.h"
#include "render/MeshShapes.h"
#include "render/ShadowSettings.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"
#include "view/ShaderSelect.h"

namespace {

using tv3test::RGBA8;

// Draws small scenes through the manager's programs and compares single pixels or stencil values
// with results worked out by hand. The fixture registers the programs before a test and puts GL
// state back afterwards, while the helpers supply camera, light, texture and an indexed draw. A
// test sets its matrices and state, makes a program current, sends uniforms and attributes, draws,
// releases the program and only then reads back. Pixel coordinates count from the bottom left,
// with (400, 300) in the middle.
class ShaderPixelTest : public tv3test::ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        Register();
        ASSERT_TRUE(boxes.empty());
    }
    // Runs even when an ASSERT has left a test halfway. The two masks matter because glClear obeys
    // them: left off by the shadow volume test, they would keep a later clear from working. The
    // base class goes last, the reverse of SetUp.
    void TearDown() override {
        glDisable(GL_FOG);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        ShaderTest::TearDown();
    }

    // Half the view height at distance d is d tan 20 deg, and half the width is 4/3 of that. At d
    // = 5 this is 1.82 and 2.43 units, so one unit covers about 165 pixels. The modelview matrix
    // is left current, so a caller's glTranslatef moves the model.
    static void Perspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(kWidth) / kHeight, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Light 0 white and directional from `direction` (eye space), the only light.
    void OneLight(ShaderProgramSlot& slot, float x, float y, float z) {
        // A w of 0 makes the light directional. GL multiplies this by the modelview matrix of the
        // moment, so the direction is in eye space only while that matrix holds no rotation.
        const GLfloat position[4] = {x, y, z, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        const std::uint8_t receive[7] = {1, 1, 1, 1, 1, 1, 1};
        SetLightUniforms(1, slot.cache.lightNumber, slot.Location(ShaderUniform::lightNumber), receive,
                         slot.cache.lightRecieve, slot.Location(ShaderUniform::lightRecieve));
    }

    static GLuint MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
        // incomplete. Nearest filtering avoids that and returns unblended texels for the exact
        // colour checks.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return texture;
    }

    // Supplies positions only, so colour and normal come from the current GL values. The index
    // buffer holds six indices per triangle, corners and neighbours' vertices, which calls for a
    // program whose geometry stage takes adjacency.
    static void DrawAdjacency(const GLMesh_cls& mesh) {
        const auto& gl = glproc::SharedEntryPoints();
        gl.BindBuffer(GL_ARRAY_BUFFER, mesh.positionBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glDrawElements(GL_TRIANGLES_ADJACENCY, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

TEST_F(ShaderPixelTest, PhongLightsTheSideFacingTheLight) {
    Perspective();
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    manager->UseProgram(phong);
    OneLight(phong, 1.0f, 0.0f, 0.0f);
    glColor3f(0.8f, 0.8f, 0.8f);
    glTranslatef(0.0f, 0.0f, -5.0f);
    GLUquadric* sphere = gluNewQuadric();
    gluSphere(sphere, 1.0, 48, 24);
    gluDeleteQuadric(sphere);
    manager->ReleaseProgram();
    // Both pixels are on the sphere, 100 to either side of its centre, where the normal's x is
    // about 0.5 and -0.5. Light from +x reaches only the first.
    const RGBA8 lit = PixelAt(500, 300), dark = PixelAt(300, 300);
    EXPECT_GT(lit.r, 120) << lit;
    EXPECT_GT(dark.r, 20) << dark;  // the scene ambient
    EXPECT_LT(dark.r, 60) << dark;
    EXPECT_EQ(PixelAt(20, 20), (RGBA8{0, 0, 0, 255}));
}

TEST_F(ShaderPixelTest, FogPullsFarPixelsToTheFogColour) {
    Perspective();
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 10.0f);
    const GLfloat fogColour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, fogColour);
    // Fog was set by direct GL calls, so the manager's cached mode is dropped before a program is
    // chosen.
    manager->fogModeCache = -1;
    UseBasicLineShader(0);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    // Each entry is x0, x1, half height and z. The quads are apart on screen and need no depth
    // test. Their middles, x = -0.5 and x = 2.25, project to columns 400 - 206 = 194 and 400 + 195
    // = 595.
    for (const auto& [x0, x1, h, z] : {std::array<float, 4>{-0.9f, -0.1f, 0.5f, -2.0f}, {0.5f, 4.0f, 2.0f, -9.5f}}) {
        glVertex3f(x0, -h, z);
        glVertex3f(x1, -h, z);
        glVertex3f(x1, h, z);
        glVertex3f(x0, h, z);
    }
    glEnd();
    manager->ReleaseProgram();
    const RGBA8 nearPixel = PixelAt(194, 300), farPixel = PixelAt(595, 300);
    EXPECT_NEAR(nearPixel.r, 227, 3) << nearPixel;  // fog factor (10 - 2) / 9
    EXPECT_NEAR(nearPixel.b, 28, 3) << nearPixel;
    EXPECT_NEAR(farPixel.r, 14, 3) << farPixel;  // (10 - 9.5) / 9
    EXPECT_NEAR(farPixel.b, 241, 3) << farPixel;

    // Through a geometry stage too: a red sprite as far away.
    const GLuint texture = MakeTexture(1, 1, {255, 255, 255, 255});
    glEnable(GL_TEXTURE_2D);
    manager->SetSamplerUniforms(0);
    glClear(GL_COLOR_BUFFER_BIT);
    UsePointSpriteShader(true, 0.0f, 0, false, 1.0f);
    // glVertex takes the attribute value current at that moment, so the size comes first. The
    // value is context state and outlasts the program, hence the reset after drawing.
    SharedGL20EntryPoints().VertexAttrib1f(manager->pointSizeLocation, 1.0f);
    glBegin(GL_POINTS);
    glVertex3f(2.25f, 0.0f, -9.5f);
    glEnd();
    SharedGL20EntryPoints().VertexAttrib1f(manager->pointSizeLocation, 0.0f);
    manager->ReleaseProgram();
    glDeleteTextures(1, &texture);
    const RGBA8 sprite = PixelAt(595, 300);
    EXPECT_NEAR(sprite.r, 14, 3) << sprite;
    EXPECT_NEAR(sprite.b, 241, 3) << sprite;
}

TEST_F(ShaderPixelTest, BaseColorReproducesItsTexture) {
    const GLuint texture = MakeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    glEnable(GL_TEXTURE_2D);
    manager->SetSamplerUniforms(0);
    glClear(GL_COLOR_BUFFER_BIT);
    UseBaseColorShader();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    manager->ReleaseProgram();
    glDeleteTextures(1, &texture);
    // Texture rows start at the bottom, so red and green fill the lower half. Each pixel read is
    // the middle of one quarter.
    EXPECT_EQ(PixelAt(200, 150), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(600, 150), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(200, 450), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(600, 450), (RGBA8{255, 255, 255, 255}));
}

TEST_F(ShaderPixelTest, BasicPointsAreSquareAndCirclePointsRound) {
    const int viewport[4] = {0, 0, kWidth, kHeight};
    manager->SetViewportUniforms(viewport, 0.0f, 1.0f);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    for (const int kind : {SHADER_BASIC_POINT, SHADER_CIRCLE_POINT, SHADER_CIRCLE_POINT_HQ}) {
        SCOPED_TRACE(ShaderCtrl_cls::SourceName(kind));
        glClear(GL_COLOR_BUFFER_BIT);
        ShaderProgramSlot& slot = *manager->Program(kind);
        manager->UseProgram(slot);
        SharedGL20EntryPoints().VertexAttrib1f(static_cast<GLuint>(manager->pointSizeLocation), 40.0f);
        glColor3f(1, 1, 1);
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        manager->ReleaseProgram();
        EXPECT_GT(PixelAt(400, 300).r, 200);
        EXPECT_GT(PixelAt(415, 300).r, 200);
        EXPECT_EQ(PixelAt(425, 300).r, 0);  // outside the 40 pixels
        // (17, 17) from the centre is inside a square of half side 20, but 24 pixels away and so
        // outside a circle of radius 20.
        const int corner = PixelAt(417, 317).r;
        if (kind == SHADER_BASIC_POINT) {
            EXPECT_EQ(corner, 255);
        } else {
            EXPECT_EQ(corner, 0);
        }
    }
}

TEST_F(ShaderPixelTest, PointSpritesDrawATexturedSquarePerPoint) {
    Perspective();
    const GLuint texture = MakeTexture(1, 1, {0, 255, 0, 255});
    glEnable(GL_TEXTURE_2D);
    manager->SetSamplerUniforms(0);
    glClear(GL_COLOR_BUFFER_BIT);
    UsePointSpriteShader(false, 0.0f, 0, false, 1.0f);
    ASSERT_EQ(manager->currentProgram, manager->Program(SHADER_POINT_SPRITE)->record.program);
    SharedGL20EntryPoints().VertexAttrib1f(manager->pointSizeLocation, 0.3f);
    glproc::SharedEntryPoints().VertexAttribI1i(manager->subIndexLocation, 0);
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    glVertex3f(-1.0f, 0.0f, -5.0f);
    glVertex3f(1.0f, 0.0f, -5.0f);
    glEnd();
    SharedGL20EntryPoints().VertexAttrib1f(manager->pointSizeLocation, 0.0f);
    manager->ReleaseProgram();
    glDeleteTextures(1, &texture);
    // Each point at +-1 / (5 tan 20 deg x 4 / 3) of the half width, 0.3 wide each way (49 px).
    for (const int x : {235, 565}) {
        EXPECT_EQ(PixelAt(x, 300), (RGBA8{0, 255, 0, 255})) << x;
        // 44 pixels both ways is 62 from the centre, beyond a disc of radius 49 but within the
        // square.
        EXPECT_EQ(PixelAt(x + 44, 300 + 44), (RGBA8{0, 255, 0, 255})) << x;  // a square, not a disc
        EXPECT_EQ(PixelAt(x + 55, 300), (RGBA8{0, 0, 0, 255})) << x;
    }
    EXPECT_EQ(PixelAt(400, 300), (RGBA8{0, 0, 0, 255}));
}

TEST_F(ShaderPixelTest, OutlineDrawsADarkEdgeAroundTheSilhouette) {
    Perspective();
    GLMesh_cls sphere;
    BuildSphereAdjacency(Icosahedron(), sphere);
    ASSERT_GT(sphere.indexCount, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    ShaderProgramSlot& outline = *manager->Program(SHADER_OUTLINE);
    manager->UseProgram(outline);
    OneLight(outline, 0.0f, 0.0f, 1.0f);
    const auto& gl = SharedGL20EntryPoints();
    // Set by hand because the program is picked directly, not through UseShadingProgram. There the
    // cartoon program gets shadowVolumeMode 1 when a second light or ambient light is present.
    gl.Uniform1f(outline.Location(ShaderUniform::boldness), 0.05f);
    gl.Uniform1f(outline.Location(ShaderUniform::edgeThreshold), 0.0f);
    gl.Uniform1i(outline.Location(ShaderUniform::shadowVolumeMode), 1);
    glColor3f(0.9f, 0.9f, 0.2f);
    glNormal3f(0, 0, 1);
    glTranslatef(0.0f, 0.0f, -5.0f);
    DrawAdjacency(sphere);
    manager->ReleaseProgram();

    // Along the middle row from the centre: the lit sphere, then a dark band, then white.
    const std::vector<RGBA8> row = ReadPixels(400, 300, 400, 1);
    EXPECT_GT(row[0].r, 150) << row[0];
    int firstDark = -1, firstWhite = -1;
    for (int x = 0; x < 400; ++x) {
        const RGBA8& pixel = row[static_cast<std::size_t>(x)];
        // White counts only after a dark pixel, so the scan finds the band's inner and outer edge.
        // Without a band firstDark stays -1 and the assertion below fails.
        if (firstDark < 0 && pixel.r < 30 && pixel.g < 30 && pixel.b < 30) firstDark = x;
        if (firstDark >= 0 && pixel == (RGBA8{255, 255, 255, 255})) {
            firstWhite = x;
            break;
        }
    }
    ASSERT_GT(firstDark, 100);
    ASSERT_GT(firstWhite, firstDark);
    EXPECT_NEAR(firstWhite - firstDark, 20, 4);  // 0.05 of the half width (400 px)
}

TEST_F(ShaderPixelTest, AShadowVolumeMarksTheStencilBehindItsOccluder) {
    Perspective();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawWall(0.5f);

    GLMesh_cls sphere;
    BuildSphereAdjacency(Icosahedron(), sphere);
    const GLfloat light[4] = {1.5f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    // The clears and the wall come before these masks, which would block them too. The volume is
    // then tested against the wall's depth but changes only the stencil.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glTranslatef(0.0f, 0.0f, -5.0f);
    manager->UseProgram(*manager->Program(SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT));
    // Depth pass: faces turned to the viewer count up, faces turned away count down.
    for (const auto& [side, operation] : {std::pair<int, GLenum>{0, GL_INCR}, {1, GL_DECR}}) {
        glStencilOp(GL_KEEP, GL_KEEP, operation);
        SetShadowVolumeUniforms(30.0f, side);
        DrawAdjacency(sphere);
    }
    manager->ReleaseProgram();

    // Light at x = 1.5: the shadow on the wall lies left of the sphere, centred at x = 276.
    EXPECT_EQ(StencilAt(400, 300), 1);  // behind the sphere
    EXPECT_EQ(StencilAt(150, 300), 1);  // in the shadow beside it
    EXPECT_EQ(StencilAt(700, 300), 0);
    EXPECT_EQ(StencilAt(276, 520), 0);
    EXPECT_EQ(StencilAt(5, 5), 0);
}

// The shadow cylinder of a point: the shape along +x in the shadow colour, its cross-section
// scaled by the side attribute and its length kept.
TEST_F(ShaderPixelTest, PointObjectUnicolorPlacesTheShapeAtEachPoint) {
    Perspective();
    ColorCurve_cls* colour = InitShadowSettings();
    colour->ConstantColor.values[0] = 1.0f;
    const GLint side = SharedGL20EntryPoints().GetAttribLocation(
        manager->Program(SHADER_POINT_OBJECT_UNICOLOR)->record.program, "side");
    ASSERT_NE(side, -1);
    // Projected pixel of a point at z = -30: x and y over 30 tan 20 deg (and the aspect).
    const auto pixel = [](float x, float y) {
        // 0.36397 is tan 20 deg. Half the view is 10.92 high and 14.56 wide here, so x = 12 lands
        // on column 729.
        const float half = 30.0f * 0.36397f;
        return std::array<int, 2>{static_cast<int>(400 + x / (half * 4.0f / 3.0f) * 400),
                                  static_cast<int>(300 + y / half * 300)};
    };
    for (const float size : {1.0f, 0.5f}) {
        SCOPED_TRACE(size);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->UsePointObjectUnicolor();
        SharedGL20EntryPoints().VertexAttrib1f(side, size);
        glBegin(GL_POINTS);
        glVertex3f(-14.0f, 0.0f, -30.0f);
        glEnd();
        manager->ReleaseProgram();
        for (const float x : {-12.0f, 0.0f, 10.0f}) {
            const auto [px, py] = pixel(x, 0.0f);
            EXPECT_EQ(PixelAt(px, py), (RGBA8{255, 0, 0, 255})) << x;
        }
        const auto [endX, endY] = pixel(12.0f, 0.0f);  // past x = -14 + 25
        EXPECT_EQ(PixelAt(endX, endY), (RGBA8{0, 0, 0, 255}));
        // About 20 pixels above the axis: inside the shape at full size, outside once the
        // cross-section is halved. The length checks above hold for both sizes.
        const auto [rimX, rimY] = pixel(0.0f, 0.75f);
        EXPECT_EQ(PixelAt(rimX, rimY).r, size == 1.0f ? 255 : 0);
    }
    DeleteShadowSettings();
}

}  // namespace
