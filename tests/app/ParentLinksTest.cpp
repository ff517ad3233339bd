// The parent labels of the program's own parameter rows: the core's parent links relabel
// them, and the row's "Set Parent Object" offers the core's scene objects.
#include <gtest/gtest.h>

#include <wx/event.h>

#include <string>

#include "app/AppCore.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamGroupGUI.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Changes the parent names of the camera and anchor paths and reads the result from the parent
// label on the camera's row. One test sets the names directly and calls UpdateParentLinks; the
// other goes through the row's menu command. TearDown puts the names back.
class ParentLinksTest : public InProcessCoreTest {
protected:
    // As a member it lasts from before SetUp until after TearDown.
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked before the core is used.
        if (HasFatalFailure()) return;
        camera_ = core_->cameraPath.get();
        anchor_ = core_->anchorPath.get();
        cameraParent_ = camera_->ParentObjectName.valueText;
        anchorParent_ = anchor_->ParentObjectName.valueText;
        row_ = dynamic_cast<ParamGroupGUI_cls*>(camera_->rootGroup->guiRow);
        ASSERT_NE(row_, nullptr);
    }
    void TearDown() override {
        camera_->ParentObjectName.valueText = cameraParent_;
        anchor_->ParentObjectName.valueText = anchorParent_;
        // Runs after both names are back, so that the links are worked out from the restored pair.
        core_->UpdateParentLinks();
    }
    wxString Label() const { return row_->parentLabel->GetLabel(); }
    wxColour LabelColour() const { return row_->parentLabel->GetForegroundColour(); }

    CameraPath_cls* camera_ = nullptr;
    AnchorPath_cls* anchor_ = nullptr;
    ParamGroupGUI_cls* row_ = nullptr;
    std::string cameraParent_;
    std::string anchorParent_;
};

TEST_F(ParentLinksTest, TheCoreRelabelsTheRowsAndColoursALoop) {
    camera_->ParentObjectName.valueText = anchor_->Name();
    anchor_->ParentObjectName.valueText = "NONE";
    core_->UpdateParentLinks();
    EXPECT_EQ(Label(), wxString::FromUTF8(" - " + anchor_->Name() + " +s"));
    EXPECT_EQ(LabelColour(), wxColour(96, 96, 128));

    // Closes the ring camera, anchor, camera. Only the anchor's name changes, yet the camera's row
    // must turn red.
    anchor_->ParentObjectName.valueText = camera_->Name();
    core_->UpdateParentLinks();
    EXPECT_EQ(LabelColour(), wxColour(255, 96, 96));
}

TEST_F(ParentLinksTest, SetParentObjectOffersTheSceneObjects) {
    const std::vector<std::string> names = core_->SceneObjectNames();
    ASSERT_FALSE(names.empty());
    {
        // Must exist before the event is sent, because the dialog opens and is answered inside
        // ProcessEvent.
        widgettest::ModalAnswer answer([](wxDialog*) { return static_cast<int>(wxID_OK); });
        wxCommandEvent event(wxEVT_MENU, ID_SET_PARENT_OBJECT);
        row_->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(answer.calls, 1);
    }
    // The first entry is preselected: the camera itself, a loop.
    EXPECT_EQ(camera_->ParentObjectName.valueText, names.front());
    // The test does not call UpdateParentLinks here, so the menu command itself has to bring the
    // label up to date.
    EXPECT_EQ(Label(), wxString::FromUTF8(" - " + names.front() + " +s"));
    // A camera that is its own parent is a loop of one and gets the red of the two-path loop.
    EXPECT_EQ(LabelColour(), camera_->Name() == names.front() ? wxColour(255, 96, 96) : wxColour(96, 96, 128));
}

}  // namespace
