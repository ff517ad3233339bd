#pragma once
// The Analytics filter's panel: the type, the script editor button and the six results.
#include "filters/gui/FilterGUI.h"

class FilterAnalyticsGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // "Editor": EditScript.
    void OnHook0(std::int32_t id, void* data) override;
    // The script editor; OK stores the text directly and redraws the views.
    void EditScript();

    int editorButton = -1;
};
