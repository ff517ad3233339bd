// The Stick filter's panel in the program's frame: the rows that follow its choices.
#include <gtest/gtest.h>

#include "filters/FilterCtrl.h"
#include "filters/FilterStick.h"
#include "filters/gui/FilterStickGUI.h"
#include "tests/app/FilterPanelTest.h"
#include "widgets/MultiInputPanel.h"

namespace {

using StickPanelTest = ObjectFilterPanelTest;

TEST_F(StickPanelTest, RowsFollowTypeSourceCriterionAndConnection) {
    frame_->AddFilter(1, FILTER_STICK);
    FilterCtrl& objects = *core_->filterLists[1];
    auto& stick = static_cast<FilterStick_cls&>(*objects.At(objects.Count() - 1));
    auto& panel = *dynamic_cast<FilterStickGUI_cls*>(stick.panel.get());
    MultiInputPanel_cls& form = *panel.form;
    FilterStickData_cls& data = *stick.StickData();
    Pump();
    // Each row's first control stands for the row.
    struct Rows {
        bool radius, width, critType, crit, connection, spec, file;
    };
    const auto rows = [&] {
        return Rows{Shown(form, panel.radiusRow + 1), Shown(form, panel.widthRow + 1), Shown(form, panel.critTypeItem),
                    Shown(form, panel.critRow + 1),   Shown(form, panel.connectionItem), Shown(form, panel.specRow + 1),
                    Shown(form, panel.fileRow + 1)};
    };
    const auto expect = [&](const char* what, Rows want) {
        const Rows got = rows();
        EXPECT_EQ(got.radius, want.radius) << what;
        EXPECT_EQ(got.width, want.width) << what;
        EXPECT_EQ(got.critType, want.critType) << what;
        EXPECT_EQ(got.crit, want.crit) << what;
        EXPECT_EQ(got.connection, want.connection) << what;
        EXPECT_EQ(got.spec, want.spec) << what;
        EXPECT_EQ(got.file, want.file) << what;
    };
    expect("new: line, file", {false, true, false, false, false, false, true});
    data.StickType.value = 1;
    data.CalcType.value = 1;
    panel.OnHook6(0, nullptr);
    expect("cylinder, calculate", {true, false, true, true, true, false, false});
    EXPECT_FALSE(Enabled(form, panel.critBItem));  // "Step" has no second bound
    data.CritType.value = 1;
    data.SpecType.value = 1;
    panel.OnHook6(0, nullptr);
    expect("ramp, between types", {true, false, true, true, true, true, false});
    EXPECT_TRUE(Enabled(form, panel.critBItem));
    // The type condition goes with the search.
    data.CalcType.value = 0;
    panel.OnHook6(0, nullptr);
    expect("file again", {true, false, false, false, false, false, true});
    // Folded: no kind rows.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    expect("folded", {false, false, false, false, false, false, false});
}

}  // namespace
