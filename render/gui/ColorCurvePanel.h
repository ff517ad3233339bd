#pragma once
// The graph editor's colour curve page. Still missing with the colour curve editor: its
// curve panel, swatch, ruler and controls; the page shows nothing yet.
#include "params/gui/GraphEditorPanel.h"

class ColorCurvePanel_cls : public GraphEditorPanelBase_cls {
public:
    explicit ColorCurvePanel_cls(wxNotebook* notebook);
    ~ColorCurvePanel_cls() override;
};
