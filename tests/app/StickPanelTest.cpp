// The Stick filter's panel in the program's frame: the rows that follow its choices, and
// what the page shows of them.
#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <chrono>
#include <string>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterStick.h"
#include "render/ParticleDrawer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestSupport.h"
#include "filters/gui/FilterPanelPain.h"
#include "filters/gui/FilterStickGUI.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "render/gui/ColorCurveBtn.h"
#include "widgets/WindowPlacement.h"
#include "tests/app/FilterPanelTest.h"
#include "widgets/MultiInputPanel.h"

namespace {

class StickPanelTest : public ObjectFilterPanelTest {
protected:
    // A new Stick filter on the Object page.
    FilterStick_cls& AddStick() {
        frame_->AddFilter(1, FILTER_STICK);
        FilterCtrl& objects = *core_->filterLists[1];
        return static_cast<FilterStick_cls&>(*objects.At(objects.Count() - 1));
    }
};

TEST_F(StickPanelTest, RowsFollowTypeSourceCriterionAndConnection) {
    FilterStick_cls& stick = AddStick();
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

// A bond file the user chose that the displayed frame cannot use whole is named in a box
// with what is dropped; a good one asks nothing. Either way it becomes the filter's file.
TEST_F(StickPanelTest, AChosenBondFileThatCannotBeUsedWholeIsNamedInABox) {
    FilterStick_cls& stick = AddStick();
    auto& panel = *dynamic_cast<FilterStickGUI_cls*>(stick.panel.get());
    Pump();
    tv3test::TempDir dir;
    const std::string good = dir.File("good.txt"), shifts = dir.File("shifts.txt"), refused = dir.File("refused.bond");
    ASSERT_TRUE(tv3test::WriteAll(good, "0 1\n1 2\n"));
    ASSERT_TRUE(tv3test::WriteAll(shifts, "0 1 9\n1 2\n"));
    ASSERT_TRUE(tv3test::WriteAll(refused, std::string("bond\0xxxx\3\0\0\0", 13)));  // three records missing
    SnapFrame_cls* const shown = DisplayedFrame;
    DisplayedFrame = nullptr;  // no data yet: the file alone is judged
    struct Case {
        std::string path;
        const char* said;  // null: no box
    };
    const Case cases[] = {{good, nullptr}, {shifts, "1 line with a shift code outside 0 to 7 is skipped"}, {refused, "cannot be read"}};
    for (const Case& c : cases) {
        const std::vector<std::string> boxes = tv3test::AnsweringBoxes(wxID_OK, [&] { panel.UseBondFile(c.path); });
        EXPECT_EQ(stick.StickData()->StickPath.valueText, c.path);
        if (!c.said) {
            EXPECT_TRUE(boxes.empty()) << c.path;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.path;
        EXPECT_NE(boxes[0].find(c.path), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
    }
    DisplayedFrame = shown;
}

// The bond file's entry takes what its ".." button leaves of the line, so the button and the
// three material swatches below lie whole inside the page's width once the toolkit has
// styled the page (a fixed entry width made the row, and with it the form, run past the
// page's right edge).
TEST_F(StickPanelTest, FileButtonAndMaterialSwatchesLieWithinThePage) {
    FilterStick_cls& stick = AddStick();
    auto& panel = *dynamic_cast<FilterStickGUI_cls*>(stick.panel.get());
    MultiInputPanel_cls& form = *panel.form;
    frame_->topHalf->filterNotebook->SetSelection(1);
    wxWindow* button = form.Item(panel.selectButton).GetControl();
    ASSERT_TRUE(tv3test::PumpUntil([&] { return button->IsShownOnScreen(); }));
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kStylingDelayMs);
    while (std::chrono::steady_clock::now() < settled) Pump();

    std::vector<wxWindow*> controls = {form.Item(panel.fileRow + 1).GetControl(), button};
    for (int i = 0; i < form.ItemCount(); ++i) {
        if (dynamic_cast<ColorCurveBtn_cls*>(form.Item(i).GetControl())) controls.push_back(form.Item(i).GetControl());
    }
    ASSERT_EQ(controls.size(), 5u);
    const wxRect page(panel.page->ClientToScreen(wxPoint(0, 0)), panel.page->GetClientSize());
    for (wxWindow* control : controls) {
        const wxRect shown = control->GetScreenRect();
        SCOPED_TRACE(control->GetLabel().ToStdString() + " at " + std::to_string(shown.x) + " width " +
                     std::to_string(shown.width));
        EXPECT_GT(shown.width, 0);
        EXPECT_GE(shown.GetLeft(), page.GetLeft());
        EXPECT_LE(shown.GetRight(), page.GetRight()) << "page " << page.x << " width " << page.width;
    }
}

}  // namespace
