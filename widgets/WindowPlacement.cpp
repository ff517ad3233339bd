#include "widgets/WindowPlacement.h"

#include <wx/display.h>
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
    page->SetSize(std::max(page->GetSize().x, best.x), page->GetSize().y);
    page->Layout();
    return best;
}
