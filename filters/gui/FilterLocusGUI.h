#pragma once
// The Locus filter's panel: boundary and release switches, world and data-box frames, the
// choice type with the expression switch and its "Editor", the region's transform and
// snapshot rows (folded by their own toggle) or the index list, blend type and length,
// and the trail's colour curve.
#include "filters/gui/FilterGUI.h"

class BitmapPanel_cls;
class ColorCurveBtn_cls;

class FilterLocusGUI_cls : public FilterGUI_cls {
public:
    static constexpr int kRegionFoldId = 6571;

    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // The region rows while the choice type is Region (and their toggle is open), the list
    // row otherwise; nothing while the panel is folded.
    void UpdateRows() override;
    // "Editor": EditExpression.
    void OnHook0(std::int32_t id, void* data) override;
    // The script editor for "LocusExpression="; the edited body as one undo step.
    void EditExpression();
    // The region toggle was clicked.
    void OnHook1(std::int32_t id, void* data) override;
    // The choice type changed.
    void OnHook6(std::int32_t id, void* data) override;

    int listTypeItem = -1;
    int regionToggleItem = -1;
    int editorButton = -1;
    int timeIndexRow = -1;
    int listRow = -1;
    std::vector<int> transformRows;
    BitmapPanel_cls* regionToggle = nullptr;
    ColorCurveBtn_cls* colorButton = nullptr;
};
