/*
 * Lays out the DataBox filter's form: transform rows, the three anchor values, and the influence
 * and rotation order choices. The anchor entries work on the current values of parameter tracks,
 * so they are added in another undo mode than the rest. Row ids are collected along the way,
 * because the axis tints are applied only after the form is built.
 */
#include "filters/gui/FilterDataBoxGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterDataBoxGL.h"

#include <wx/translation.h>

#include <algorithm>

#include "filters/FilterDataBox.h"
#include "params/ParamGroup.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterDataBoxGUI_cls::Build() {
    auto& data = static_cast<FilterDataBoxData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(data.FilterName.valueText), 0);
    form->labelWidth = 80;
    std::vector<int> xyzRows = AddTransformRows(form, data, {});

    // The anchor's current values, keyed by the value hook like the transform rows.
    const int savedLabelWidth = form->labelWidth;
    const int savedControlWidth = form->controlWidth;
    const FormUndoMode savedMode = form->undoMode;
    form->labelWidth = 20;
    // Three entries share the row beside a label of 20: a page 260 wide gives (260 - 20 - 12) / 3
    // = 76 each, never less than 20.
    form->controlWidth = std::max(((page ? page->GetClientSize().x : 0) - 20 - 12) / 3, 20);
    // The mode holds for the items added from here on, so it is put back once the anchor entries
    // are in.
    form->undoMode = UndoDirect;
    xyzRows.push_back(form->AddRow(3, "A"));
    for (Parameter_cls& track : data.anchorGroup->tracks) form->AddItem(KindDoubleText, &track.currentValue, wxEmptyString);
    form->labelWidth = savedLabelWidth;
    form->controlWidth = savedControlWidth;
    form->undoMode = savedMode;

    AddTranslatedChoice(*form, &data.DataBoxInfluence.value,
                        TranslatedTexts({"Particle Only", "Particle and Objects", "All"}), "Influence");
    wxArrayString orders;
    // The choice stores a number in RotateOrder.value, so the order of these texts must keep
    // matching the turns the filter applies.
    for (const char* text : {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ", "Euler ZXY", "Euler ZYX"}) orders.Add(text);
    AddTranslatedChoice(*form, &data.RotateOrder.value, orders, "Rotation");
    form->Build();
    // The tint starts at the item after the row's own id, its first entry.
    for (const int row : xyzRows) form->TintXYZ(row + 1);
    RegisterHooks(form);
}

FilterKindGUIJobs DataBoxKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterDataBoxGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterDataBoxGL>(static_cast<FilterDataBox_cls&>(filter)));
    };
    return jobs;
}
