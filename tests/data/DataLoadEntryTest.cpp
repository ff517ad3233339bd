// The load path without a display: the entry the application connects to its frame opens
// a sequence as the loader dialog does, and what it read pairs, interpolates and builds a
// frame with the settings the entry gathers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/ExternalPositionFile.h"
#include "data/GrammerBase.h"
#include "data/SnapFrame.h"
#include "data/ThreadInterpolator.h"
#include "params/TimeLine.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kParticles = 5;
constexpr float kTimeStep = 4.0f;  // T, the time between the two snapshots

// Snapshot k: time k T, particle i (id 10 + i) at (i, 2k, -i k). The second file lists
// the particles backwards, so pairing has to go by identifier.
std::string SnapshotFile(int k) {
    std::string bytes;
    tv3test::AppendBytes(bytes, k * kTimeStep);
    tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kParticles));
    for (int n = 0; n < kParticles; ++n) {
        const int i = k == 0 ? n : kParticles - 1 - n;
        tv3test::AppendBytes(bytes, static_cast<float>(i));
        tv3test::AppendBytes(bytes, static_cast<float>(2 * k));
        tv3test::AppendBytes(bytes, static_cast<float>(-i * k));
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(10 + i));
    }
    return bytes;
}

class DataLoadEntryTest : public tv3test::ProcessStateTest {
protected:
    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(tv3test::WriteAll(dir.File("pair_00" + std::to_string(k) + ".bin"), SnapshotFile(k)));
        }
        // The loader as the dialog leaves it: a binary grammar, linear interpolation.
        DataLoader_cls& loader = *entry.loader;
        loader.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        loader.InterpolateType.value = SNAP_INTERPOLATE_LINEAR;
        loader.ReadAsSequence.value = 1;
        loader.VariableNumber.value = PAIRING_BY_ID_WINDOWS;
        loader.SetHeadCodes({GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID});
        entry.UseTimeLine(&timeLine);
    }

    tv3test::TempDir dir;
    TimeLine_cls timeLine;
    DataLoadEntry entry{512};
};

TEST_F(DataLoadEntryTest, OpensATwoFileSequenceAndBuildsTheFrameHalfwayBetween) {
    tv3test::PostRecorder posts;
    const std::string first = dir.File("pair_000.bin");
    entry.loader->StartLoadFromPath(first);
    EXPECT_EQ(entry.CurrentDataPattern(), first);
    EXPECT_TRUE(posts.Saw(ID_REDRAW_VIEWS));
    DataSequence_cls& sequence = entry.Sequence();
    ASSERT_EQ(sequence.SnapshotCount(), 2);
    EXPECT_EQ(timeLine.SceneLength(), 1);

    // Half-way to the next snapshot: both are read and paired.
    sequence.PrepareSnap(0, 0.5, false, true);
    SnapSlot_cls& a = sequence.Slot(0);
    ASSERT_TRUE(a.Loaded.load());
    ASSERT_TRUE(sequence.Slot(1).Loaded.load());
    sequence.WaitForLoaders();
    ASSERT_TRUE(a.Interpolated.load());
    EXPECT_DOUBLE_EQ(sequence.Slot(1).Time - a.Time, kTimeStep);

    frametest::Attributes attributes;
    const FrameSettings settings = entry.CurrentFrameSettings();
    EXPECT_EQ(settings.loader, entry.loader.get());
    EXPECT_EQ(settings.external, entry.externalPositions.get());
    EXPECT_EQ(settings.dataType, DATA_FORMAT_SIMPLE_BINARY);
    SnapFrame_cls* frame =
        SnapFrame_cls::Build(a.Snapshot.get(), attributes.pointers, kTimeStep / 2, 1, 0.5, 0, true, settings);
    ASSERT_EQ(frame->Count, kParticles);
    EXPECT_EQ(CurrentSnapFrame.load(), frame);
    for (int n = 0; n < kParticles; ++n) {
        const int i = n;  // the first file's order
        EXPECT_EQ(frame->Ids[n], 10 + i);
        EXPECT_FLOAT_EQ(frame->Positions[3 * n], static_cast<float>(i)) << n;
        EXPECT_FLOAT_EQ(frame->Positions[3 * n + 1], 1.0f) << n;
        EXPECT_FLOAT_EQ(frame->Positions[3 * n + 2], -0.5f * static_cast<float>(i)) << n;
    }
    EXPECT_DOUBLE_EQ(frame->Time, kTimeStep / 2);

    // The load was one undo step; undoing it closes the data and lets the frame go.
    UndoCommand();
    EXPECT_EQ(entry.CurrentDataPattern(), "");
    EXPECT_EQ(CurrentSnapFrame.load(), nullptr);
    RedoCommand();
    EXPECT_EQ(entry.CurrentDataPattern(), first);
}

// What went wrong reading the first file of data the user loads is reported to the user,
// the header's and the body's problems in one report (from the reader's thread), even when
// the time line shows a later file; the files after it, and later reads of the first one,
// go to the Log alone.
TEST_F(DataLoadEntryTest, TheChosenFilesProblemsAreReportedTheLaterFilesOnlyLogged) {
    // Records of 16 bytes after a head of 8: cut inside the third record, each file states 5
    // particles and holds 3; the first file's first particle is not a number besides.
    std::string first = SnapshotFile(0).substr(0, 48);
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&first[8], &notANumber, sizeof notANumber);
    const std::string cut = "Binary snapshot file %s states 5 particles but holds only 3; 3 are read\n"
                            "Snapshot file %s: particle 0 has a position or velocity that is not a number; "
                            "nothing is read";
    const struct {
        const char* what;
        std::vector<std::string> files;  // the bytes of cut_000.bin, cut_001.bin, ...
        std::string report;              // %s: the first file's path
    } cases[] = {
        {"a cut sequence", {first, SnapshotFile(1).substr(0, 48)}, cut},
        {"a text file", {"0.5 1 2 3\n4 5 6 7\n"},
         "Binary snapshot file %s states 540155953 particles but holds no whole particle; nothing is read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tv3test::TempDir files;
        for (std::size_t k = 0; k < c.files.size(); ++k) {
            ASSERT_TRUE(tv3test::WriteAll(files.File("cut_00" + std::to_string(k) + ".bin"), c.files[k]));
        }
        const std::string chosen = files.File("cut_000.bin");
        std::mutex lock;
        std::vector<std::string> reports;
        entry.hooks.showReadProblems = [&](const std::string& text) {
            const std::lock_guard<std::mutex> hold(lock);
            reports.push_back(text);
        };
        tv3test::PostRecorder posts;
        entry.loader->StartLoadFromPath(chosen);
        DataSequence_cls& sequence = entry.Sequence();
        const int last = static_cast<int>(c.files.size()) - 1;
        ASSERT_EQ(sequence.SnapshotCount(), last + 1);
        std::string expected = c.report;
        for (std::size_t at = expected.find("%s"); at != std::string::npos; at = expected.find("%s")) {
            expected.replace(at, 2, chosen);
        }
        const auto reported = [&] {
            const std::lock_guard<std::mutex> hold(lock);
            return reports;
        };
        // The time line at the last file: its read comes first, the chosen file is reported.
        sequence.PrepareSnap(last, 0.0, false, true);
        sequence.WaitForLoaders();
        EXPECT_EQ(reported(), std::vector<std::string>{expected});
        // Every file read, the chosen one again after the store let it go: still one report.
        for (int slot = 0; slot <= last; ++slot) sequence.PrepareSnap(slot, 0.0, false, true);
        sequence.ResetSlots(0, false);
        sequence.PrepareSnap(0, 0.0, false, true);
        sequence.WaitForLoaders();
        EXPECT_EQ(reported(), std::vector<std::string>{expected});
        if (c.files.size() > 1) {
            const std::string second = "Binary snapshot file " + files.File("cut_001.bin") + " states 5 particles";
            const std::vector<std::string> lines = posts.LogLines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.rfind(second, 0) == 0;
            })) << "the second file's problem is in the Log: " << ::testing::PrintToString(lines);
        }
        entry.CloseParticleData();
        entry.hooks.showReadProblems = nullptr;
    }
}

TEST_F(DataLoadEntryTest, FrameSettingsComeFromTheHooksAndTheLoadersWorkingCopy) {
    FrameSettings settings = entry.CurrentFrameSettings();
    EXPECT_EQ(settings.classify, 1u);
    EXPECT_EQ(settings.downsizeType, 0u);
    entry.hooks.classify = [] { return 2u; };
    entry.hooks.downsizeType = [] { return 1u; };
    entry.loader->DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    EXPECT_EQ(entry.CurrentFrameSettings().dataType, DATA_FORMAT_SIMPLE_BINARY) << "the edited item is no load yet";
    entry.loader->CopyToWorkingSettings();
    settings = entry.CurrentFrameSettings();
    EXPECT_EQ(settings.classify, 2u);
    EXPECT_EQ(settings.downsizeType, 1u);
    EXPECT_EQ(settings.dataType, DATA_FORMAT_SIMPLE_ASCII);
}

TEST_F(DataLoadEntryTest, TooManyFilesAreCutWithOneWarning) {
    std::vector<std::string> warnings;
    entry.hooks.warn = [&](const std::string& text, const std::string& caption) {
        warnings.push_back(caption + ": " + text);
    };
    entry.loader->LoaderSequenceMax.value = DataLoadEntry::kSlotFileLimit + 5;
    entry.OpenDataFile(dir.File("pair_000.bin"));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Warning: Max file sequence number is 8000"}));
    EXPECT_EQ(timeLine.SceneLength(), DataLoadEntry::kCutFileCount - 1);
}

// A project's scene length at the int limit is held to the longest scene before the data
// sequence line after it counts the frames of the sequence (one more than the length).
TEST_F(DataLoadEntryTest, ASceneLengthAtTheIntLimitInAProjectStillOpensItsSequence) {
    const std::string text = "-BeginConfItemTimeLine\nTimeMaxFrame=2147483647\nTimeWorkAreaMax=2147483647\n"
                             "-EndConfItem\nDataSequence0=\n" +
                             dir.File("pair_000.bin") + "\n";
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        timeLine.FromText(in, line);
        entry.ReadSequenceLine(in, line);
    }
    EXPECT_EQ(timeLine.SceneLength(), TimeLine_cls::kMaxSceneLength);
    EXPECT_EQ(timeLine.TimeWorkAreaMax.value, TimeLine_cls::kMaxSceneLength);
    EXPECT_EQ(entry.CurrentDataPattern(), dir.File("pair_000.bin"));
    EXPECT_EQ(entry.Sequence().SnapshotCount(), 2);
}

}  // namespace
