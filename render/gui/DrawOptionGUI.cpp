/*
 * Lays out a form whose entries are bound directly to the draw option and shadow settings, then
 * keeps its rows in step with the choices made. BuildPage stores the item indices that UpdateRows
 * and BindShadowColor use later, so it has to run before them. A changed choice comes back through
 * OnHook6 to UpdateRows, and the editor button goes through OnHook0 to the expression dialog. The
 * shadow settings are reached through TheShadowSettings and are not held by the page.
 */
#include "render/gui/DrawOptionGUI.h"

#include <wx/intl.h>

#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/ShadowSettings.h"
#include "render/gui/ColorCurveBtn.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/MultiInputPanel.h"

namespace {

std::string TranslateForHelp(const char* text) { return wxGetTranslation(text).utf8_string(); }

}  // namespace

DrawOptionGUI_cls::DrawOptionGUI_cls(DrawOptionSettings* edited, wxWindow* notebook)
    : FormPage_cls(notebook), settings(edited) {}

void DrawOptionGUI_cls::BuildPage() {
    MultiInputPanel_cls* page = MakeForm();
    // Without settings an empty form is still built; the stored indices stay -1, which makes
    // UpdateRows return at once.
    if (!settings) {
        page->Build();
        return;
    }
    ShadowSettings& shadow = TheShadowSettings();
    page->refreshFlags = REFRESH_REDRAW_VIEWS;
    page->labelWidth = 80;
    page->controlWidth = 98;

    page->AddRow(2, wxGetTranslation("Downsize"));
    // The spin box and the slider edit the same number, so both get the same limits, 1 to 1000.
    page->AddItem(KindIntSpin, &settings->DownSizing.value, wxString());
    page->SetItemRange(-1, 1, 1000, 1);
    page->AddItem(KindIntSlider, &settings->DownSizing.value, wxString());
    page->SetItemRange(-1, 1, 1000, 1);

    page->controlWidth = -1;
    AddTranslatedChoice(*page, &settings->SortOrder.value,
                        TranslatedTexts({"No Sort (fast)", "Zsort (desc.)", "Zsort (asc.)", "Sort by type", "Random"}),
                        "Zsort Type");

    page->rowChoiceWidth = 130;
    classificationRow = page->AddRow(2, wxGetTranslation("Classification"));
    AddTranslatedChoice(*page, &settings->Classify.value,
                        TranslatedTexts({"Use Attrib0 (fast)", "Use All Attrib", "Expression"}), nullptr);
    page->controlWidth = 65;
    editorButton = page->AddButton(kEditorButtonId, wxGetTranslation("Editor"));

    page->controlWidth = -1;
    shadowRow = page->AddRow(3, wxGetTranslation("Shadow"));
    AddTranslatedChoice(*page, &shadow.ShadowType.value,
                        TranslatedTexts({"No Shadow", "Shadow Volume", "Show Shadow", "Shadow Only", "Mark Shadow"}),
                        nullptr);
    page->controlWidth = 60;
    shadowColorButton = new ColorCurveBtn_cls(page, nullptr, true, false, false);
    // The form places a window as it is: the row's width is the button's own.
    shadowColorButton->SetInitialSize(wxSize(page->controlWidth, 20));
    shadowColorItem = page->AddItem(KindWindow, shadowColorButton, wxString());
    page->controlWidth = 40;
    shadowAlphaItem = page->AddItem(KindFloatText, &shadowAlpha, wxString());

    page->controlWidth = -1;
    qualityRow = page->AddRow(2, wxGetTranslation("Q./Length"));
    AddTranslatedChoice(*page, &shadow.ShadowQuality.value, TranslatedTexts({"Low", "Middle", "High"}), nullptr);
    page->controlWidth = 65;
    page->AddItem(KindFloatText, &shadow.ShadowLength.value, wxString());

    page->Build();
    page->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    page->AddHook(this, &HookItem_cls::OnHook0, HookButton, editorButton);
    // No choice event has arrived yet, so the first enabling and hiding of rows is done by hand,
    // once the form and its indices exist.
    UpdateRows();
}

void DrawOptionGUI_cls::BindShadowColor(ColorCurve_cls* curve) {
    shadowColor = curve;
    if (shadowColorButton) {
        shadowColorButton->curve = curve;
        shadowColorButton->Refresh(false);
    }
    if (!form || shadowAlphaItem < 0) return;
    // Element 3 of the constant colour is its alpha. The entry is given an address inside the
    // curve, so it must be rebound before that curve is destroyed; a null curve returns it to the
    // page's own float.
    form->RebindItem(shadowAlphaItem, curve ? &curve->ConstantColor.values[3] : &shadowAlpha);
    form->Item(shadowAlphaItem).Refresh();
    UpdateRows();
}

void DrawOptionGUI_cls::UpdateRows() {
    if (!form || !settings || qualityRow < 0) return;
    form->Freeze();
    const unsigned shadowType = TheShadowSettings().ShadowType.value;
    // Runs from the quality row to the last item, so it relies on that row being the last:
    // anything added below it would also be disabled without a shadow.
    for (int i = qualityRow; i < form->ItemCount(); ++i) form->EnableItem(i, shadowType != SHADOW_NONE);
    // Choices count from 0, so 2 is "Expression", the third text in the list.
    form->EnableItem(editorButton, settings->Classify.value == 2);
    // Relies on the order of the shadow types: the colour and alpha appear for SHADOW_SHOW and the
    // types after it, and stay hidden for the ones before.
    const bool colourShown = shadowType >= SHADOW_SHOW;
    form->ShowItem(shadowColorItem, colourShown);
    form->ShowItem(shadowAlphaItem, colourShown);
    form->Layout();
    form->Thaw();
}

void DrawOptionGUI_cls::OnHook0(std::int32_t, void*) { EditClassifyExpression(*this); }

void DrawOptionGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void EditClassifyExpression(DrawOptionGUI_cls& page) {
    if (!page.settings) return;
    const std::string help =
        ClassifyExpressionHelpText(page.timeVariables ? *page.timeVariables : std::string(), TranslateForHelp);
    TextEntryDialogEX_cls dialog(page.form, wxString::FromUTF8(help), _("Expression Editor"),
                                 wxString::FromUTF8(page.settings->ClassifyExpression.valueText), 1, 15);
    // The setting is written only after OK; any other way out returns with the stored expression
    // untouched.
    if (dialog.ShowModal() != wxID_OK) return;
    SetEditedClassifyExpression(*page.settings, dialog.GetText().utf8_string());
}
