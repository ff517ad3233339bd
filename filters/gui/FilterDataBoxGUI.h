#pragma once
// The DataBox filter's panel: the transform rows, the anchor, the influence and the order
// of the three turns. No row shows or hides.
#include "filters/gui/FilterGUI.h"

class FilterDataBoxGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
};
