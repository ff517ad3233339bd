/*
 * Builds the Fog filter's form and keeps its rows in step with the fog type. Color, alpha and
 * density belong to parameter tracks and are edited as current values, while the type and the near
 * and far distances are plain filter values. A new type arrives through OnHook6 and leads to
 * UpdateRows, which swaps the density row with the near/far row. The factories at the end make the
 * panel and the GL side.
 */
#include "filters/gui/FilterFogGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/translation.h>

#include "filters/FilterFog.h"
#include "filters/gui/FilterFogGL.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/ParamGroup.h"
#include "render/gui/ColorCurveBtn.h"
#include "widgets/MultiInputPanel.h"

namespace {

// The form's usual entry width: the header's 24 is its check box's alone.
constexpr int kEntryWidth = 80;

}  // namespace

void FilterFogGUI_cls::Build() {
    auto& fog = static_cast<FilterFogData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(fog.FilterName.valueText), 0);
    form->labelWidth = 80;
    form->controlWidth = kEntryWidth;
    form->AddItem(KindCheck, &fog.FogEffectBG.value, wxGetTranslation("Effect BG"));
    wxArrayString types;
    for (const char* text : {"EXP", "EXP 2", "LINEAR"}) types.Add(text);
    // LINEAR is the third text, entry 2, the number UpdateRows compares with; the order must stay
    // as it is.
    typeItem = AddTranslatedChoice(*form, &fog.FogType.value, types, "Fog Type");

    // The tracks' current values are written directly: the value hook keys them.
    form->AddRow(2, wxGetTranslation("Color/alpha"));
    // The button is a child window of the form, so wxWidgets destroys it along with the form. It
    // edits the first color parameter, which must exist.
    colorButton = new ColorCurveBtn_cls(form, fog.colorParams.front().get(), true, false, false);
    // The button has no width of its own: it takes what the alpha entry leaves.
    const int entryWidth = form->controlWidth;
    form->controlWidth = -1;
    form->AddItem(KindWindow, colorButton, wxEmptyString);
    form->controlWidth = entryWidth;
    form->undoMode = UndoDirect;
    // The tracks are taken by position: 1 is the alpha and 0 the density, so the group's order
    // matters here.
    form->AddItem(KindDoubleText, &fog.parameterGroup->tracks[1].currentValue, wxEmptyString);
    densityRow = form->AddItem(KindDoubleText, &fog.parameterGroup->tracks[0].currentValue, wxGetTranslation("Density"));
    // The distances after this are ordinary filter values, so their edits go back to filter steps.
    form->undoMode = UndoFilterSteps;
    nearFarRow = form->AddRow(2, wxGetTranslation("Near/Far"));
    form->AddItem(KindFloatText, &fog.FogStart.value, wxEmptyString);
    form->AddItem(KindFloatText, &fog.FogEnd.value, wxEmptyString);
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, typeItem);
    // Both swapped rows exist by now, so their ids are set; this first call hides the one the
    // stored type does not use.
    UpdateRows();
}

void FilterFogGUI_cls::UpdateRows() {
    if (!form) return;
    const bool linear = static_cast<FilterFogData_cls&>(*filter->GetData()).FogType.value == 2;
    BeginRowUpdate();
    // The two conditions exclude each other: an unfolded panel shows one of the rows, a folded one
    // neither.
    form->ShowItem(densityRow, form->shown && !linear);
    form->ShowItem(nearFarRow, form->shown && linear);
    EndRowUpdate();
}

void FilterFogGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

FilterKindGUIJobs FogKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterFogGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterFogGL>(static_cast<FilterFog_cls&>(filter)));
    };
    return jobs;
}
