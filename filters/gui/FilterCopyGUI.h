#pragma once
// The Copy filter's panel: the three ranges, box culling, the periodic boundary dialog,
// and the script switch with its editor.
#include "filters/gui/FilterGUI.h"

class FilterCopyGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // "Boundary Size": the periodic boundary dialog.
    void OnHook0(std::int32_t id, void* data) override;
    // "Editor": EditExpression.
    void OnHook1(std::int32_t id, void* data) override;
    // The script editor on the form; OK pushes the new text as a filter value step.
    void EditExpression();

    int boundaryButton = -1;
    int editorButton = -1;
};
