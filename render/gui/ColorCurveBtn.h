#pragma once
// The small swatch through which a settings page shows and edits one colour curve: the
// curve as a gradient (or the flat constant colour), optionally with the on/off icon in its
// left 20 pixels. A left click toggles the curve (icon area), opens the colour curve editor
// on it (curve on) or the colour dialog for the constant colour (curve off); the right
// button's menu copies and pastes the colour through the clipboard. Every change is an
// undo step.
#include <wx/panel.h>

#include <memory>
#include <string>

#include "params/Tics.h"

class ColorCurve_cls;
class wxMenu;

enum ColorCurveBtnMenuId {
    ID_COPY_COLOR = 6133,
    ID_PASTE_COLOR = 6134,
};

class ColorCurveBtn_cls : public wxPanel, public ParamDrawBase_cls {
public:
    // Default width, 20 pixels high; the curve is not owned and may be null. The painted
    // value range is viewX0..viewX1 (0 to 1).
    ColorCurveBtn_cls(wxWindow* parent, ColorCurve_cls* shownCurve, bool isClickable, bool withToggleArea,
                      bool sendsButtonEvent);
    ~ColorCurveBtn_cls() override;

    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCopyColor(wxCommandEvent& event);
    void OnPasteColor(wxCommandEvent& event);

    // What Copy puts on the clipboard: the track group's block (curve on) or "COLOR=" and
    // the constant colour's four numbers (curve off); empty without a curve.
    std::string CopyText() const;
    // Paste of a clipboard text: a "COLOR=" line sets the constant colour, a "-ParamGroup="
    // block of any group name replaces the keys; each as one undo step. Other text changes
    // nothing.
    void PasteText(const std::string& text);

    // The icon area at the left end when both clickable and toggle area are set.
    static constexpr int kToggleWidth = 20;

    ColorCurve_cls* curve = nullptr;
    bool clickable = false;
    bool toggleArea = false;
    bool sendButtonEvent = false;
    std::unique_ptr<wxMenu> menu;

private:
    // The colour dialog on the constant colour; OK sets it as one undo step.
    void EditConstantColor();

    wxDECLARE_EVENT_TABLE();
};
