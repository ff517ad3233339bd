#include "render/gui/ColorCurvePanel.h"

#include "render/ColorCurveEditorRecord.h"

ColorCurvePanel_cls::ColorCurvePanel_cls(wxNotebook* notebook) : GraphEditorPanelBase_cls(notebook) {}

ColorCurvePanel_cls::~ColorCurvePanel_cls() {
    if (ColorCurveEditorState && ColorCurveEditorState->page == this) ColorCurveEditorState->page = nullptr;
}
