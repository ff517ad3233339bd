// Projects without a display: a scene of data, filters and two views written by the
// project entry, read back into another scene, builds the same frame half-way between its
// snapshots and writes the same text; reading the same file twice in one process gives the
// same frame; files that are not projects, cut off or naming missing data are reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <future>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/GrammerBase.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "data/ThreadInterpolator.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/FilterKind.h"
#include "filters/FilterVisibility.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "project/ProjectEntry.h"
#include "render/DrawOptionSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "tests/project/ProjectSceneParts.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "viewmodel/CameraView.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewPoseBlock.h"

namespace {

using projecttest::Scene;

constexpr int kParticles = 6;
constexpr float kTimeStep = 4.0f;  // T, the time between the two snapshots

// Snapshot k: time k T, particle i (id 20 + i) at (3 i, 2 k, -i k); the second file lists
// the particles backwards, so pairing has to go by identifier.
std::string SnapshotFile(int k) {
    std::string bytes;
    tv3test::AppendBytes(bytes, k * kTimeStep);
    tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kParticles));
    for (int n = 0; n < kParticles; ++n) {
        const int i = k == 0 ? n : kParticles - 1 - n;
        tv3test::AppendBytes(bytes, static_cast<float>(3 * i));
        tv3test::AppendBytes(bytes, static_cast<float>(2 * k));
        tv3test::AppendBytes(bytes, static_cast<float>(-i * k));
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(20 + i));
    }
    return bytes;
}

struct FrameCopy {
    std::vector<std::int64_t> ids;
    std::vector<float> positions;
    double time = 0;
};

FrameCopy Copy(const SnapFrame_cls* frame) {
    FrameCopy copy;
    if (!frame) return copy;
    copy.time = frame->Time;
    for (std::int32_t n = 0; n < frame->Count; ++n) {
        copy.ids.push_back(frame->Ids[n]);
        for (int a = 0; a < 3; ++a) copy.positions.push_back(frame->Positions[3 * n + a]);
    }
    return copy;
}

class ProjectEntryTest : public tv3test::ProcessStateTest {
protected:
    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(tv3test::WriteAll(dir.File("run_00" + std::to_string(k) + ".bin"), SnapshotFile(k)));
        }
        previousPass = SetVisibilityPass({});
        previousHooks = SetSnapFrameHooks({});
        InstallSelectionFilterPasses();
    }
    void TearDown() override {
        SetVisibilityPass(previousPass);
        SetSnapFrameHooks(previousHooks);
        tv3test::ProcessStateTest::TearDown();
    }

    // A scene as a user leaves it: the two-file sequence open, a scene of 40 frames, a
    // Periodic filter that wraps the particles into a cell of 8, the second view from the
    // side with its own angle, a keyed camera.
    std::string MakeProject(const std::string& name, FrameCopy* frame = nullptr) {
        Scene scene;
        DataLoader_cls& loader = *scene.data.loader;
        loader.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        loader.InterpolateType.value = SNAP_INTERPOLATE_LINEAR;
        loader.ReadAsSequence.value = 1;
        loader.VariableNumber.value = PAIRING_BY_ID_WINDOWS;
        loader.SetHeadCodes({GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID});
        loader.CopyToWorkingSettings();
        scene.data.OpenDataFile(dir.File("run_000.bin"));
        // Two sub-frames per frame: the second is half-way between the snapshots.
        scene.timeLine.TimeAnimInterp.value = 2;
        scene.lists[0]->Create(FILTER_PERIODIC, -1);
        scene.canvas[1].SetDirection(VIEW_FROM_PLUS_X);
        scene.depth[1].GLPersAngle.value = 52.5f;
        const double place[3] = {0.1, -9.7, 1.0 / 3.0};
        for (int a = 0; a < 3; ++a) scene.freeCamera[0].position[a] = place[a];
        scene.pivot[1] = 2.0 / 7.0;
        scene.camera.translateGroup->SetKeyFrame({1.5, -2.0, 7.25}, 0.0);
        scene.camera.translateGroup->SetKeyFrame({-4.0, 3.0, 9.5}, 1.0);
        if (frame) *frame = Copy(scene.FrameAt(0, 1));
        const std::string path = dir.File(name);
        EXPECT_TRUE(scene.entry->Write(path).ok);
        return path;
    }

    tv3test::TempDir dir;
    VisibilityPass previousPass;
    SnapFrameHooks previousHooks;
};

TEST_F(ProjectEntryTest, ProjectReadBackBuildsTheSameFrameAtHalfTimeAndWritesTheSameText) {
    FrameCopy original;
    const std::string path = MakeProject("scene.kvp", &original);
    ASSERT_EQ(original.ids.size(), static_cast<std::size_t>(kParticles));
    const std::string written = tv3test::ReadAll(path);
    ASSERT_NE(written.find("---FilterCtrl0Begin\n-FilterBegin\n"), std::string::npos) << written;
    ASSERT_NE(written.find("-BeginConfItemPanel1Camera\n"), std::string::npos);

    Scene scene;
    const ProjectOpenResult opened = scene.entry->Open(path);
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
    EXPECT_EQ(scene.timeLine.SubFrames(), 2);
    EXPECT_EQ(scene.data.CurrentDataPattern(), dir.File("run_000.bin"));
    ASSERT_EQ(scene.lists[0]->Count(), 1);
    EXPECT_EQ(scene.canvas[1].DisplayMode.value, VIEW_FROM_PLUS_X);
    EXPECT_FLOAT_EQ(scene.depth[1].GLPersAngle.value, 52.5f);
    EXPECT_EQ(scene.freeCamera[0].position[2], 1.0 / 3.0) << "every digit comes back";
    EXPECT_EQ(scene.freeCamera[0].position[1], -9.7);
    EXPECT_EQ(scene.pivot[1], 2.0 / 7.0);

    // Half-way between the snapshots every particle is paired by id and moved half-way;
    // the filter read back wraps them into the cell as the written one did.
    const FrameCopy frame = Copy(scene.FrameAt(0, 1));
    ASSERT_EQ(frame.ids.size(), static_cast<std::size_t>(kParticles));
    EXPECT_DOUBLE_EQ(frame.time, kTimeStep / 2);
    EXPECT_EQ(frame.ids, original.ids);
    EXPECT_EQ(frame.positions, original.positions);
    int wrapped = 0;
    for (int n = 0; n < kParticles; ++n) {
        const int i = static_cast<int>(frame.ids[static_cast<std::size_t>(n)]) - 20;
        ASSERT_TRUE(i >= 0 && i < kParticles);
        const float halfWay[3] = {3.0f * i, 1.0f, -0.5f * i};
        for (int a = 0; a < 3; ++a) wrapped += frame.positions[static_cast<std::size_t>(3 * n + a)] != halfWay[a];
    }
    EXPECT_GT(wrapped, 0) << "the filter changed no position";

    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(scene.entry->Write(again).ok);
    EXPECT_EQ(tv3test::ReadAll(again), written);
}

// The second read starts from what the first left in the process (the shown frame, the key
// grid, the filter lists' registry) and still gives the same scene and frame.
TEST_F(ProjectEntryTest, ReadingTheSameProjectTwiceInOneProcessGivesTheSameFrame) {
    const std::string path = MakeProject("twice.kvp");
    FrameCopy first;
    std::string firstText;
    {
        Scene scene;
        ASSERT_TRUE(scene.entry->Open(path).ok);
        first = Copy(scene.FrameAt(0, 1));
        firstText = scene.entry->Text();
        // What showing it left in the process (the shown frame and its sort, a wait, the
        // abort notes of a paint) is gone once the same entry reads it again over its scene.
        ASSERT_NE(DisplayedFrame, nullptr);
        GbGLLockForLoadingData = 1;
        RequestHandAbort();
        ASSERT_TRUE(CheckLongTaskAbort());
        ASSERT_TRUE(scene.entry->Open(path).ok);
        EXPECT_EQ(DisplayedFrame, nullptr);
        EXPECT_EQ(DisplayedSortKeys, nullptr);
        EXPECT_EQ(DrawCount, 0);
        EXPECT_EQ(GbGLLockForLoadingData.load(), 0);
        EXPECT_FALSE(AbortRequested.load());
        EXPECT_EQ(TakeAbortNotes(), "");
        EXPECT_EQ(scene.lists[0]->Count(), 1);
        const FrameCopy same = Copy(scene.FrameAt(0, 1));
        EXPECT_EQ(same.ids, first.ids);
        EXPECT_EQ(same.positions, first.positions);
        EXPECT_EQ(scene.entry->Text(), firstText);
    }
    ASSERT_EQ(first.ids.size(), static_cast<std::size_t>(kParticles));
    Scene fresh;
    ASSERT_TRUE(fresh.entry->Open(path).ok);
    const FrameCopy second = Copy(fresh.FrameAt(0, 1));
    EXPECT_EQ(second.ids, first.ids);
    EXPECT_EQ(second.positions, first.positions);
    EXPECT_DOUBLE_EQ(second.time, first.time);
    EXPECT_EQ(fresh.entry->Text(), firstText);
}

// A project whose data files are gone opens with the problem listed; one cut inside a block
// or before its last section is reported; neither counts as not a project.
TEST_F(ProjectEntryTest, MissingDataAndCutProjectsAreReported) {
    const std::string path = MakeProject("whole.kvp");
    const std::string text = tv3test::ReadAll(path);
    const std::size_t filters = text.find("---FilterCtrl0Begin");
    const std::size_t timeLine = text.find("-BeginConfItemTimeLine");
    ASSERT_NE(filters, std::string::npos);
    ASSERT_NE(timeLine, std::string::npos);
    const std::string renamed = dir.File("moved_000.bin");
    const struct {
        const char* what;
        std::string text;
        std::string problem;
    } cases[] = {
        {"cut inside the time line block", text.substr(0, text.find("TimeRepeat=", timeLine)),
         "The project ends inside the block TimeLine"},
        {"cut inside the filter lists", text.substr(0, filters + 40), "The project ends before its last section"},
        {"data file gone", [&] {
             std::string moved = text;
             const std::string old = dir.File("run_000.bin");
             for (std::size_t at = moved.find(old); at != std::string::npos; at = moved.find(old, at)) {
                 moved.replace(at, old.size(), renamed);
             }
             return moved;
         }(),
         "Can't read the data file " + renamed + ": there is no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = dir.File("damaged.kvp");
        ASSERT_TRUE(tv3test::WriteAll(damaged, c.text));
        Scene scene;
        const ProjectOpenResult opened = scene.entry->Open(damaged);
        ASSERT_TRUE(opened.ok);
        ASSERT_EQ(opened.problems.size(), 1u);
        EXPECT_EQ(opened.problems[0], c.problem);
    }
}

// A loader or exporter grammar value no reader knows (a grammar file holding it is refused)
// opens put back to its default and listed, so the grammar saved from the opened project
// loads again.
TEST_F(ProjectEntryTest, GrammarValuesOutOfRangeArePutBackAndReported) {
    const std::string path = MakeProject("whole.kvp");
    const std::string text = tv3test::ReadAll(path);
    const struct {
        const char* line;
        const char* bad;
        std::string problem;
    } cases[] = {
        {"DataLoadGrammerHead=0 1\n", "DataLoadGrammerHead=0 22 7\n",
         "DataLoadGrammerHead=0 22 7: head code outside 0-4; the default 0 1 is used"},
        {"DataLoadGrammerBody=0 6\n", "DataLoadGrammerBody=0 6 23\n",
         "DataLoadGrammerBody=0 6 23: body code outside 0-22; the default 0 1 5 6 7 8 is used"},
        {"DataLoadGrammerBaseBody=0\n", "DataLoadGrammerBaseBody=3\n",
         "DataLoadGrammerBaseBody=3: body precision outside 0-2; the default 0 is used"},
        {"DataLoadDataType=0\n", "DataLoadDataType=-1\n",
         "DataLoadDataType=-1: data type outside 0-4; the default 0 is used"},
        {"DataExportGrammerDirection=0\n", "DataExportGrammerDirection=2\n",
         "DataExportGrammerDirection=2: order outside 0-1; the default 0 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        std::string damaged = text;
        const std::size_t at = damaged.find(c.line);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, std::string(c.line).size(), c.bad);
        ASSERT_TRUE(tv3test::WriteAll(dir.File("codes.kvp"), damaged));
        Scene scene;
        const ProjectOpenResult opened = scene.entry->Open(dir.File("codes.kvp"));
        ASSERT_TRUE(opened.ok);
        EXPECT_EQ(opened.problems, std::vector<std::string>{c.problem});

        const std::string saved = dir.File("saved.grm");
        ASSERT_TRUE(scene.data.loader->WriteGrammarFile(saved));
        Scene other;
        std::string error;
        EXPECT_TRUE(other.data.loader->ReadGrammarFile(saved, &error)) << error;
        EXPECT_TRUE(other.exporter.ReadGrammarFile(saved, &error)) << error;
        EXPECT_EQ(scene.entry->Text().find(c.bad), std::string::npos);
    }
}

// A data file the project names that is a pipe, a folder or a device is reported by what it
// is, and the open never waits on it (a pipe without a writer would hold a blocking open).
TEST_F(ProjectEntryTest, DataThatIsNoFileIsReportedWithoutWaiting) {
    const std::string text = tv3test::ReadAll(MakeProject("whole.kvp"));
    const std::string fifo = dir.File("pipe_000.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder_000.bin");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string copy = dir.File("copy_000.bin");
    ASSERT_TRUE(tv3test::WriteAll(copy, SnapshotFile(0)));
    const struct {
        std::string data;
        std::string problem;  // "" for none
    } cases[] = {
        {fifo, "it is a pipe (FIFO), not a file"},
        {folder, "it is a folder, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir.File("gone_000.bin"), "there is no such file"},
        {copy, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        std::string named = text;
        const std::string old = dir.File("run_000.bin");
        for (std::size_t at = named.find(old); at != std::string::npos; at = named.find(old, at)) {
            named.replace(at, old.size(), c.data);
        }
        const std::string path = dir.File("named.kvp");
        ASSERT_TRUE(tv3test::WriteAll(path, named));
        Scene scene;
        std::future<ProjectOpenResult> opening = std::async(std::launch::async, [&] { return scene.entry->Open(path); });
        if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // A writer end releases the blocked open, so the test fails instead of hanging.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "the open waited on the data file";
        }
        const ProjectOpenResult opened = opening.get();
        ASSERT_TRUE(opened.ok);
        if (c.problem.empty()) {
            EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
        } else {
            ASSERT_EQ(opened.problems.size(), 1u);
            EXPECT_EQ(opened.problems[0], "Can't read the data file " + c.data + ": " + c.problem);
        }
    }
}

// A project made on Windows names its data with backslashes; it opens the same data.
TEST_F(ProjectEntryTest, DataNamedWithBackslashesIsFound) {
    FrameCopy original;
    const std::string path = MakeProject("scene.kvp", &original);
    std::string text = tv3test::ReadAll(path);
    const std::string key = "DataSequence0=0\n";
    const std::size_t begin = text.find(key);
    ASSERT_NE(begin, std::string::npos) << text;
    const std::size_t end = text.find('\n', begin + key.size());
    std::string dataPath = text.substr(begin + key.size(), end - begin - key.size());
    ASSERT_EQ(dataPath, dir.File("run_000.bin"));
    std::replace(dataPath.begin(), dataPath.end(), '/', '\\');
    text.replace(begin + key.size(), end - begin - key.size(), dataPath);
    const std::string windows = dir.File("windows.kvp");
    ASSERT_TRUE(tv3test::WriteAll(windows, text));

    Scene scene;
    const ProjectOpenResult opened = scene.entry->Open(windows);
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
    EXPECT_EQ(scene.data.CurrentDataPattern(), dir.File("run_000.bin"));
    const FrameCopy frame = Copy(scene.FrameAt(0, 1));
    EXPECT_EQ(frame.ids, original.ids);
    EXPECT_EQ(frame.positions, original.positions);
}

}  // namespace
