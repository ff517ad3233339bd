// One project holding every filter kind (tests/fixtures/golden/every-filter.kvp: the
// three-snapshot binary sequence of tests/fixtures/formats, each kind with settings of its
// own, two Object forms) opened in the program as built, and what it makes compared with
// the records beside it: the project saved again, the POV-Ray scene of its last frame, and
// the main view's picture with each kind alone valid, with none and with all.
// TV3_RECORD_GOLDEN=1 records them anew (tests/support/GoldenFile.h).
//
// The project names its files by absolute paths: the fixture says "@FOLDER@" where the
// folder it is opened from goes, and the outputs are compared with that folder written
// back as "@FOLDER@" (the only part of them that changes between runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/TimeLine.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/gui/PovRayGUI.h"
#include "project/ProjectEntry.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "viewmodel/OverlaySettings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlaceholder = "@FOLDER@";
constexpr int kLastFrame = 2;  // the sequence's three snapshots are frames 0 to 2
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;

class FilterGoldenTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        view = frame_->topHalf->AllViews()[0]->view;
        ASSERT_NE(view, nullptr);
        const std::string formats = tv3test::FixturePath("formats") + "/";
        for (const char* file : {"binary-three_0000.bin", "binary-three_0001.bin", "binary-three_0002.bin"}) {
            fs::copy_file(formats + file, dir.File(file));
        }
        fs::copy_file(std::string(TV3_SOURCE_DIR) + "/Resource/Checkerboard.png", dir.File("overlay.png"));
        // What the core held before, read back after the test: a project's settings outlive
        // the core that read them, and the next suites expect the program's own.
        before = dir.File("before.kvp");
        ASSERT_TRUE(core_->WriteProject(before));
        project = dir.File("every-filter.kvp");
        const std::string fixture = tv3test::ReadAll(tv3test::FixturePath("golden/every-filter.kvp"));
        ASSERT_FALSE(fixture.empty());
        ASSERT_TRUE(tv3test::WriteAll(project, tv3test::ReplaceAll(fixture, kPlaceholder, dir.Path())));
        saved = ReadProjectAndSaveSettled(project, [] {});
        ASSERT_FALSE(saved.empty());
        int kinds[kFilterKindCount] = {};
        for (auto& list : core_->filterLists) {
            for (int i = 0; i < list->Count(); ++i) ++kinds[list->At(i)->Kind()];
        }
        for (int kind = 0; kind < kFilterKindCount; ++kind) ASSERT_GE(kinds[kind], 1) << "no filter of kind " << kind;
    }
    void TearDown() override {
        core_->overlaySettings->OverLayShowLegend.values[0] = true;
        if (view != nullptr) view->GetParent()->Layout();  // back to the frame's size
        if (!before.empty()) {
            frame_->LoadProject(wxString::FromUTF8(before));
            Pump();
        }
        core_->RegisterSettingsOwners();
        for (auto& list : core_->filterLists) list->DeleteAll();
        core_->CloseParticleData();
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
        Pump();
    }

    // A text with the test's folder written as the placeholder.
    std::string Portable(const std::string& text) const { return tv3test::ReplaceAll(text, dir.Path(), kPlaceholder); }

    void Paint() {
        FrameRebuildPending = true;
        const int painted = view->paintCounter;
        view->Redraw(true);
        ASSERT_TRUE(tv3test::PumpUntil([&] { return view->paintCounter > painted; }));
        Pump();
    }
    // The frames 0 to the last shown in turn, as playing does: the Locus trail holds a
    // sample of each snapshot shown.
    void ShowEveryFrame() {
        for (int frame = 0; frame <= kLastFrame; ++frame) {
            core_->timeLine->SetCurrentFrame(frame, REFRESH_TIME_CONTROLS | REFRESH_FRAME_REBUILD);
            Paint();
        }
    }
    // Only the filters `valid` names act.
    void ValidOnly(const std::function<bool(int kind)>& valid) {
        for (auto& list : core_->filterLists) {
            for (int i = 0; i < list->Count(); ++i) list->At(i)->data->FilterValid.value = valid(list->At(i)->Kind());
        }
    }

    tv3test::TempDir dir;
    MainGLCanvas_cls* view = nullptr;
    std::string before;
    std::string project;
    std::string saved;
};

// Saved as recorded; a second save writes the same text.
TEST_F(FilterGoldenTest, SavedProjectIsAsRecordedAndStable) {
    EXPECT_TRUE(tv3test::MatchesGoldenText("every-filter-saved.kvp", Portable(saved)));
    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(core_->WriteProject(again));
    const std::string second = tv3test::ReplaceAll(tv3test::ReadAll(again), again, project);
    EXPECT_EQ(second, saved) << tv3test::FirstDifferingLine(second, saved);
}

// The File menu's Save writes the project the entry writes: the recorded one, over the
// opened file, which it leaves bound.
TEST_F(FilterGoldenTest, FileMenuSaveWritesTheRecordedProject) {
    ASSERT_TRUE(tv3test::WriteAll(project, "stale"));
    wxCommandEvent save(wxEVT_MENU, ID_SAVE_PROJECT);
    frame_->GetEventHandler()->ProcessEvent(save);
    const std::string written = tv3test::ReadAll(project);
    EXPECT_TRUE(tv3test::MatchesGoldenText("every-filter-saved.kvp", Portable(written)));
    EXPECT_EQ(written, core_->project->Text()) << tv3test::FirstDifferingLine(written, core_->project->Text());
    EXPECT_EQ(frame_->LastFileKVP.valueText, project);
    EXPECT_FALSE(EditHistoryChangedSinceSaved());
}

// The scene files the snapshot export writes for the last frame, after every frame was
// shown: the frame's scene and the common files it includes, one after another.
TEST_F(FilterGoldenTest, PovSceneOfTheLastFrameIsAsRecorded) {
    ShowEveryFrame();
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    const std::string work = dir.File("pov");
    fs::create_directories(work);
    pov.PathPovWork.valueText = work;
    pov.format->PovDisplay.value = false;
    if (PovRayGUI_cls* dialog = core_->povRayDialog->Dialog()) dialog->LoadFields();
    wxCommandEvent exportCommand(wxEVT_MENU, ID_POV_EXPORT_SNAPSHOT);
    frame_->GetEventHandler()->ProcessEvent(exportCommand);
    Pump();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "povsnap0000.pov"), names.end());
    std::string scene;
    for (const std::string& name : names) scene += "=== " + name + "\n" + tv3test::ReadAll(work + "/" + name);
    EXPECT_TRUE(tv3test::MatchesGoldenText("every-filter.pov", Portable(scene)));
}

// The main view at the last frame with no filter, each kind alone and every filter valid,
// drawn small and without the colour legend, which no filter draws.
TEST_F(FilterGoldenTest, ViewOfEachKindIsAsRecorded) {
    core_->overlaySettings->OverLayShowLegend.values[0] = false;
    view->SetSize(wxSize(kViewWidth, kViewHeight));
    Pump();
    ASSERT_EQ(view->GetClientSize(), wxSize(kViewWidth, kViewHeight));
    ShowEveryFrame();
    auto check = [&](const std::string& name) {
        Paint();
        EXPECT_TRUE(tv3test::MatchesGoldenImage("view-" + name + ".png", tv3test::CaptureWindow(view)));
    };
    ValidOnly([](int) { return false; });
    check("none");
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        ValidOnly([kind](int k) { return k == kind; });
        const std::string kindClass = FilterKindInfoOf(kind)->filterClass;  // "FilterBoolean_cls"
        char number[4];
        std::snprintf(number, sizeof number, "%02d", kind);
        check(number + ("-" + kindClass.substr(6, kindClass.size() - 6 - 4)));
    }
    ValidOnly([](int) { return true; });
    check("all");
}

}  // namespace
