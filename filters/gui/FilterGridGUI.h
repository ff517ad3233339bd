#pragma once
// The Grid filter's panel: grid type; coordinate labels, axis labels and text input
// switches; the six axis labels while axis labels are on; the range text or the
// "Min/Max/Num" row, as the text switch says; the line colour. Rows show only unfolded.
#include <vector>

#include "filters/gui/FilterGUI.h"

class FilterGridGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    void UpdateRows() override;
    // A check box changed.
    void OnHook6(std::int32_t id, void* data) override;

    int typeItem = -1;
    std::vector<int> checkItems;
    std::vector<int> axisRows;  // X, Y, Z
    int stringItem = -1;
    int minMaxRow = -1;
    int colorItem = -1;
};
