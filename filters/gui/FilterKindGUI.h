#pragma once
// The GUI library's part of the kind table: per kind, its panel and its drawing, filled by
// the kind's own GUI files (Filter<Kind>KindGUIJobs()).
#include <memory>

class FilterBase_cls;
class FilterDrawing;
class FilterGUI_cls;
class FilterPanelPain_cls;

struct FilterKindGUIJobs {
    // The kind's panel on the page (not yet built).
    std::unique_ptr<FilterGUI_cls> (*makePanel)(FilterBase_cls& filter, FilterPanelPain_cls* page) = nullptr;
    // The kind's GL side; null for a kind that draws nothing.
    std::unique_ptr<FilterDrawing> (*makeDrawing)(FilterBase_cls& filter) = nullptr;
};

// The GUI jobs of a kind of the table; an empty row for any other number.
const FilterKindGUIJobs& KindGUIJobs(int kind);

// The kind's panel, built on the page (its form not yet in the page's sizer); null for a
// number outside the kind table.
std::unique_ptr<FilterGUI_cls> MakeFilterPanel(FilterBase_cls& filter, FilterPanelPain_cls* page);

// Installs the makers of the filters' drawings (start-up, before the first paint).
void InstallFilterKindGUI();
