#pragma once
// The Fog filter's panel. Still missing: the kind's rows and buttons; until they come it
// is the common header alone.
#include "filters/gui/FilterGUI.h"

class FilterFogGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
