// Value sliders in a form, dragged with the real pointer: one drag is one undo block.
#include <gtest/gtest.h>

#include <wx/sizer.h>

#include <vector>

#include "core/CommandItem.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SliderEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

// Puts sliders in a shown form, moves them by simulated pointer, by keys or by hand-made scroll
// events, and compares the slider with its bound variable and the undo history. Tests that use the
// form add their rows first, then call BuildAndShow, and only then fetch the controls. A value
// slider row takes three consecutive items: the row itself, the entry at row + 1 and the slider at
// row + 2. The fixture's hook counts the value changes the form reports.
class ValueChangedCounter : public HookItem_cls {
public:
    void OnHook8(std::int32_t, void*) override { ++count; }
    int count = 0;
};

class SliderTest : public formtest::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        frame->SetSize(wxSize(600, 200));
        form->minimumWidth = 520;
    }
    void BuildAndShow() {
        ShownFormTest::BuildAndShow();
        // Hooked on only after the form is built, so the count covers what the test itself does.
        form->AddHook(&changes, &HookItem_cls::OnHook8, HookValueChanged, -1);
    }
    // A row of a 60-pixel float entry and a stretching slider of 0..100 positions,
    // 100 positions per unit.
    int AddLevelRow(float* level) {
        const int row = form->AddValueSlider(KindFloatText, level, "Level", 60, -1);
        // Index -1 reaches the slider, the last item of the row, while the returned index is that
        // of the row. With scale 100, a level of 0.5 stands at position 50.
        form->SetItemRange(-1, 0, 100, 100);
        return row;
    }
    // Screen point of a slider position, along the trough.
    static wxPoint PointOf(wxSlider* slider, int position) {
        // The trough is taken to start 12 pixels inside each end: in a slider 424 wide with range
        // 0..100, position 80 lies 12 + 320 pixels from the left. The range must not be empty, as
        // it is the divisor. The result is approximate, so tests compare the variable with the
        // position the slider really reached.
        const wxRect r = slider->GetScreenRect();
        const int margin = 12;
        const double f = double(position - slider->GetMin()) / (slider->GetMax() - slider->GetMin());
        return wxPoint(r.x + margin + int(f * (r.width - 2 * margin)), r.y + r.height / 2);
    }
    void Drag(wxSlider* slider, int from, int to) {
        wxUIActionSimulator sim;
        sim.MouseMove(PointOf(slider, from));
        formtest::Pump();
        sim.MouseDown();
        formtest::Pump();
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // Integer steps from 50 to 85 aim at 54, 58, 63, 67, 71, 76, 80 and 85. Pumping after
            // each lets the slider handle the moves one by one instead of as a single jump.
            sim.MouseMove(PointOf(slider, from + (to - from) * i / steps));
            formtest::Pump(2);
        }
        sim.MouseUp();
        formtest::Pump();
    }

    ValueChangedCounter changes;
};

TEST_F(SliderTest, ValueSliderRowBindsEntryAndSliderToOneVariable) {
    float level = 0.5f;
    const int row = AddLevelRow(&level);
    BuildAndShow();
    EXPECT_EQ(form->controlWidth, -1) << "the form keeps the slider's width";
    EXPECT_EQ(form->Item(row + 1).controlWidth, 60);
    EXPECT_EQ(form->Item(row + 1).kind, KindFloatText);
    EXPECT_EQ(form->Item(row + 2).kind, KindFloatSlider);
    auto* slider = static_cast<SliderFloat_cls*>(form->Item(row + 2).GetControl());
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(slider->scale, 100);
    EXPECT_EQ(form->Item(row + 1).labelControl, nullptr) << "row members have no captions";
}

TEST_F(SliderTest, OneDragIsOneUndoBlockAndMovesTheEntry) {
    float level = 0.5f;
    const int row = AddLevelRow(&level);
    BuildAndShow();
    auto* slider = static_cast<SliderFloat_cls*>(form->Item(row + 2).GetControl());
    auto* entry = static_cast<AtofTextCtrl_cls*>(form->Item(row + 1).GetControl());

    Drag(slider, 50, 85);
    EXPECT_FALSE(slider->tracking);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_NE(level, 0.5f);
    // Compared with the slider's own position, not with 85, because the pointer may land a little
    // off the target.
    EXPECT_EQ(level, slider->GetValue() / 100.0f);
    EXPECT_GT(changes.count, 1) << "every step that changed the variable, and the release";
    EXPECT_EQ(entry->GetFloatValue(), level) << "the entry on the same variable follows";

    UndoCommand();
    EXPECT_EQ(level, 0.5f) << "one undo restores the value before the drag";
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(SliderTest, TypingInTheEntryMovesTheSlider) {
    float level = 0.5f;
    const int row = AddLevelRow(&level);
    BuildAndShow();
    auto* slider = static_cast<SliderFloat_cls*>(form->Item(row + 2).GetControl());
    ASSERT_TRUE(formtest::FocusForReal(form->Item(row + 1).GetControl()));
    formtest::TypeText("0.73");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(level, 0.73f);
    EXPECT_EQ(slider->GetValue(), 73);
}

TEST_F(SliderTest, ClickBesideTheThumbReachesTheVariable) {
    std::int32_t count = 20;
    const int row = form->AddValueSlider(KindIntText, &count, "Count", 60, -1);
    // An int slider's position is the variable's value itself, so the two are compared without
    // scaling.
    form->SetItemRange(-1, 0, 100, 0);
    BuildAndShow();
    auto* slider = static_cast<SliderInt_cls*>(form->Item(row + 2).GetControl());
    wxUIActionSimulator sim;
    sim.MouseMove(PointOf(slider, 80));
    formtest::Pump();
    sim.MouseClick();
    formtest::Pump();
    // How far a click in the trough moves the thumb is up to the toolkit, so only a move away from
    // 20 is required.
    EXPECT_NE(slider->GetValue(), 20);
    EXPECT_EQ(count, slider->GetValue());
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
}

TEST_F(SliderTest, KeysGoToTheParentAndDoNotMoveTheSlider) {
    std::int32_t count = 20;
    const int row = form->AddValueSlider(KindIntText, &count, "Count", 60, -1);
    form->SetItemRange(-1, 0, 100, 0);
    BuildAndShow();
    auto* slider = static_cast<SliderInt_cls*>(form->Item(row + 2).GetControl());
    int keyId = 0;
    // Key-down events do not travel up to parent windows by themselves in wxWidgets, so one
    // arriving here with the form's id shows that the slider passed it on.
    form->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) { keyId = event.GetId(); });
    ASSERT_TRUE(formtest::FocusForReal(slider));
    formtest::PressKey(WXK_RIGHT);
    EXPECT_TRUE(formtest::PumpUntil([&] { return keyId != 0; }));
    EXPECT_EQ(keyId, form->GetId());
    EXPECT_EQ(slider->GetValue(), 20);
    EXPECT_EQ(count, 20);
}

TEST_F(SliderTest, LiveUpdateReportsEveryStepAsAFinishedChange) {
    double gain = 0.0;
    const int index = form->AddItem(KindDoubleSlider, &gain, "Gain");
    // Ten positions per unit: positions 30 and 40 stand for gains of 3.0 and 4.0.
    form->SetItemRange(index, 0, 100, 10);
    BuildAndShow();
    auto* slider = static_cast<SliderDouble_cls*>(form->Item(index).GetControl());
    slider->liveUpdate = true;
    // Two thumb-track steps as the toolkit reports them while dragging.
    for (int position : {30, 40}) {
        // The hand-made event does not move the thumb, so the position is set first; SetValue
        // sends no scroll event of its own.
        slider->SetValue(position);
        wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position, wxHORIZONTAL);
        track.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(track);
        // Lets the release posted by the live update be handled before the next step.
        formtest::Pump();
    }
    EXPECT_EQ(gain, 4.0);
    // Two applied changes plus two forced applies from the posted releases.
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(EditHistoryBlockDepth(), 1) << "the drag is still under way";
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 40, wxHORIZONTAL);
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    // Both steps share the one block, so a single undo goes from 4.0 straight back to 0.0, not to
    // 3.0.
    UndoCommand();
    EXPECT_EQ(gain, 0.0);
}

TEST_F(SliderTest, ReleaseWithoutDragClosesNothingAndDestroyMidDragClosesItsBlock) {
    std::int32_t count = 5;
    const int index = form->AddItem(KindIntSlider, &count, "Count");
    form->SetItemRange(index, 0, 10, 0);
    BuildAndShow();
    auto* slider = static_cast<SliderInt_cls*>(form->Item(index).GetControl());

    // No track event came before this release, so there is no block to close: the depth must stay
    // at 0, not go below it, and no empty entry may enter the history.
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 5, wxHORIZONTAL);
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(EditHistoryCount(), 0u);

    wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), 7, wxHORIZONTAL);
    track.SetEventObject(slider);
    slider->SetValue(7);
    slider->GetEventHandler()->ProcessEvent(track);
    EXPECT_EQ(EditHistoryBlockDepth(), 1);
    // Cleared first so that the form does not keep a pointer to the control destroyed next.
    form->Item(index).control = nullptr;
    // A child window is deleted at once by Destroy, so the depth can be checked without pumping
    // events.
    slider->Destroy();
    EXPECT_EQ(EditHistoryBlockDepth(), 0) << "a slider that goes mid-drag closes its block";
    // Closing the block keeps the value already applied by the track event; it does not roll back
    // to 5.
    EXPECT_EQ(count, 7);
}

TEST_F(SliderTest, ClampRangeZeroZeroMeansNoClamp) {
    // These sliders live on the stack as children of the frame. They are destroyed at the end of
    // the test body, before the fixture's teardown, and detach themselves from the frame as they
    // go.
    SliderInt_cls free(frame, wxID_ANY, 5, 0, 0);
    EXPECT_EQ(free.minValue, 0);
    EXPECT_EQ(free.maxValue, 0);
    SliderInt_cls ranged(frame, wxID_ANY, 5, 0, 100);
    EXPECT_EQ(ranged.minValue, 0);
    EXPECT_EQ(ranged.maxValue, 100);
    EXPECT_EQ(ranged.GetPageSize(), 1);
}

}  // namespace
