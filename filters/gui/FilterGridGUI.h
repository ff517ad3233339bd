#pragma once
// The Grid filter's panel: the common header alone (its rows are filled by the Grid filter).
#include "filters/gui/FilterGUI.h"

class FilterGridGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
