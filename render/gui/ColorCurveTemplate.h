#pragma once
// The foldable panel of the twelve built-in colour curves under the colour curve editor:
// each a named swatch; a click copies its keys into the curve being edited.
#include <wx/panel.h>

#include <array>
#include <memory>

class BitmapPanel_cls;
class ColorCurve_cls;
class ColorCurveBtn_cls;
class ColorCurvePanel_cls;
class wxStaticText;

class ColorCurveTemplate_cls : public wxPanel {
public:
    static constexpr int kCount = 12;

    ColorCurveTemplate_cls(wxWindow* parent, ColorCurvePanel_cls* ownerPage);
    ~ColorCurveTemplate_cls() override;

    // A swatch's click: its template's group into the editor's target, as one undo block.
    void OnTemplateButton(wxCommandEvent& event);
    // The fold icon: hides or shows the templates and refits the dialog.
    void OnFoldClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    ColorCurvePanel_cls* owner = nullptr;
    BitmapPanel_cls* foldIcon = nullptr;
    std::array<wxStaticText*, kCount> names{};
    std::array<ColorCurveBtn_cls*, kCount> swatches{};
    std::array<std::unique_ptr<ColorCurve_cls>, kCount> templates;
};
