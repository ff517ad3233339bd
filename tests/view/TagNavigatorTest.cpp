// The views' labels and axis gizmo: label fonts, labels with letters bitmap fonts lack, the
// gizmo's axes as a camera looking along -z sees them, and the numeric entry's keys.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/view/OwnGLListsTest.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/Navigator.h"
#include "view/TagRenderer.h"
#include "view/ViewState.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

class TagNavigatorTest : public tv3test::OwnGLListsTest {
protected:
    void SetUp() override {
        OwnGLListsTest::SetUp();
        FrameBufferObject::CheckSupport();
        // GLUT must be initialised before its bitmap fonts can be used, and every label here is
        // drawn with them.
        InitGlutOnce();
    }
    // A test that fails half way may leave framebuffers bound. They are unbound before the base
    // class tears down, so the next test draws into the window again.
    void TearDown() override {
        while (!FBOBindStack.empty()) FrameBufferObject::Unbind();
        OwnGLListsTest::TearDown();
    }

    // The white pixels of the window after one label at the origin (identity matrices: the
    // window's centre).
    static std::vector<bool> LabelPixels(const std::string& text) {
        // Each call starts from a cleared window, so letters of an earlier label cannot count as
        // pixels of this one.
        glClear(GL_COLOR_BUFFER_BIT);
        TagRenderer tags;
        tags.AddTag(text, 0, 0, 0);
        // The projection step fills in the window positions that the drawing step uses, so the
        // order matters.
        tags.ProjectTags();
        tags.DrawTags(kWidth, kHeight);
        std::vector<bool> lit;
        // The square starts 10 pixels left of and below the centre, where the label begins, and
        // reaches 30 beyond it. Reducing each pixel to lit or not makes two labels comparable as
        // plain vectors.
        for (const RGBA8& p : ReadPixels(kWidth / 2 - 10, kHeight / 2 - 10, 40, 40)) lit.push_back(p.r > 128);
        return lit;
    }
};

TEST_F(TagNavigatorTest, LabelFontsFollowTheTableAndOtherIndicesGiveHelveticaTen) {
    struct Case {
        unsigned index;
        void* font;
    };
    // The table has the five indices 0 to 4. The others, among them one too large for a signed
    // int, must fall back to the font of index 0.
    const Case cases[] = {{0, GLUT_BITMAP_HELVETICA_10},    {1, GLUT_BITMAP_HELVETICA_12},
                          {2, GLUT_BITMAP_HELVETICA_18},    {3, GLUT_BITMAP_TIMES_ROMAN_10},
                          {4, GLUT_BITMAP_TIMES_ROMAN_24},  {5, GLUT_BITMAP_HELVETICA_10},
                          {7, GLUT_BITMAP_HELVETICA_10},    {4000000000u, GLUT_BITMAP_HELVETICA_10}};
    for (const Case& c : cases) EXPECT_EQ(TagRenderer::FontOfIndex(c.index), c.font) << c.index;
}

TEST_F(TagNavigatorTest, ALetterTheBitmapFontLacksDrawsAsAnUnderscore) {
    // The replacement goes by character and not by byte: the two-byte and the three-byte UTF-8
    // sequences each give one underscore.
    EXPECT_EQ(TagRenderer::ToAscii("a\xc3\xa9z\xe6\x97\xa5"), "a_z_");
    const std::vector<bool> accented = LabelPixels("\xc3\xa9");
    const std::vector<bool> underscore = LabelPixels("_");
    EXPECT_EQ(accented, underscore);
    // Two blank pictures would be equal too, so the underscore must light some pixels, and a
    // different letter must give a different picture.
    EXPECT_NE(std::count(underscore.begin(), underscore.end(), true), 0);
    EXPECT_NE(LabelPixels("e"), underscore);
}

TEST_F(TagNavigatorTest, AFrameWithoutLabelsReadsNoMatrices) {
    TagRenderer tags;
    // A value no identity matrix has in this place marks the matrix as untouched. It survives the
    // call without labels and is replaced once there is one.
    tags.modelview[0] = 42;
    tags.ProjectTags();
    EXPECT_EQ(tags.modelview[0], 42);
    tags.AddTag("x", 0, 0, 0);
    tags.ProjectTags();
    EXPECT_EQ(tags.modelview[0], 1);  // identity read
    // Under identity matrices the origin projects to the middle of the viewport.
    EXPECT_DOUBLE_EQ(tags.tags[0].windowX, kWidth / 2.0);
}

TEST_F(TagNavigatorTest, GizmoOfAViewAlongMinusZShowsXToTheRightAndYUp) {
    ASSERT_TRUE(FBOSupported);
    ArrowHeadList = BuildArrowHeadList();
    Navigator navigator;
    Pose camera;  // looking along -z, +y up
    navigator.DrawGizmo(camera);
    ASSERT_NE(navigator.image, nullptr);
    // The gizmo is drawn into the navigator's own image, so that framebuffer is bound for the
    // reading and the window's is put back after it.
    glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, navigator.image->Framebuffer());
    const std::vector<RGBA8> pixels = ReadPixels(0, 0, Navigator::kImageEdge, Navigator::kImageEdge);
    glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, 0);
    double sum[3][2] = {};
    int count[3] = {};
    for (int y = 0; y < Navigator::kImageEdge; ++y) {
        for (int x = 0; x < Navigator::kImageEdge; ++x) {
            const RGBA8& p = pixels[static_cast<std::size_t>(y * Navigator::kImageEdge + x)];
            // A pixel counts for an axis only when its colour is nearly pure. Background and
            // blended edge pixels give -1 and are skipped.
            const int axis = p.r > 200 && p.g < 60 ? 0 : p.g > 200 && p.r < 60 ? 1 : p.b > 200 && p.r < 60 ? 2 : -1;
            if (axis < 0) continue;
            sum[axis][0] += x;
            sum[axis][1] += y;
            ++count[axis];
        }
    }
    // The blue axis is not required to show, for this camera looks straight along z and sees it
    // end on. The minimum also keeps the divisions below away from zero.
    ASSERT_GT(count[0], 50);
    ASSERT_GT(count[1], 50);
    // The mean position of an axis's pixels stands for where it points, which does not depend on
    // the exact shape of its arrow.
    const double redX = sum[0][0] / count[0], redY = sum[0][1] / count[0];
    const double greenX = sum[1][0] / count[1], greenY = sum[1][1] / count[1];
    EXPECT_GT(redX, greenX + 20);  // x to the right
    EXPECT_GT(greenY, redY + 20);  // y up (rows from the bottom)
    navigator.ReleaseGLObjects();
}

TEST_F(TagNavigatorTest, EntryKeysStoreTheTypedValueByManipulatorMode) {
    Navigator navigator;
    // The mode is shared by all views, so it is put back at the end of the test.
    const int savedMode = ManipulatorMode;
    NumericEntryActive = true;
    ManipulatorMode = 2;  // rotate
    // HandleKey returns false while text is being typed and true only when Enter turns the text
    // into a value.
    for (const char c : std::string("-12.5")) EXPECT_FALSE(navigator.HandleKey(c));
    EXPECT_TRUE(navigator.HandleKey(13));
    EXPECT_FLOAT_EQ(navigator.rotateAngle, -12.5f);
    EXPECT_EQ(navigator.entryText, "");
    EXPECT_FALSE(NumericEntryActive);

    navigator.scaleFactor = 3;
    // Escape resets the stored values to neutral, 0 for the angle and 1 for the scale, whatever
    // the current mode. It reports no value taken, although the entry is already closed.
    EXPECT_FALSE(navigator.HandleKey(27));
    EXPECT_FLOAT_EQ(navigator.rotateAngle, 0);
    EXPECT_FLOAT_EQ(navigator.scaleFactor, 1);

    // "-" alone is no number: 0 into the value of the mode.
    ManipulatorMode = 0;
    // The old offset of 4 makes it visible that 0 is really written and not just left there.
    navigator.moveOffset = 4;
    navigator.HandleKey('-');
    EXPECT_TRUE(navigator.HandleKey(13));
    EXPECT_FLOAT_EQ(navigator.moveOffset, 0);

    // Backspace on an empty text and Enter on an empty text take nothing.
    NumericEntryActive = true;
    EXPECT_FALSE(navigator.HandleKey(8));
    navigator.HandleKey('7');
    navigator.HandleKey(8);
    EXPECT_EQ(navigator.entryText, "");
    // The backspace has removed the 7, so Enter finds an empty text. It returns false but still
    // ends the entry.
    EXPECT_FALSE(navigator.HandleKey(13));
    EXPECT_FALSE(NumericEntryActive);
    ManipulatorMode = 1;
    navigator.HandleKey('2');
    EXPECT_TRUE(navigator.HandleKey(13));
    EXPECT_FLOAT_EQ(navigator.scaleFactor, 2);
    ManipulatorMode = savedMode;
}

}  // namespace
