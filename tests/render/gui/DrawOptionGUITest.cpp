// The "Option" page: which rows the shadow type and the classification enable and show,
// and the classification expression's editor as one undo step.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/CommandItem.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/ShadowSettings.h"
#include "render/gui/DrawOptionGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/MultiInputPanel.h"

namespace {

class DrawOptionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        SetMainFrameExists(true);
        settings_.InitConfig();
        TheShadowSettings().ShadowType.value = 0;
        frame_ = new wxFrame(nullptr, wxID_ANY, "option page");
        auto* notebook = new wxNotebook(frame_, wxID_ANY);
        page_ = std::make_unique<DrawOptionGUI_cls>(&settings_, notebook);
        page_->timeVariables = &timeVariables_;
        page_->BuildPage();
        page_->BindShadowColor(InitShadowSettings());
        notebook->AddPage(page_->form, "Option");
        frame_->Show();
        formtest::Pump();
    }
    void TearDown() override {
        frame_->Destroy();
        formtest::Pump();
        TheShadowSettings().ShadowType.value = 0;
        SetMainFrameExists(false);
        ResetEditHistory();
    }
    MultiInputPanel_cls& Form() { return *page_->form; }
    bool Enabled(int item) { return Form().Item(item).GetControl()->IsEnabled(); }
    bool Shown(int item) { return Form().Item(item).GetControl()->IsShown(); }
    // The choice item bound to the variable.
    int ItemOf(void* variable) {
        for (int i = 0; i < Form().ItemCount(); ++i) {
            if (Form().Item(i).variable == variable) return i;
        }
        return -1;
    }

    DrawOptionSettings settings_;
    std::string timeVariables_ = "nt = normalized time\ntime = time\nframe = frame\n";
    wxFrame* frame_ = nullptr;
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
    EXPECT_EQ(Form().Item(page_->shadowAlphaItem).variable, &ShadowColor->ConstantColor.values[3]);
    const struct {
        int type;
        bool rowEnabled;
        bool colourShown;
    } cases[] = {{0, false, false}, {1, true, false}, {3, true, true}, {2, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        // As the user picks it: the choice's event updates the rows.
        formtest::SelectChoice(Form().Item(typeChoice).GetControl(), c.type);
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
    for (int mode : {2, 0, 1, 2}) {
        formtest::SelectChoice(Form().Item(classify).GetControl(), mode);
        EXPECT_EQ(settings_.Classify.value, static_cast<unsigned>(mode));
        EXPECT_EQ(Enabled(page_->editorButton), mode == 2) << mode;
    }
}

TEST_F(DrawOptionPageTest, ExpressionEditorOkIsOneUndoStepCancelNone) {
    wxString shownHelp, shownText, shownTitle;
    int shownMask = 0;
    widgettest::ModalAnswer cancel([&](wxDialog* dialog) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        editor->Editor()->SetValue("return 3");
        return static_cast<int>(wxID_CANCEL);
    });
    EditClassifyExpression(*page_);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(settings_.ClassifyExpression.valueText, "return 0");
    EXPECT_EQ(EditHistoryCount(), 0u);

    {
        widgettest::ModalAnswer ok([&](wxDialog* dialog) {
            auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
            if (!editor) return static_cast<int>(wxID_CANCEL);
            shownTitle = editor->GetTitle();
            shownText = editor->GetText();
            shownMask = editor->snippetMask;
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
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_EQ(settings_.ClassifyExpression.valueText, "return 0");
}

TEST(ClassifyExpressionHelp, ListsTimeAndParticleVariablesAndTheReturnValue) {
    EXPECT_EQ(ClassifyExpressionHelpText("nt = normalized time\ntime = time\nframe = frame\n"),
              "-----Predefined Variables\n"
              "nt = normalized time\ntime = time\nframe = frame\n"
              "index = index\nx,y,z,vx,vy,vz = position and velocity\nvalue1 = value1\nradius = radius\n"
              "id = id\ntype = type\n"
              "-----Return Value\ntype\n");
}

}  // namespace
