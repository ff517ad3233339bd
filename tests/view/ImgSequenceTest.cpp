// The sequence's file names, numbers and progress text, and the view's status line.
#include <gtest/gtest.h>

#include <filesystem>

#include "params/TimeLine.h"
#include "tests/support/PostRecorder.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ViewStatusText.h"

namespace {

// No file needs to exist for these checks: they read only the pattern and the name made from it,
// in which the initial number 0 fills the %04d field as 0000.
TEST(ImgSequenceTest, StartsWithPreviewNumbersInTheWorkingFolderAndANumberOfNoGroup) {
    ImgSequence_cls sequence(nullptr);
    EXPECT_EQ(sequence.filePattern.Pattern(), (std::filesystem::current_path() / "Preview%04d.png").string());
    EXPECT_EQ(sequence.ImgSequenceInitNum.key, "ImgSequenceInitNum=");
    EXPECT_EQ(sequence.ImgSequenceInitNum.value, 0);
    EXPECT_EQ(sequence.FrameFileName(), (std::filesystem::current_path() / "Preview0000.png").string());
}

// The comparison respects case and covers the whole name before the extension, so mysnapshot,
// Snapshot and snapshot2 keep their own text, while any extension is carried over to the preview
// pattern.
TEST(ImgSequenceTest, OnlyANamePartOfExactlySnapshotBecomesThePreviewPattern) {
    const struct {
        const char* path;
        const char* pattern;
    } cases[] = {
        {"/data/run/snapshot.png", "/data/run/preview%04d.png"},
        {"/data/run/snapshot.jpg", "/data/run/preview%04d.jpg"},
        {"/data/run/snapshot", "/data/run/preview%04d"},
        {"/data/run/mysnapshot", "/data/run/mysnapshot"},
        {"/data/run/Snapshot.png", "/data/run/Snapshot.png"},
        {"/data/run/snapshot2.png", "/data/run/snapshot2.png"},
    };
    for (const auto& c : cases) {
        ImgSequence_cls sequence(nullptr);
        sequence.SetFileName(c.path);
        EXPECT_EQ(sequence.filePattern.Pattern(), c.pattern) << c.path;
    }
    ImgSequence_cls sequence(nullptr);
    const std::string before = sequence.filePattern.Pattern();
    // Empty text and the word None leave the pattern as it was, which is why the result is
    // compared with the pattern read beforehand.
    for (const char* ignored : {"", "None"}) {
        sequence.SetFileName(ignored);
        EXPECT_EQ(sequence.filePattern.Pattern(), before);
    }
}

TEST(ImgSequenceTest, FileNumbersCountFromTheInitialNumberWithEyeLetters) {
    ImgSequence_cls sequence(nullptr);
    sequence.SetFileName("/out/preview%04d.png");
    sequence.ImgSequenceInitNum.value = 40;
    sequence.lastFrameNumber = 3;
    // The number in the name is the initial number plus the last frame number: 40 + 3 gives 0043.
    EXPECT_EQ(sequence.FrameFileName(), "/out/preview0043.png");
    // Tag 1 puts an L and tag 2 an R directly before the digits; the number itself does not
    // change.
    sequence.lastTag = 1;
    EXPECT_EQ(sequence.FrameFileName(), "/out/previewL0043.png");
    sequence.lastTag = 2;
    EXPECT_EQ(sequence.FrameFileName(), "/out/previewR0043.png");
}

TEST(ImgSequenceTest, FrameNumbersCountSubFramesFromTheWorkArea) {
    TimeLine_cls timeLine;
    timeLine.TimeAnimInterp.value = 4;
    timeLine.TimeAnimStep.value = 1;
    timeLine.TimeWorkAreaMin.value = 10;
    timeLine.TimeWorkAreaSubMin.value = 0;
    // With 4 sub-frames to a frame, frame 10 at sub-frame 0 starts at 10 * 4 + 0 = 40.
    EXPECT_EQ(RecommendedInitialNumber(timeLine), 40);
    timeLine.currentFrame = 12;
    timeLine.currentSubFrame = 2;
    // Two frames and two sub-frames past the start: (12 - 10) * 4 + 2 = 10.
    EXPECT_EQ(SequenceFrameNumber(timeLine), 10);
    // A work area starting inside frame 10 at sub-frame 1.
    timeLine.TimeWorkAreaSubMin.value = 1;
    EXPECT_EQ(SequenceFrameNumber(timeLine), 9);
    EXPECT_EQ(RecommendedInitialNumber(timeLine), 41);
    // Step 2: frames 10 and 11 share a number; a damaged step of 0 counts as 1.
    timeLine.TimeWorkAreaSubMin.value = 0;
    timeLine.TimeAnimStep.value = 2;
    timeLine.currentFrame = 11;
    // The step divides the whole frames before the sub-frames are added: (11 - 10) / 2 is 0 in
    // integers, and 0 * 4 + 2 = 2. With a step of 1 the same place is 1 * 4 + 2 = 6.
    EXPECT_EQ(SequenceFrameNumber(timeLine), 2);
    timeLine.TimeAnimStep.value = 0;
    EXPECT_EQ(SequenceFrameNumber(timeLine), 6);
    EXPECT_EQ(RecommendedInitialNumber(timeLine), 40);
}

TEST(ImgSequenceTest, ProgressTextWaitsForTheFirstSecondsAndTheRunReportsMissingFrames) {
    TimeLine_cls timeLine;
    ImgSequence_cls sequence(nullptr);
    sequence.timeLine = &timeLine;
    sequence.running = true;
    sequence.BeginRun();
    sequence.UpdateProgress();
    // No time has passed since BeginRun, so the gauge still stands at 0.
    EXPECT_EQ(StatusGaugePercent, 0);

    // The recorder must exist before EndRun, which posts the log line. The second EndRun returns
    // 0, so the same failures are not reported twice.
    tv3test::PostRecorder posts;
    TheImageSaveSettings().failedWrites += 3;
    EXPECT_EQ(sequence.EndRun(), 3);
    EXPECT_EQ(posts.LogLines(), std::vector<std::string>{"Image sequence: 3 frames were not written."});
    EXPECT_EQ(sequence.EndRun(), 0);
}

TEST(ViewStatusTextTest, CountsCopiesDownSizingAndRate) {
    ViewStatusInputs in;
    in.dataTime = 1.5;
    in.normalizedTime = 0.25;
    in.snapshotCount = 1000;
    in.downSizing = 2;
    in.drawnCount = 300;
    in.visibleCopies = 8;
    in.msSincePreviousPaint = 40;
    // The zero entries count as paints too: 100 ms over ten entries make 10 ms a paint, hence
    // 100.00 fps.
    in.paintTimes = {20, 20, 20, 20, 20, 0, 0, 0, 0, 0};
    in.dotsPerInch = 96;
    // The snapshot count follows the normalized time without a separator, so 0.251000 reads as
    // 0.25 and 1000. The total is 300 drawn times 8 copies = 2400.
    EXPECT_EQ(ViewStatusLine(in), "T=1.5:nt=0.251000/2*8=2400:40ms:100.00fps:DDIX 96");

    // A divisor or copy count of 1 is left out, and with both at 1 so is the total. A snapshot
    // count of -1 prints as 0.
    const struct {
        int32_t downSizing, copies;
        int64_t snapshot;
        const char* counts;
    } cases[] = {{1, 1, 1000, "0.251000:40ms"}, {1, 3, 1000, "0.251000*3=900:"}, {4, 1, 1000, "0.251000/4=300:"},
                 {1, 1, -1, "0.250:40ms"}};
    for (const auto& c : cases) {
        in.downSizing = c.downSizing;
        in.visibleCopies = c.copies;
        in.snapshotCount = c.snapshot;
        EXPECT_NE(ViewStatusLine(in).find(c.counts), std::string::npos) << ViewStatusLine(in);
    }
    in.hasFrame = true;
    in.typeCounts = {5, 0, 7, 0};
    // Paint times that add up to 0 must give 0.00 fps, not a division by zero. The other inputs
    // are still those of the last case above, hence the 0 after the bracket.
    in.paintTimes = {};
    const std::string line = ViewStatusLine(in);
    EXPECT_NE(line.find(":N=[5:0:7:0:]0:"), std::string::npos) << line;
    EXPECT_NE(line.find(":0.00fps"), std::string::npos) << line;
}

}  // namespace
