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
    // `data` names the first snapshot file (run_000.bin of the folder when empty).
    std::string MakeProject(const std::string& name, FrameCopy* frame = nullptr, const std::string& data = "") {
        Scene scene;
        DataLoader_cls& loader = *scene.data.loader;
        loader.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        loader.InterpolateType.value = SNAP_INTERPOLATE_LINEAR;
        loader.ReadAsSequence.value = 1;
        loader.VariableNumber.value = PAIRING_BY_ID_WINDOWS;
        loader.SetHeadCodes({GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID});
        loader.CopyToWorkingSettings();
        scene.data.OpenDataFile(data.empty() ? dir.File("run_000.bin") : data);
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

// A loader or exporter grammar value a grammar file may not hold opens as what the readers
// made of it: codes no reader knows are left out (they take no bytes), a precision or order
// out of range becomes the 0 it reads as, and a data type keeps its meaning (the exporter
// writes text for any but 0, as the 1 it becomes; the loader reads nothing for one it does
// not know). Each is listed, and the grammar saved afterwards loads with the same values.
TEST_F(ProjectEntryTest, GrammarValuesOutOfRangeOpenAsTheyReadAndAreReported) {
    const std::string path = MakeProject("whole.kvp");
    const std::string text = tv3test::ReadAll(path);
    const struct {
        const char* line;
        const char* bad;
        const char* saved;  // the line the project then saves
        std::vector<std::string> problems;
    } cases[] = {
        {"DataLoadGrammerHead=0 1\n", "DataLoadGrammerHead=0 22 7\n", "DataLoadGrammerHead=0\n",
         {"DataLoadGrammerHead=0 22 7: 2 head codes outside 0-4 left out (22 7): a reader skips unknown codes; 0 is "
          "used"}},
        {"DataLoadGrammerBody=0 6\n", "DataLoadGrammerBody=0 6 23\n", "DataLoadGrammerBody=0 6\n",
         {"DataLoadGrammerBody=0 6 23: 1 body code outside 0-22 left out (23): a reader skips unknown codes; 0 6 is "
          "used"}},
        {"DataLoadGrammerBody=0 6\n", "DataLoadGrammerBody=-4 99\n", "DataLoadGrammerBody=\n",
         {"DataLoadGrammerBody=-4 99: 2 body codes outside 0-22 left out (-4 99): a reader skips unknown codes; no "
          "code is left"}},
        {"DataLoadGrammerBaseBody=0\n", "DataLoadGrammerBaseBody=3\n", "DataLoadGrammerBaseBody=0\n",
         {"DataLoadGrammerBaseBody=3: body precision outside 0-2, read as 0 (Float Base); 0 is used"}},
        {"DataLoadDataType=0\n", "DataLoadDataType=-1\n", "DataLoadDataType=-1\n",
         {"DataLoadDataType=-1: no reader knows this data type; the data is not read"}},
        {"DataExportGrammerDirection=0\n", "DataExportGrammerDirection=2\n", "DataExportGrammerDirection=0\n",
         {"DataExportGrammerDirection=2: order outside 0-1, read as 0 (horizontal); 0 is used"}},
        {"DataExportDataType=0\n", "DataExportDataType=5\n", "DataExportDataType=1\n",
         {"DataExportDataType=5: any data type but 0 writes text; 1 (Simple Ascii) is used"}},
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
        EXPECT_EQ(opened.problems, c.problems);
        EXPECT_NE(scene.entry->Text().find(std::string("\n") + c.saved), std::string::npos);

        const std::string saved = dir.File("saved.grm");
        ASSERT_TRUE(scene.data.loader->WriteGrammarFile(saved));
        Scene other;
        std::string error;
        EXPECT_TRUE(other.data.loader->ReadGrammarFile(saved, &error)) << error;
        EXPECT_EQ(other.data.loader->Group.ItemsText(), scene.data.loader->Group.ItemsText());
        EXPECT_TRUE(other.exporter.ReadGrammarFile(saved, &error)) << error;
        EXPECT_EQ(other.exporter.HeadCodeList(), scene.data.loader->HeadCodeList());
        EXPECT_EQ(other.exporter.BodyCodeList(), scene.data.loader->BodyCodeList());
    }
}

// Head codes no reader knows take no bytes: a project whose head is "0 22 7" reads files of
// the time alone followed by the records (the count taken from the size) and builds the
// same frame as the project of the same particles with a head of time and count; the
// grammar saved from it describes the same header.
TEST_F(ProjectEntryTest, UnknownHeadCodesLeftOutReadTheSameParticles) {
    FrameCopy original;
    const std::string text = tv3test::ReadAll(MakeProject("whole.kvp", &original));
    ASSERT_EQ(original.ids.size(), static_cast<std::size_t>(kParticles));
    std::string timeOnly = text;
    for (int k = 0; k < 2; ++k) {
        const std::string withCount = SnapshotFile(k);
        const std::string name = "time_00" + std::to_string(k) + ".bin";
        ASSERT_TRUE(tv3test::WriteAll(dir.File(name), withCount.substr(0, 4) + withCount.substr(8)));
    }
    const std::string oldName = dir.File("run_");
    for (std::size_t at = timeOnly.find(oldName); at != std::string::npos; at = timeOnly.find(oldName, at)) {
        timeOnly.replace(at, oldName.size(), dir.File("time_"));
    }
    const std::string head = "DataLoadGrammerHead=0 1\n";
    ASSERT_NE(timeOnly.find(head), std::string::npos);
    timeOnly.replace(timeOnly.find(head), head.size(), "DataLoadGrammerHead=0 22 7\n");
    ASSERT_TRUE(tv3test::WriteAll(dir.File("time.kvp"), timeOnly));

    Scene scene;
    const ProjectOpenResult opened = scene.entry->Open(dir.File("time.kvp"));
    ASSERT_TRUE(opened.ok) << opened.message;
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems[0].find("DataLoadGrammerHead=0 22 7: 2 head codes"), 0u) << opened.problems[0];
    EXPECT_EQ(scene.data.CurrentDataPattern(), dir.File("time_000.bin"));
    const FrameCopy frame = Copy(scene.FrameAt(0, 1));
    EXPECT_EQ(frame.ids, original.ids);
    EXPECT_EQ(frame.positions, original.positions);
    EXPECT_DOUBLE_EQ(frame.time, original.time);

    ASSERT_TRUE(scene.data.loader->WriteGrammarFile(dir.File("time.grm")));
    Scene other;
    std::string error;
    ASSERT_TRUE(other.data.loader->ReadGrammarFile(dir.File("time.grm"), &error)) << error;
    EXPECT_EQ(other.data.loader->HeadCodeList(), std::vector<int>{GRAMMAR_HEAD_TIME});
    EXPECT_EQ(other.data.loader->HeadSize(), 4);
}

// The exporter writes text for any data type but 0: a project holding 5 or -1 still
// exports text, and saves the 1 its dialog shows for text.
TEST_F(ProjectEntryTest, AnExporterDataTypeOtherThanZeroStillWritesText) {
    const std::string text = tv3test::ReadAll(MakeProject("whole.kvp"));
    const std::string binary = "DataExportDataType=0\n";
    ASSERT_NE(text.find(binary), std::string::npos);
    for (const std::string type : {"5", "-1"}) {
        SCOPED_TRACE(type);
        std::string project = text;
        project.replace(project.find(binary), binary.size(), "DataExportDataType=" + type + "\n");
        ASSERT_TRUE(tv3test::WriteAll(dir.File("export.kvp"), project));
        Scene scene;
        const ProjectOpenResult opened = scene.entry->Open(dir.File("export.kvp"));
        ASSERT_TRUE(opened.ok);
        EXPECT_EQ(opened.problems, std::vector<std::string>{"DataExportDataType=" + type +
                                                            ": any data type but 0 writes text; 1 (Simple Ascii) is used"});
        ASSERT_NE(scene.FrameAt(0, 0), nullptr);
        const SnapData_cls* snapshot = scene.data.Sequence().Slot(0).Snapshot.get();
        const std::string out = dir.File("export.txt");
        ASSERT_TRUE(scene.exporter.WriteExportFile(out, snapshot, 1));
        const std::string written = tv3test::ReadAll(out);
        EXPECT_EQ(written, scene.exporter.BuildText(snapshot, 1));
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2 + kParticles) << written;
        EXPECT_NE(scene.entry->Text().find("\nDataExportDataType=1\n"), std::string::npos);
    }
}

// A project whose data scripts name grammar keys (a comment), whose last data path and PDC
// tag hold one, opens with the grammar it holds, and the grammar saved from it loads again
// with the same values, in the loader and in the exporter.
TEST_F(ProjectEntryTest, TextValuesNamingGrammarKeysKeepTheGrammar) {
    FrameCopy original;
    std::string text = tv3test::ReadAll(MakeProject("whole.kvp", &original));
    const struct {
        const char* line;
        const char* with;
    } edits[] = {
        {"LoaderPostProcessString=return\n",
         "LoaderPostProcessString=-- DataLoadGrammerHead=0 1\\n-- DataExportGrammerBody=99\\nreturn\n"},
        {"LoaderSequenceScript=return index\n", "LoaderSequenceScript=-- DataLoadGrammerBody=0 1 5 6 7 8\\nreturn index\n"},
        {"LastOpenedFile=", "LastOpenedFile=/data/DataLoadDataType=4/"},
        {"ReadPDCTagXYZ=position\n", "ReadPDCTagXYZ=DataLoadGrammerBaseBody=9\n"},
    };
    for (const auto& e : edits) {
        const std::size_t at = text.find(e.line);
        ASSERT_NE(at, std::string::npos) << e.line;
        text.replace(at, std::string(e.line).size(), e.with);
    }
    ASSERT_TRUE(tv3test::WriteAll(dir.File("keys.kvp"), text));

    Scene scene;
    const ProjectOpenResult opened = scene.entry->Open(dir.File("keys.kvp"));
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
    DataLoader_cls& loader = *scene.data.loader;
    EXPECT_EQ(loader.DataType.value, DATA_FORMAT_SIMPLE_BINARY);
    EXPECT_EQ(loader.HeadCodeList(), (std::vector<int>{GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER}));
    EXPECT_EQ(loader.BodyCodeList(), (std::vector<int>{GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID}));
    EXPECT_EQ(loader.BodyPrecision.value, 0u);
    EXPECT_EQ(scene.exporter.BodyCodeList(), (std::vector<int>{0, 1, 5, 6, 7, 8}));
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, "-- DataLoadGrammerHead=0 1\n-- DataExportGrammerBody=99\nreturn");
    const FrameCopy frame = Copy(scene.FrameAt(0, 1));
    EXPECT_EQ(frame.ids, original.ids);
    EXPECT_EQ(frame.positions, original.positions);

    const std::string saved = dir.File("keys.grm");
    ASSERT_TRUE(loader.WriteGrammarFile(saved));
    Scene other;
    std::string error;
    ASSERT_TRUE(other.data.loader->ReadGrammarFile(saved, &error)) << error;
    std::string before;
    std::string after;
    loader.WriteLoaderGroups(before);
    other.data.loader->WriteLoaderGroups(after);
    EXPECT_EQ(after, before);
    EXPECT_NE(after.find("\nReadPDCTagXYZ=DataLoadGrammerBaseBody=9\n"), std::string::npos) << after;
    ASSERT_TRUE(other.exporter.ReadGrammarFile(saved, &error)) << error;
    EXPECT_EQ(other.exporter.HeadCodeList(), loader.HeadCodeList());
    EXPECT_EQ(other.exporter.BodyCodeList(), loader.BodyCodeList());
    EXPECT_EQ(other.exporter.BodyPrecision.value, 0u);
}

// Replaces every whole line that begins with `key` (after a line end) by `line`.
void ReplaceLines(std::string& text, const std::string& key, const std::string& line) {
    std::size_t at = text.find("\n" + key);
    ASSERT_NE(at, std::string::npos) << key;
    for (; at != std::string::npos; at = text.find("\n" + key, at + 1)) {
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
    }
}

// Text values that name another reader's key (a time tag naming the data's key, a filter
// name naming the key of parameter groups, a work folder naming the renderer's) are text:
// the project opens with its data and every line after them, and saves back the same.
TEST_F(ProjectEntryTest, TextValuesNamingReaderKeysKeepTheLinesAfterThem) {
    FrameCopy original;
    std::string text = tv3test::ReadAll(MakeProject("whole.kvp", &original));
    ReplaceLines(text, "OverLayTimeTag=", "OverLayTimeTag=Time DataSequence0=");
    ReplaceLines(text, "OverLayShowLegend=", "OverLayShowLegend=0 1 0 1");
    ReplaceLines(text, "FilterName=", "FilterName=Cell -ParamGroup=P");
    ReplaceLines(text, "PathPovWork=", "PathPovWork=" + dir.File("PathPovRay=pov"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tv3test::WriteAll(dir.File("keys.kvp"), text));

    Scene scene;
    const ProjectOpenResult opened = scene.entry->Open(dir.File("keys.kvp"));
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
    EXPECT_EQ(scene.data.CurrentDataPattern(), dir.File("run_000.bin"));
    EXPECT_EQ(scene.overlay.OverLayTimeTag.valueText, "Time DataSequence0=");
    EXPECT_EQ(scene.overlay.OverLayShowLegend.ValueText(), "0 1 0 1");
    ASSERT_EQ(scene.lists[0]->Count(), 1);
    EXPECT_EQ(scene.lists[0]->At(0)->GetData()->FilterName.valueText, "Cell -ParamGroup=P");
    EXPECT_EQ(scene.povRay.PathPovWork.valueText, dir.File("PathPovRay=pov"));
    const FrameCopy frame = Copy(scene.FrameAt(0, 1));
    EXPECT_EQ(frame.ids, original.ids);
    EXPECT_EQ(frame.positions, original.positions);
    EXPECT_EQ(tv3test::FirstDifferingLine(scene.entry->Text(), text), "");
}

// A relative numbered pattern (slashed, or as a project made on Windows names it) is found
// beside the project, as a plain name is, whatever folder the program runs in.
TEST_F(ProjectEntryTest, RelativeNumberedPatternsOpenFromAnotherFolder) {
    FrameCopy original;
    const std::string text = tv3test::ReadAll(MakeProject("whole.kvp", &original));
    ASSERT_EQ(::mkdir(dir.File("data").c_str(), 0700), 0);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(tv3test::WriteAll(dir.File("data/snap000" + std::to_string(k) + ".bin"), SnapshotFile(k)));
    }
    const std::string sequence = "\nDataSequence0=0\n";
    const std::size_t at = text.find(sequence);
    ASSERT_NE(at, std::string::npos);
    const std::size_t patternAt = at + sequence.size();
    tv3test::TempDir elsewhere;
    tv3test::InFolder inside(elsewhere.Path());
    for (const std::string pattern : {"data/snap%04d.bin", "data\\snap%04d.bin"}) {
        SCOPED_TRACE(pattern);
        std::string named = text;
        named.replace(patternAt, named.find('\n', patternAt) - patternAt, pattern);
        ASSERT_TRUE(tv3test::WriteAll(dir.File("relative.kvp"), named));
        Scene scene;
        const ProjectOpenResult opened = scene.entry->Open(dir.File("relative.kvp"));
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
        EXPECT_EQ(scene.data.Sequence().FileCount(), 2);
        const FrameCopy frame = Copy(scene.FrameAt(0, 1));
        EXPECT_EQ(frame.ids, original.ids);
        EXPECT_EQ(frame.positions, original.positions);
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

// A data name holding a backslash (a legal character of a Linux name) opens as written, even
// where its slashed form names other snapshots, and saves back as it was read. A project made
// on Windows, whose backslashed name only the slashed form finds, opens that; a name found
// neither way is reported as written.
TEST_F(ProjectEntryTest, DataNamesWithBackslashesOpenWhatIsThere) {
    FrameCopy original;
    const std::string plain = tv3test::ReadAll(MakeProject("plain.kvp", &original));
    ASSERT_EQ(::mkdir(dir.File("data").c_str(), 0700), 0);
    for (int k = 0; k < 2; ++k) {
        const std::string number = "_00" + std::to_string(k) + ".bin";
        ASSERT_TRUE(tv3test::WriteAll(dir.File("data\\run" + number), SnapshotFile(k)));
        ASSERT_TRUE(tv3test::WriteAll(dir.File("data/run" + number), SnapshotFile(k + 2)));
    }
    const std::string linuxData = dir.File("data\\run_000.bin");
    const std::string linuxProject = MakeProject("linux.kvp", nullptr, linuxData);
    // The plain project with another name in every place that names its data.
    const auto naming = [&](const std::string& name, const std::string& data) {
        std::string text = plain;
        const std::string old = dir.File("run_000.bin");
        for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + data.size())) {
            text.replace(at, old.size(), data);
        }
        EXPECT_TRUE(tv3test::WriteAll(dir.File(name), text));
        return dir.File(name);
    };
    std::string windowsData = dir.File("run_000.bin");
    std::replace(windowsData.begin(), windowsData.end(), '/', '\\');
    const std::string goneData = dir.File("gone\\run_000.bin");
    const struct {
        const char* what;
        std::string project;
        std::string pattern;
        std::string problem;  // "" for none
    } cases[] = {
        {"Linux name", linuxProject, linuxData, ""},
        {"Windows name", naming("windows.kvp", windowsData), dir.File("run_000.bin"), ""},
        {"neither", naming("gone.kvp", goneData), goneData,
         "Can't read the data file " + goneData + ": there is no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        const ProjectOpenResult opened = scene.entry->Open(c.project);
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_EQ(opened.problems, c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
        EXPECT_EQ(scene.data.CurrentDataPattern(), c.pattern);
        if (!c.problem.empty()) continue;
        const FrameCopy frame = Copy(scene.FrameAt(0, 1));
        EXPECT_EQ(frame.ids, original.ids);
        EXPECT_EQ(frame.positions, original.positions);
    }

    Scene scene;
    ASSERT_TRUE(scene.entry->Open(linuxProject).ok);
    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(scene.entry->Write(again).ok);
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(again), tv3test::ReadAll(linuxProject)), "");
}

}  // namespace
