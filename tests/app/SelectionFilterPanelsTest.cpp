// The panels of the selection list's filters in the main frame: the Boolean wedge rows by
// region and fold state, the boundary buttons of the Periodic and BoxCulling panels.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterBooleanGUI.h"
#include "filters/gui/FilterBoxCullingGUI.h"
#include "filters/gui/FilterPeriodicGUI.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"

namespace {

class SelectionFilterPanelsTest : public InProcessCoreTest {
protected:
    void TearDown() override {
        ClearEditHistory();
        for (auto& list : core_->filterLists) list->DeleteAll();
        Pump();
    }
    FilterCtrl& List0() { return *core_->filterLists[0]; }
    FilterBase_cls& AddToList0(int kind) {
        frame_->AddFilter(0, kind);
        return *List0().At(List0().Count() - 1);
    }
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
