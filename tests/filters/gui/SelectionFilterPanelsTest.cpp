// The panels of the selection list's filters on their page: the Boolean wedge rows by
// region and fold state, the boundary buttons of the Periodic and BoxCulling panels.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <array>
#include <memory>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterBooleanGUI.h"
#include "filters/gui/FilterBoxCullingGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterPanelPain.h"
#include "filters/gui/FilterPeriodicGUI.h"
#include "params/EditRecording.h"
#include "tests/support/EventPump.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"

namespace {

// The three lists, each with its page on a frame of its own: the panels need no core.
class SelectionFilterPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        SetMainFrameExists(true);
        RecordEditHistory = true;
        for (int i = 0; i < 3; ++i) lists[i] = std::make_unique<FilterCtrl>(i);
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        frame = new wxFrame(nullptr, wxID_ANY, "filters", wxDefaultPosition, wxSize(400, 800));
        for (auto& list : lists) (new FilterPanelPain_cls(frame, list.get()))->SetSize(0, 0, 400, 800);
        frame->Show();
    }
    void TearDown() override {
        ResetEditHistory();
        for (auto& list : lists) list->DeleteAll();
        frame->Destroy();
        tv3test::PumpEvents();
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        ResetEditHistory();
        SetMainFrameExists(false);
    }
    static void Pump() { tv3test::PumpEvents(); }
    FilterCtrl& List0() { return *lists[0]; }
    FilterBase_cls& AddToList0(int kind) { return *List0().At(List0().Create(kind, -1)); }
    // The row's first control is shown (the page itself need not be on screen).
    static bool RowShown(MultiInputPanel_cls& form, int row) {
        const wxWindow* control = form.Item(row + 1).control;
        return control != nullptr && control->IsShown();
    }
    // A button item pressed as a click would.
    static void Press(MultiInputPanel_cls& form, int item) {
        auto* button = dynamic_cast<wxButton*>(form.Item(item).control);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        Pump();
    }

    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    wxFrame* frame = nullptr;
};

TEST_F(SelectionFilterPanelsTest, BooleanWedgeRowsFollowTheRegionAndTheFold) {
    auto& filter = static_cast<FilterBoolean_cls&>(AddToList0(FILTER_BOOLEAN));
    auto* panel = dynamic_cast<FilterBooleanGUI_cls*>(filter.panel.get());
    ASSERT_NE(panel, nullptr);
    MultiInputPanel_cls& form = *panel->form;
    for (int row : panel->wedgeRows) EXPECT_FALSE(RowShown(form, row));

    formtest::SelectChoice(form.Item(panel->regionItem).control, REGION_WEDGE);
    EXPECT_EQ(filter.Data().RegionType.value, REGION_WEDGE);
    for (int row : panel->wedgeRows) EXPECT_TRUE(RowShown(form, row));

    panel->OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);  // folded
    for (int row : panel->wedgeRows) EXPECT_FALSE(RowShown(form, row));
    panel->OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);  // unfolded: the wedge rows again
    for (int row : panel->wedgeRows) EXPECT_TRUE(RowShown(form, row));

    formtest::SelectChoice(form.Item(panel->regionItem).control, REGION_SPHERE);
    EXPECT_EQ(filter.Data().RegionType.value, REGION_SPHERE);
    for (int row : panel->wedgeRows) EXPECT_FALSE(RowShown(form, row));
    // The choice went through the edit history as a filter value step.
    UndoCommand();
    EXPECT_EQ(filter.Data().RegionType.value, REGION_WEDGE);
}

TEST_F(SelectionFilterPanelsTest, BoundarySizeButtonsOpenThePeriodicBoundaryDialog) {
    tv3test::PostRecorder recorder;
    for (int kind : {FILTER_PERIODIC, FILTER_BOX_CULLING}) {
        FilterBase_cls& filter = AddToList0(kind);
        FilterGUI_cls* panel = dynamic_cast<FilterGUI_cls*>(filter.panel.get());
        ASSERT_NE(panel, nullptr);
        const FilterBoundaryButtons buttons = kind == FILTER_PERIODIC
                                                  ? static_cast<FilterPeriodicGUI_cls*>(panel)->buttons
                                                  : static_cast<FilterBoxCullingGUI_cls*>(panel)->buttons;
        recorder.Clear();
        Press(*panel->form, buttons.boundaryItem);
        EXPECT_EQ(recorder.Ids(), std::vector<int>{ID_PERIODIC_BOUNDARY}) << kind;
    }
    // A sub-box count typed into its entry is a filter value step on the 64-bit element.
    auto& culling = static_cast<FilterBoxCulling_cls&>(*List0().At(1));
    auto* panel = static_cast<FilterBoxCullingGUI_cls*>(culling.panel.get());
    culling.Data().BoxNum.values[1] = -1;  // a project's value with every high bit set
    auto* entry = dynamic_cast<wxTextCtrl*>(panel->form->Item(panel->boxNumRow + 2).control);
    ASSERT_NE(entry, nullptr);
    entry->ChangeValue("9");
    panel->form->ApplyItem(panel->boxNumRow + 2, false);
    EXPECT_EQ(culling.Data().BoxNum.values[1], 9);
    UndoCommand();
    EXPECT_EQ(culling.Data().BoxNum.values[1], -1);
}

}  // namespace
