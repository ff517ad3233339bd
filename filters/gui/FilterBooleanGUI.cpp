/*
 * Builds the form that edits a Boolean filter's data in place, and supplies the factories that
 * make the panel and the view drawing for this filter kind. Build binds the entries to the data
 * fields, finishes the form, then registers the hooks. A new region choice arrives through OnHook6
 * and leads to UpdateRows, which shows or hides the wedge rows. Build ends with the same call, so
 * the rows match the stored region from the start.
 */
#include "filters/gui/FilterBooleanGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterBooleanGL.h"

#include <wx/intl.h>

#include "filters/FilterBoolean.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterBooleanGUI_cls::Build() {
    auto& d = static_cast<FilterBooleanData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 80;
    form->AddRow(2, _("Operator"));
    wxArrayString operators;
    for (const char* text : {"Intersect", "Difference", "Add"}) operators.Add(text);
    // The choice works on the number in OperatorType.value, so the order of the texts is part of
    // the data's meaning.
    form->AddChoice(&d.OperatorType.value, 3, operators, wxEmptyString);
    wxArrayString regions;
    regions.Add("Box");
    for (const wxString& text : TranslatedTexts({"Plane", "Sphere", "Cylinder", "Wedge"})) regions.Add(text);
    // Wedge is the fifth text, entry 4, the value UpdateRows looks for as REGION_WEDGE; a text
    // added before it would shift that.
    regionItem = form->AddChoice(&d.RegionType.value, 5, regions, wxEmptyString);

    form->labelWidth = 70;
    const char* wedgeLabels[3] = {"R min/max", "Theta", "Phi"};
    ConfItemFLOATARRAY_cls* wedgeItems[3] = {&d.WedgeR, &d.WedgeTheta, &d.WedgePhi};
    for (int row = 0; row < 3; ++row) {
        // The row's id is kept for UpdateRows, which hides a row through it.
        wedgeRows[row] = form->AddRow(2, wedgeLabels[row]);
        form->AddItem(KindFloatText, &wedgeItems[row]->values[0], wxEmptyString);
        form->AddItem(KindFloatText, &wedgeItems[row]->values[1], wxEmptyString);
    }
    form->labelWidth = 80;
    AddTransformRows(form, d, {});
    form->AddItem(KindFloatText, &d.BorderFactor.value, _("Border"));
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, regionItem);
    UpdateRows();
}

void FilterBooleanGUI_cls::UpdateRows() {
    if (!form) return;
    BeginRowUpdate();
    const auto& d = static_cast<const FilterBooleanData_cls&>(*filter->GetData());
    // Both conditions count: a folded panel keeps the wedge rows hidden even when the region is a
    // wedge.
    const bool show = d.RegionType.value == REGION_WEDGE && form->shown;
    for (int row : wedgeRows) form->ShowItem(row, show);
    EndRowUpdate();
}

void FilterBooleanGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

FilterKindGUIJobs BooleanKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterBooleanGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterBooleanGL>(static_cast<FilterBoolean_cls&>(filter)));
    };
    return jobs;
}
