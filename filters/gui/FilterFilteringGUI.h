#pragma once
// The Filtering filter's panel: the mode, what the list names and the list.
#include "filters/gui/FilterGUI.h"

class FilterFilteringGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;

    void Build() override;
};
