// The main frame's Edit commands on the program's own key strips: a key clicked in a strip
// makes its track the active one, Ctrl+C and Ctrl+V typed to the frame copy its selected
// keys and paste them at another time.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"
#include "params/gui/ParamClipboard.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParamTL.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"

namespace {

// Gives the tracks of the camera path's translate group four known keys, unfolds their rows so the
// key strips are on screen, then drives those strips with real mouse and keyboard input. Clicks
// select keys in one strip, the keystrokes go to the frame with a view focused, and the result is
// read back from the tracks. The group belongs to the core, so its text is saved before the change
// and read back afterwards.
class KeyStripEditCommandsTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before core_ and frame_ are used.
        if (HasFatalFailure()) return;
        ResetEditHistory();
        InstallParamClipboard();
        group_ = core_->cameraPath->translateGroup.get();
        saved_ = group_->ToText();
        for (Parameter_cls& track : group_->tracks) {
            track.keys.clear();
            for (const double position : {0.0, 0.3, 0.6, 1.0}) {
                ParamKey key;
                key.position = position;
                key.value = 10 * position;
                track.keys.push_back(key);
            }
            track.timeDepend.value = true;
            track.UpdateAutoSlopes();
        }
        root_ = core_->cameraPath->rootGroup.get();
        rows_ = frame_->bottomHalf->paramList;
        // The child's row is made when the root first unfolds.
        root_->guiRow->SetFolded(false);
        // The refresh comes before group_->guiRow is used: the group's own row has to exist before
        // it can be unfolded to show its tracks.
        rows_->RefreshRows();
        ASSERT_NE(group_->guiRow, nullptr);
        group_->guiRow->SetFolded(false);
        rows_->RefreshRows();
        frame_->bottomHalf->Layout();
        SetFrame(50);
        Pump();
    }
    void TearDown() override {
        root_->Fold();
        rows_->RefreshRows();
        std::istringstream in(saved_);
        std::string header;
        // FromText takes the header line apart from the rest, so it is read off the stream first.
        std::getline(in, header);
        group_->FromText(in, header);
        ResetEditHistory();
        SetFrame(0);
        Pump();
    }
    void SetFrame(int frame) {
        TimeLine_cls& line = *core_->timeLine;
        line.SetCurrentFrame(frame, 0);
        // CurrentNormalizedTime is copied from the cache, so the cache must be filled after the
        // frame changes and before the copy.
        FillParamTimeCache(line);
        CurrentNormalizedTime = ParamTimeCache.cursorTime;
    }
    void ClickKey(ParamTL_cls* strip, double t, bool shift) {
        wxUIActionSimulator sim;
        sim.MouseMove(strip->ClientToScreen(wxPoint(strip->TimeToPixel(t), 8)));
        Pump();
        if (shift) sim.KeyDown(WXK_SHIFT);
        sim.MouseClick();
        Pump();
        if (shift) sim.KeyUp(WXK_SHIFT);
        Pump();
        // Keeps successive clicks apart in time, so that they are not paired into a double click.
        wxMilliSleep(500);
    }
    void TypeToTheFrame(int key, int modifiers) {
        // Focus moves from the strip to the first view, so the keystroke has to reach the Edit
        // command through the frame.
        ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
        formtest::PressKey(key, modifiers);
        Pump();
    }

    ParamGroup_cls* group_ = nullptr;
    ParamGroup_cls* root_ = nullptr;
    ParamGUICtrl_cls* rows_ = nullptr;
    std::string saved_;
};

TEST_F(KeyStripEditCommandsTest, CtrlCAndCtrlVPasteTheSelectedKeysAtAnotherTime) {
    Parameter_cls& track = group_->tracks[0];
    auto* strip = dynamic_cast<ParamTL_cls*>(track.keyStrip);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->IsShownOnScreen());
    ClickKey(strip, 0.3, false);
    ClickKey(strip, 0.6, true);
    EXPECT_EQ(frame_->activeItemName, wxString::FromUTF8(track.name));
    ASSERT_EQ(track.CountSelectedKeys(), 2);

    TypeToTheFrame('C', wxMOD_CONTROL);
    SetFrame(20);
    TypeToTheFrame('V', wxMOD_CONTROL);
    for (const Parameter_cls& each : group_->tracks) {
        std::vector<double> positions;
        for (const ParamKey& key : each.keys) positions.push_back(key.position);
        // The earliest copied key lands on the cursor and the other keeps its distance: 0.3 goes
        // to 0.2, and 0.6 to 0.2 + 0.3 = 0.5. Every track of the group gains both, though only the
        // first one's strip was clicked.
        EXPECT_EQ(positions, (std::vector<double>{0, 0.2, 0.3, 0.5, 0.6, 1})) << each.name;
        // EXPECT_EQ does not stop the test, so the size is checked before indexing. The pasted
        // keys keep their values, 10 * 0.3 and 10 * 0.6.
        if (positions.size() == 6) {
            EXPECT_DOUBLE_EQ(each.keys[1].value, 3.0);
            EXPECT_DOUBLE_EQ(each.keys[3].value, 6.0);
        }
    }
}

}  // namespace
