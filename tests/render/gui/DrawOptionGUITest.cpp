// The "Option" page: which rows the shadow type and the classification enable and show,
// the shadow colour button on the shadow curve, and the classification expression's editor
// as one undo step.
#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "core/CommandItem.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/ShadowSettings.h"
#include "core/MainMenuId.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/DrawOptionGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/render/gui/RenderGuiFixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Runs a real option page inside a shown frame: picking an entry fires the control's event, the
// form writes the bound variable, and the page then updates which rows are enabled or shown. The
// page edits this fixture's own settings_, but the shadow settings and ShadowColor are shared by
// the whole process, so the values the tests change there are put back in TearDown. Clicks and
// pixel grabs need a window that is really on the screen, which is why SetUp pumps events before a
// test body starts.
class DrawOptionPageTest : public rendergui::RenderGuiTest {
protected:
    void SetUp() override {
        RenderGuiTest::SetUp();
        SetMainFrameExists(true);
        settings_.InitConfig();
        TheShadowSettings().ShadowType.value = 0;
        frame->SetSize(wxSize(400, 300));
        ColourDialogEX::Create(frame);
        auto* notebook = new wxNotebook(frame, wxID_ANY);
        page_ = std::make_unique<DrawOptionGUI_cls>(&settings_, notebook);
        page_->timeVariables = &timeVariables_;
        page_->BuildPage();
        page_->BindShadowColor(InitShadowSettings());
        notebook->AddPage(page_->form, "Option");
        frame->Show();
        formtest::PumpUntil([this] { return frame->IsShownOnScreen(); });
        frame->Raise();
        formtest::Pump();
    }
    void TearDown() override {
        RenderGuiTest::TearDown();
        TheShadowSettings().ShadowType.value = 0;
        // The shadow colour test ends with the curve switched on. Left that way, a later test
        // would start with a button that paints a gradient instead of the constant colour.
        ShadowColor->UseColorCurve.value = false;
        SetShadowColour(0, 0, 0, 1);
        SetMainFrameExists(false);
    }
    MultiInputPanel_cls& Form() { return *page_->form; }
    static void SetShadowColour(float r, float g, float b, float a) {
        float* c = ShadowColor->ConstantColor.values;
        c[0] = r, c[1] = g, c[2] = b, c[3] = a;
    }
    bool Enabled(int item) { return Form().Item(item).GetControl()->IsEnabled(); }
    bool Shown(int item) { return Form().Item(item).GetControl()->IsShown(); }
    // The choice item bound to the variable.
    int ItemOf(void* variable) {
        // Compares addresses, so the caller has to pass the very field the page was built over.
        // The first match wins, and -1 means that no item is bound to it.
        for (int i = 0; i < Form().ItemCount(); ++i) {
            if (Form().Item(i).variable == variable) return i;
        }
        return -1;
    }

    DrawOptionSettings settings_;
    std::string timeVariables_ = "nt = normalized time\ntime = time\nframe = frame\n";
    // Declared after settings_ and timeVariables_, whose addresses it was given. Members are
    // destroyed in reverse order, so the page goes before the data it points to.
    std::unique_ptr<DrawOptionGUI_cls> page_;
    tv3test::PostRecorder posts_;
};

TEST_F(DrawOptionPageTest, ShadowTypeEnablesAndShowsItsRows) {
    ShadowSettings& shadow = TheShadowSettings();
    const int typeChoice = ItemOf(&shadow.ShadowType.value);
    const int quality = ItemOf(&shadow.ShadowQuality.value);
    const int length = ItemOf(&shadow.ShadowLength.value);
    ASSERT_GE(typeChoice, 0);
    ASSERT_GE(quality, 0);
    ASSERT_GE(length, 0);
    // The alpha row is bound straight to the fourth component of the same array the colour button
    // edits, so the two controls share one colour.
    EXPECT_EQ(Form().Item(page_->shadowAlphaItem).variable, &ShadowColor->ConstantColor.values[3]);
    // Type 1 enables the quality and length rows but shows no colour; types 2 and 3 do both. The
    // list starts and ends with 0, so the last step checks that the rows are really switched off
    // again and not merely off from the start.
    const struct {
        int type;
        bool rowEnabled;
        bool colourShown;
    } cases[] = {{0, false, false}, {1, true, false}, {3, true, true}, {2, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        // As the user picks it: the choice's event updates the rows.
        formtest::SelectChoice(Form().Item(typeChoice).GetControl(), c.type);
        // Stops here if the event never reached the variable, since the row checks below would
        // then describe another type.
        ASSERT_EQ(shadow.ShadowType.value, static_cast<unsigned>(c.type));
        EXPECT_EQ(Enabled(quality), c.rowEnabled) << c.type;
        EXPECT_EQ(Enabled(length), c.rowEnabled) << c.type;
        EXPECT_EQ(Shown(page_->shadowColorItem), c.colourShown) << c.type;
        EXPECT_EQ(Shown(page_->shadowAlphaItem), c.colourShown) << c.type;
    }
}

TEST_F(DrawOptionPageTest, EditorButtonOnlyForExpression) {
    const int classify = ItemOf(&settings_.Classify.value);
    ASSERT_GE(classify, 0);
    EXPECT_FALSE(Enabled(page_->editorButton)) << "default Use All Attrib";
    // Starts with 2 because the button is disabled at first, and comes back to 2 after 0 and 1, so
    // both enabling and disabling are seen as changes.
    for (int mode : {2, 0, 1, 2}) {
        formtest::SelectChoice(Form().Item(classify).GetControl(), mode);
        EXPECT_EQ(settings_.Classify.value, static_cast<unsigned>(mode));
        EXPECT_EQ(Enabled(page_->editorButton), mode == 2) << mode;
    }
}

TEST_F(DrawOptionPageTest, ShadowColourButtonShowsAndEditsTheShadowCurve) {
    ShadowColor->UseColorCurve.value = false;
    // Components run from 0 to 1 and are painted times 255: 0.2 gives 51, 0.4 gives 102 and 1.0
    // gives 255, the "51 102 255" read from the button's middle. The alpha of 0.5 does not show in
    // that colour.
    SetShadowColour(0.2f, 0.4f, 1.0f, 0.5f);
    formtest::SelectChoice(Form().Item(ItemOf(&TheShadowSettings().ShadowType.value)).GetControl(), 2);
    ColorCurveBtn_cls* button = page_->shadowColorButton;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->curve, ShadowColor);
    ASSERT_TRUE(formtest::PumpUntil([button] { return button->IsShownOnScreen(); }));
    EXPECT_EQ(button->GetSize().x, 60);
    EXPECT_EQ(widgettest::RgbAt(widgettest::GrabClientArea(button), 30, 10), "51 102 255");

    // Off, a click anywhere opens the colour dialog (no toggle area); OK sets the shadow
    // colour, keeping its alpha, as one step that redraws the views.
    widgettest::ModalAnswer user([](wxDialog* dialog) {
        // Any other dialog is cancelled, so opening the wrong one leaves the colour as it was and
        // fails the checks below instead of blocking the test.
        if (dynamic_cast<wxColourDialog*>(dialog) == nullptr) return static_cast<int>(wxID_CANCEL);
        widgettest::SetDialogColour(dialog, 1.0, 0.0, 0.2);
        return static_cast<int>(wxID_OK);
    });
    // Taken after the shadow type was chosen, so a step recorded by that choice does not count
    // towards the one expected from the dialog.
    const std::size_t steps = EditHistoryCount();
    Click(button, wxPoint(5, 10));
    EXPECT_EQ(user.calls, 1);
    // Points into the live colour array, not to a copy, so the same pointer shows the old red
    // again after the undo.
    const float* c = ShadowColor->ConstantColor.values;
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    EXPECT_FLOAT_EQ(c[2], 0.2f);
    EXPECT_FLOAT_EQ(c[3], 0.5f);
    EXPECT_FALSE(ShadowColor->UseColorCurve.value);
    EXPECT_TRUE(posts_.Saw(ID_REDRAW_VIEWS));
    EXPECT_EQ(widgettest::RgbAt(widgettest::GrabClientArea(button), 30, 10), "255 0 51");
    EXPECT_EQ(EditHistoryCount(), steps + 1);
    UndoCommand();
    EXPECT_FLOAT_EQ(c[0], 0.2f);

    // On, it paints the curve (green to red by default) and a click opens the curve editor
    // on it.
    ShadowColor->UseColorCurve.value = true;
    const wxImage gradient = widgettest::GrabClientArea(button);
    // Bounds instead of exact values, because a sample two pixels from the left end has already
    // moved a little along the gradient.
    EXPECT_GT(gradient.GetGreen(2, 10), 200);
    EXPECT_LT(gradient.GetRed(2, 10), 40);
    EXPECT_GT(gradient.GetRed(gradient.GetWidth() - 3, 10), 200);
    Click(button, wxPoint(5, 10));
    EXPECT_EQ(editor.target, ShadowColor);
    // The whole list is compared, so a second or different command would fail as well.
    EXPECT_EQ(frame->commands, std::vector<int>{ID_COLOR_CURVE_EDITOR});
    // Still the one call from the first click: with the curve on, no colour dialog opens.
    EXPECT_EQ(user.calls, 1);
}

TEST_F(DrawOptionPageTest, ExpressionEditorOkIsOneUndoStepCancelNone) {
    wxString shownHelp, shownText, shownTitle;
    int shownMask = 0;
    widgettest::ModalAnswer cancel([&](wxDialog* dialog) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        // Changes the text before cancelling, so an editor whose text was stored whatever the
        // button would be caught.
        editor->Editor()->SetValue("return 3");
        return static_cast<int>(wxID_CANCEL);
    });
    EditClassifyExpression(*page_);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(settings_.ClassifyExpression.valueText, "return 0");
    EXPECT_EQ(EditHistoryCount(), 0u);

    {
        // Set up while the cancelling answer is still in place; ok.calls shows that this inner one
        // got the dialog. The block limits it to this single run.
        widgettest::ModalAnswer ok([&](wxDialog* dialog) {
            auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
            if (!editor) return static_cast<int>(wxID_CANCEL);
            shownTitle = editor->GetTitle();
            shownText = editor->GetText();
            shownMask = editor->snippetMask;
            // The trailing space and both line ends are cut before storing, which leaves "return
            // index % 4" with its inner spaces intact.
            editor->Editor()->SetValue("return index % 4 \n\n");
            return static_cast<int>(wxID_OK);
        });
        EditClassifyExpression(*page_);
        EXPECT_EQ(ok.calls, 1);
    }
    EXPECT_EQ(shownTitle, "Expression Editor");
    EXPECT_EQ(shownText, "return 0");
    EXPECT_EQ(shownMask, 15);
    EXPECT_EQ(settings_.ClassifyExpression.valueText, "return index % 4");
    // The cancelled run left the count at 0, so this one step comes from OK alone, and a single
    // undo brings back "return 0".
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_EQ(settings_.ClassifyExpression.valueText, "return 0");
}

TEST(ClassifyExpressionHelp, ListsTimeAndParticleVariablesAndTheReturnValue) {
    // Needs no page, as the help is built from the passed text alone. That text appears unchanged
    // under the first heading, and its own final line end is the one break before the index line.
    EXPECT_EQ(ClassifyExpressionHelpText("nt = normalized time\ntime = time\nframe = frame\n"),
              "-----Predefined Variables\n"
              "nt = normalized time\ntime = time\nframe = frame\n"
              "index = index\nx,y,z,vx,vy,vz = position and velocity\nvalue1 = value1\nradius = radius\n"
              "id = id\ntype = type\n"
              "-----Return Value\ntype\n");
}

}  // namespace
