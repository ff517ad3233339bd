#pragma once
// The Object filter's panel: the common header alone (its rows are filled by the Object filter).
#include "filters/gui/FilterGUI.h"

class FilterObjectGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
