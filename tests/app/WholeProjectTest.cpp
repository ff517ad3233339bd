// The committed project with every section (tests/fixtures/project/whole.kvp, saved by the
// program: data, filters of the three lists, lights, camera keys, POV-Ray options, a Lua
// table, the snapshot modifier, the exporter, stereo, image and preference settings),
// opened in the program's core as File > Open does and saved again: the same bytes but for
// the path of the project itself.
#include <gtest/gtest.h>

#include <string>

#include "app/FrameMain.h"
#include "core/SettingsFile.h"
#include "filters/FilterCtrl.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"

namespace {

class WholeProjectTest : public InProcessCoreTest {
protected:
    // The view colours, shadows and image settings are the process's: later suites' cores
    // find them as a save of the scene before the test had them.
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(core_->WriteProject(before_));
    }
    void TearDown() override {
        frame_->LoadProject(wxString::FromUTF8(before_));
        Pump();
        for (auto& list : core_->filterLists) list->DeleteAll();
        core_->CloseParticleData();
        Pump();
    }

    tv3test::TempDir dir_;
    const std::string before_ = dir_.File("before.kvp");
};

TEST_F(WholeProjectTest, EverySectionSavesAsItWasRead) {
    const std::string fixture = tv3test::FixturePath("project/whole.kvp");
    std::string expected = tv3test::ReadAll(fixture);
    ASSERT_FALSE(expected.empty());
    const std::string saved = dir_.File("saved.kvp");
    const std::string pathLine = "LastFileKVP=whole.kvp\n";
    ASSERT_NE(expected.find(pathLine), std::string::npos);
    expected.replace(expected.find(pathLine), pathLine.size(), "LastFileKVP=" + saved + "\n");

    // The project names its data and its Lua table relative to its own folder.
    tv3test::InFolder folder(tv3test::FixturePath("project"));
    frame_->LoadProject("whole.kvp");
    Pump();
    ASSERT_TRUE(core_->WriteProject(saved));
    const std::string text = tv3test::ReadAll(saved);
    EXPECT_EQ(tv3test::FirstDifferingLine(text, expected), "");
    EXPECT_EQ(text, expected);
}

}  // namespace
