/*
 * Builds the form of the Filtering filter, with two choices and the particle list as text, each
 * bound to its field in the filter's data. The panel adds no hooks beyond the common ones, since
 * no row depends on another.
 */
#include "filters/gui/FilterFilteringGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/intl.h>

#include "filters/FilterFiltering.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterFilteringGUI_cls::Build() {
    auto& d = static_cast<FilterFilteringData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 80;
    AddTranslatedChoice(*form, &d.FilteringType.value,
                        TranslatedTexts({"Show following particles", "Hide following particles", "Force showing"}),
                        "Type");
    AddTranslatedChoice(*form, &d.IndexType.value, TranslatedTexts({"Particle index", "Particle ID"}), "Classify by");
    form->AddItem(KindText, &d.FilteringString.valueText, _("Particles"));
    form->Build();
    RegisterHooks(form);
}

// Only makePanel is set: this filter kind supplies no drawing for the views.
FilterKindGUIJobs FilteringKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterFilteringGUI_cls>(filter, page));
    };
    return jobs;
}
