// The material record: its items under the owner's prefix, the image sequence chosen by
// the time line and the time sheet, the dialog's thumbnails and the curves' text.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfItemGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/SceneObjTexture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// The record has no group of its own here: its items sit in the owner's Group, so each name
// carries the prefix SEQ0TYPE0. The two find positions are compared to show that ExpAlpha, an item
// of the owner, is written ahead of the record's ShaderType.
TEST(SceneObjTexture, ParticleRecordRegistersItsItemsBehindTheAttributes) {
    GLAttribute_cls attribute(nullptr, 0, 0);
    const std::string items = attribute.Group.ItemsText();
    const std::size_t own = items.find("SEQ0TYPE0ExpAlpha=");
    const std::size_t first = items.find("SEQ0TYPE0ShaderType=2\n");
    ASSERT_NE(own, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(own, first);
    EXPECT_NE(items.find("SEQ0TYPE0TextureWrap0\n"), std::string::npos);
    EXPECT_NE(items.find("SEQ0TYPE0TexFormat0=Texture/ParticleA.png\n"), std::string::npos);
    EXPECT_NE(items.find("SEQ0TYPE0LightRecieve=1 1 1 1 1 1 1\n"), std::string::npos);
    // The normal items come last, slot 0's three before slot 1's.
    EXPECT_EQ(items.substr(items.find("SEQ0TYPE0NormalPattern0=")),
              "SEQ0TYPE0NormalPattern0=0\nSEQ0TYPE0NormalDegree0=0.300000\nSEQ0TYPE0NormalScale0=1.000000\n"
              "SEQ0TYPE0NormalPattern1=0\nSEQ0TYPE0NormalDegree1=0.300000\nSEQ0TYPE0NormalScale1=1.000000\n");
    EXPECT_EQ(attribute.texture.drawClass, TEXTURE_PARTICLES);

    // TextureWrap is written as its name followed directly by the choice, without an equals sign,
    // so the trailing 2 is the value that is read.
    EXPECT_TRUE(attribute.Group.ReadLine("SEQ0TYPE0TextureWrap2"));
    EXPECT_EQ(attribute.texture.TextureWrap.value, 2u);
    // The line holds a backslash and an n as two characters. Reading turns them into a real line
    // break, which lets a sheet of several lines stay on one line of text.
    EXPECT_TRUE(attribute.Group.ReadLine("SEQ0TYPE0TimeSheetExpression=return frame\\nend"));
    EXPECT_EQ(attribute.texture.TimeSheetExpression.valueText, "return frame\nend");

    // Six curves named after the owner's prefix; written and read behind the owner's block.
    ASSERT_EQ(attribute.texture.mediaCurves.size(), 3u);
    ASSERT_EQ(attribute.texture.customCurves.size(), 3u);
    EXPECT_EQ(attribute.texture.mediaCurves[1]->Prefix(), "SEQ0TYPE0Absorption");
    EXPECT_FLOAT_EQ(attribute.texture.customCurves[1]->ConstantColor.values[1], 0.5f);
    // One value in each list is moved off its default, so a round trip that lost a curve would
    // show in the checks below.
    attribute.texture.mediaCurves[0]->ConstantColor.values[2] = 0.25f;
    attribute.texture.customCurves[2]->ScalingMax.value = 3;
    std::string text;
    attribute.texture.WriteColorCurves(text);
    EXPECT_EQ(text.find("SEQ0TYPE0EmissionUseColorCurve="), 0u);

    // Built with the same arguments, the second owner gets the same prefix. With another prefix
    // the names in the text would not match its curves.
    GLAttribute_cls other(nullptr, 0, 0);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) other.texture.ReadColorCurves(in, line);
    std::string again;
    other.texture.WriteColorCurves(again);
    // Equal text covers everything the curves write. The two values checked after it show that the
    // changes also arrived in the right curves.
    EXPECT_EQ(again, text);
    EXPECT_FLOAT_EQ(other.texture.mediaCurves[0]->ConstantColor.values[2], 0.25f);
    EXPECT_FLOAT_EQ(other.texture.customCurves[2]->ScalingMax.value, 3);
}

// A record of its own, ten numbered files and a time line.
class SequenceTest : public ::testing::Test {
protected:
    // The empty prefix registers the items under their bare names. Slot 0 then holds the name of
    // the first of ten real files, from which the sequence is found.
    void SetUp() override {
        texture.InitConfig(group, TEXTURE_SURFACES, "");
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(tv3test::WriteAll(Image(i), "image"));
        }
        texture.TexFormat0.valueText = Image(0);
    }
    // Pads to four digits, so 4 gives seq0004.png. The padding holds for numbers from 0 to 99.
    std::string Image(int i) const { return dir.File("seq" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + ".png"); }

    tv3test::TempDir dir;
    ConfItemGroup group{"", true};
    // Declared after the group that holds its items, so it is destroyed before the group and the
    // directory.
    SceneObjTexture texture;
    TimeLine_cls timeLine;
};

// The frame is passed in directly, so the time line has no say in these cases. UseImgSeq is not
// set either: an explicit frame reaches the sequence without it.
TEST_F(SequenceTest, ImagesFollowTheFramesAndStopOrRepeat) {
    struct Case {
        const char* label;
        int frame;
        bool repeat;
        int length;
        std::string expected;
    } cases[] = {
        {"one to one", 4, false, -1, Image(4)},
        {"the last image stays", 12, false, -1, Image(9)},
        {"repeating", 12, true, -1, Image(2)},
        {"repeating a negative frame", -3, true, -1, dir.File("seq-003.png")},
        {"fewer than found", 7, false, 5, Image(4)},
        {"length 0: the plain name", 7, false, 0, Image(0)},
    };
    // Each case sets both items, so none inherits from the one before. With ten files, frame 12 is
    // held at 9 or wraps to 12 - 10 = 2, and a length of 5 holds frame 7 at 4. A negative frame
    // keeps its sign when wrapped and is printed four characters wide as -003. No such file was
    // written, so the name is returned without the file having to exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        texture.ImgSeqRepeat.value = c.repeat;
        texture.ImgSeqLength.value = c.length;
        EXPECT_EQ(texture.GetSequenceImage(0, c.frame, timeLine), c.expected);
    }
    // The count is of the files found. The lengths 5 and 0 used above limit what is shown and
    // leave it at 10.
    EXPECT_EQ(texture.imageSequence.FileCount(), 10);

    // The sequence starts where the offset says; the pattern is rebuilt when it changes.
    texture.ImgSeqLength.value = -1;
    texture.ImgSeqRepeat.value = false;
    texture.ImgSeqOffset.value = 3;
    // Offset 3 plus frame 2 gives file 5.
    EXPECT_EQ(texture.GetSequenceImage(0, 2, timeLine), Image(5));

    // A changed name makes the files be looked up again. When none match, the result is empty and
    // not the name itself.
    texture.TexFormat0.valueText = dir.File("none0000.png");
    EXPECT_EQ(texture.GetSequenceImage(0, 2, timeLine), "");
}

// A frame of -1 asks for the time line's current frame, unlike the -3 in the test above, which was
// used as a frame number. This way also needs UseImgSeq; until it is set, each slot returns its
// own name.
TEST_F(SequenceTest, CurrentFrameComesFromTheTimeLine) {
    texture.TexFormat1.valueText = "second.png";
    EXPECT_EQ(texture.GetSequenceImage(1, -1, timeLine), "second.png");  // no sequence: the slot's name
    EXPECT_EQ(texture.GetSequenceImage(0, -1, timeLine), Image(0));
    texture.UseImgSeq.value = true;

    // From the work-area start.
    texture.ImgFrameBase.value = 1;
    // With the base at the work area's start, the frame is the distance from it: 10 - 10 = 0, then
    // 15 - 10 = 5.
    timeLine.TimeWorkAreaMin.value = 10;
    timeLine.currentFrame = 10;
    EXPECT_EQ(texture.GetSequenceImage(0, -1, timeLine), Image(0));
    timeLine.currentFrame = 15;
    EXPECT_EQ(texture.GetSequenceImage(0, -1, timeLine), Image(5));

    // From frame 0, sub-frames counting; a stored interval of 0 counts as 1.
    texture.ImgFrameBase.value = 0;
    // Two sub-frames to a frame make frame 3, sub-frame 1 count as 3 x 2 + 1 = 7. An interval of 2
    // then divides that to 3, rounded down. The work-area start of 10 is still set but no longer
    // subtracted.
    timeLine.TimeAnimInterp.value = 2;
    timeLine.currentFrame = 3;
    timeLine.currentSubFrame = 1;
    timeLine.TimeAnimStep.value = 0;
    EXPECT_EQ(texture.GetSequenceImage(0, -1, timeLine), Image(7));
    timeLine.TimeAnimStep.value = 2;
    EXPECT_EQ(texture.GetSequenceImage(0, -1, timeLine), Image(3));

    // Slot 1 shows the sequence of slot 0's name too.
    EXPECT_EQ(texture.GetSequenceImage(1, -1, timeLine), Image(3));
}

// The sheet is a Lua text whose returned number replaces the computed frame. The tests cover what
// is done with odd results and what happens when the sheet fails.
TEST_F(SequenceTest, TimeSheetChoosesTheFrame) {
    tv3test::PostRecorder log;
    struct Case {
        const char* label;
        const char* sheet;
        int frame;
        std::string expected;
    } cases[] = {
        {"doubled", "return seqFrame * 2", 3, Image(6)},
        {"every argument", "return seqFrame + frame + subFrame + PNum", 2, Image(2)},
        {"not a number", "return 'seven'", 5, Image(0)},
        {"not a number at all", "return 0/0", 5, Image(0)},
        {"past the 32-bit range", "return 1e300", 5, Image(9)},
        {"far below it", "return -1e300", 5, dir.File("seq-2147483648.png")},
    };
    // In the second case the sum stays 2, so the other three arguments add nothing but must still
    // be numbers: arithmetic on nil would raise an error and leave a log line. A result that is no
    // number, or NaN, gives frame 0. Huge results are held to the 32-bit range first, so 1e300
    // ends at the last image, while -1e300 keeps its sign and appears in the file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        texture.TimeSheetExpression.valueText = c.sheet;
        EXPECT_EQ(texture.GetSequenceImage(0, c.frame, timeLine), c.expected);
        EXPECT_EQ(texture.State(), nullptr);  // closed after a call that worked
    }
    // Results of the wrong kind are not errors; only a sheet that fails to load or run is logged.
    EXPECT_TRUE(log.LogLines().empty());

    // A broken sheet keeps the computed frame and says so at every call.
    texture.TimeSheetExpression.valueText = "return (";
    for (int call = 0; call < 2; ++call) EXPECT_EQ(texture.GetSequenceImage(0, 4, timeLine), Image(4));
    // Taking the lines also empties the recorder, so the count further down starts from zero.
    std::vector<std::string> lines = log.TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("SceneObjTexture::"), std::string::npos) << line;
    }

    // The sheet runs in the sandbox: no programs.
    const std::string marker = dir.File("ran");
    // The call to os.execute fails before the return is reached, so the result is the computed
    // frame 4 and not 1.
    texture.TimeSheetExpression.valueText = "os.execute('touch " + marker + "') return 1";
    EXPECT_EQ(texture.GetSequenceImage(0, 4, timeLine), Image(4));
    EXPECT_EQ(log.TakeLogLines().size(), 1u);
    EXPECT_EQ(tv3test::ReadAll(marker), "");
    // Earlier failures leave nothing behind: the next good sheet works at once, 4 + 1 = 5.
    texture.TimeSheetExpression.valueText = "return seqFrame + 1";
    EXPECT_EQ(texture.GetSequenceImage(0, 4, timeLine), Image(5));
}

// Leaves alpha empty, which marks a picture without transparency. The width is cast first so the
// byte count is worked out in size_t.
PixelImage Plain(int width, int height, unsigned char value) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, value);
    return image;
}

// Reads the first of the three channels only, which is enough because the colours checked here are
// greys.
int Pixel(const PixelImage& image, int row, int column) {
    return image.rgb[(static_cast<std::size_t>(row) * image.width + column) * 3];
}

TEST(SceneObjTexture, ThumbnailFitsTheWidthOnGreyAndShowsACheckerboardThroughAlpha) {
    SceneObjTexture texture;
    const PixelImage wide = Plain(100, 50, 200);
    // Width decides the scale: 100 x 50 becomes 64 x 32, and the 32 rows left over are split
    // evenly, so the picture fills rows 16 to 47.
    EXPECT_TRUE(texture.MakeThumbnail(0, wide, 64, 64, "wide.png"));
    const PixelImage& picture = texture.thumbnails[0];
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);
    for (int row = 0; row < 64; ++row) {
        const int expected = row >= 16 && row < 48 ? 200 : 128;
        EXPECT_EQ(Pixel(picture, row, 0), expected) << row;
        EXPECT_EQ(Pixel(picture, row, 63), expected) << row;
    }
    // The name is the key for rebuilding. A true result means the thumbnail was made anew, so
    // changed pixels under an unchanged name are not picked up.
    EXPECT_FALSE(texture.MakeThumbnail(0, wide, 64, 64, "wide.png"));  // same name
    EXPECT_EQ(texture.thumbnailNames[0], "wide.png");
    EXPECT_TRUE(texture.thumbnailNames[1].empty());

    PixelImage clear = Plain(100, 50, 200);
    // Alpha is a plane of its own with one byte for each pixel, apart from the three-byte colours.
    clear.alpha.assign(100 * 50, 0);
    clear.alpha[0] = 255;  // the top left pixel is opaque
    EXPECT_TRUE(texture.MakeThumbnail(1, clear, 64, 64, "clear.png"));
    const PixelImage& checker = texture.thumbnails[1];
    // Column 0 falls on the one opaque source pixel. Column 2 falls on source column 3 (2 x 100 /
    // 64), where alpha 0 shows the checkerboard in place of 200.
    EXPECT_EQ(Pixel(checker, 16, 0), 200);
    EXPECT_EQ(Pixel(checker, 16, 2), 153);  // row 16: the second square of its column
    EXPECT_EQ(Pixel(checker, 20, 2), 102);
    EXPECT_EQ(Pixel(checker, 20, 12), 153);
    EXPECT_EQ(Pixel(checker, 8, 2), 128);   // outside the picture: grey

    // No data changes nothing; width 0 clears the slot.
    EXPECT_FALSE(texture.MakeThumbnail(1, PixelImage(), 64, 64, "other.png"));
    EXPECT_EQ(texture.thumbnailNames[1], "clear.png");
    // Clearing also returns false, so the result alone does not tell it from an unchanged picture.
    // It drops the stored name, which is why the same name builds again in the last line.
    EXPECT_FALSE(texture.MakeThumbnail(1, clear, 0, 64, "clear.png"));
    EXPECT_TRUE(texture.thumbnailNames[1].empty());
    EXPECT_TRUE(texture.thumbnails[1].rgb.empty());
    EXPECT_TRUE(texture.MakeThumbnail(1, clear, 64, 64, "clear.png"));
}

class DialogRecorder : public TextureRecordView {
public:
    // The record is on its way out during this call, so its address is kept for comparison only
    // and must not be followed.
    void RecordDestroyed(SceneObjTexture* record) override { released.push_back(record); }
    std::vector<SceneObjTexture*> released;
};

TEST(SceneObjTexture, DestroyedRecordLetsTheDialogGo) {
    // Declared before the records so that it outlives them, since a record calls its dialog while
    // being destroyed.
    DialogRecorder dialog;
    auto shown = std::make_unique<SceneObjTexture>();
    auto other = std::make_unique<SceneObjTexture>();
    shown->dialog = &dialog;
    // Taken before the reset, after which the pointer would be null.
    SceneObjTexture* address = shown.get();
    other.reset();
    EXPECT_TRUE(dialog.released.empty());
    shown.reset();
    EXPECT_EQ(dialog.released, (std::vector<SceneObjTexture*>{address}));
}

}  // namespace
