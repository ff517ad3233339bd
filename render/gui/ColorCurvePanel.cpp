#include "render/gui/ColorCurvePanel.h"

#include "render/ColorCurveEditorRecord.h"

ColorCurvePanel_cls::ColorCurvePanel_cls(wxNotebook* notebook) : GraphEditorPanelBase_cls(notebook) {}

ColorCurvePanel_cls::~ColorCurvePanel_cls() {
    if (TheColorCurveEditor && TheColorCurveEditor->page == this) TheColorCurveEditor->page = nullptr;
}
