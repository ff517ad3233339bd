#pragma once
// The one place that knows the panel class of every filter kind.
#include <memory>

class FilterBase_cls;
class FilterGUI_cls;
class FilterPanelPain_cls;

// The kind's panel, built on the page (its form not yet in the page's sizer); null for a
// number outside 0..15.
std::unique_ptr<FilterGUI_cls> MakeFilterPanel(FilterBase_cls& filter, FilterPanelPain_cls* page);
