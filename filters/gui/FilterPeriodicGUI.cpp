/*
 * Fills the form with the header, the boundary buttons and the transform rows, then builds it and
 * registers the hooks. Button presses return through the numbered hooks, which pass them to shared
 * helpers. PeriodicKindGUIJobs supplies factories for the panel and its view drawing; its
 * makePanel does not call Build().
 */
#include "filters/gui/FilterPeriodicGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterPeriodicGL.h"

#include "filters/FilterPeriodic.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterPeriodicGUI_cls::Build() {
    FilterData_cls& d = *filter->GetData();
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 80;
    buttons = AddBoundaryButtons(*form);
    AddTransformRows(form, d, {true, true, false});
    form->Build();
    RegisterHooks(form);
    RegisterBoundaryButtonHooks(*form, *this, buttons);
}

void FilterPeriodicGUI_cls::OnHook0(std::int32_t, void*) { OnBoundaryButton(); }

void FilterPeriodicGUI_cls::OnHook1(std::int32_t, void*) { OnCenteringButton(*this); }

FilterKindGUIJobs PeriodicKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterPeriodicGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        // The cast is unchecked, so the filter must be a Periodic one.
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterPeriodicGL>(static_cast<FilterPeriodic_cls&>(filter)));
    };
    return jobs;
}
