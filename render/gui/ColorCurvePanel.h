#pragma once
// The graph editor's colour curve page: one colour curve at a time (the editor record's
// target) as a swatch, a ruler of its scale range, its four tracks in a curve panel, the
// colour at the graph cursor (editable), its scaling, wrapping and depend settings, "Flip
// Color", "Swap RGB" and the template panel.
#include <wx/panel.h>

#include <array>
#include <cstdint>

#include "core/HookItem.h"
#include "params/Tics.h"
#include "params/gui/GraphEditorPanel.h"
#include "render/ColorCurveEditorRecord.h"

class ColorCurve_cls;
class ColorCurveBtn_cls;
class ColorCurvePanel_cls;
class ColorCurveTemplate_cls;
class MultiInputPanel_cls;
class wxButton;

enum ColorCurvePanelControlId {
    ID_COLOR_CURVE_PICK_COLOR = 6578,
    ID_COLOR_CURVE_BUTTON_R = 6579,  // G, B, A follow
};

// The ruler above the curve panel: ticks of the target's scale range, lined up with the
// swatch and the curve panel (normalised view -0.05 to 1.05).
class ColorCurveTics_cls : public wxPanel, public Tics_cls {
public:
    explicit ColorCurveTics_cls(ColorCurvePanel_cls* owner);

    ColorCurvePanel_cls* page = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
};

class ColorCurvePanel_cls : public GraphEditorPanelBase_cls, public HookItem_cls, public ColorCurveEditorPage {
public:
    ColorCurvePanel_cls(ColorCurveEditorState* editorState, wxNotebook* parentNotebook);
    ~ColorCurvePanel_cls() override;

    // The page half of ColorCurveEditorState::SetTarget: binds, titles and shows the curve.
    void ShowTarget(ColorCurve_cls* curve) override;
    // The range form to the curve's settings (null: the placeholders), then the cursor
    // colour, the form's entries and its rows.
    void BindTarget(ColorCurve_cls* curve);
    // The cursor position on the curve axis and the target's colour there; both forms.
    void UpdateCursorColor();
    // The colour button shows the curve panel's colour at the cursor.
    void UpdateSwatch();
    // Editor buttons and the min/max row by the scaling and depend choices.
    void UpdateRows();
    void UpdateComponentButtons();
    // What the main frame does when the shown curve may have changed (a refresh request,
    // a project read): swatch, page, cursor colour, cursor form.
    void RefreshShownCurve() override;
    // Repaints the ruler when the shown curve takes its range from its scale expression,
    // which moves with the time the views draw.
    void RefreshTimeDependentRange() override;
    // The cursor's place on the curve axis, in [0, 1]; 0 for a panel too narrow to show one.
    float CursorPosition() const;
    // A repaint of the page repaints the swatch and the ruler with it.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    void OnHook0(std::int32_t id, void* data) override;  // range form value changed
    void OnHook1(std::int32_t id, void* data) override;  // cursor colour edited
    void OnHook2(std::int32_t id, void* data) override;  // scaling Editor
    void OnHook3(std::int32_t id, void* data) override;  // depend Editor
    void OnHook6(std::int32_t id, void* data) override;  // range form choice

    void OnFlipColor(wxCommandEvent& event);
    void OnSwapRGB(wxCommandEvent& event);
    void OnComponentButton(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    ColorCurveEditorState* editor = nullptr;
    MultiInputPanel_cls* rangeForm = nullptr;
    MultiInputPanel_cls* cursorForm = nullptr;
    ColorCurveBtn_cls* swatch = nullptr;
    ColorCurveTics_cls* ruler = nullptr;
    wxButton* flipButton = nullptr;
    wxButton* swapButton = nullptr;
    std::array<wxButton*, 4> componentButtons{};
    wxButton* insertKeyButton = nullptr;
    wxButton* deleteKeyButton = nullptr;
    wxButton* colorButton = nullptr;
    wxButton* prevKeyButton = nullptr;
    wxButton* nextKeyButton = nullptr;
    ColorCurveTemplate_cls* templates = nullptr;
    float placeholderFloat = 0.0f;
    std::uint32_t placeholderChoice = 0;
    float cursorPosition = 0.0f;
    float cursorColor[4] = {0, 0, 0, 0};
    int scalingChoiceItem = -1;
    int scalingEditorItem = -1;
    int minMaxRow = -1;
    int wrapItem = -1;
    int dependChoiceItem = -1;
    int dependEditorItem = -1;
    std::array<int, 4> cursorRows{-1, -1, -1, -1};

private:
    void BuildRangeForm();
    void BuildCursorForm();
    ColorCurve_cls* Target() const;
    void OnTargetChanged(wxCommandEvent& event);
    void OnPickColor(wxCommandEvent& event);
    void OnPrevKey(wxCommandEvent& event);
    void OnNextKey(wxCommandEvent& event);
};
