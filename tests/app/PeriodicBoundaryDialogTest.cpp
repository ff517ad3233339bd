// The periodic boundary dialog: made and shown by Ctrl+B with the cell's values (a project
// read before shows its values), an entry writing its item (and so the project's bare
// line), the six lines through a project, and "Calibrate from data" with and without a
// displayed frame.
#include <gtest/gtest.h>

#include <wx/button.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/SettingsFile.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/gui/PeriodicBoundaryCtrl.h"
#include "data/gui/PeriodicBoundaryGUI.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

// Keeping just these lines lets the tests compare the cell's settings exactly without depending on
// the rest of the project file.
std::vector<std::string> PeriodicLines(const std::string& text) { return tv3test::LinesStartingWith(text, "Periodic"); }

using Vec = std::array<float, 3>;
// Copies the three floats into an array, so that one EXPECT_EQ compares a whole vector and prints
// it on failure. The comparison is exact, which suits the test values: 0.25 and -3.5 have no
// rounding error as floats.
Vec Values(const ConfItemFLOATARRAY_cls& item) { return {item.values[0], item.values[1], item.values[2]}; }

// Works on a dialog that exists but is hidden, over a cell at its defaults. Both pointers are
// borrowed from the core and are never deleted here.
class PeriodicBoundaryDialogTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the lines below would go on to use a core that may not have been made.
        if (HasFatalFailure()) return;
        cell_ = core_->periodicBoundary;
        ASSERT_NE(cell_, nullptr);
        ASSERT_NE(core_->periodicBoundaryCtrl, nullptr);
        core_->periodicBoundaryCtrl->EnsureDialog();
        gui_ = core_->periodicBoundaryCtrl->Gui();
        ASSERT_NE(gui_, nullptr);
        cell_->InitConfig();  // back to the defaults
        // Gives the tests a known starting point: a history count above zero later can come only
        // from what the test itself did.
        ResetEditHistory();
    }
    // Runs even when SetUp stopped early, hence the null checks. The displayed frame is cleared
    // first, so that nothing handled by the final Pump can meet a frame the test left behind.
    void TearDown() override {
        CurrentSnapFrame.store(nullptr);
        if (gui_) gui_->Hide();
        if (cell_) cell_->InitConfig();
        Pump();
    }
    // The cast is unchecked, so the index must be that of a text entry, not of the button at
    // calibrateItem.
    wxString EntryText(int item) {
        return static_cast<TextCtrlEX_cls*>(gui_->Form->Item(item).GetControl())->GetValue();
    }
    // The key press goes to the window with the focus, so the view takes it first. Showing happens
    // while events are handled, so the helper pumps until the dialog is really on screen.
    void ShowByKey() {
        ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
        formtest::PressKey('B', wxMOD_CONTROL);
        ASSERT_TRUE(formtest::PumpUntil([&] { return gui_->IsShownOnScreen(); }));
    }
    // Clicks with the mouse 20 pixels from the button's left edge at half its height. The position
    // is worked out anew at each call, so the dialog may move between clicks, but it must already
    // be shown.
    void ClickCalibrate() {
        wxWindow* button = gui_->Form->Item(gui_->calibrateItem).GetControl();
        formtest::ClickAt(button->GetScreenRect().GetLeftTop() + wxPoint(20, button->GetSize().y / 2));
        formtest::Pump();
    }

    PeriodicBoundary_cls* cell_ = nullptr;
    PeriodicBoundaryGUI_cls* gui_ = nullptr;
};

TEST_F(PeriodicBoundaryDialogTest, CtrlBShowsTheDefaultsAndAnEntryWritesTheProjectLine) {
    formtest::InputLock lock;
    EXPECT_FALSE(gui_->IsShown());
    ShowByKey();
    EXPECT_EQ(gui_->GetTitle(), "Periodic Boundary");
    // One row of size factors followed by the three edge vectors, each row as x, y, z. The
    // defaults are a cube with edges of 10 along the axes.
    const std::vector<wxString> expected = {"1", "1", "1", "10", "0", "0", "0", "10", "0", "0", "0", "10"};
    std::vector<wxString> shown;
    for (int row : {gui_->sizeItem, gui_->vectorItems[0], gui_->vectorItems[1], gui_->vectorItems[2]}) {
        // The three entries of a row have consecutive item indices, so row + 1 is y and row + 2 is
        // z.
        for (int k = 0; k < 3; ++k) shown.push_back(EntryText(row + k));
    }
    EXPECT_EQ(shown, expected);
    // The size entries are tinted as x, y and z.
    EXPECT_EQ(gui_->Form->Item(gui_->sizeItem).GetControl()->GetBackgroundColour(), wxColour(255, 244, 244));
    EXPECT_EQ(gui_->Form->Item(gui_->calibrateItem).GetControl()->GetSize().x, 180);

    auto* first = static_cast<TextCtrlEX_cls*>(gui_->Form->Item(gui_->sizeItem).GetControl());
    ASSERT_TRUE(formtest::FocusForReal(first));
    // With the old text selected, the typed 2 replaces the 1 instead of being added to it.
    first->SelectAll();
    formtest::TypeText("2");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(cell_->PeriodicSize.values[0], 2.0f);
    // An entry in this dialog writes its item directly and leaves no undo step.
    EXPECT_EQ(EditHistoryCount(), 0u);

    tv3test::TempDir dir;
    const std::string path = dir.File("periodic.kvp");
    ASSERT_TRUE(core_->WriteProject(path));
    // Floats are written with six decimals. Just the x size differs from the defaults, which shows
    // that the entry reached that one component alone.
    const std::vector<std::string> written = PeriodicLines(tv3test::ReadAll(path));
    EXPECT_EQ(written, (std::vector<std::string>{"PeriodicType=0", "PeriodicSize=2.000000 1.000000 1.000000",
                                                 "PeriodicEffect=0", "PeriodicBaseVector0=10.000000 0.000000 0.000000",
                                                 "PeriodicBaseVector1=0.000000 10.000000 0.000000",
                                                 "PeriodicBaseVector2=0.000000 0.000000 10.000000"}));
}

TEST_F(PeriodicBoundaryDialogTest, SixBareLinesRoundTripThroughAProjectByteForByte) {
    // Each of the six items gets a value other than its default, so a line lost in writing or
    // reading would show up. The fractions survive six decimals unchanged.
    cell_->PeriodicType.value = 2;
    cell_->PeriodicEffect.value = 1;
    cell_->PeriodicSize.values[1] = 0.5f;
    cell_->PeriodicBaseVector[0].values[2] = 0.25f;
    cell_->PeriodicBaseVector[1].values[1] = 20;
    cell_->PeriodicBaseVector[2].values[0] = -3.5f;
    tv3test::TempDir dir;
    const std::string path = dir.File("cell.kvp");
    ASSERT_TRUE(core_->WriteProject(path));
    const std::vector<std::string> written = PeriodicLines(tv3test::ReadAll(path));
    ASSERT_EQ(written.size(), 6u);

    // Back to the defaults before reading, so the values checked below can come only from the
    // file.
    cell_->InitConfig();
    core_->ReadSettings(path);
    EXPECT_EQ(cell_->PeriodicType.value, 2u);
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[1]), (Vec{0, 20, 0}));
    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(core_->WriteProject(again));
    // Compares the text in order, so a change of number format or of line order fails as well as a
    // changed value.
    EXPECT_EQ(PeriodicLines(tv3test::ReadAll(again)), written);
}

TEST_F(PeriodicBoundaryDialogTest, CalibrateFitsTheEdgesToTheDisplayedFrameOnly) {
    formtest::InputLock lock;
    // Differs from the default of 1, so that the check at the end can tell whether calibration
    // left the size factors alone.
    cell_->PeriodicSize.values[0] = 3;
    ShowByKey();

    // No displayed frame: nothing changes.
    ASSERT_EQ(CurrentSnapFrame.load(), nullptr);
    ClickCalibrate();
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[0]), (Vec{10, 0, 0}));
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[2]), (Vec{0, 0, 10}));

    // A displayed frame of three particles spanning x -5..5, y 0..2, z 1..1.
    SnapData_cls snapshot;
    snapshot.Kind = SNAP_INTERPOLATION_STEP;
    snapshot.InterpolateType = SNAP_INTERPOLATE_NONE;
    ASSERT_TRUE(snapshot.Allocate(3));
    // Stored as x, y, z for one particle after another: (-5, 0, 1), (5, 2, 1) and (0, 1.5, 1).
    const float positions[] = {-5, 0, 1, 5, 2, 1, 0, 1.5f, 1};
    std::copy(std::begin(positions), std::end(positions), snapshot.Positions.get());
    frametest::Attributes attributes;
    // Building the frame also makes it the displayed one, which the next line checks, since
    // calibration works on that frame.
    SnapFrame_cls* frame = SnapFrame_cls::Build(&snapshot, attributes.pointers, 0.0f, 1, 0, 0, true, FrameSettings{});
    ASSERT_EQ(CurrentSnapFrame.load(), frame);
    ClickCalibrate();
    // The frame has to live through the click. The checks below read only the cell and the form,
    // so it can go now.
    SnapFrame_cls::Release(frame);
    // Each edge becomes the largest minus the smallest coordinate on its axis: 5 - (-5) = 10, 2 -
    // 0 = 2 and 1 - 1 = 0. The x result equals the default, so it is y and z that prove the fit; a
    // flat axis gives a zero edge.
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[0]), (Vec{10, 0, 0}));
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[1]), (Vec{0, 2, 0}));
    EXPECT_EQ(Values(cell_->PeriodicBaseVector[2]), (Vec{0, 0, 0}));
    EXPECT_EQ(Values(cell_->PeriodicSize), (Vec{3, 1, 1})) << "size factors stay";
    // The form shows the new edges.
    EXPECT_EQ(EntryText(gui_->vectorItems[1] + 1), "2");
    EXPECT_EQ(EntryText(gui_->vectorItems[2] + 2), "0");
}

// Its own core, whose dialog nobody opened: none is made at start or by a project read,
// Ctrl+B makes it showing the project's cell, and the project saved after it is the one
// saved before.
class PeriodicBoundaryFirstOpenTest : public InProcessCoreTest {
protected:
    // As a member it is held from before SetUp until after TearDown, so it also covers hiding the
    // dialog.
    formtest::InputLock lock;
    // The dialog is null if the test ended before Ctrl+B made it.
    void TearDown() override {
        if (wxWindow* dialog = core_->periodicBoundaryCtrl->GetDialog()) dialog->Hide();
        core_->periodicBoundary->InitConfig();
        Pump();
    }
};

TEST_F(PeriodicBoundaryFirstOpenTest, CtrlBMakesTheDialogWithTheProjectsCell) {
    PeriodicBoundary_cls& cell = *core_->periodicBoundary;
    PeriodicBoundaryCtrl_cls& owner = *core_->periodicBoundaryCtrl;
    ASSERT_EQ(owner.GetDialog(), nullptr) << "made at start";
    // These three values differ from the defaults and are written to the file, then reset in
    // memory, so the dialog can show them only if the project was read.
    cell.PeriodicSize.values[1] = 0.5f;
    cell.PeriodicBaseVector[0].values[2] = 0.25f;
    cell.PeriodicBaseVector[2].values[0] = -3.5f;
    tv3test::TempDir dir;
    const std::string path = dir.File("cell.kvp");
    ASSERT_TRUE(core_->WriteProject(path));
    cell.InitConfig();
    const std::string read = ReadProjectAndSaveSettled(path, [&] {
        ASSERT_EQ(Values(cell.PeriodicBaseVector[2]), (Vec{-3.5f, 0, 10}));
        EXPECT_EQ(owner.GetDialog(), nullptr) << "a project read makes no dialog";
    });
    // An ASSERT inside the lambda leaves just the lambda, so its failure has to be looked for here
    // to end the test.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(read.empty());

    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
    formtest::PressKey('B', wxMOD_CONTROL);
    // The dialog does not exist until the key is handled, so the null test must come before the
    // question whether it is shown.
    ASSERT_TRUE(formtest::PumpUntil([&owner] { return owner.Gui() && owner.Gui()->IsShownOnScreen(); }));
    PeriodicBoundaryGUI_cls& gui = *owner.Gui();
    EXPECT_EQ(gui.GetParent(), frame_);
    std::vector<wxString> shown;
    for (int row : {gui.sizeItem, gui.vectorItems[0], gui.vectorItems[1], gui.vectorItems[2]}) {
        for (int k = 0; k < 3; ++k) {
            shown.push_back(static_cast<TextCtrlEX_cls*>(gui.Form->Item(row + k).GetControl())->GetValue());
        }
    }
    EXPECT_EQ(shown, (std::vector<wxString>{"1", "0.5", "1", "10", "0", "0.25", "0", "10", "0", "-3.5", "0", "10"}));

    // Compares the whole project text this time, not just the Periodic lines, so a change to an
    // unrelated setting caused by making the dialog is found too. An empty result means no line
    // differs.
    ASSERT_TRUE(core_->WriteProject(path));
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(path), read), "") << "the dialog changed a setting";
}

}  // namespace
