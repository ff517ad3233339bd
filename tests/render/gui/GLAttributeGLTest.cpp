// The GL services of render attributes in a real context: texture slots, blend factors and
// the baked pseudo-sphere textures.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <wx/image.h>

#include <array>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "render/GLAttribute.h"
#include "render/gui/GLAttributeGL.h"
#include "scene/LightSRCCtrl.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/GLTestHarness.h"
#include "tests/support/TestSupport.h"
#include "view/FrameBufferObject.h"
#include "view/ViewState.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

// Exercises GLAttribute_cls against a live GL context and judges it by what GL holds afterwards.
// Images go from a temporary file through UpdateTexture into a slot and are read back as pixels;
// blending is read from GL's state; baked spheres are read from the colour texture of their frame
// buffer. Support for frame buffer objects has to be checked before any bake, so SetUp does it.
// FrameBlendType is a global that the blend test changes, so TearDown returns it to 0.
class GLAttributeGLTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves that function but not this one, so without
        // the check the GL calls below would run with no context.
        if (HasFatalFailure()) return;
        FrameBufferObject::CheckSupport();
        ASSERT_TRUE(FBOSupported);
    }
    void TearDown() override {
        FrameBlendType = 0;
        GLTest::TearDown();
    }

    // A 3 x 2 image, row 0 red, green, blue and row 1 white, black, grey; alpha 10 x column.
    static std::string WriteImage(const tv3test::TempDir& dir, const std::string& name) {
        wxImage image(3, 2);
        image.InitAlpha();
        const unsigned char rows[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                             {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                image.SetRGB(x, y, rows[y][x][0], rows[y][x][1], rows[y][x][2]);
                // Alpha differs in all six pixels: column 2 of row 1 gets 10 * 2 + 100 * 1 = 120.
                // A swapped row or column therefore shows in alpha as well as in colour.
                image.SetAlpha(x, y, static_cast<unsigned char>(10 * x + 100 * y));
            }
        }
        const std::string path = dir.File(name);
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        return path;
    }

    // The texture's pixels, bottom row first, and its size.
    static std::vector<RGBA8> TexturePixels(unsigned name, int& width, int& height) {
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<RGBA8> pixels(static_cast<std::size_t>(width) * height);
        // Packs the rows without padding, so that pixel (x, y) is found at y * width + x in the
        // vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    static GLint TextureParameter(unsigned name, GLenum parameter) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // A pixel of a target's colour texture.
    static RGBA8 TargetPixel(const FrameBufferObject& target, int x, int y) {
        // Reads the whole texture back for one pixel, which is slow but enough for a few samples.
        // Here y counts from the bottom row.
        int width = 0, height = 0;
        const std::vector<RGBA8> pixels = TexturePixels(target.ColorTexture(), width, height);
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

TEST_F(GLAttributeGLTest, ImageUploadedFlippedNearestAndRepeating) {
    tv3test::TempDir dir;
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.texture.TexFormat1.valueText = WriteImage(dir, "sphere.png");
    EXPECT_TRUE(attribute.UpdateTexture(1)) << "a new thumbnail";
    EXPECT_TRUE(attribute.TextureLoaded(1));
    const unsigned name = attribute.TextureName(1);
    ASSERT_NE(name, 0u);
    int width = 0, height = 0;
    const std::vector<RGBA8> pixels = TexturePixels(name, width, height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    // GL's first row is the image's last.
    EXPECT_EQ(pixels[0], (RGBA8{255, 255, 255, 100}));
    // With a width of 3, index 2 is column 2 of GL's first row, which is image row 1: grey with
    // alpha 120. Index 3 starts the next GL row, image row 0: red with alpha 0, so the colour of a
    // fully transparent pixel survives the upload.
    EXPECT_EQ(pixels[2], (RGBA8{128, 128, 128, 120}));
    EXPECT_EQ(pixels[3], (RGBA8{255, 0, 0, 0}));
    EXPECT_EQ(pixels[5], (RGBA8{0, 0, 255, 20}));
    EXPECT_EQ(TextureParameter(name, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(name, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(name, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // The same name again reloads nothing.
    EXPECT_FALSE(attribute.UpdateTexture(1));
    EXPECT_EQ(attribute.TextureName(1), name);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLAttributeGLTest, NoneGivesOneWhitePixel) {
    for (const char* none : {"NONE", ""}) {
        GLAttribute_cls attribute(nullptr, 0, 0);
        attribute.texture.TexFormat1.valueText = none;
        attribute.UpdateTexture(1);
        // No image counts as loaded, yet the slot still has a usable texture: a single opaque
        // white texel.
        EXPECT_FALSE(attribute.TextureLoaded(1)) << none;
        int width = 0, height = 0;
        const std::vector<RGBA8> pixels = TexturePixels(attribute.TextureName(1), width, height);
        // Fatal, because the next line reads the first pixel and would run past the end of an
        // empty vector.
        ASSERT_EQ(width * height, 1) << none;
        EXPECT_EQ(pixels[0], (RGBA8{255, 255, 255, 255})) << none;
    }
}

TEST_F(GLAttributeGLTest, UnreadableImagesKeepTheSlotAndAreRetried) {
    tv3test::TempDir dir;
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.texture.TexFormat1.valueText = WriteImage(dir, "first.png");
    attribute.UpdateTexture(1);
    const unsigned name = attribute.TextureName(1);

    const std::string later = dir.File("later.png");
    // Only the path exists so far, not the file, so the load fails while the first image stays in
    // its slot and still counts as loaded.
    attribute.texture.TexFormat1.valueText = later;
    EXPECT_FALSE(attribute.UpdateTexture(1));
    EXPECT_EQ(attribute.TextureName(1), name);
    EXPECT_TRUE(attribute.TextureLoaded(1));
    // Larger than the context's textures: as unreadable.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // One texel over the limit in width, so a context that allows 16384 gets 16385. A height of 1
    // keeps the image small.
    wxImage wide(maxSize + 1, 1);
    ASSERT_TRUE(wide.SaveFile(wxString::FromUTF8(later), wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(attribute.UpdateTexture(1));
    EXPECT_EQ(attribute.TextureName(1), name);
    // Once the file can be read, the next call loads it.
    WriteImage(dir, "later.png");
    // The file name in the attribute has not changed since the two failures. That this call loads
    // it shows that a failed name is not remembered as done, whereas a loaded one is skipped when
    // asked for again.
    EXPECT_TRUE(attribute.UpdateTexture(1));
    EXPECT_NE(attribute.TextureName(1), 0u);
    int width = 0, height = 0;
    TexturePixels(attribute.TextureName(1), width, height);
    EXPECT_EQ(width, 3);
}

TEST_F(GLAttributeGLTest, BlendFactorsByTypeAndPreference) {
    // The colour factors depend on the blend type, the alpha factors on the preference as well.
    // With source and target alpha both 0.5 and type 0, preference 0 gives 0.5 * (1 - 0.5) + 0.5 =
    // 0.75, while preference 1 gives 0.5 * 0.5 + 0.5 * (1 - 0.5) = 0.5.
    struct Case {
        std::uint32_t blendType, preference;
        GLint srcRGB, dstRGB, srcAlpha, dstAlpha;
    } cases[] = {
        {0, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE},
        {1, 0, GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE},
        {0, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {1, 1, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
    };
    for (const Case& c : cases) {
        GLAttribute_cls attribute(nullptr, 0, 0);
        attribute.BlendType.value = c.blendType;
        FrameBlendType = c.preference;
        // None of the cases expects GL_ZERO, so factors left over from the previous round cannot
        // pass for a result.
        glBlendFunc(GL_ZERO, GL_ZERO);
        attribute.ApplyBlend();
        EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), c.srcRGB) << c.blendType << c.preference;
        EXPECT_EQ(Integer(GL_BLEND_DST_RGB), c.dstRGB) << c.blendType << c.preference;
        EXPECT_EQ(Integer(GL_BLEND_SRC_ALPHA), c.srcAlpha) << c.blendType << c.preference;
        EXPECT_EQ(Integer(GL_BLEND_DST_ALPHA), c.dstAlpha) << c.blendType << c.preference;
    }
    // Sphere and Object follow BlendTypeObj; Hide and unknown blend types change nothing.
    FrameBlendType = 1;
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.DrawType.value = DRAW_SPHERE;
    // GL_ONE as the target factor belongs to blend type 1, so finding it below shows that this
    // field was the one used.
    attribute.BlendTypeObj.value = 1;
    glBlendFunc(GL_ZERO, GL_ZERO);
    attribute.ApplyBlend();
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE);
    for (std::uint32_t drawType : {static_cast<std::uint32_t>(DRAW_HIDE), 9u}) {
        attribute.DrawType.value = drawType;
        glBlendFunc(GL_ZERO, GL_ZERO);
        attribute.ApplyBlend();
        EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ZERO) << drawType;
    }
    attribute.DrawType.value = DRAW_POINT;
    attribute.BlendType.value = 2;
    // The factors are still GL_ZERO from the loop above, where nothing was applied, so they need
    // no reset before this call.
    attribute.ApplyBlend();
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ZERO);
}

TEST_F(GLAttributeGLTest, PseudoSphereBakesALitSphere) {
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.DrawType.value = DRAW_PSEUDO_SPHERE;
    // A headlight: the view's lights, as the bake finds them.
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    // The last component 0 makes it a directional light, shining from the viewer's side along the
    // z axis.
    const float direction[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    // No light controller is passed, so the light comes from the GL state set just above.
    attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
    glPopAttrib();
    const FrameBufferObject* baked = BakedTexture(attribute, 0);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->CreatedWidth(), 128);
    EXPECT_EQ(baked->CreatedHeight(), 128);
    EXPECT_EQ(BakedTexture(attribute, 1), nullptr) << "one pass without a normal map";
    // The work buffer has twice the side of the finished texture: 256 for 128 here, and 3072 for
    // 1536 below.
    EXPECT_EQ(BakeWorkBuffer(attribute)->CreatedWidth(), 256);
    const RGBA8 centre = TargetPixel(*baked, 64, 64);
    EXPECT_GT(centre.r, 100) << centre;
    EXPECT_EQ(centre.a, 255);
    // A corner sample lies 63 pixels from the centre on both axes, about 89 in a straight line.
    // That is outside the radius of 64, so it must stay fully transparent.
    for (const auto& corner : {std::array<int, 2>{1, 1}, {126, 1}, {1, 126}, {126, 126}}) {
        EXPECT_EQ(TargetPixel(*baked, corner[0], corner[1]), (RGBA8{0, 0, 0, 0})) << corner[0] << "," << corner[1];
    }
    // The bake binds frame buffers of its own and has to release each of them, or later drawing
    // would go to the wrong target.
    EXPECT_TRUE(FBOBindStack.empty());

    // TextureSize 4: 1536, rendered in a 3072 work buffer; a normal-map shader adds a pass.
    attribute.texture.TextureSize.value = 4;
    attribute.texture.GasShader.value = 3;
    attribute.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
    EXPECT_EQ(BakedTexture(attribute, 0)->CreatedWidth(), 1536);
    ASSERT_NE(BakedTexture(attribute, 1), nullptr);
    EXPECT_EQ(BakedTexture(attribute, 1)->CreatedWidth(), 1536);
    EXPECT_EQ(BakeWorkBuffer(attribute)->CreatedWidth(), 3072);
    // Other draw types bake nothing.
    GLAttribute_cls billboard(nullptr, 0, 0);
    billboard.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
    EXPECT_EQ(BakedTexture(billboard, 0), nullptr);
}

TEST_F(GLAttributeGLTest, TheBakeLightsTheSphereFromWhereTheScenesLightsAreAsTheViewSeesThem) {
    ResetEditHistory();
    SetMainFrameExists(true);
    {
        // One point light far out on +x; only diffuse light reaches the material.
        LightSRCCtrl_cls lights;
        lights.LightNumber.value = 1;
        LightSRC_cls& light = *lights.lights[0];
        light.Type.value = LIGHT_POINT;
        scenetest::SetValues(*light.translateGroup, 100, 0, 0);
        // Comes after the translation is set, so that the light's world transform contains it
        // before the first bake.
        light.EvaluateWorldTransform(0, 0, {});
        GLAttribute_cls attribute(nullptr, 0, 0);
        attribute.DrawType.value = DRAW_PSEUDO_SPHERE;
        // Without ambient and specular, the side turned away from the light has nothing to
        // brighten it and must come out almost black.
        for (const int slot : {1, 2, 3}) {  // ambient, diffuse, specular
            float* c = attribute.Curve(slot).ConstantColor.values;
            c[0] = c[1] = c[2] = slot == 2 ? 1.0f : 0.0f;
        }

        // The brightness of the baked sphere's left and right edges (128 square, radius 64).
        auto leftAndRight = [&](const Pose& camera) {
            attribute.BakePseudoTextures(camera, &lights, 0.0, nullptr);
            const FrameBufferObject& baked = *BakedTexture(attribute, 0);
            // Both samples have their centres 49.5 pixels from the middle, so the surface normal
            // there has an x part of about 49.5 / 64 = 0.77. Under a full white light from +x the
            // right one gets about 0.77 * 255 = 197 and the left one nothing, hence the limits 150
            // and 30. Red alone is enough, as the three components were set equal.
            return std::make_pair(TargetPixel(baked, 14, 64).r, TargetPixel(baked, 113, 64).r);
        };
        const auto ahead = leftAndRight(Pose());  // looking along -z: +x to the right
        EXPECT_LT(ahead.first, 30);
        EXPECT_GT(ahead.second, 150);
        Pose behind;  // looking along +z: +x to the left
        // Half a turn of the camera leaves the light where it is in the world but moves it to the
        // other side of the view, so the two samples swap roles.
        behind.orientation.Yaw(180);
        behind.orientation.Normalize();
        const auto turned = leftAndRight(behind);
        EXPECT_GT(turned.first, 150);
        EXPECT_LT(turned.second, 30);
    }
    // Runs after the inner block, when the lights and the attribute are already destroyed.
    ResetEditHistory();
    SetMainFrameExists(false);
}

}  // namespace
