// The render attribute page in a shown frame: the rows the draw type and the alpha and
// radius modes show, the press on the page that points the texture editor at it, and the
// alpha expression editor as one undo step.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DrawTypes.h"
#include "params/EditRecording.h"
#include "render/GLAttribute.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/GLAttributeGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/render/gui/RenderGuiFixture.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"
#include "widgets/wxStaticTextEX.h"

namespace glattributeguitest {

using widgettest::ModalAnswer;

// Shows one attribute's page in a notebook and checks that the rows on display agree with the
// attribute's modes. Modes reach the page in two ways: Arrange writes the fields and calls
// UpdateRows itself, while SelectChoice works the control and leaves the rest to the page's event
// handling. Which rows show after Hide depends on the type chosen before it, so the order in which
// types are visited matters in these tests. The dialog and press tests follow user input through
// to the undo history and the frame's command list.
class GLAttributeGUITest : public rendergui::RenderGuiTest {
protected:
    void SetUp() override {
        RenderGuiTest::SetUp();
        frame->SetSize(wxSize(420, 560));
        notebook = new wxNotebook(frame, wxID_ANY);
        page = std::make_unique<GLAttributeGUI_cls>(&attribute, notebook);
        page->BuildPage();
        notebook->AddPage(page->form, "Attrib 0");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(notebook, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        frame->Show();
        formtest::PumpUntil([this] { return page->form->IsShownOnScreen(); });
        formtest::Pump();
    }
    void TearDown() override {
        RenderGuiTest::TearDown();
        page.reset();
    }
    void Arrange(std::uint32_t drawType, std::uint32_t alphaType, std::uint32_t radiusType, std::uint32_t gasShader) {
        attribute.DrawType.value = drawType;
        attribute.AlphaType.value = alphaType;
        attribute.RadiusType.value = radiusType;
        attribute.texture.GasShader.value = gasShader;
        // Writing the fields fires no event, so the rows would keep showing the previous modes
        // without this call.
        page->UpdateRows();
    }
    // A row (header) or a single item as the form shows it.
    bool Shown(int index) const {
        const MultiInputItem& item = page->form->Item(index);
        // A row header is judged by its label. A missing label or control counts as not shown, so
        // a row that was never built fails the check instead of crashing it.
        if (item.kind == KindRow) return item.labelControl != nullptr && item.labelControl->IsShown();
        return item.GetControl() != nullptr && item.GetControl()->IsShown();
    }
    bool Enabled(int index) const { return page->form->Item(index).GetControl()->IsEnabled(); }

    // Declared before the page, which keeps its address, and so destroyed after it.
    GLAttribute_cls attribute{nullptr, 0, 0};
    wxNotebook* notebook = nullptr;
    std::unique_ptr<GLAttributeGUI_cls> page;
};

bool In(std::uint32_t d, std::initializer_list<std::uint32_t> kinds) {
    for (std::uint32_t k : kinds) {
        if (k == d) return true;
    }
    return false;
}

TEST_F(GLAttributeGUITest, RowsFollowTheModesAndHideKeepsTheBlendAndShaderRows) {
    // The rows of the blend and shader choices, which Hide leaves as they were.
    struct Kept {
        bool blend, blendObj, shading, pointShader, billboardShader, scattering;
    };
    // All false is just a starting value: the first draw type is 0, which fills it in before Hide,
    // the last type, reads it.
    Kept previous{};
    // Covers 9 * 3 * 2 * 5 = 270 combinations. The draw type has to be the outer loop and rise to
    // 8, so that Hide follows a finished round of type 7.
    for (std::uint32_t d = 0; d <= 8; ++d) {
        for (std::uint32_t alpha = 0; alpha <= 2; ++alpha) {
            for (std::uint32_t radius = 0; radius <= 1; ++radius) {
                for (std::uint32_t gas = 0; gas <= 4; ++gas) {
                    SCOPED_TRACE("DrawType=" + std::to_string(d) + " AlphaType=" + std::to_string(alpha) +
                                 " RadiusType=" + std::to_string(radius) + " GasShader=" + std::to_string(gas));
                    Arrange(d, alpha, radius, gas);
                    const bool solid = d == 2 || d == 3;
                    EXPECT_EQ(Shown(page->pointSizeRow), d == 0);
                    // Type 0 has a point size in place of a radius, so neither radius item shows
                    // for it. For the others the radius mode picks exactly one of the two.
                    EXPECT_EQ(Shown(page->radiusFactorItem), d != 0 && radius != 1);
                    EXPECT_EQ(Shown(page->radiusFactorConstItem), d != 0 && radius == 1);
                    EXPECT_EQ(Shown(page->colorRow), In(d, {0, 1, 3, 4, 5}));
                    EXPECT_EQ(Shown(page->materialRow), In(d, {2, 6, 7, 8}));
                    EXPECT_EQ(Shown(page->drawQualityItem), d != 3);
                    EXPECT_EQ(Shown(page->objectIndexItem), d == 3);
                    // One of these three rows shows for every combination: mode 1 gives the base
                    // and maximum row, and the other modes give the factor row that fits solid or
                    // non-solid types.
                    EXPECT_EQ(Shown(page->alphaFactorRow), alpha != 1 && !solid);
                    EXPECT_EQ(Shown(page->alphaFactorObjRow), alpha != 1 && solid);
                    EXPECT_EQ(Shown(page->baseMaxRow), alpha == 1);
                    EXPECT_EQ(Enabled(page->editorItem), alpha == 2);
                    // For Hide the last expectation is carried on. Type 7 ended with GasShader 4,
                    // so the scattering row stays hidden through all of Hide, even when GasShader
                    // is 1.
                    Kept expected = previous;
                    if (d != 8) {
                        const bool billboards = In(d, {1, 4, 5, 6, 7});
                        expected = {In(d, {0, 1, 4, 5, 6, 7}), solid, solid, d == 0, billboards,
                                    billboards && gas == 1};
                    }
                    EXPECT_EQ(Shown(page->blendTypeItem), expected.blend);
                    EXPECT_EQ(Shown(page->blendTypeObjItem), expected.blendObj);
                    EXPECT_EQ(Shown(page->shadingItem), expected.shading);
                    EXPECT_EQ(Shown(page->pointShaderItem), expected.pointShader);
                    EXPECT_EQ(Shown(page->billboardShaderItem), expected.billboardShader);
                    EXPECT_EQ(Shown(page->scatteringItem), expected.scattering);
                    previous = expected;
                }
            }
        }
    }
}

TEST_F(GLAttributeGUITest, ChoosingADrawTypeArrangesTheRows) {
    const auto& form = *page->form;
    // The draw type choice is the first member of the first row.
    wxWindow* drawType = form.Item(1).GetControl();
    // Goes through the choice's own event, so it also shows that the page arranges its rows
    // without a direct call to UpdateRows.
    formtest::SelectChoice(drawType, 3);  // Object
    EXPECT_EQ(attribute.DrawType.value, 3u);
    EXPECT_TRUE(Shown(page->objectIndexItem));
    EXPECT_FALSE(Shown(page->drawQualityItem));
    formtest::SelectChoice(drawType, 5);  // Pseudo Object
    EXPECT_FALSE(Shown(page->objectIndexItem));
    EXPECT_TRUE(Shown(page->drawQualityItem));
    // Billboard comes first to bring up its blend and shader rows. Hide then has something to
    // keep, and the solid types' blend row stays hidden.
    formtest::SelectChoice(drawType, 1);  // Billboard, then Hide
    formtest::SelectChoice(drawType, 8);
    EXPECT_TRUE(Shown(page->blendTypeItem));
    EXPECT_TRUE(Shown(page->billboardShaderItem));
    EXPECT_FALSE(Shown(page->blendTypeObjItem));
}

TEST_F(GLAttributeGUITest, PressOnThePagePostsTheTextureEditorCommand) {
    // A point of the form itself, not of one of its controls.
    wxPoint inside(-1, -1);
    const wxSize size = page->form->GetClientSize();
    // Searches a narrow strip at the left edge, every third pixel down, and stops at the first
    // hit. The window found at a point is the innermost one, so it equals the form just where no
    // child control covers it.
    for (int y = 2; y < size.y && inside.x < 0; y += 3) {
        for (int x = 1; x < 12 && inside.x < 0; ++x) {
            const wxPoint screen = page->form->ClientToScreen(wxPoint(x, y));
            if (wxFindWindowAtPoint(screen) == page->form) inside = screen;
        }
    }
    // Still -1 if the strip held no free point; the click would then land outside the form.
    ASSERT_GE(inside.x, 0);
    formtest::ClickAt(inside);
    // The command may arrive after the click has returned, so events are pumped until the frame
    // has recorded it.
    formtest::PumpUntil([this] { return !frame->commands.empty(); });
    EXPECT_EQ(frame->commands, std::vector<int>{ID_EDIT_ATTRIB_TEXTURE});
}

TEST_F(GLAttributeGUITest, TheFourCurveButtonsShowTheAttributesCurves) {
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_NE(page->curveButtons[i], nullptr);
        // The same object and not an equal copy: an edit made through the button has to change the
        // attribute itself.
        EXPECT_EQ(page->curveButtons[i]->curve, attribute.curves[i].get());
        EXPECT_TRUE(page->curveButtons[i]->clickable);
        EXPECT_TRUE(page->curveButtons[i]->toggleArea);
        EXPECT_FALSE(page->curveButtons[i]->sendButtonEvent);
    }
}

TEST_F(GLAttributeGUITest, AlphaExpressionEditorStoresTheTrimmedTextAsOneStep) {
    // Alpha mode 2 is the one that enables the editor button; in the other modes the click below
    // would do nothing.
    Arrange(1, 2, 0, 0);
    attribute.ExpAlpha.valueText = "return 1";
    wxString shownText, shownHelp, shownTitle;
    // Captured by reference, so one answer serves both runs: OK at first, Cancel once it is set to
    // false.
    bool accept = true;
    ModalAnswer user([&](wxDialog* dialog) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (editor == nullptr) return static_cast<int>(wxID_CANCEL);
        shownText = editor->GetText();
        shownTitle = editor->GetTitle();
        EXPECT_EQ(editor->mode, 1);
        EXPECT_EQ(editor->snippetMask, 15);
        // Space, line ends and tab at the end are all cut, so "return 0.5" is what gets stored.
        editor->Editor()->SetValue("return 0.5 \n\t\n");
        return static_cast<int>(accept ? wxID_OK : wxID_CANCEL);
    });
    wxWindow* button = page->form->Item(page->editorItem).GetControl();
    Click(button);
    formtest::PumpUntil([&] { return user.calls > 0; });
    EXPECT_EQ(user.calls, 1);
    EXPECT_EQ(shownTitle, "Expression Editor");
    EXPECT_EQ(shownText, "return 1");
    EXPECT_EQ(attribute.ExpAlpha.valueText, "return 0.5");
    UndoCommand();
    EXPECT_EQ(attribute.ExpAlpha.valueText, "return 1");
    // One undo used up the whole history, so OK recorded a single step. The starting text was set
    // directly and added none.
    EXPECT_FALSE(CanUndoCommand());

    accept = false;
    // Calls the button's handler directly. The dialog opens again and changes its text, but after
    // Cancel the attribute keeps "return 1" and no step is added.
    page->OnHook0(0, nullptr);
    EXPECT_EQ(user.calls, 2);
    EXPECT_EQ(attribute.ExpAlpha.valueText, "return 1");
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(GLAttributeGUITest, EveryDrawTypeRowNamesItsChoiceAndArrangesItsRows) {
    const auto& form = *page->form;
    auto* drawType = static_cast<wxChoice*>(form.Item(1).GetControl());
    // The counts are checked before the names: an entry too many in a choice would otherwise go
    // unnoticed, and one too few would make GetString read past the end.
    ASSERT_EQ(drawType->GetCount(), static_cast<unsigned>(kDrawTypeCount));
    auto* pointShaders = static_cast<wxChoice*>(form.Item(page->pointShaderItem).GetControl());
    auto* billboardShaders = static_cast<wxChoice*>(form.Item(page->billboardShaderItem).GetControl());
    ASSERT_EQ(pointShaders->GetCount(), static_cast<unsigned>(kPointShaderCount));
    // The table holds untranslated names and the choice shows translated ones, so both sides go
    // through the same translation and the test does not depend on the language.
    for (int s = 0; s < kPointShaderCount; ++s) EXPECT_EQ(pointShaders->GetString(s), wxGetTranslation(PointShaderNames[s]));
    ASSERT_EQ(billboardShaders->GetCount(), static_cast<unsigned>(kGasShaderCount));
    for (int s = 0; s < kGasShaderCount; ++s) EXPECT_EQ(billboardShaders->GetString(s), wxGetTranslation(GasShaderNames[s]));
    // Chosen one after the other, as a user walks the choice.
    for (int d = 0; d < kDrawTypeCount; ++d) {
        // The expected rows come from the draw type table here, while the test of all combinations
        // spells them out by number. Changing a type's rows therefore means changing both.
        const DrawTypeInfo& row = DrawTypeRow(static_cast<std::uint32_t>(d));
        SCOPED_TRACE(row.name);
        EXPECT_EQ(drawType->GetString(d), wxGetTranslation(row.name));
        formtest::SelectChoice(drawType, d);
        ASSERT_EQ(attribute.DrawType.value, static_cast<std::uint32_t>(d));
        EXPECT_EQ(Shown(page->colorRow), row.colourRow);
        EXPECT_EQ(Shown(page->materialRow), row.materialRow);
        EXPECT_EQ(Shown(page->objectIndexItem), row.objectIndexRow);
        EXPECT_EQ(Shown(page->drawQualityItem), !row.objectIndexRow);
        EXPECT_EQ(Shown(page->alphaFactorObjRow), row.solid);
        // AlphaType keeps its initial value throughout this test, so one of the two factor rows
        // shows for each type and solid alone decides which.
        EXPECT_EQ(Shown(page->alphaFactorRow), !row.solid);
        // A type that keeps the mode rows shows whatever the type before it left, so its own table
        // row cannot predict them.
        if (!row.keepsModeRows) {
            EXPECT_EQ(Shown(page->blendTypeObjItem), row.solid);
            EXPECT_EQ(Shown(page->pointShaderItem), row.shaders == DrawShaderList::Point);
            EXPECT_EQ(Shown(page->billboardShaderItem), row.shaders == DrawShaderList::Billboard);
            EXPECT_EQ(Shown(page->shadingItem), row.shaders == DrawShaderList::Shading);
        }
    }
}

}  // namespace glattributeguitest
