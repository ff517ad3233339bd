// The pages of the POV-Ray option objects in a notebook, and the advanced settings
// dialog: rows shown by the values, choices re-laying out the dialog, check boxes not,
// and the dialog's copies taken on "OK" only.
#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <functional>
#include <string>

#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "pov/gui/PovPages.h"
#include "tests/pov/gui/PovPageRows.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/wxButtonEX.h"

namespace {

using povtest::ShownRows;

// The form's item bound to the variable.
int ItemOf(const MultiInputBase_cls& form, const void* variable) {
    // Matching is by address, so the argument must be the very field the page was built on,
    // usually a `.value` member. The first match wins, and -1 means no item is bound to it.
    // Callers check for -1 before indexing the form.
    for (int i = 0; i < form.ItemCount(); ++i) {
        if (form.Item(i).variable == variable) return i;
    }
    return -1;
}

class PovPagesTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        // Takes no object, so the history is shared by the whole process and each test has to
        // start by clearing it.
        ResetEditHistory();
        frame = new formtest::RecordingFrame();
        notebook = new wxNotebook(frame, wxID_ANY);
    }
    void TearDown() override {
        // The frame owns the notebook and its pages, so destroying it removes them too. Destroy()
        // on a top-level window only schedules the deletion; the pump that follows lets it happen
        // while ctrl, whose fields the pages are bound to, still exists.
        frame->Destroy();
        formtest::Pump();
    }
    PovOptionsPanel_cls* Show(PovOptionsPanel_cls* page, const char* title) {
        // The first page added becomes the selected one; a later page stays hidden until it is
        // selected.
        notebook->AddPage(page, title);
        // IsShownOnScreen() needs every parent visible, so without a shown frame ShownRows would
        // count 0 for any page.
        frame->Show();
        formtest::Pump();
        return page;
    }
    // Selects the choice bound to the variable; the count of dialog re-layouts it caused.
    int Choose(PovOptionsPanel_cls* page, const void* variable, int selection) {
        // The counter keeps running across calls, so only the difference belongs to this choice.
        const int before = PovDialogRelayoutCount();
        const int item = ItemOf(*page, variable);
        // ASSERT_GE cannot be used in a function that returns a value. The check is therefore an
        // EXPECT, and the condition below keeps -1 from reaching Item().
        EXPECT_GE(item, 0);
        if (item >= 0) formtest::SelectChoice(page->Item(item).GetControl(), selection);
        return PovDialogRelayoutCount() - before;
    }

    PovRayCtrl_cls ctrl;
    formtest::RecordingFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

TEST_F(PovPagesTest, RadiosityRowsFollowTheTypeAndTheTweaks) {
    // Starts before the page is built, so toolkit messages from construction are caught as well as
    // those from later layouts.
    tv3test::StderrCapture toolkitMessages;
    PovOptionsPanel_cls* page = Show(BuildPage(*ctrl.radiosity, notebook), "Radiosity");
    EXPECT_EQ(ctrl.radiosity->page, page);
    EXPECT_EQ(ShownRows(*page), 1);
    EXPECT_EQ(Choose(page, &ctrl.radiosity->PovRadiosityType.value, 1), 1);
    EXPECT_EQ(ctrl.radiosity->PovRadiosityType.value, 1u);
    EXPECT_EQ(ShownRows(*page), 1 + 6);
    // Written straight to the field, not through a control. The rows are counted only after the
    // next choice has re-laid out the dialog once.
    ctrl.PovTweaks.value = 1;
    EXPECT_EQ(Choose(page, &ctrl.radiosity->PovRadiosityType.value, 2), 1);
    EXPECT_EQ(ShownRows(*page), 1 + 9);
    // The tweaks are still on here, yet type 0 leaves just the type row.
    EXPECT_EQ(Choose(page, &ctrl.radiosity->PovRadiosityType.value, 0), 1);
    EXPECT_EQ(ShownRows(*page), 1);
    const std::string messages = toolkitMessages.Text();
    EXPECT_EQ(messages.find("Gtk"), std::string::npos) << messages;
}

TEST_F(PovPagesTest, FocalBlurRowsSwapWithTheLocationType) {
    tv3test::StderrCapture toolkitMessages;
    PovFocalBlur_cls& blur = *ctrl.focalBlur;
    PovOptionsPanel_cls* page = Show(BuildPage(blur, notebook), "Focal Blur");
    EXPECT_EQ(ShownRows(*page), 1);
    Choose(page, &blur.PovFocalBlur.value, 1);
    EXPECT_EQ(ShownRows(*page), 4);  // choice, scale/factor, quality, focus location
    const int distanceRow = ItemOf(*page, &blur.PovFocusDistance.value);
    const int locationItem = ItemOf(*page, &blur.PovFocusLocation.values[0]);
    ASSERT_GE(distanceRow, 0);
    ASSERT_GE(locationItem, 0);
    // Types 3 and 4 both give five rows, so the row count alone cannot tell which one is showing.
    // The two items are checked one by one for that reason.
    const auto shown = [page](int item) { return page->Item(item).GetControl()->IsShownOnScreen(); };
    EXPECT_EQ(Choose(page, &blur.PovFocusLocationType.value, 3), 1);
    EXPECT_TRUE(shown(distanceRow));
    EXPECT_FALSE(shown(locationItem));
    EXPECT_EQ(ShownRows(*page), 5);
    EXPECT_EQ(Choose(page, &blur.PovFocusLocationType.value, 4), 1);
    EXPECT_FALSE(shown(distanceRow));
    EXPECT_TRUE(shown(locationItem));
    EXPECT_EQ(ShownRows(*page), 5);
    // Off hides all five dependent rows.
    EXPECT_EQ(Choose(page, &blur.PovFocalBlur.value, 0), 1);
    EXPECT_EQ(ShownRows(*page), 1);
    const std::string messages = toolkitMessages.Text();
    EXPECT_EQ(messages.find("Gtk"), std::string::npos) << messages;
}

TEST_F(PovPagesTest, PhotonsAndRenderRows) {
    PovOptionsPanel_cls* photons = Show(BuildPage(*ctrl.photons, notebook), "Photons");
    PovOptionsPanel_cls* render = Show(BuildPage(*ctrl.render, notebook), "RenderType");
    EXPECT_EQ(ShownRows(*photons), 1);
    Choose(photons, &ctrl.photons->PovPhotonsType.value, 1);
    EXPECT_EQ(ShownRows(*photons), 3);
    // Render was added second, so its rows are not on screen until its page is selected. Photons
    // had to be counted before this switch.
    notebook->SetSelection(1);
    formtest::Pump();
    EXPECT_EQ(ShownRows(*render), 3);
    int buttonUpdates = 0;
    // Installed after the earlier choices, so only the two region choices below are counted, one
    // update each.
    ctrl.updateDialogButtons = [&buttonUpdates] { ++buttonUpdates; };
    EXPECT_EQ(Choose(render, &ctrl.render->PovRenderRegion.value, 2), 1);  // "Custum"
    EXPECT_EQ(ShownRows(*render), 4);
    EXPECT_EQ(Choose(render, &ctrl.render->PovRenderRegion.value, 1), 1);
    EXPECT_EQ(ShownRows(*render), 3);
    EXPECT_EQ(buttonUpdates, 2);
    // "Calc. Auto" counts the sub-frames before the custom range and shows the number.
    ctrl.timeLine = nullptr;
    ctrl.render->PovRenderRegion.value = 1;
    // A marker value: with no time line the click must leave it at 5, so a computed number written
    // here would show up.
    ctrl.render->PovRenderAnimNinit.value = 5;
    wxWindow* button = render->FindWindow(PovRender_cls::kCalcAutoId);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, PovRender_cls::kCalcAutoId);
    // The event is built by hand, so its sender has to be filled in. ProcessEvent then runs the
    // handlers before it returns.
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    formtest::Pump();
    EXPECT_EQ(ctrl.render->PovRenderAnimNinit.value, 5) << "no time line: nothing to count";
}

TEST_F(PovPagesTest, FormatTemplatesAndCheckBoxes) {
    tv3test::StderrCapture toolkitMessages;
    PovFormat_cls& format = *ctrl.format;
    PovOptionsPanel_cls* page = Show(BuildPage(format, notebook), "Format");
    EXPECT_EQ(ShownRows(*page), 4);
    EXPECT_EQ(format.TemplateLabel(format.selected), "640x480");
    // A check box applies at once and re-lays out nothing.
    const int before = PovDialogRelayoutCount();
    formtest::SetCheckBox(page->Item(ItemOf(*page, &format.PovJitter.value)).GetControl(), true);
    EXPECT_TRUE(format.PovJitter.value);
    EXPECT_EQ(PovDialogRelayoutCount(), before);
    // "Custom" shows the size row; a template sets the size and hides it.
    EXPECT_EQ(Choose(page, &format.selected, 0), 1);
    EXPECT_EQ(ShownRows(*page), 5);
    // Picking this template writes 1920 and 1080 into the camera fields and takes the size row
    // away again, from five rows back to four.
    EXPECT_EQ(Choose(page, &format.selected, 6), 1);
    EXPECT_EQ(format.PovCameraWidth.value, 1920);
    EXPECT_EQ(format.PovCameraHeight.value, 1080);
    EXPECT_EQ(ShownRows(*page), 4);
    const std::string messages = toolkitMessages.Text();
    EXPECT_EQ(messages.find("Gtk"), std::string::npos) << messages;
}

class PovAdvancedDialogTest : public PovPagesTest {
protected:
    // Runs the advanced dialog with the user stand-in acting once it is up.
    int Run(const std::function<void(MultiInputDialog_cls&)>& user) {
        frame->Show();
        formtest::Pump();
        // ShowSettingsDialog does not return until the dialog is closed, so the user's actions are
        // queued first and run from the dialog's own event loop. The references captured by `user`
        // stay valid because Run returns only afterwards.
        frame->CallAfter([user] {
            MultiInputDialog_cls* dialog = nullptr;
            formtest::PumpUntil([&dialog] {
                for (wxWindow* window : wxTopLevelWindows) {
                    // The list also holds the test frame; the cast and the visibility check leave
                    // only a settings dialog that is already up.
                    auto* candidate = dynamic_cast<MultiInputDialog_cls*>(window);
                    if (candidate && candidate->IsShownOnScreen()) dialog = candidate;
                }
                return dialog != nullptr;
            });
            ASSERT_NE(dialog, nullptr);
            // The callback has to end by clicking OK or Cancel, as both tests do, or the call
            // below keeps waiting.
            user(*dialog);
        });
        return ShowSettingsDialog(*ctrl.advanced, frame);
    }
    static void Click(wxWindow* button) {
        // Gives the button's centre in screen coordinates: a button at (100, 200) sized 80x30 is
        // clicked at (140, 215).
        formtest::ClickAt(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    }
};

TEST_F(PovAdvancedDialogTest, OutOfRangeLineTypeShowsOpenAndOkStoresIt) {
    ctrl.ReadConfig("PovLineType=5");
    std::string title;
    int shownSelection = -1;
    const int result = Run([&](MultiInputDialog_cls& dialog) {
        title = dialog.GetTitle().utf8_str();
        MultiInputPanel_cls& form = *dialog.panel;
        for (int i = 0; i < form.ItemCount(); ++i) {
            // The choice is found by its first entry because the form edits copies, so the address
            // of the field in ctrl would not match. The kind is tested first, which also makes the
            // cast below valid.
            if (form.Item(i).kind == KindChoice && form.Item(i).choiceTexts[0] == "Jointed") {
                shownSelection = static_cast<AtoiComboCtrl_cls*>(form.Item(i).GetControl())->GetSelection();
            }
        }
        Click(dialog.okButton);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(title, "Pov-Ray Advanced Settings");
    // The stored 5 is shown as entry 1, and OK then writes back that 1. A result of -1 would mean
    // no such choice was found.
    EXPECT_EQ(shownSelection, 1);
    EXPECT_EQ(ctrl.advanced->PovLineType.value, 1u);
    EXPECT_EQ(ctrl.advanced->PovMaxTraceLevel.value, 12);
    EXPECT_EQ(ctrl.format->PovAntiAliasDepth.value, 3);
}

TEST_F(PovAdvancedDialogTest, CancelAfterChangingEveryFieldKeepsAllSeven) {
    // Comparing the whole written configuration covers every setting it contains, with no need to
    // list fields.
    std::string before;
    ctrl.WriteConfig(before);
    int changed = 0;
    const int result = Run([&changed](MultiInputDialog_cls& dialog) {
        MultiInputPanel_cls& form = *dialog.panel;
        for (int i = 0; i < form.ItemCount(); ++i) {
            MultiInputItem& item = form.Item(i);
            wxWindow* control = item.GetControl();
            // Skips items that have nothing to edit, such as those without a bound variable.
            if (!control || !item.variable) continue;
            if (item.kind == KindChoice) {
                formtest::SelectChoice(control, 0);
                ++changed;
            } else if (item.kind == KindIntSpin || item.kind == KindIntText) {
                *static_cast<std::int32_t*>(item.variable) = 4;
                // The value was written behind the control's back, so the control has to be
                // reloaded to agree with it.
                item.Refresh();
                ++changed;
            } else if (item.kind == KindFloatText) {
                *static_cast<float*>(item.variable) = 0.37f;
                item.Refresh();
                ++changed;
            }
        }
        form.ApplyItem(-3, true);
        Click(dialog.cancelButton);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Guards against an empty pass: if the loop had touched nothing, the configurations would
    // match trivially.
    EXPECT_EQ(changed, 7);
    std::string after;
    ctrl.WriteConfig(after);
    EXPECT_EQ(after, before);
}

}  // namespace
