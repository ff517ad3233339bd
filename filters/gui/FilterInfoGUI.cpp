/*
 * Builds the Info filter's panel, a choice and a particle list bound to the filter's data, and
 * hands its maker to the kind table.
 */
#include "filters/gui/FilterInfoGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/intl.h>

#include "filters/FilterInfo.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterInfoGUI_cls::Build() {
    auto& d = static_cast<FilterInfoData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 80;
    AddTranslatedChoice(*form, &d.IndexType.value, TranslatedTexts({"Particle index", "Particle ID"}), "Classify by");
    form->AddItem(KindText, &d.InfoString.valueText, _("Particles"));
    form->Build();
    RegisterHooks(form);
}

// Sets makePanel alone; makeDrawing stays null, so the installed drawing maker returns no drawing
// object for this kind.
FilterKindGUIJobs InfoKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterInfoGUI_cls>(filter, page));
    };
    return jobs;
}
