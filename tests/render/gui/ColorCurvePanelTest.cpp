// The colour curve editor page in the graph editor dialog: showing and losing a target,
// component selection by button and key, the cursor colour and its edit, the whole-curve
// operations, the range form's rows, the expression editors and the template panel.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/slider.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/Preference.h"
#include "params/CurrentTime.h"
#include "params/EditRecording.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "params/gui/GraphEditorGUI.h"
#include "params/gui/GraphPanel.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/ColorCurvePanel.h"
#include "render/gui/ColorCurveTemplate.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/render/gui/RenderGuiFixture.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "core/MainMenuId.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"

namespace colorcurvepaneltest {

using widgettest::ModalAnswer;

// Runs the curve editor page inside a real graph editor dialog and reads the results from the
// curve's tracks, the controls' states and the undo history. The page follows a shared editor
// record: giving the record a target makes the page show that curve, and deleting the curve
// empties the page. SetUp shows the dialog without a target, so tests that edit the curve call
// ShowCurve themselves. Clicks and key presses need the page on screen, which ShowDialog waits
// for. Key values are copied out of a track before an edit so that untouched channels can be
// compared afterwards.
std::vector<double> Values(const Parameter_cls& track) {
    std::vector<double> values;
    for (const ParamKey& key : track.keys) values.push_back(key.value);
    return values;
}

// The graph editor dialog with the colour curve page, shown on that page; curves from red
// to yellow.
class ColorCurvePanelTest : public rendergui::RenderGuiTest {
protected:
    void SetUp() override {
        RenderGuiTest::SetUp();
        // Each key is a position followed by red, green, blue and alpha.
        const ColorCurveKey redToYellow[] = {{0, 1, 0, 0, 1}, {1, 1, 1, 0, 1}};
        curve = std::make_unique<ColorCurve_cls>("P", "Particle Color", "1 1 1 1", 2, redToYellow);
        curve->UseColorCurve.value = true;
        ShowDialog();
    }
    void ShowDialog() {
        // The dialog creates its colour page through this callback, which ties the page to the
        // fixture's editor record.
        dialog = new GraphEditorGUI_cls(
            &settings, [this](wxNotebook* notebook) { return new ColorCurvePanel_cls(&editor, notebook); }, &line,
            &prefs, frame);
        dialog->SetPosition(wxPoint(40, 40));
        page = dynamic_cast<ColorCurvePanel_cls*>(dialog->colorPage);
        ASSERT_NE(page, nullptr);
        // Page 1 of the notebook is the colour curve page; PageTitle reads the same index.
        dialog->notebook->SetSelection(1);
        dialog->Show();
        formtest::PumpUntil([this] { return page->IsShownOnScreen(); });
        formtest::Pump();
    }
    // The dialog is a child of the frame, so it is destroyed before the base fixture is taken
    // down; the curve is freed last.
    void TearDown() override {
        dialog->Destroy();
        RenderGuiTest::TearDown();
        curve.reset();
    }
    void ShowCurve() {
        // The pump lets updates the page has queued finish before a test looks at it.
        editor.SetTarget(curve.get());
        formtest::Pump();
    }
    wxString PageTitle() const { return dialog->notebook->GetPageText(1); }
    // An index into the tracks, or -1 when no component is selected.
    int Selected() const { return curve->tracks->selectedComponent; }

    Preference_cls prefs;
    GraphEditorSettings settings;
    TimeLine_cls line;
    GraphEditorGUI_cls* dialog = nullptr;
    ColorCurvePanel_cls* page = nullptr;
    // Held by pointer so that a test can delete or replace the curve while the dialog is open.
    std::unique_ptr<ColorCurve_cls> curve;
};

TEST_F(ColorCurvePanelTest, ShowsTheTargetAndEmptiesWhenItIsDeleted) {
    EXPECT_EQ(PageTitle(), "Color Curve Editor : NULL");
    EXPECT_EQ(editor.page, page);
    ShowCurve();
    EXPECT_EQ(PageTitle(), "Color Curve Editor : Particle Color");
    EXPECT_EQ(page->graphPanel->group, curve->tracks.get());
    EXPECT_EQ(page->swatch->curve, curve.get());
    // The form's rows point straight at the target's variables, so they must be pointed elsewhere
    // when the target goes.
    EXPECT_EQ(page->rangeForm->Item(page->scalingChoiceItem).variable, &curve->ScalingType.value);

    // Nobody clears the target here: deleting the curve is enough to make the record and the page
    // let go of it.
    curve.reset();
    formtest::Pump();
    EXPECT_EQ(editor.target, nullptr);
    EXPECT_EQ(PageTitle(), "Color Curve Editor : NULL");
    EXPECT_EQ(page->graphPanel->group, nullptr);
    EXPECT_EQ(page->swatch->curve, nullptr);
    // The row now points at the page's own placeholder and not into the deleted curve.
    EXPECT_EQ(page->rangeForm->Item(page->scalingChoiceItem).variable, &page->placeholderChoice);
}

TEST_F(ColorCurvePanelTest, ACurveChosenBeforeTheDialogExistsIsShownOnItsPage) {
    dialog->Destroy();
    // Destroying a dialog only queues its deletion; the pump carries it out, and only then does
    // the record have no page.
    formtest::Pump();
    EXPECT_EQ(editor.page, nullptr);
    // The record keeps the target while there is no page, and the page made next picks it up.
    editor.SetTarget(curve.get());
    // Also replaces the dialog pointer, so TearDown destroys the new dialog and not the deleted
    // one.
    ShowDialog();
    EXPECT_EQ(PageTitle(), "Color Curve Editor : Particle Color");
    EXPECT_EQ(page->graphPanel->group, curve->tracks.get());
}

TEST_F(ColorCurvePanelTest, ComponentsByButtonAndKey) {
    ShowCurve();
    wxWindow* g = page->componentButtons[1];
    Click(g);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(g->GetBackgroundColour(), wxColour(0, 255, 0));
    // A second click on the selected component clears the selection.
    Click(g);
    EXPECT_EQ(Selected(), -1);

    // Keys pressed on the page's buttons reach the page.
    ASSERT_TRUE(formtest::FocusForReal(page->componentButtons[0]));
    formtest::PressKey('B');
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(page->componentButtons[2]->GetForegroundColour(), *wxWHITE);
    // Ctrl+B is the main frame's shortcut, through the dialog.
    wxWindow* previousMain = TheFrameMain;
    // The fixture's frame stands in as the main frame, so the shortcut arrives in its command
    // list.
    TheFrameMain = frame;
    frame->commands.clear();
    // Cleared so that the wait below cannot be met by a key code left from before.
    LastKeyCode = 0;
    formtest::PressKey('B', wxMOD_CONTROL);
    formtest::PumpUntil([] { return LastKeyCode == 'B'; });
    // Put back before the ASSERT below, which could leave the test early.
    TheFrameMain = previousMain;
    // A plain B would have switched the selected component off again, so 2 shows that the page did
    // not act on Ctrl+B.
    EXPECT_EQ(Selected(), 2);
    ASSERT_FALSE(frame->commands.empty());  // the Ctrl key's own press is one too
    for (int id : frame->commands) EXPECT_EQ(id, ID_KEY_SHORTCUT);
    EXPECT_EQ(LastKeyCode, 'B');
    // 2 is the value of wxMOD_CONTROL.
    EXPECT_EQ(LastKeyModifiers, 2);
}

TEST_F(ColorCurvePanelTest, CursorColourAndItsEdit) {
    ShowCurve();
    GraphPanel_cls& panel = *page->graphPanel;
    // A fixed width makes the cursor's position independent of the real window size.
    panel.panelWidth = 482;
    panel.cursorX = 0;
    page->UpdateCursorColor();
    EXPECT_EQ(page->cursorPosition, 0.0f);
    EXPECT_FLOAT_EQ(page->cursorColor[0], 1.0f);
    EXPECT_FLOAT_EQ(page->cursorColor[1], 0.0f);
    // A panel too narrow to show the curve has its cursor at 0.
    panel.panelWidth = 2;
    panel.cursorX = 1;
    EXPECT_EQ(page->CursorPosition(), 0.0f);

    // The G slider at 128 keys G alone at the cursor.
    panel.panelWidth = 482;
    panel.SetCursorTime(0.5);
    page->UpdateCursorColor();
    // The page's position may differ slightly from 0.5, so the new key is compared with this
    // value.
    const float position = page->cursorPosition;
    EXPECT_NEAR(position, 0.5, 0.01);
    const std::vector<double> red = Values(curve->tracks->tracks[0]);
    const std::vector<double> blue = Values(curve->tracks->tracks[2]);
    const std::vector<double> alpha = Values(curve->tracks->tracks[3]);
    // Entry 1 of the rows is G, and the slider is the item two places after the row's first.
    wxWindow* slider = page->cursorForm->Item(page->cursorRows[1] + 2).GetControl();
    static_cast<wxSlider*>(slider)->SetValue(128);
    // Setting a slider's value from code sends no event, so the event a user's drag would end with
    // is made by hand, with the slider as its source.
    wxScrollEvent changed(wxEVT_SCROLL_CHANGED, slider->GetId(), 128, wxHORIZONTAL);
    changed.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(changed);
    formtest::Pump();
    const Parameter_cls& green = curve->tracks->tracks[1];
    // The new key falls between those at 0 and 1; the check also guards the index used below.
    ASSERT_EQ(green.keys.size(), 3u);
    EXPECT_NEAR(green.keys[1].position, position, 1e-6);
    // 128/255 is about 0.502.
    EXPECT_NEAR(green.keys[1].value, 128.0 / 255, 1e-6);
    EXPECT_EQ(Values(curve->tracks->tracks[0]), red);
    EXPECT_EQ(Values(curve->tracks->tracks[2]), blue);
    EXPECT_EQ(Values(curve->tracks->tracks[3]), alpha);
}

TEST_F(ColorCurvePanelTest, SwapRotatesTheChannelsAsOneStep) {
    ShowCurve();
    Click(page->swapButton);
    float start[4], end[4];
    curve->tracks->EvaluateRGBA(start, 0.0, false);
    curve->tracks->EvaluateRGBA(end, 1.0, false);
    // Red takes green, green takes blue and blue takes red: 1 0 0 becomes 0 0 1 at the start, and
    // 1 1 0 becomes 1 0 1 at the end.
    EXPECT_EQ(std::vector<float>(start, start + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(std::vector<float>(end, end + 3), (std::vector<float>{1, 0, 1}));
    UndoCommand();
    curve->tracks->EvaluateRGBA(end, 1.0, false);
    EXPECT_EQ(std::vector<float>(end, end + 3), (std::vector<float>{1, 1, 0}));
    EXPECT_FALSE(CanUndoCommand());

    Click(page->flipButton);
    curve->tracks->EvaluateRGBA(start, 0.0, false);
    // Flipping mirrors the curve along its length, so the start now has the yellow that was at the
    // end.
    EXPECT_EQ(std::vector<float>(start, start + 3), (std::vector<float>{1, 1, 0}));
    UndoCommand();
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(ColorCurvePanelTest, ScalingChoiceSwitchesTheEditorAndTheRange) {
    ShowCurve();
    MultiInputPanel_cls& form = *page->rangeForm;
    auto enabled = [&form](int item) { return form.Item(item).GetControl()->IsEnabled(); };
    EXPECT_FALSE(enabled(page->scalingEditorItem));
    EXPECT_TRUE(enabled(page->minMaxRow + 1));
    // Choice 1 takes the range from the expression: its editor is enabled and the two range inputs
    // are disabled. The choice's index is also the value stored in the curve.
    formtest::SelectChoice(form.Item(page->scalingChoiceItem).GetControl(), 1);
    EXPECT_EQ(curve->ScalingType.value, 1u);
    EXPECT_TRUE(enabled(page->scalingEditorItem));
    EXPECT_FALSE(enabled(page->minMaxRow + 1));
    EXPECT_FALSE(enabled(page->minMaxRow + 2));
    formtest::SelectChoice(form.Item(page->scalingChoiceItem).GetControl(), 0);
    EXPECT_FALSE(enabled(page->scalingEditorItem));
    EXPECT_TRUE(enabled(page->minMaxRow + 2));
    EXPECT_FALSE(enabled(page->dependEditorItem));
    // The depend expression has its own choice, and entry 12 is one that enables its editor.
    formtest::SelectChoice(form.Item(page->dependChoiceItem).GetControl(), 12);
    EXPECT_TRUE(enabled(page->dependEditorItem));
}

// The ruler of a curve whose range comes from its scale expression follows the time the
// views draw.
TEST_F(ColorCurvePanelTest, RulerOfAnExpressionRangeFollowsTheDrawnTime) {
    curve->ScalingType.value = 1;
    // The expression returns the lower and the upper end of the range, so at time 10 the ruler
    // runs from 0 to 10.
    curve->ScaleExpression.valueText = "return 0, time";
    DrawPassTimeValues.dataTime = 10.0;
    ShowCurve();
    page->ruler->Update();
    EXPECT_FLOAT_EQ(page->ruler->rangeMax, 10.0f);
    DrawPassTimeValues.dataTime = 20.0;
    // Asks for the range to be worked out again at time 20; the Update after it repaints at once
    // instead of waiting for the event loop.
    page->RefreshTimeDependentRange();
    page->ruler->Update();
    EXPECT_FLOAT_EQ(page->ruler->rangeMax, 20.0f);
    // The time is shared with other tests, so it is set back.
    DrawPassTimeValues.dataTime = 0.0;
}

TEST_F(ColorCurvePanelTest, ScaleExpressionEditorStoresTrimmedTextAsOneStep) {
    ShowCurve();
    curve->ScaleExpression.valueText = "return 0, 1";
    wxString help;
    // Runs while the editor's dialog is open, so EditScaleExpression below returns only after this
    // has answered.
    ModalAnswer user([&](wxDialog* dialog) {
        auto* entry = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (entry == nullptr) return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(entry->GetText(), "return 0, 1");
        EXPECT_EQ(entry->snippetMask, 14);
        // The space and the two line ends at the tail must be gone from the stored text.
        entry->Editor()->SetValue("return 0, 10 \n\n");
        return static_cast<int>(wxID_OK);
    });
    editor.EditScaleExpression();
    EXPECT_EQ(user.calls, 1);
    EXPECT_EQ(curve->ScaleExpression.valueText, "return 0, 10");
    UndoCommand();
    EXPECT_EQ(curve->ScaleExpression.valueText, "return 0, 1");
    // Without a target nothing opens.
    editor.SetTarget(nullptr);
    editor.EditDependExpression();
    // Still 1 from the first edit, so no second dialog was opened.
    EXPECT_EQ(user.calls, 1);
}

TEST_F(ColorCurvePanelTest, TemplateReplacesTheKeysAsOneStepAndFoldingShrinksTheDialog) {
    const ColorCurveKey five[] = {{0, 0, 0, 0, 1}, {0.25, 1, 0, 0, 1}, {0.5, 0, 1, 0, 1}, {0.75, 0, 0, 1, 1},
                                  {1, 1, 1, 1, 1}};
    // The old curve is deleted here, before any target has been set. The new one has its curve
    // switched off.
    curve = std::make_unique<ColorCurve_cls>("P", "Five", "0.2 0.4 0.6 1", 5, five);
    ShowCurve();
    ColorCurveTemplate_cls& templates = *page->templates;
    // Stays -1 if the label is missing, and the ASSERT then stops the test before it is used as an
    // index.
    int blackWhite = -1;
    for (int i = 0; i < ColorCurveTemplate_cls::kCount; ++i) {
        if (templates.names[i]->GetLabel() == "Black White") blackWhite = i;
    }
    ASSERT_EQ(blackWhite, 2);
    Click(templates.swatches[blackWhite]);
    // All four tracks go from five keys to the template's two, alpha included.
    for (const Parameter_cls& track : curve->tracks->tracks) EXPECT_EQ(track.keys.size(), 2u);
    EXPECT_FALSE(curve->UseColorCurve.value);  // off stays off
    // The template changes the keys and leaves the constant colour alone.
    EXPECT_FLOAT_EQ(curve->ConstantColor.values[0], 0.2f);
    UndoCommand();
    for (const Parameter_cls& track : curve->tracks->tracks) EXPECT_EQ(track.keys.size(), 5u);
    EXPECT_FALSE(CanUndoCommand());

    const int unfolded = dialog->GetSize().y;
    Click(templates.foldIcon);
    // Waits for both the icon's state and the hidden swatch, since the folding may finish after
    // the click returns.
    formtest::PumpUntil([&] { return templates.foldIcon->state == 1 && !templates.swatches[0]->IsShown(); });
    for (int i = 0; i < ColorCurveTemplate_cls::kCount; ++i) {
        EXPECT_FALSE(templates.names[i]->IsShown());
        EXPECT_FALSE(templates.swatches[i]->IsShown());
    }
    // The dialog's resize has to be through before its height is compared.
    formtest::Pump();
    EXPECT_LT(dialog->GetSize().y, unfolded);
    Click(templates.foldIcon);
    formtest::PumpUntil([&] { return templates.swatches[0]->IsShown(); });
    EXPECT_TRUE(templates.names[11]->IsShown());
}

}  // namespace colorcurvepaneltest
