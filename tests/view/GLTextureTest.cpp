/*
 * Loads images and drawings into GLTexture on a real context and judges them by the texels read
 * back from GL as well as by the return values. WriteRamp saves an image whose pixels follow a
 * formula, LoadFile takes it in, Texels fetches the result and Ramp gives the colour to expect, so
 * WriteRamp and Ramp must change together. Other tests cover loads without a usable file, the path
 * from BeginDrawing to FinishDrawing, and which record owns the GL name after a copy or a move.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/support/TestSupport.h"
#include "view/GL20Functions.h"
#include "view/GLTexture.h"

namespace {

using tv3test::RGBA8;

class GLTextureTest : public tv3test::GLTest {
protected:
    // The texture's level 0 as RGBA bytes, row 0 first.
    static std::vector<RGBA8> Texels(GLuint name, int* width = nullptr, int* height = nullptr) {
        // Leaves texture 0 bound, so a test that asks about the binding has to do so before it
        // calls this.
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<RGBA8> texels(static_cast<std::size_t>(w) * h);
        // Rows are packed without gaps, to match the vector's size. Under an alignment of 8, a row
        // of 3 texels would take 16 bytes instead of 12, and later rows would run past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        if (width) *width = w;
        if (height) *height = h;
        return texels;
    }

    // An RGB image whose pixel (x, y) is (10 x + 1, 20 y + 2, 7), written as PNG.
    std::string WriteRamp(int width, int height, const std::string& name) {
        wxImage image(width, height);
        for (int y = 0; y < height; ++y) {
            // The values fit a byte up to x = 25 and y = 12. The different steps for x and y show
            // up swapped axes as well as swapped channels.
            for (int x = 0; x < width; ++x) image.SetRGB(x, y, 10 * x + 1, 20 * y + 2, 7);
        }
        const std::string path = dir_.File(name);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    static RGBA8 Ramp(int x, int y, std::uint8_t alpha = 255) {
        return {static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(20 * y + 2), 7, alpha};
    }

    // googletest builds a new fixture for each test, so each has a folder of its own and file
    // names may repeat between tests.
    tv3test::TempDir dir_;
};

TEST_F(GLTextureTest, RGBImagesOfAnyWidthReadBackExactly) {
    // These are RGB rows of 9, 12 and 15 bytes. With an unpack alignment of 4, GL would step 12
    // and 16 bytes for the first and the last, and the image would shear.
    for (const int width : {3, 4, 5}) {
        SCOPED_TRACE(width);
        GLTexture texture;
        // Set again on each round, since width 3 leaves 1 behind and width 4 must be seen to keep
        // the 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        EXPECT_TRUE(texture.LoadFile(WriteRamp(width, 3, "ramp" + std::to_string(width) + ".png"), false));
        int w = 0, h = 0;
        const std::vector<RGBA8> texels = Texels(texture.Name(), &w, &h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, 3);
        EXPECT_EQ(texture.Width(), width);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) EXPECT_EQ(texels[y * width + x], Ramp(x, y)) << x << ", " << y;
        }
        // Widths that are no multiple of 4 leave byte alignment set; others leave it alone.
        EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), width % 4 == 0 ? 4 : 1);
    }
}

TEST_F(GLTextureTest, LoadsOnlyWhenPathOrSettingsChange) {
    const std::string path = WriteRamp(4, 2, "ramp.png");
    GLTexture texture;
    EXPECT_TRUE(texture.LoadFile(path, false));
    const GLuint name = texture.Name();
    ASSERT_NE(name, 0u);

    // A texel changed behind the record's back survives an unchanged load.
    const RGBA8 marker{200, 100, 50, 255};
    glBindTexture(GL_TEXTURE_2D, name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &marker);
    glBindTexture(GL_TEXTURE_2D, 0);
    // False says that nothing was loaded, which is no error here. The marker shows the same from
    // the GL side, as a reload would have overwritten it.
    EXPECT_FALSE(texture.LoadFile(path, false));
    EXPECT_EQ(Texels(name)[0], marker);

    // Another min filter loads the file again into the same name.
    texture.minFilter = GL_NEAREST;
    EXPECT_TRUE(texture.LoadFile(path, false));
    EXPECT_EQ(texture.Name(), name);
    EXPECT_EQ(Texels(name)[0], Ramp(0, 0));
    glBindTexture(GL_TEXTURE_2D, name);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_FALSE(texture.LoadFile(path, false));

    // So does a new wrap, and a new path.
    texture.wrap = GL_CLAMP_TO_EDGE;
    EXPECT_TRUE(texture.LoadFile(path, false));
    EXPECT_TRUE(texture.LoadFile(WriteRamp(4, 2, "other.png"), false));
}

TEST_F(GLTextureTest, FlipPutsTheTopRowLast) {
    GLTexture texture;
    EXPECT_TRUE(texture.LoadFile(WriteRamp(4, 3, "ramp.png"), true));
    const std::vector<RGBA8> texels = Texels(texture.Name());
    // Image row 2 comes first, (1, 42, 7) at x = 0. The last texel, index 11, is the image's top
    // right pixel, (31, 2, 7).
    EXPECT_EQ(texels[0], Ramp(0, 2));
    EXPECT_EQ(texels[2 * 4 + 3], Ramp(3, 0));
}

TEST_F(GLTextureTest, MissingFilesAndNone) {
    GLTexture texture;
    wxImage image;
    // On failure both the texture and the image handed in become one white pixel, so a caller
    // still has something valid to draw with.
    EXPECT_FALSE(texture.LoadFile(dir_.File("missing.png"), false, image));
    int w = 0, h = 0;
    EXPECT_EQ(Texels(texture.Name(), &w, &h), (std::vector<RGBA8>{{255, 255, 255, 255}}));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(image.GetWidth(), 1);

    // A file that is no image is as good as missing.
    ASSERT_TRUE(tv3test::WriteAll(dir_.File("broken.png"), "\x89PNG\r\n\x1a\n not really"));
    EXPECT_FALSE(texture.LoadFile(dir_.File("broken.png"), false));
    EXPECT_EQ(Texels(texture.Name()).size(), 1u);

    // "NONE" keeps what the texture holds.
    EXPECT_TRUE(texture.LoadFile(WriteRamp(4, 2, "ramp.png"), false));
    const GLuint name = texture.Name();
    EXPECT_FALSE(texture.LoadFile("NONE", false, image));
    EXPECT_EQ(texture.Name(), name);
    // The recorded path changes although the texels stay. Index 5 below is column 1 of row 1 at
    // width 4.
    EXPECT_EQ(texture.Path(), "NONE");
    EXPECT_EQ(Texels(name)[5], Ramp(1, 1));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(image.GetRed(0, 0), 255);
}

TEST_F(GLTextureTest, ImagesBeyondTheTextureLimitLoadWhite) {
    const int limit = Integer(GL_MAX_TEXTURE_SIZE);
    wxImage wide(limit + 1, 1);
    const std::string path = dir_.File("wide.png");
    ASSERT_TRUE(wide.SaveFile(path, wxBITMAP_TYPE_PNG));
    GLTexture texture;
    EXPECT_FALSE(texture.LoadFile(path, false));
    EXPECT_EQ(Texels(texture.Name()), (std::vector<RGBA8>{{255, 255, 255, 255}}));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureTest, MaskColourBecomesTransparent) {
    // An image with a mask colour and no alpha channel (XPM keeps it that way when read).
    const std::string path = dir_.File("masked.xpm");
    // Three pixels by one in two colours: red, transparent, red. The middle texel is checked for
    // its alpha alone, because its colour does not show.
    ASSERT_TRUE(tv3test::WriteAll(path,
                                  "/* XPM */\nstatic const char* masked[] = {\n\"3 1 2 1\",\n\". c None\",\n"
                                  "\"r c #FF0000\",\n\"r.r\"};\n"));
    wxImage image;
    GLTexture texture;
    EXPECT_TRUE(texture.LoadFile(path, false, image));
    const std::vector<RGBA8> texels = Texels(texture.Name());
    ASSERT_EQ(texels.size(), 3u);
    EXPECT_EQ(texels[0], (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(texels[1].a, 0);
    EXPECT_EQ(texels[2], (RGBA8{255, 0, 0, 255}));

    // An image with alpha keeps it.
    wxImage translucent(2, 1);
    translucent.SetRGB(0, 0, 10, 20, 30);
    translucent.InitAlpha();
    translucent.SetAlpha(0, 0, 77);
    const std::string alphaPath = dir_.File("alpha.png");
    ASSERT_TRUE(translucent.SaveFile(alphaPath, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(texture.LoadFile(alphaPath, false));
    EXPECT_EQ(Texels(texture.Name())[0], (RGBA8{10, 20, 30, 77}));
}

TEST_F(GLTextureTest, DrawingBecomesLuminanceAlpha) {
    GLTexture texture;
    {
        wxMemoryDC& dc = texture.BeginDrawing(64, 32);
        EXPECT_TRUE(texture.IsDrawing());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        // Covers columns 8 to 17 and rows 4 to 9. A drawing stored upside down would have it in
        // rows 22 to 27, and the texel at (10, 5) would be background.
        dc.DrawRectangle(8, 4, 10, 6);  // the "text"
    }
    // With true, the drawing's brightness becomes the alpha: black gives 0 and white 255, while
    // the luminance reads 255 in both places.
    texture.FinishDrawing(true);
    EXPECT_FALSE(texture.IsDrawing());
    // FinishDrawing leaves its texture bound, which has to be checked before Texels unbinds it.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.Name()));
    const std::vector<RGBA8> texels = Texels(texture.Name());
    ASSERT_EQ(texels.size(), 64u * 32u);
    // Luminance reads back as red. Row 0 of the texture is the drawing's top row.
    EXPECT_EQ(texels[5 * 64 + 10], (RGBA8{255, 0, 0, 0}));    // at the text
    EXPECT_EQ(texels[20 * 64 + 40], (RGBA8{255, 0, 0, 255})); // elsewhere
    EXPECT_EQ(texels[0], (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(texels[31 * 64 + 10], (RGBA8{255, 0, 0, 255}));

    // Without alpha from the drawing: the drawing is the luminance, alpha is opaque.
    GLTexture plain;
    wxMemoryDC& dc = plain.BeginDrawing(8, 8);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    plain.FinishDrawing(false);
    EXPECT_EQ(Texels(plain.Name())[0], (RGBA8{0, 0, 0, 255}));
    glBindTexture(GL_TEXTURE_2D, plain.Name());
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_LUMINANCE_ALPHA);
}

TEST_F(GLTextureTest, CopiesOwnNoNameAndMovesHandItOver) {
    const std::string path = WriteRamp(4, 2, "ramp.png");
    GLTexture original;
    original.minFilter = GL_NEAREST;
    EXPECT_TRUE(original.LoadFile(path, false));
    const GLuint name = original.Name();
    {
        // A copy takes the settings and the path but not the GL name. If both records held it, the
        // copy's destructor at the end of this block would delete the original's texture.
        GLTexture copy(original);
        EXPECT_EQ(copy.Name(), 0u);
        EXPECT_EQ(copy.minFilter, static_cast<GLenum>(GL_NEAREST));
        EXPECT_EQ(copy.Path(), original.Path());
        // The copy loads a texture of its own, even for the same path.
        EXPECT_TRUE(copy.LoadFile(path, false));
        EXPECT_NE(copy.Name(), 0u);
        EXPECT_NE(copy.Name(), name);
    }
    // Destroying the copy left the original's texture alone.
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(Texels(name)[0], Ramp(0, 0));

    GLTexture drawing;
    drawing.BeginDrawing(4, 4);
    std::vector<GLTexture> list;
    list.push_back(drawing);  // a copy: no drawing either
    EXPECT_FALSE(list.back().IsDrawing());
    drawing.FinishDrawing(false);

    GLTexture moved(std::move(original));
    EXPECT_EQ(moved.Name(), name);
    EXPECT_EQ(original.Name(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from record is empty
    GLTexture target;
    target = std::move(moved);
    EXPECT_EQ(target.Name(), name);
    // The name has passed through three records and is deleted by the last. It is then set to 0,
    // so no later cleanup can hit a texture that GL has since given the same name.
    target.DeleteTexture();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(target.Name(), 0u);
}

TEST_F(GLTextureTest, OpenGL20EntryPointsAreAllThere) {
    // This call fills the shared table, so the pointers are read after it.
    EXPECT_EQ(LoadGL20Functions(), 0);
    EXPECT_NE(SharedGL20EntryPoints().UseProgram, nullptr);
    EXPECT_NE(SharedGL20EntryPoints().VertexAttrib4Nubv, nullptr);
}

}  // namespace
