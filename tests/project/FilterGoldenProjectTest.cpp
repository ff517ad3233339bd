// The project holding every filter kind (tests/fixtures/golden/every-filter.kvp, see
// tests/app/FilterGoldenTest.cpp) read without a display by the project entry alone: the
// text the entry writes back, its three filter lists with every kind among what it holds,
// is compared with the record (TV3_RECORD_GOLDEN=1 records it anew), and reading that text
// again writes the same. The sections only the application reads are left out of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterVisibility.h"
#include "project/ProjectEntry.h"
#include "tests/project/ProjectSceneParts.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlaceholder = "@FOLDER@";

class FilterGoldenProjectTest : public tv3test::ProcessStateTest {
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

TEST_F(FilterGoldenProjectTest, EntryWritesEveryKindAsRecorded) {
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

}  // namespace
