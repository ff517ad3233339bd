// The Grid filter's panel in the program's frame: the axis rows, the range text and the
// "Min/Max/Num" row follow its check boxes; a check box records an undo step, a typed
// range text does not.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>

#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterGrid.h"
#include "filters/gui/FilterGridGUI.h"
#include "tests/app/FilterPanelTest.h"
#include "widgets/MultiInputPanel.h"

namespace {

using GridPanelTest = ObjectFilterPanelTest;

TEST_F(GridPanelTest, RowsFollowTheCheckBoxes) {
    frame_->AddFilter(1, FILTER_GRID);
    FilterCtrl& objects = *core_->filterLists[1];
    auto& grid = static_cast<FilterGrid_cls&>(*objects.At(objects.Count() - 1));
    auto& panel = *dynamic_cast<FilterGridGUI_cls*>(grid.panel.get());
    MultiInputPanel_cls& form = *panel.form;
    FilterGridData_cls& data = *grid.GridData();
    Pump();
    struct Rows {
        bool axes, text, minMax;
    };
    const auto expect = [&](const char* what, Rows want) {
        for (const int row : panel.axisRows) EXPECT_EQ(Shown(form, row + 1), want.axes) << what;
        EXPECT_EQ(Shown(form, panel.stringItem), want.text) << what;
        EXPECT_EQ(Shown(form, panel.minMaxRow + 1), want.minMax) << what;
        EXPECT_TRUE(Shown(form, panel.typeItem)) << what;
    };
    ASSERT_EQ(panel.axisRows.size(), 3u);
    expect("new", {false, false, true});
    // The three range entries at their 60 pixels side by side: the row fits the page.
    for (int entry = panel.minMaxRow + 1; entry <= panel.minMaxRow + 3; ++entry) {
        EXPECT_EQ(form.Item(entry).GetControl()->GetSize().x, 60) << entry;
    }

    // A click on "Text Input" sets the item as one undo step and swaps the range rows.
    ClearEditHistory();
    const int textInput = panel.checkItems[2];
    auto* box = static_cast<wxCheckBox*>(form.Item(textInput).GetControl());
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, form.Item(textInput).windowId);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_TRUE(data.GridUseString.value);
    expect("text input", {false, true, false});
    UndoCommand();
    Pump();
    EXPECT_FALSE(data.GridUseString.value);
    RedoCommand();
    Pump();
    EXPECT_TRUE(data.GridUseString.value);

    data.GridAxis.value = true;
    panel.OnHook6(0, nullptr);
    expect("axes", {true, true, false});
    // Folded: no kind rows.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    for (const int row : panel.axisRows) EXPECT_FALSE(Shown(form, row + 1));
    EXPECT_FALSE(Shown(form, panel.stringItem));
    EXPECT_FALSE(Shown(form, panel.minMaxRow + 1));
}

// The three narrowed range entries are laid out as tall as the axis label entries above
// them on the shown "Object" page, not at the toolkit's own taller entry height.
TEST_F(GridPanelTest, RangeEntriesAreAsTallAsTheOtherEntries) {
    wxNotebook& lists = *frame_->topHalf->filterNotebook;
    const int shownList = lists.GetSelection();
    lists.SetSelection(1);
    frame_->AddFilter(1, FILTER_GRID);
    FilterCtrl& objects = *core_->filterLists[1];
    auto& grid = static_cast<FilterGrid_cls&>(*objects.At(objects.Count() - 1));
    auto& panel = *dynamic_cast<FilterGridGUI_cls*>(grid.panel.get());
    MultiInputPanel_cls& form = *panel.form;
    grid.GridData()->GridAxis.value = true;
    panel.UpdateRows();
    Pump();
    ASSERT_TRUE(Shown(form, panel.axisRows[0] + 1));
    ASSERT_TRUE(Shown(form, panel.minMaxRow + 1));
    const int entryHeight = form.Item(panel.axisRows[0] + 1).GetControl()->GetSize().y;
    for (int entry = panel.minMaxRow + 1; entry <= panel.minMaxRow + 3; ++entry) {
        const wxSize size = form.Item(entry).GetControl()->GetSize();
        EXPECT_EQ(size.x, 60) << entry;
        EXPECT_EQ(size.y, entryHeight) << entry;
    }
    lists.SetSelection(shownList);
}

}  // namespace
