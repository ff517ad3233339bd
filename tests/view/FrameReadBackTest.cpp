// Frames read back from GL targets and handed to the writers: OpenEXR colour and depth,
// sequence frames as PNG, resampling of a real texture, the clipboard copy.
#include <GL/gl.h>
#include <ImfInputFile.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "view/FrameBufferObject.h"
#include "view/FrameReadBack.h"
#include "view/GLProcAddress.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"

namespace {

// One channel of an OpenEXR file as floats, top scan line first.
std::vector<float> ReadChannel(const std::string& path, const char* name, int& width, int& height) {
    // OpenEXR throws when the file can't be opened or read, so a missing file fails the calling
    // test by an exception.
    Imf::InputFile file(path.c_str());
    const Imath::Box2i window = file.header().dataWindow();
    // The window's maximum is inclusive: a picture 48 wide that starts at 0 has max.x = 47.
    width = window.max.x + 1;
    height = window.max.y + 1;
    std::vector<float> values(static_cast<size_t>(width) * height);
    Imf::FrameBuffer frame;
    // Asking for FLOAT makes the library convert half channels while reading. The strides are in
    // bytes, 4 per pixel and 4 * width per line. A channel that isn't in the file is filled with 0
    // and raises no error.
    frame.insert(name, Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data()), 4, 4 * width));
    file.setFrameBuffer(frame);
    file.readPixels(0, height - 1);
    return values;
}

// Fixture for saving GL targets to files and the clipboard. The save settings are global, so it
// keeps the ones it changes and puts them back, and it gives each test its own folder.
class FrameReadBackTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        FrameBufferObject::CheckSupport();
        ASSERT_TRUE(FBOSupported);
        // A null entry point would crash at the first call, so its absence is reported here,
        // before any frame is read.
        ASSERT_NE(glproc::SharedEntryPoints().MapBuffer, nullptr) << "reads go through pixel-pack buffers";
        ImageSaveSettings& s = TheImageSaveSettings();
        saved = {s.ImageMultiThrad.value, s.ImageExrDepth.value, s.ImageExrCompress.value};
        // With 0 a file is complete when the save call returns, so the tests can open it at once
        // without waiting for a writer.
        s.ImageMultiThrad.value = 0;
        // The counter goes on through the whole program run; only its growth since this point
        // belongs to the test.
        failuresBefore = s.failedWrites.load();
    }
    void TearDown() override {
        ImageSaveSettings& s = TheImageSaveSettings();
        // Writers may still be at work when a test ends early, so both rings are drained before
        // the settings change back.
        s.imageRing.WaitAll();
        s.exrRing.WaitAll();
        s.ImageMultiThrad.value = saved[0];
        s.ImageExrDepth.value = saved[1];
        s.ImageExrCompress.value = saved[2];
        s.depthOrthographic = false;
        // The sequence is a local of the test body and is already destroyed here, so the global
        // pointer must not keep its address.
        CurrentImgSequence = nullptr;
        while (!FBOBindStack.empty()) FrameBufferObject::Unbind();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        GLTest::TearDown();
    }
    static std::unique_ptr<FrameBufferObject> MakeTarget(int width, int height, int bits, bool depthTexture = false) {
        auto target = std::make_unique<FrameBufferObject>(width, height);
        target->channelBits = bits;
        target->Make(true, depthTexture);
        // Make leaves texturing on, which would colour the quads drawn later from a texture.
        glDisable(GL_TEXTURE_2D);
        return target;
    }
    // Leaves the target unbound. To draw on top of the colour, bind it again with false, as a
    // clearing Bind would wipe it.
    static void Clear(FrameBufferObject& target, float r, float g, float b, float a = 1.0f) {
        target.Bind(true, false);  // clears to 0
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        FrameBufferObject::Unbind();
    }
    // A rectangle of the bound target in one colour.
    static void ClearRect(int x, int y, int width, int height, float r, float g, float b) {
        // glClear ignores the viewport but respects the scissor box, which limits it to the
        // rectangle. y counts from the bottom of the target, as GL does.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    int32_t NewFailures() const { return TheImageSaveSettings().failedWrites.load() - failuresBefore; }

    tv3test::TempDir dir;
    // In the order of ImageMultiThrad, ImageExrDepth and ImageExrCompress; TearDown reads them
    // back by index.
    std::array<uint32_t, 3> saved{};
    int32_t failuresBefore = 0;
};

TEST_F(FrameReadBackTest, HalfFloatEyeTargetGoesToPizHalfRgbExactly) {
    TheImageSaveSettings().ImageExrCompress.value = 1;
    TheImageSaveSettings().ImageExrDepth.value = 0;
    // The target is larger than the 48 x 32 picture asked for, so the size read from the file
    // shows that the requested one was used.
    auto eye = MakeTarget(64, 64, 16);
    Clear(*eye, 0.25f, 0.5f, 2.0f);
    const std::string path = dir.File("eye.exr");
    ASSERT_TRUE(SaveTextureToImage(eye.get(), nullptr, 48, 32, path, 0, 0, false));
    // ImageMultiThrad=0: the file is complete when the request returns.
    const std::string header = tv3test::ExrHeader(path);
    EXPECT_NE(header.find("piz"), std::string::npos) << header;
    for (const char* channel : {"R, 16-bit", "G, 16-bit", "B, 16-bit"})
        EXPECT_NE(header.find(channel), std::string::npos) << header;
    // The target has alpha, but the file is to hold only R, G and B.
    EXPECT_EQ(header.find("A, "), std::string::npos) << header;
    int w = 0, h = 0;
    const float expected[3] = {0.25f, 0.5f, 2.0f};
    const char* names[3] = {"R", "G", "B"};
    for (int k = 0; k < 3; ++k) {
        const std::vector<float> values = ReadChannel(path, names[k], w, h);
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 32);
        // Compared exactly: the three values fit a half float without rounding, and since the
        // target has one colour, resizing can't change them. The 2.0 shows that nothing was
        // clamped on the way.
        EXPECT_EQ(values.front(), expected[k]);
        EXPECT_EQ(values.back(), expected[k]);
    }
}

TEST_F(FrameReadBackTest, DepthTextureGivesEyeDistanceTopLineFirst) {
    TheImageSaveSettings().ImageExrDepth.value = 1;
    for (bool ortho : {false, true}) {
        auto eye = MakeTarget(64, 64, 16, true);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        if (ortho) glOrtho(-1, 1, -1, 1, 1, 100);
        else glFrustum(-1, 1, -1, 1, 1, 100);
        // Read before the matrix is popped, as the terms for turning depth back into distance come
        // from the projection the quads were drawn with.
        const std::array<double, 16> projection = Matrix(GL_PROJECTION_MATRIX);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        Clear(*eye, 0, 0, 0);
        // Clear has unbound the target; binding without a clear goes on with what it left.
        eye->Bind(false, false);
        glEnable(GL_DEPTH_TEST);
        // The upper half of the picture 10 units ahead, the lower half 20.
        glBegin(GL_QUADS);
        for (const auto& [z, y0, y1] : {std::array<double, 3>{-10, 0, 1}, std::array<double, 3>{-20, -1, 0}}) {
            // The frustum's half width is 1 at distance 1 and grows with distance, so a quad 10
            // units ahead needs corners at 10 to fill the picture. The orthographic box is 1 wide
            // to each side at every distance.
            const double s = ortho ? 1 : -z;
            glVertex3d(-s, y0 * s, z);
            glVertex3d(s, y0 * s, z);
            glVertex3d(s, y1 * s, z);
            glVertex3d(-s, y1 * s, z);
        }
        glEnd();
        glDisable(GL_DEPTH_TEST);
        FrameBufferObject::Unbind();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);

        ImageSaveSettings& s = TheImageSaveSettings();
        // For the frustum, element 14 is -2.0202 and element 10 is -1.0202. A point 10 units ahead
        // has a normalized depth of 0.8182, and -2.0202 / (0.8182 - 1.0202) gives 10 again.
        s.depthTermA = static_cast<float>(projection[14]);
        s.depthTermB = static_cast<float>(projection[10]);
        // The last matrix element is 1 for glOrtho and 0 for glFrustum, which tells the two kinds
        // apart.
        s.depthOrthographic = projection[15] == 1.0;
        const std::string path = dir.File(ortho ? "ortho.exr" : "persp.exr");
        ASSERT_TRUE(SaveTextureToImage(eye.get(), nullptr, 64, 64, path, 0, 0, true));
        EXPECT_NE(tv3test::ExrHeader(path).find("Y, 32-bit"), std::string::npos);
        int w = 0, h = 0;
        const std::vector<float> y = ReadChannel(path, "Y", w, h);
        // GL stores rows from the bottom up and the file from the top down, so the first value
        // must come from the upper quad at 10. Without the flip it would be 20.
        EXPECT_NEAR(y.front(), 10.0f, 0.01f) << ortho;
        EXPECT_NEAR(y.back(), 20.0f, 0.02f) << ortho;
    }
}

TEST_F(FrameReadBackTest, DepthFromATargetWithoutDepthTextureWritesNothingAndFails) {
    auto eye = MakeTarget(16, 16, 16, false);
    ASSERT_FALSE(SaveTextureToImage(eye.get(), nullptr, 16, 16, dir.File("d.exr"), 0, 0, true));
    EXPECT_FALSE(std::filesystem::exists(dir.File("d.exr")));
    // Exactly one failure is counted for one refused request, and no empty file is left behind.
    EXPECT_EQ(NewFailures(), 1);
}

TEST_F(FrameReadBackTest, AFivePngRunWritesEveryFrameBeforeItsRequestReturns) {
    ImgSequence_cls sequence(nullptr);
    sequence.SetFileName(dir.File("Preview%04d.png"));
    sequence.outputWidth = sequence.outputHeight = 32;
    // SaveSequenceFrame isn't handed the sequence; it is set through this global before the run
    // begins.
    CurrentImgSequence = &sequence;
    sequence.BeginRun();
    auto eye = MakeTarget(32, 32, 16);
    for (int frame = 0; frame < 5; ++frame) {
        // Each frame has its own colour, so a file holding another frame's picture is noticed.
        // Frame 3 has red 0.6 and blue 0.4, which are 153 and 102 in the PNG.
        Clear(*eye, frame * 0.2f, 0.5f, 1.0f - frame * 0.2f);
        ASSERT_TRUE(SaveSequenceFrame(eye.get(), nullptr, 0, 800, 600, frame, 0, false, false));
        const std::string path = dir.File("Preview000" + std::to_string(frame) + ".png");
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path));
        EXPECT_NEAR(image.GetRed(5, 5), frame * 51, 1);
        EXPECT_NEAR(image.GetGreen(31, 0), 128, 1);
        EXPECT_NEAR(image.GetBlue(0, 31), 255 - frame * 51, 1);
    }
    // A lower frame of the same tag is skipped; the same frame for the other eye is saved.
    EXPECT_TRUE(SaveSequenceFrame(eye.get(), nullptr, 0, 800, 600, 2, 0, false, false));
    // The seventh argument picks the name: 0 leaves it plain, 1 adds L and 2 adds R before the
    // number.
    EXPECT_FALSE(std::filesystem::exists(dir.File("PreviewL0002.png")));
    EXPECT_TRUE(SaveSequenceFrame(eye.get(), nullptr, 0, 800, 600, 4, 1, false, false));
    EXPECT_TRUE(SaveSequenceFrame(eye.get(), nullptr, 0, 800, 600, 4, 2, false, false));
    EXPECT_TRUE(std::filesystem::exists(dir.File("PreviewL0004.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("PreviewR0004.png")));
    // Five plain frames and the L and R files of frame 4 make seven; the skipped request added
    // none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);
    EXPECT_EQ(sequence.EndRun(), 0);
}

TEST_F(FrameReadBackTest, APatterned2048TargetGivesItsCentredBandAt1920By1080) {
    // Rows below 448 green, 448 .. 1599 red, from 1600 blue: the 1080 of 1920 rows are the red band.
    auto eye = MakeTarget(2048, 2048, 8);
    Clear(*eye, 0, 1, 0);
    eye->Bind(false, false);
    // 2048 columns shrink to 1920, a factor of 0.9375, so 2048 rows become 1920. The middle 1080
    // are rows 420 to 1499 of those, and 420 / 0.9375 = 448 and 1500 / 0.9375 = 1600 bound the red
    // band in the target.
    ClearRect(0, 448, 2048, 1152, 1, 0, 0);
    ClearRect(0, 1600, 2048, 448, 0, 0, 1);
    FrameBufferObject::Unbind();
    const std::string path = dir.File("band.png");
    ASSERT_TRUE(SaveTextureToImage(eye.get(), nullptr, 1920, 1080, path, 0, 0, false));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path));
    ASSERT_EQ(image.GetWidth(), 1920);
    ASSERT_EQ(image.GetHeight(), 1080);
    // The first and last lines and columns are checked too: a cut off by a few rows would bring in
    // green at the bottom or blue at the top.
    for (int y : {0, 540, 1079})
        for (int x : {0, 960, 1919}) {
            EXPECT_EQ(image.GetRed(x, y), 255) << x << "," << y;
            EXPECT_EQ(image.GetGreen(x, y), 0) << x << "," << y;
            EXPECT_EQ(image.GetBlue(x, y), 0) << x << "," << y;
        }
}

TEST_F(FrameReadBackTest, AMissingFolderStartsNoWriter) {
    auto eye = MakeTarget(16, 16, 16);
    // Taken before the requests; the same slot afterwards shows that none of them took a place in
    // the ring.
    const int32_t slot = TheImageSaveSettings().imageRing.currentSlot;
    EXPECT_FALSE(SaveTextureToImage(eye.get(), nullptr, 16, 16, dir.File("gone/a.png"), 0, 0, false));
    EXPECT_FALSE(SaveTextureToImage(eye.get(), nullptr, 16, 16, dir.File("gone/a.exr"), 0, 0, false));
    EXPECT_FALSE(TheImageSaveSettings().SaveViewToFile(64, 64, dir.File("gone/b.png")));
    EXPECT_EQ(TheImageSaveSettings().imageRing.currentSlot, slot);
    // The folder isn't created on demand either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
}

TEST_F(FrameReadBackTest, TheClipboardGetsTheViewCutToAMultipleOfEight) {
    // A 1023-wide picture: column 1015 is the last one kept.
    auto view = MakeTarget(1023, 40, 8);
    Clear(*view, 0, 0, 1);
    view->Bind(false, false);
    // The yellow covers columns 1015 to 1022 of the lower 20 rows. Cutting 1023 to 1016, which is
    // 127 * 8, drops seven columns on the right and keeps a single yellow one.
    ClearRect(1015, 0, 8, 20, 1, 1, 0);
    // No target is passed, so the copy has to run while the view is still bound.
    EXPECT_TRUE(CopyViewToClipboard(1023, 40));
    FrameBufferObject::Unbind();

    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    const bool got = wxTheClipboard->GetData(data);
    // Closed before the result is asserted, so that a failure doesn't leave the clipboard open.
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    const wxImage image = data.GetBitmap().ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 1016);
    ASSERT_EQ(image.GetHeight(), 40);
    EXPECT_EQ(image.GetRed(1015, 39), 255);  // bottom rows are the picture's bottom
    EXPECT_EQ(image.GetBlue(1015, 39), 0);
    EXPECT_EQ(image.GetBlue(1015, 0), 255);
    // Column 1014 must still be blue: had columns been dropped on the left, the yellow would have
    // moved into it.
    EXPECT_EQ(image.GetBlue(1014, 39), 255);
}

}  // namespace
