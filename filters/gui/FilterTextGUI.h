#pragma once
// The Text filter's panel: the common header alone (its rows are filled by the Text filter).
#include "filters/gui/FilterGUI.h"

class FilterTextGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
