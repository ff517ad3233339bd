#pragma once
// The Copy filter's GL side: a copy's translation and its box's screen test, for the views'
// copy loops.
#include "filters/FilterCopy.h"
#include "filters/gui/FilterGL.h"

class FilterCopyGL : public FilterKindGL<FilterCopy_cls>, public CopyBlockGL {
public:
    using FilterKindGL::FilterKindGL;
    void TranslateCopy(int position, double time) override;
    // True without "UseBoxCulling=".
    bool CopyMayBeOnScreen() override;
};
