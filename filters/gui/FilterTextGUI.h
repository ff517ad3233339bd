#pragma once
// The Text filter's panel. Still missing: the kind's rows and buttons; until they come it
// is the common header alone.
#include "filters/gui/FilterGUI.h"

class FilterTextGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
