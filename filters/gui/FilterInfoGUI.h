#pragma once
// The Info filter's panel: what the labels show and the list of labelled particles.
#include "filters/gui/FilterGUI.h"

class FilterInfoGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;

    void Build() override;
};
