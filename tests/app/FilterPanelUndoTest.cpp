// The panels of the filter kinds whose rows follow a choice or a check box, in the
// program's frame: an edit made as its user makes it, then undone, shows the rows a fresh
// panel of the kind shows; redone, the rows of the changed value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/ConfItemGroup.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGUI.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Which of the form's controls are shown, as one text ("1" shown, "0" hidden).
std::string ShownRows(const MultiInputPanel_cls& form) {
    std::string rows;
    for (int i = 0; i < form.ItemCount(); ++i) {
        wxWindow* control = form.Item(i).GetControl();
        rows += control != nullptr && control->IsShown() ? '1' : '0';
    }
    return rows;
}

class FilterPanelUndoTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;

    void TearDown() override {
        ClearEditHistory();
        for (auto& list : core_->filterLists) list->DeleteAll();
        Pump();
    }
    FilterGUI_cls* Add(int kind) {
        const int list = FilterListOfKind(kind);
        frame_->AddFilter(list, kind);
        Pump();
        FilterCtrl& filters = *core_->filterLists[list];
        auto* panel = dynamic_cast<FilterGUI_cls*>(filters.At(filters.Count() - 1)->panel.get());
        return panel != nullptr && panel->form != nullptr ? panel : nullptr;
    }
    // Sets the item's control to the value as its user would.
    static void Change(MultiInputPanel_cls& form, int item, int value) {
        wxWindow* control = form.Item(item).GetControl();
        if (form.Item(item).kind == KindChoice) {
            formtest::SelectChoice(control, value);
        } else {
            formtest::SetCheckBox(control, value != 0);
        }
    }
};

TEST_F(FilterPanelUndoTest, UndoAndRedoOfAnEditShowTheRowsOfTheValueTheyRestore) {
    // Each kind's controls that show or hide rows, and a value that changes them.
    const struct {
        int kind;
        const char* key;
        int value;
    } edits[] = {
        {FILTER_OBJECT, "ObjectType=", 6},      // Import: the path and Multiple rows
        {FILTER_STICK, "CalcType=", 1},         // Calculate: Crit A/B in place of the file
        {FILTER_BG, "BGType=", 2},              // Color Curve
        {FILTER_BG, "StarType=", 1},            // Import List: the star file
        {FILTER_FOG, "FogType=", 2},            // linear: near and far
        {FILTER_BOOLEAN, "RegionType=", 4},     // wedge
        {FILTER_LOCUS, "LocusListType=", 1},    // Region
        {FILTER_GRID, "GridUseString=", 1},
        {FILTER_TEXT, "TextImportList=", 1},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.key);
        FilterGUI_cls* panel = Add(edit.kind);
        ASSERT_NE(panel, nullptr);
        MultiInputPanel_cls& form = *panel->form;
        const ConfItemGroup& config = panel->filter->GetData()->config;
        int item = form.ItemCount() - 1;
        while (item >= 0 && config.KeyOfValue(form.Item(item).variable) != edit.key) --item;
        ASSERT_GE(item, FilterGUI_cls::kFirstKindItem) << "no control";
        const std::string fresh = ShownRows(form);
        ClearEditHistory();
        Change(form, item, edit.value);
        ASSERT_TRUE(CanUndoCommand()) << "not an undoable edit";
        const std::string changed = ShownRows(form);
        ASSERT_NE(changed, fresh) << "the edit shows no other rows";
        UndoCommand();
        Pump();
        EXPECT_EQ(ShownRows(form), fresh) << "undone";
        RedoCommand();
        Pump();
        EXPECT_EQ(ShownRows(form), changed) << "redone";
    }
}

}  // namespace
