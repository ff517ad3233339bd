#pragma once
// The "Option" page: downsizing, depth-sort order, classification and its expression
// editor, and the shadow settings (type, colour, quality and cylinder length).
#include <cstdint>
#include <string>

#include "core/HookItem.h"
#include "widgets/FormPage.h"

class ColorCurveBtn_cls;
class ColorCurve_cls;
class DrawOptionSettings;
class wxWindow;

class DrawOptionGUI_cls : public HookItem_cls, public FormPage_cls {
public:
    static constexpr int kEditorButtonId = 6;

    DrawOptionGUI_cls(DrawOptionSettings* edited, wxWindow* notebook);

    void BuildPage();
    // The Q./Length row only with a shadow, the Editor button only for Expression, the
    // shadow colour and its alpha only from "Show Shadow" on.
    void UpdateRows();
    // The shadow row's colour button shows and edits the curve, and its number entry the
    // curve's constant-colour alpha, from now on.
    void BindShadowColor(ColorCurve_cls* curve);

    // Editor button.
    void OnHook0(std::int32_t id, void* data) override;
    // Any choice changed.
    void OnHook6(std::int32_t id, void* data) override;

    DrawOptionSettings* settings = nullptr;
    // The core's time variables for the expression editor's help; none: no lines.
    const std::string* timeVariables = nullptr;
    // Bound to the shadow row's number entry until BindShadowColor.
    float shadowAlpha = 1.0f;
    int classificationRow = -1;
    int editorButton = -1;
    int shadowRow = -1;
    int shadowColorItem = -1;
    int shadowAlphaItem = -1;
    int qualityRow = -1;
    // Made without a curve: BindShadowColor gives it the shadow colour.
    ColorCurveBtn_cls* shadowColorButton = nullptr;
    ColorCurve_cls* shadowColor = nullptr;
};

// The classification expression's editor over the page's form: OK stores the edited text
// as one undo step, Cancel changes nothing.
void EditClassifyExpression(DrawOptionGUI_cls& page);
