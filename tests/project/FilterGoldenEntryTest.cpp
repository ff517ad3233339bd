// The project holding every filter kind (tests/fixtures/golden/every-filter.kvp, see
// tests/app/FilterGoldenTest.cpp) read without a display by the project entry alone, each
// output compared with its record (TV3_RECORD_GOLDEN=1 records them anew):
// - the text the entry writes back, its three filter lists with every kind among what it
//   holds, and reading that text again writes the same (the sections only the application
//   reads are left out of it);
// - the POV-Ray scene: its three frames built in turn (the Locus trail takes a sample of
//   each), the snapshot export of the last one from the first view's pose. It is the
//   program's scene less the Text filter's labels, which are placed by the view's pose.
// The test's folder is written as "@FOLDER@" in the fixture and in what is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataSequence.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterLocus.h"
#include "filters/FilterVisibility.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovScene.h"
#include "tests/project/ProjectSceneParts.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "project/ProjectEntry.h"
#include "filters/FilterKind.h"
#include "filters/FilterBase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlaceholder = "@FOLDER@";
constexpr int kLastFrame = 2;

class FilterGoldenEntryTest : public tv3test::ProcessStateTest {
protected:
    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        previousPass = SetVisibilityPass({});
        previousHooks = SetSnapFrameHooks({});
        InstallSelectionFilterPasses();
        for (const char* file : {"binary-three_0000.bin", "binary-three_0001.bin", "binary-three_0002.bin"}) {
            fs::copy_file(tv3test::FixturePath(std::string("formats/") + file), dir.File(file));
        }
        fs::copy_file(std::string(TV3_SOURCE_DIR) + "/Resource/Checkerboard.png", dir.File("overlay.png"));
        const std::string fixture = tv3test::ReadAll(tv3test::FixturePath("golden/every-filter.kvp"));
        ASSERT_FALSE(fixture.empty());
        project = dir.File("every-filter.kvp");
        ASSERT_TRUE(tv3test::WriteAll(project, tv3test::ReplaceAll(fixture, kPlaceholder, dir.Path())));
    }
    void TearDown() override {
        SetVisibilityPass(previousPass);
        SetSnapFrameHooks(previousHooks);
        tv3test::ProcessStateTest::TearDown();
    }

    tv3test::TempDir dir;
    std::string project;
    VisibilityPass previousPass;
    SnapFrameHooks previousHooks;
};

TEST_F(FilterGoldenEntryTest, EntryWritesEveryKindAsRecorded) {
    std::string written;
    {
        projecttest::EntryScene scene;
        const ProjectOpenResult opened = scene.entry->Open(project);
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_TRUE(opened.problems.empty()) << opened.problems.front();
        int kinds[kFilterKindCount] = {};
        for (auto& list : scene.lists) {
            for (int i = 0; i < list->Count(); ++i) ++kinds[list->At(i)->Kind()];
        }
        for (int kind = 0; kind < kFilterKindCount; ++kind) EXPECT_GE(kinds[kind], 1) << "no filter of kind " << kind;
        written = scene.entry->Text();
    }
    EXPECT_TRUE(tv3test::MatchesGoldenText("every-filter-entry.kvp", tv3test::ReplaceAll(written, dir.Path(), kPlaceholder)));

    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(tv3test::WriteAll(again, written));
    projecttest::EntryScene scene;
    ASSERT_TRUE(scene.entry->Open(again).ok);
    const std::string second = scene.entry->Text();
    EXPECT_EQ(second, written) << tv3test::FirstDifferingLine(second, written);
}

TEST_F(FilterGoldenEntryTest, SnapshotOfTheLastFrameIsAsRecorded) {
    projecttest::EntryScene scene;
    const ProjectOpenResult opened = scene.entry->Open(project);
    ASSERT_TRUE(opened.ok) << opened.message;
    for (int frame = 0; frame <= kLastFrame; ++frame) {
        SnapFrame_cls* shown = scene.FrameAt(frame, 0);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->Source, nullptr);
        const double offset = shown->Time - SnapFrame_cls::TimeOf(shown->Source, 0.0f);
        scene.lists[1]->PrepareFrame(*shown->Source, scene.timeLine.GetNormalizedTime(frame, 0, 0),
                                     static_cast<float>(offset));
    }

    const std::string work = dir.File("pov");
    fs::create_directories(work);
    PovRayCtrl_cls ctrl;
    ctrl.PathPovWork.valueText = work;
    ctrl.format->PovDisplay.value = false;
    PovSceneSource source;
    source.ctrl = &ctrl;
    source.filterLists = {scene.lists[0].get(), scene.lists[1].get(), scene.lists[2].get()};
    source.lights = &scene.lights;
    source.timeLine = &scene.timeLine;
    DataSequence_cls* sequence = &scene.data.Sequence();
    source.fileCount = sequence->FileCount();
    source.snapshotCount = sequence->SnapshotCount();
    source.snapshotTime = [sequence](int i) { return sequence->Slot(i).Time; };
    source.particles = [&scene] {
        PovParticleScene particles;
        particles.frame = DisplayedFrame;
        for (int t = 0; t < 4; ++t) particles.attributes[static_cast<std::size_t>(t)] = &scene.attributes[t];
        particles.drawList = DisplayedSortKeys.get();
        particles.drawCount = particles.drawList ? DrawCount : 0;
        particles.classify = scene.drawOptions.Classify.value;
        particles.plain = !AnyBooleanWithBorder();
        particles.normalizedTime = scene.timeLine.GetNormalizedTime(-1, -1, -1);
        return particles;
    };
    source.view = [&scene](int) {
        return PovViewShot(CameraView(scene.freeCamera[0], scene.pivot, scene.depth[0].GLPersAngle.value, false, false,
                                      false, false));
    };
    PovSceneWriter writer(source);
    ASSERT_TRUE(writer.ExportPovSnapshot(false));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += "=== " + name + "\n" + tv3test::ReadAll(work + "/" + name);
    EXPECT_TRUE(tv3test::MatchesGoldenText("every-filter-entry.pov", tv3test::ReplaceAll(text, dir.Path(), kPlaceholder)));
}

}  // namespace
