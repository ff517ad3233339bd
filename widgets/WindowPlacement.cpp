#include "widgets/WindowPlacement.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

wxRect FitRectToArea(wxRect& r, const wxRect& d) {
    if (r.x + r.width - 1 > d.x + d.width - 1) r.x -= std::min(r.x, r.x + r.width - d.x - d.width);
    if (r.y + r.height - 1 > d.y + d.height - 1) r.y -= std::min(r.y, r.y + r.height - d.y - d.height);
    if (r.x + r.width - 1 > d.x + d.width - 1) {
        const int over = r.x + r.width - d.x - d.width;
        if (2 * over > r.width) {
            r.x += r.width / 2;
            r.width = 0;
        } else {
            r.x += over;
            r.width -= 2 * over;
        }
    }
    if (r.y + r.height - 1 > d.y + d.height - 1) {
        const int over = r.y + r.height - d.y - d.height;
        if (2 * over > r.height) {
            r.y += r.height / 2;
            r.height = 0;
        } else {
            r.y += over;
            r.height -= 2 * over;
        }
    }
    return r;
}

wxRect FitRectToDisplay(wxRect& rect) { return FitRectToArea(rect, wxDisplay().GetClientArea()); }

void KeepWindowInsideDisplay(wxWindow* window) {
    if (!window) return;
    wxRect rect(window->GetPosition(), window->GetSize());
    FitRectToDisplay(rect);
    window->Move(rect.GetPosition());
}

wxSize LayOutAtBestWidth(wxWindow* page) {
    page->InvalidateBestSize();
    const wxSize best = page->GetBestSize();
    page->SetSize(std::max(page->GetSize().x, best.x), std::max(page->GetSize().y, best.y));
    page->Layout();
    return best;
}

namespace {

void InvalidateBestSizes(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel()) InvalidateBestSizes(child);
    }
}

void WidenTo(wxWindow* control, int needed) {
    const wxSize given = control->GetSize();
    if (given.x < needed) control->SetInitialSize(wxSize(needed, given.y));
}

}  // namespace

void KeepTextWhole(wxWindow* control) {
    if (wxDynamicCast(control, wxButton)) {
        if (control->GetLabel().empty()) return;
        control->SetWindowStyleFlag(control->GetWindowStyleFlag() | wxBU_EXACTFIT);
    }
    control->InvalidateBestSize();
    WidenTo(control, control->GetBestSize().x);
}

void KeepTextWhole(wxWindow* entry, const wxString& text) {
    if (auto* textEntry = wxDynamicCast(entry, wxTextCtrl)) {
        WidenTo(entry, textEntry->GetSizeFromTextSize(entry->GetTextExtent(text).x).x);
    }
}

void RefitToStyledControls(wxWindow* top) {
    InvalidateBestSizes(top);
    if (wxSizer* sizer = top->GetSizer()) {
        const wxSize needed = top->ClientToWindowSize(sizer->GetMinSize());
        const wxSize now = top->GetSize();
        if (needed.x > now.x || needed.y > now.y) top->SetSize(std::max(now.x, needed.x), std::max(now.y, needed.y));
    }
    top->Layout();
}

void RefitWhenStyled(wxWindow* top) {
    auto later = [top] { top->CallAfter([top] { RefitToStyledControls(top); }); };
    top->Bind(wxEVT_SHOW, [later](wxShowEvent& event) {
        if (event.IsShown()) later();
        event.Skip();
    });
    top->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [later](wxBookCtrlEvent& event) {
        later();
        event.Skip();
    });
}
