// The two image writers on their own threads, without GL: what lands in the files, read
// back with the toolkit's PNG decoder, the OpenEXR library and exrheader.
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "view/ImageResample.h"
#include "view/ImageSaveSettings.h"
#include "view/ThreadHDRISave.h"
#include "view/ThreadSave.h"

namespace {

using tv3test::PostRecorder;
using tv3test::TempDir;

// Polls until the writer reports done, for 30 seconds at most, so a stuck writer fails the test
// instead of hanging it. The ASSERT leaves this function and no other: a caller goes on after a
// failure.
void WaitDone(const std::atomic<bool>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done.load() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_TRUE(done.load());
}

// One 8-bit save, filled in by the tests. With sourceWidth 0 the pixels come from rgb; otherwise
// the writer gets source and makes the picture from that. The copies in RunSave check no sizes, so
// each vector must have the length noted beside it.
struct SaveRequest {
    int width = 2, height = 2;
    std::string path;
    int alpha = 0;
    bool overlay = false;
    int overlayMode = 0;
    std::vector<unsigned char> rgb;      // W x H x 3, bottom row first
    std::vector<unsigned char> source;   // SW x SH x 3 or 4
    int sourceWidth = 0, sourceHeight = 0;
    std::vector<unsigned char> overlayPixels;  // W x H x 4
};

// Runs one 8-bit writer as a request function does and waits for it.
void RunSave(const SaveRequest& request, ImageSaveSettings& settings) {
    std::atomic<bool> done{false};
    auto* writer = new ThreadSave_cls;
    // Start comes first because it is told the sizes. The buffers are filled while no thread reads
    // them, and Run then starts the thread. The writer keeps a pointer to the local done, so this
    // function has to wait for it before returning.
    ASSERT_TRUE(writer->Start(&done, &settings, request.width, request.height, request.path, request.alpha,
                              request.overlay, static_cast<uint8_t>(request.overlayMode)));
    if (!request.rgb.empty()) std::copy(request.rgb.begin(), request.rgb.end(), writer->RGBBuffer());
    if (request.sourceWidth > 0) {
        unsigned char* source = writer->AllocateSource(request.sourceWidth, request.sourceHeight);
        ASSERT_NE(source, nullptr);
        std::copy(request.source.begin(), request.source.end(), source);
    }
    if (request.overlay) std::copy(request.overlayPixels.begin(), request.overlayPixels.end(), writer->OverlayBuffer());
    // The writer is not touched after this: a detached wxThread deletes itself when it ends, so no
    // delete follows either.
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);
    WaitDone(done);
}

wxImage Load(const std::string& path) {
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path))) << path;
    return image;
}

class ImageWriterTest : public ::testing::Test {
protected:
    ImageSaveSettings settings;
    TempDir dir;
};

TEST_F(ImageWriterTest, RowsAreTurnedOverAndAPathWithoutExtensionBecomesPng) {
    SaveRequest r;
    r.width = 3;
    r.height = 2;
    r.path = dir.File("frame");
    // Bottom row red, top row blue, as GL returns them.
    r.rgb = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    RunSave(r, settings);
    ASSERT_TRUE(std::filesystem::exists(dir.File("frame.png")));
    const wxImage image = Load(dir.File("frame.png"));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetBlue(0, 0), 255);
    EXPECT_EQ(image.GetRed(2, 1), 255);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(settings.failedWrites.load(), 0);
}

TEST_F(ImageWriterTest, TransparentPixelsKeepZeroAndOthersSaturate) {
    SaveRequest r;
    // Source and output have the same size, so each output pixel comes from one source pixel. With
    // the bottom row first, the fourth source pixel is the file's (1, 0).
    r.width = r.height = r.sourceWidth = r.sourceHeight = 2;
    r.path = dir.File("alpha.png");
    r.alpha = 1;
    // (0, 10, 200) at alpha 0 everywhere but the top-right pixel: (100, 50, 0) at alpha 128.
    r.source = {0, 10, 200, 0, 0, 10, 200, 0, 0, 10, 200, 0, 100, 50, 0, 128};
    RunSave(r, settings);
    const wxImage image = Load(r.path);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 1), 0);
    // Colours are divided by alpha / 255. At alpha 0, where that has no result, a channel of 0
    // stays 0 and the others end at 255.
    EXPECT_EQ(image.GetRed(0, 1), 0);
    EXPECT_EQ(image.GetGreen(0, 1), 255);
    EXPECT_EQ(image.GetBlue(0, 1), 255);
    EXPECT_EQ(image.GetAlpha(1, 0), 128);
    EXPECT_EQ(image.GetRed(1, 0), 199);  // 100 / (128 / 255)
    EXPECT_EQ(image.GetGreen(1, 0), 99);
}

TEST_F(ImageWriterTest, ResamplingTakesTheCentredBandOfASquareSource) {
    // Source 256 x 256: red = row, green = column. Output 192 x 108 spans every column and
    // rows 56 .. 199 (the band of 108 * 256 / 192 = 144 rows around the centre).
    SaveRequest r;
    r.width = 192;
    r.height = 108;
    r.sourceWidth = r.sourceHeight = 256;
    r.path = dir.File("band.png");
    r.source.resize(256 * 256 * 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            r.source[(y * 256 + x) * 3] = static_cast<unsigned char>(y);
            r.source[(y * 256 + x) * 3 + 1] = static_cast<unsigned char>(x);
        }
    RunSave(r, settings);
    const wxImage image = Load(r.path);
    // The file's top row is the band's top: source rows 198.67 .. 200.
    EXPECT_EQ(image.GetRed(0, 0), 198);  // (198 / 3 + 199) / (4 / 3), truncated
    // Row 107 covers source rows 56 to 57.33: (56 + 57 / 3) / (4 / 3) = 56.25, cut to 56. In the
    // same way column 191 covers 254.67 to 256 and gives 254.75, cut to 254.
    EXPECT_EQ(image.GetRed(0, 107), 56);
    EXPECT_EQ(image.GetGreen(0, 50), 0);
    EXPECT_EQ(image.GetGreen(191, 50), 254);
}

TEST_F(ImageWriterTest, ResamplingOfTheSameSizeTakesEachPixelOnce) {
    for (int j = 0; j < 5; ++j) {
        // At equal sizes the rectangle is column j of row 3 and nothing else, so the average is 3
        // * 5 + j. A rectangle off by a fraction would mix in a neighbour.
        const SourceRect r = ResampleRect(j, 3, 5, 5, 5, 5);
        const unsigned char pixels[25] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                          13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        EXPECT_DOUBLE_EQ(BoxAverage(pixels, 5, 5, 1, 0, r), 15 + j);
    }
    // A tall output: the height spans the texture, the width takes the centred band.
    const SourceRect tall = ResampleRect(0, 0, 2, 4, 8, 8);
    // Eight source rows over four output rows make 2 source pixels per output pixel. Two columns
    // then need 4 of the 8, which leaves 2 on each side, so x0 is 2.
    EXPECT_DOUBLE_EQ(tall.x0, 2.0);
    EXPECT_DOUBLE_EQ(tall.y1, 2.0);
}

TEST_F(ImageWriterTest, OverlayBlendsAndShowsInTheAlphaChannel) {
    SaveRequest r;
    r.width = r.height = r.sourceWidth = r.sourceHeight = 2;
    r.path = dir.File("blend.png");
    r.alpha = 1;
    r.overlay = true;
    r.source = std::vector<unsigned char>(16, 0);
    for (int p = 0; p < 4; ++p) r.source[p * 4 + 1] = r.source[p * 4 + 3] = 255;  // opaque green
    r.source[3 * 4 + 3] = 0;  // top-right transparent (green saturates to 255 anyway)
    r.overlayPixels = std::vector<unsigned char>(16, 0);
    // An opaque-ish white overlay pixel over the transparent one.
    r.overlayPixels[12] = r.overlayPixels[13] = r.overlayPixels[14] = 255;
    r.overlayPixels[15] = 204;
    RunSave(r, settings);
    const wxImage image = Load(r.path);
    // Over a transparent pixel the result takes the overlay's alpha, 204, and red is 255 * 204 /
    // 255 = 204. Elsewhere the overlay's alpha is 0 and the opaque green stays as it was.
    EXPECT_EQ(image.GetAlpha(1, 0), 204);
    EXPECT_EQ(image.GetRed(1, 0), 204);
    EXPECT_EQ(image.GetAlpha(0, 0), 255);
    EXPECT_EQ(image.GetRed(0, 0), 0);
}

TEST_F(ImageWriterTest, SideBySideOverlayColumnsLandInBothHalves) {
    // W 5: overlay column 2k lands in k and k + 2; odd columns leave no trace.
    SaveRequest r;
    r.width = 5;
    r.height = 1;
    r.path = dir.File("sbs.png");
    r.overlay = true;
    r.overlayMode = 1;
    r.rgb = std::vector<unsigned char>(15, 0);
    r.overlayPixels = std::vector<unsigned char>(20, 0);
    // The 99s sit in the odd columns, so one showing up in the file would betray a wrong step. The
    // halves start 5 / 2 = 2 columns apart: the 20 from column 2 lands in 1 and 3.
    const int values[5] = {10, 99, 20, 99, 30};
    for (int j = 0; j < 5; ++j) {
        r.overlayPixels[j * 4] = static_cast<unsigned char>(values[j]);
        r.overlayPixels[j * 4 + 3] = 255;
    }
    RunSave(r, settings);
    const wxImage image = Load(r.path);
    const int expected[5] = {10, 20, 30, 20, 30};  // column 2 is written by k = 0 (second half) then k = 2
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetRed(x, 0), expected[x]) << x;
}

TEST_F(ImageWriterTest, AFailedSaveIsRetriedUnderTheAtNameAndCounted) {
    PostRecorder posts;
    // A folder where the file should be: the save fails, the retry beside it works.
    std::filesystem::create_directory(dir.File("busy.png"));
    SaveRequest r;
    r.path = dir.File("busy.png");
    r.rgb = std::vector<unsigned char>(12, 7);
    RunSave(r, settings);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("busy@.png")));
    // Taking the lines also empties the recorder, so the later comparison sees just the lines of
    // its own two saves.
    EXPECT_EQ(posts.TakeLogLines(),
              std::vector<std::string>{"Image save failed: Tried to save in another name, busy@"});
    EXPECT_EQ(settings.failedWrites.load(), 0);

    // Both names taken, and a mixed-case extension no handler claims: failures.
    std::filesystem::create_directory(dir.File("both.png"));
    std::filesystem::create_directory(dir.File("both@.png"));
    // The two names fail for different reasons, a folder in the way and an extension without a
    // handler, yet both go through the same retry and log the same text.
    for (const char* name : {"both.png", "mixed.Exr"}) {
        r.path = dir.File(name);
        RunSave(r, settings);
    }
    EXPECT_EQ(posts.TakeLogLines(),
              (std::vector<std::string>{"Image save failed: Tried to save in another name, both@, but failed",
                                        "Image save failed: Tried to save in another name, mixed@, but failed"}));
    EXPECT_EQ(settings.failedWrites.load(), 2);
}

TEST_F(ImageWriterTest, AnUnfilledBufferIsNeverWritten) {
    // An alpha request whose source never came: nothing is written, a failure is counted.
    std::atomic<bool> done{false};
    auto* writer = new ThreadSave_cls;
    // With alpha 1 the picture has to come from a source, and AllocateSource is not called. done
    // must be set on this path too, or WaitDone would run out its 30 seconds.
    ASSERT_TRUE(writer->Start(&done, &settings, 2, 2, dir.File("none.png"), 1, false, 0));
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);
    WaitDone(done);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.png")));
    EXPECT_EQ(settings.failedWrites.load(), 1);
}

// ---- OpenEXR ----

struct ExrCase {
    // 0 stores 16-bit floats and 1 stores 32-bit floats, in colour files as in depth files,
    // despite the name.
    int depthMode;
    int compression;
    int channels;
    const char* compressionWord;
    const char* typeWord;
};

class ExrWriterTest : public ImageWriterTest, public ::testing::WithParamInterface<ExrCase> {};

bool WriteExr(const std::string& path, std::vector<float> source, int sw, int sh, int w, int h, int channels,
              int depthMode, int compression, float a = 0, float b = 0, bool ortho = false) {
    std::atomic<bool> done{false};
    std::unique_ptr<float[]> buffer(new float[source.size()]);
    std::copy(source.begin(), source.end(), buffer.get());
    ThreadHDRISave_cls writer;
    writer.SetRequest(&done, path, std::move(buffer), sw, sh, w, h, channels, depthMode, compression, a, b, ortho);
    // Write runs on the calling thread and Run is not used, so the writer can live on the stack
    // and its result comes back directly.
    return writer.Write();
}

TEST_P(ExrWriterTest, ChannelsTypesAndCompressionAsChosen) {
    const ExrCase c = GetParam();
    const std::string path = dir.File("colour.exr");
    // 2 x 2 source: (0.25, 0.5, 2.0, 0.75) everywhere.
    std::vector<float> source;
    for (int p = 0; p < 4; ++p) {
        // These values are exact in 16-bit floats and survive pxr24, which drops the low bits of
        // 32-bit floats, so the checks below can ask for equality. 2.0 shows that values above 1
        // are not cut off.
        source.insert(source.end(), {0.25f, 0.5f, 2.0f});
        if (c.channels == 4) source.push_back(0.75f);
    }
    ASSERT_TRUE(WriteExr(path, source, 2, 2, 2, 2, c.channels, c.depthMode, c.compression));
    const std::string header = tv3test::ExrHeader(path);
    EXPECT_NE(header.find(c.compressionWord), std::string::npos) << header;
    for (const char* name : {"R", "G", "B"})
        EXPECT_NE(header.find(std::string(name) + ", " + c.typeWord), std::string::npos) << header;
    EXPECT_EQ(header.find(std::string("A, ")) != std::string::npos, c.channels == 4) << header;

    Imf::InputFile file(path.c_str());
    const Imath::Box2i window = file.header().dataWindow();
    ASSERT_EQ(window.max.x, 1);
    ASSERT_EQ(window.max.y, 1);
    std::vector<float> values(4 * 4, -1.0f);
    Imf::FrameBuffer frame;
    const char* names[4] = {"R", "G", "B", "A"};
    // Four floats per pixel make a step of 16 bytes, and two pixels per line make one of 32. The
    // last argument, 1.0, fills a channel the file lacks, which is why A reads 1 from files with 3
    // channels.
    for (int k = 0; k < 4; ++k)
        frame.insert(names[k], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(&values[k]), 16, 32, 1, 1, 1.0));
    file.setFrameBuffer(frame);
    file.readPixels(0, 1);
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.5f);
    EXPECT_EQ(values[2], 2.0f);
    EXPECT_EQ(values[3], c.channels == 4 ? 0.75f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, ExrWriterTest,
                         ::testing::Values(ExrCase{0, 1, 3, "piz", "16-bit floating-point"},
                                           ExrCase{1, 0, 4, "zip", "32-bit floating-point"},
                                           ExrCase{0, 2, 4, "run-length", "16-bit floating-point"},
                                           ExrCase{1, 3, 3, "pxr24", "32-bit floating-point"}));

TEST_F(ImageWriterTest, DepthBecomesEyeDistanceWithTheTopLineFirst) {
    // near 1, far 100. Perspective: A = -2fn/(f-n), B = -(f+n)/(f-n); orthographic:
    // A = -(f+n)/(f-n), B = -2/(f-n).
    const double n = 1, f = 100;
    struct Projection {
        bool ortho;
        double a, b;
    } projections[] = {{false, -2 * f * n / (f - n), -(f + n) / (f - n)}, {true, -(f + n) / (f - n), -2 / (f - n)}};
    for (const Projection& p : projections) {
        // Window depth of distance z: (NDC + 1) / 2.
        auto depthOf = [&](double z) {
            // z is a positive distance in front of the eye, so the eye coordinate is -z. In
            // perspective A is about -2.0202 and B about -1.0202: distance 10 gives (10.202 -
            // 2.0202) / 10 = 0.818 in NDC and 0.909 as depth.
            const double ndc = p.ortho ? p.b * -z + p.a : (p.b * -z + p.a) / z;
            return static_cast<float>((ndc + 1) / 2);
        };
        // Bottom row at 10 units, top row at 50.
        std::vector<float> source = {depthOf(10), depthOf(10), depthOf(50), depthOf(50)};
        for (int mode : {0, 1}) {
            const std::string path = dir.File("depth.exr");
            ASSERT_TRUE(WriteExr(path, source, 2, 2, 2, 2, 1, mode, 0, static_cast<float>(p.a),
                                 static_cast<float>(p.b), p.ortho));
            EXPECT_NE(tv3test::ExrHeader(path).find(mode == 0 ? "Y, 16-bit" : "Y, 32-bit"), std::string::npos);
            Imf::InputFile file(path.c_str());
            std::vector<float> values(4);
            Imf::FrameBuffer frame;
            frame.insert("Y", Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data()), 4, 8));
            file.setFrameBuffer(frame);
            file.readPixels(0, 1);
            EXPECT_NEAR(values[0], 50.0f, mode == 0 ? 0.05 : 0.01) << p.ortho;
            EXPECT_NEAR(values[2], 10.0f, mode == 0 ? 0.01 : 0.001) << p.ortho;
        }
    }
}

TEST_F(ImageWriterTest, ALibraryErrorFreesTheWriterAndLogsOneLine) {
    PostRecorder posts;
    std::atomic<int32_t> failures{0};
    std::atomic<bool> done{false};
    auto* writer = new ThreadHDRISave_cls;
    writer->CountFailuresIn(&failures);
    std::unique_ptr<float[]> buffer(new float[12]());
    // The folder does not exist, so the library throws when it opens the file. The exception must
    // not leave the thread; it has to end as one count and one log line.
    ASSERT_TRUE(writer->Start(&done, dir.File("gone/x.exr"), std::move(buffer), 2, 2, 2, 2, 3, 0, 0, 0, 0));
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);
    WaitDone(done);
    // Read as soon as done is seen, so the writer must count and log before it sets done.
    EXPECT_EQ(failures.load(), 1);
    ASSERT_EQ(posts.LogLines().size(), 1u);
    EXPECT_EQ(posts.LogLines()[0].rfind("EXR save failed: ", 0), 0u);
}

TEST_F(ImageWriterTest, ANonAsciiFolderReceivesPngAndExr) {
    const std::string folder = dir.File("Bilder-\xc3\xa9t\xc3\xa9");
    std::filesystem::create_directory(folder);
    SaveRequest r;
    r.path = folder + "/a.png";
    r.rgb = std::vector<unsigned char>(12, 40);
    RunSave(r, settings);
    EXPECT_TRUE(std::filesystem::is_regular_file(r.path));
    ASSERT_TRUE(WriteExr(folder + "/a.exr", std::vector<float>(12, 1.0f), 2, 2, 2, 2, 3, 0, 0));
    // With A = -2 and B = -1, depth 0.5 is NDC 0 and gives a finite distance of 2.
    ASSERT_TRUE(WriteExr(folder + "/d.exr", std::vector<float>(4, 0.5f), 2, 2, 2, 2, 1, 0, 0, -2, -1));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/a.exr"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/d.exr"));
    // One entry, the folder itself: a writer that took the UTF-8 bytes for another encoding could
    // leave a second, misnamed one beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(ImageWriterTest, AFifthRequestWaitsForTheWriterOfItsSlot) {
    SaveSlotRing ring;
    for (int s = 0; s < 4; ++s) {
        // The first round does not wait, since no slot is in use yet. After four requests the ring
        // is back at slot 0, whose writer has not reported done.
        ring.WaitCurrentSlot();
        ring.MarkCurrentInUse();
        ring.FinishRequest(false);
    }
    EXPECT_EQ(ring.currentSlot, 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ring.done[0].store(true);
    });
    const auto start = std::chrono::steady_clock::now();
    ring.WaitCurrentSlot();
    // The clock starts after the thread does, so part of its 60 ms may be over already; hence the
    // bound of 50.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(ring.inUse[0]);
    // Waiting clears both flags. A done left set would let the next wait on this slot return
    // before its writer has finished.
    EXPECT_FALSE(ring.done[0].load());
    writer.join();
}

}  // namespace
