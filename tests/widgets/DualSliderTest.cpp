// The two painted form controls under a real display: the dual slider's track, ticks,
// labels and drag (one undo step), its "Min/Max" dialog; the icon selector's counter and
// its click.
#include <gtest/gtest.h>

#include <wx/imaglist.h>
#include <wx/sizer.h>

#include <vector>

#include "core/CommandItem.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

class PaintedControlsTest : public formtest::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        frame->SetSize(wxSize(420, 200));
        form->minimumWidth = 300;
    }
    // A range row of 0..1000 positions at scale 100, 210 pixels wide, bound to `pair`.
    DualSlider_cls* AddRange(double* pair) {
        form->controlWidth = 210;
        const int index = form->AddItem(KindRange, pair, "Range");
        form->SetItemRange(-1, 0, 1000, 100);
        BuildAndShow();
        return static_cast<DualSlider_cls*>(form->Item(index).control);
    }
    static wxPoint ScreenPointOf(wxWindow* window, int x, int y) { return window->ClientToScreen(wxPoint(x, y)); }
};

bool IsGrey(const wxImage& image, int x, int y, int level) {
    return image.GetRed(x, y) == level && image.GetGreen(x, y) == level && image.GetBlue(x, y) == level;
}

TEST_F(PaintedControlsTest, DualSliderDrawsTicksEveryUnitAndLabelsTheEnds) {
    double pair[2] = {0.0, 10.0};
    DualSlider_cls* slider = AddRange(pair);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->GetClientSize().x, 210);
    EXPECT_EQ(slider->values[0], 0);
    EXPECT_EQ(slider->values[1], 1000);
    EXPECT_EQ(slider->LabelOf(0), "0.00");
    EXPECT_EQ(slider->LabelOf(1), "10.00");

    const wxImage seen = widgettest::GrabClientArea(slider);
    // A tick is a 3 x 3 box from one pixel left of its position: on the inner line of the
    // track (y 8) its grey 128 outline and white centre, between ticks the track's light
    // grey 192. The handles cover the middles of the two end ticks, whose outlines show
    // on the track's top line (y 7) where the track does not reach.
    for (int unit = 1; unit <= 9; ++unit) {
        const int x = 4 + 20 * unit;
        EXPECT_TRUE(IsGrey(seen, x, 8, 128)) << "tick at " << x;
        EXPECT_TRUE(IsGrey(seen, x + 1, 8, 255)) << "tick centre at " << x + 1;
        EXPECT_TRUE(IsGrey(seen, x + 10, 8, 192)) << "track at " << x + 10;
    }
    EXPECT_TRUE(IsGrey(seen, 4, 7, 128));
    EXPECT_FALSE(IsGrey(seen, 3, 7, 128));
    EXPECT_TRUE(IsGrey(seen, 206, 7, 128));
    EXPECT_FALSE(IsGrey(seen, 207, 7, 128));
}

TEST_F(PaintedControlsTest, OneDragIsOneUndoStep) {
    double pair[2] = {0.0, 10.0};
    DualSlider_cls* slider = AddRange(pair);
    ASSERT_NE(slider, nullptr);
    wxUIActionSimulator sim;
    sim.MouseMove(ScreenPointOf(slider, slider->XOfValue(0, 210), 12));
    formtest::Pump();
    sim.MouseDown();
    formtest::Pump();
    EXPECT_TRUE(slider->dragging);
    EXPECT_EQ(EditHistoryBlockDepth(), 1);
    for (int x = 20; x <= 105; x += 17) {
        sim.MouseMove(ScreenPointOf(slider, x, 12));
        formtest::Pump(2);
    }
    sim.MouseMove(ScreenPointOf(slider, 105, 12));
    formtest::Pump();
    sim.MouseUp();
    formtest::Pump();
    ASSERT_TRUE(formtest::PumpUntil([] { return EditHistoryBlockDepth() == 0; }));
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(slider->values[0], 500);
    EXPECT_DOUBLE_EQ(pair[0], 5.0);
    EXPECT_DOUBLE_EQ(pair[1], 10.0);

    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_DOUBLE_EQ(pair[0], 0.0);
    EXPECT_FALSE(CanUndoCommand()) << "the whole drag is one step";

    // A press between the handles, away from both, starts nothing.
    sim.MouseMove(ScreenPointOf(slider, 60, 12));
    formtest::Pump();
    sim.MouseDown();
    formtest::Pump();
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    sim.MouseUp();
    formtest::Pump();
}

// Equal track ends and a scale below 1 divide by nothing: the handles sit at the left end
// and a position maps to itself.
TEST_F(PaintedControlsTest, DegenerateTrackAndScaleDivideByNothing) {
    DualSlider_cls slider(frame, nullptr, wxID_ANY, 7, 7, 7, 7, wxDefaultPosition, wxSize(210, 30));
    slider.scale = 0;
    EXPECT_EQ(slider.XOfValue(7, 210), 5);
    EXPECT_EQ(slider.ValueOfX(150, 210), 7);
    EXPECT_EQ(slider.ValueOfX(150, 8), 7);
    EXPECT_EQ(slider.EffectiveScale(), 1);
    slider.floatLabels = true;
    EXPECT_EQ(slider.LabelOf(0), "7.00");
    frame->Show();
    slider.Update();
    formtest::Pump();  // paints without dividing by zero
}

// The dialog shows the ends as whole units and stores them back in order; the values
// keep their fractions.
TEST_F(PaintedControlsTest, MinMaxDialogStoresWholeEndsInOrderAndTheValues) {
    double pair[2] = {1.25, 7.5};
    form->undoMode = UndoDirect;
    DualSlider_cls* slider = AddRange(pair);
    ASSERT_NE(slider, nullptr);
    slider->maxValue = 1050;  // 10.5 units: shown as 10

    std::vector<double> shown;
    widgettest::ModalAnswer answer([&](wxDialog* dialog) {
        auto* range = dynamic_cast<MultiInputDialog_cls*>(dialog);
        if (!range) return int(wxID_CANCEL);
        MultiInputPanel_cls* panel = range->panel;
        const char* typed[] = {"12", "-3", "2.5", "6.75"};  // min, max, low, high
        int entry = 0;
        for (int i = 0; i < panel->ItemCount(); ++i) {
            auto* text = dynamic_cast<AtofTextCtrl_cls*>(panel->Item(i).control);
            if (!text) continue;
            shown.push_back(text->GetDoubleValue());
            text->ChangeValue(typed[entry++]);
            text->Commit(false);
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        range->GetEventHandler()->ProcessEvent(ok);
        return int(wxID_OK);
    });
    slider->EditRange(30, 10);
    EXPECT_EQ(shown, (std::vector<double>{0.0, 10.0, 1.25, 7.5}));
    EXPECT_EQ(slider->minValue, -300);
    EXPECT_EQ(slider->maxValue, 1200);
    EXPECT_EQ(slider->values[0], 250);
    EXPECT_EQ(slider->values[1], 675);
    EXPECT_DOUBLE_EQ(pair[0], 2.5);
    EXPECT_DOUBLE_EQ(pair[1], 6.75);
}

TEST_F(PaintedControlsTest, IconSelectorCountsAndSelectsTheClickedCell) {
    wxImageList icons(16, 16, true, 5);
    for (int i = 0; i < 5; ++i) {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 40 * i);
        icons.Add(wxBitmap(image));
    }
    std::uint32_t chosen = 0;
    form->controlWidth = 200;
    const int index = form->AddItem(KindIcon, &chosen, "Icon");
    form->Item(index).imageList = &icons;
    form->Item(index).maximum = 5;
    BuildAndShow();
    auto* selector = static_cast<IconSelector_cls*>(form->Item(index).control);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->count, 5);
    EXPECT_EQ(selector->CounterText(), "0/5");

    wxUIActionSimulator sim;
    sim.MouseMove(ScreenPointOf(selector, 47, selector->GetClientSize().y / 2));
    formtest::Pump();
    sim.MouseClick();
    ASSERT_TRUE(formtest::PumpUntil([&] { return chosen == 2; }));
    EXPECT_EQ(selector->selected, 2);
    EXPECT_EQ(selector->CounterText(), "2/5");

    // The yellow mark moved to cell 2 (its top row is not covered by the icon).
    const wxImage seen = widgettest::GrabClientArea(selector);
    const int top = (selector->GetClientSize().y - 20) / 2;
    auto yellow = [&](int x) {
        return seen.GetRed(x, top) == 255 && seen.GetGreen(x, top) == 255 && seen.GetBlue(x, top) == 0;
    };
    EXPECT_TRUE(yellow(45));
    EXPECT_FALSE(yellow(5));
}

TEST_F(PaintedControlsTest, IconSelectorWithOneIconShowsItInEveryCell) {
    wxImageList one(16, 16, true, 1);
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 255);
    one.Add(wxBitmap(image));
    frame->Show();
    auto* selector = new IconSelector_cls(frame, wxID_ANY, 0, 3, &one, wxPoint(0, 0), wxSize(120, 24));
    EXPECT_EQ(selector->count, 1);
    wxImageList three(16, 16, true, 3);
    for (int i = 0; i < 3; ++i) three.Add(wxBitmap(image));
    selector->SetIcons(&three);
    EXPECT_EQ(selector->count, 3);
    selector->SetIcons(&one);
    selector->count = 3;  // the form's cell count
    formtest::Pump();
    const wxImage seen = widgettest::GrabClientArea(selector);
    const int top = (24 - 20) / 2;
    for (int cell = 0; cell < 3; ++cell) {
        EXPECT_EQ(seen.GetBlue(2 + 20 * cell + 8, top + 10), 255) << cell;
    }
}

}  // namespace
