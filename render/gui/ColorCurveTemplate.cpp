/*
 * Builds a grid of captioned colour swatches over curves the panel owns, and copies the tracks of
 * the clicked one into the curve under edit. The constructor fills three parallel arrays, so one
 * index finds a template's curve, its swatch and its caption, and the click handler turns a window
 * id back into that index. The target is read from the owner's editor record at the click, so no
 * pointer to the edited curve is kept here. Folding only hides the windows; the curves live as
 * long as the panel.
 */
#include "render/gui/ColorCurveTemplate.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/ColorCurveTemplates.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/ColorCurvePanel.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"

ColorCurveTemplate_cls::ColorCurveTemplate_cls(wxWindow* parent, ColorCurvePanel_cls* ownerPage)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      owner(ownerPage) {
    wxFont font;
    MakeDefaultFont(font);
    if (font.IsOk()) SetFont(font);

    const std::vector<ColorCurveTemplateData>& data = ColorCurveTemplates();
    // Stops at the shorter of kCount and the table. With 10 entries, slots 10 and 11 stay null,
    // which is why the layout and the handlers test for null.
    for (int i = 0; i < kCount && i < static_cast<int>(data.size()); ++i) {
        templates[i] = MakeTemplateCurve(data[static_cast<size_t>(i)]);
        swatches[i] = new ColorCurveBtn_cls(this, templates[i].get(), false, true, true);
        Bind(wxEVT_BUTTON, &ColorCurveTemplate_cls::OnTemplateButton, this, swatches[i]->GetId());
        names[i] = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(data[static_cast<size_t>(i)].name),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    }

    foldIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, -1));
    foldIcon->AddArt(wxART_OPEN_FOLDER);
    foldIcon->AddArt(wxART_CLOSE_FOLDER);
    foldIcon->SetDisabledArt(wxART_CLOSE_FOLDER);
    Bind(wxEVT_LEFT_UP, &ColorCurveTemplate_cls::OnFoldClick, this, foldIcon->GetId());
    Bind(wxEVT_SIZE, &ColorCurveTemplate_cls::OnSize, this);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(foldIcon, 0, wxEXPAND);
    header->Add(new wxStaticText(this, wxID_ANY, _("Color Curve Template")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxEXPAND);
    for (int row = 0; row < 4; ++row) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        // Row 2 takes indices 6, 7 and 8; four rows of three cover kCount = 12. A larger kCount
        // needs more rows here, or the extra swatches get no place in the sizer.
        for (int i = row * 3; i < row * 3 + 3; ++i) {
            if (names[i] == nullptr) continue;
            line->Add(names[i], 2, wxALIGN_CENTER_VERTICAL);
            line->Add(swatches[i], 3, wxEXPAND);
        }
        column->Add(line, 0, wxEXPAND);
    }
    SetSizer(column);
    Layout();
    // Read after Layout, which has stretched the icon to the header's height; that height then
    // becomes its width too, making it square.
    const int side = foldIcon->GetSize().y;
    foldIcon->SetMinSize(wxSize(side, side));
    foldIcon->SetSize(wxSize(side, side));
    foldIcon->margin = wxPoint(2, 2);
}

// Defined here because the unique_ptr members need the complete ColorCurve_cls, which the header
// only declares.
ColorCurveTemplate_cls::~ColorCurveTemplate_cls() = default;

void ColorCurveTemplate_cls::OnTemplateButton(wxCommandEvent& event) {
    int found = -1;
    for (int i = 0; i < kCount; ++i) {
        if (swatches[i] != nullptr && swatches[i]->GetId() == event.GetId()) found = i;
    }
    if (found < 0 || owner == nullptr || owner->editor == nullptr) return;
    ColorCurve_cls* target = owner->editor->target;
    if (target == nullptr) return;
    target->tracks->CopyFromP(*templates[static_cast<size_t>(found)]->tracks);
    owner->rangeForm->RefreshAll();
    owner->RefreshShownCurve();
}

void ColorCurveTemplate_cls::OnFoldClick(wxMouseEvent&) {
    wxWindow* page = owner != nullptr ? static_cast<wxWindow*>(owner) : GetParent();
    page->Freeze();
    // State 1 is the folded one: it hides the captions and swatches, and any other state shows
    // them.
    const bool show = foldIcon->state != 1;
    for (int i = 0; i < kCount; ++i) {
        if (names[i] != nullptr) names[i]->Show(show);
        if (swatches[i] != nullptr) swatches[i]->Show(show);
    }
    page->Thaw();
    // wxWidgets caches best sizes, so each window from the page up to the top level drops its own;
    // otherwise Fit could size the dialog for the earlier fold state.
    for (wxWindow* w = page; w != nullptr; w = w->GetParent()) {
        w->InvalidateBestSize();
        if (w->IsTopLevel()) break;
    }
    wxWindow* dialog = wxGetTopLevelParent(page);
    if (dialog == nullptr) return;
    dialog->Layout();
    dialog->Fit();
    dialog->Refresh();
}

void ColorCurveTemplate_cls::OnSize(wxSizeEvent& event) {
    if (foldIcon != nullptr && foldIcon->state == 0) {
        for (ColorCurveBtn_cls* swatch : swatches) {
            if (swatch != nullptr) swatch->Refresh(false);
        }
    }
    // Lets the default size handling run as well.
    event.Skip();
}
