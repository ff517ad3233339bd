#include "widgets/WindowPlacement.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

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

namespace {

// The toolkit's calls on a native window, found at run time: the widgets are built without
// its headers, and the wrapper neither moves nor measures a native dialog.
using NativeSizeFn = void (*)(void* window, int* width, int* height);
using NativeMoveFn = void (*)(void* window, int x, int y);

}  // namespace

void CentreNativeDialogOnParent(wxWindow* dialog, const wxWindow* parent) {
    static const auto nativeSize = reinterpret_cast<NativeSizeFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    static const auto nativeMove = reinterpret_cast<NativeMoveFn>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    if (!nativeSize || !nativeMove || !dialog || !parent || !dialog->GetHandle()) return;
    int width = 0;
    int height = 0;
    nativeSize(dialog->GetHandle(), &width, &height);
    const wxRect around = parent->GetScreenRect();
    wxRect placed(around.x + (around.width - width) / 2, around.y + (around.height - height) / 2, width, height);
    FitRectToDisplay(placed);
    nativeMove(dialog->GetHandle(), std::max(placed.x, 0), std::max(placed.y, 0));
}

namespace {

// The toolkit's switch for that wait is kept for its own window classes; a class of ours
// derived from one may name it.
struct FrameSizeWait : wxTopLevelWindow {
    static bool wxTopLevelWindowGTK::*Switch() { return &FrameSizeWait::m_deferShow; }
};

}  // namespace

void ShowWithoutWaitingForFrameSize(wxTopLevelWindow* top) {
    if (top && !top->IsShown()) top->*FrameSizeWait::Switch() = false;
}

void FitNotebookToPages(wxBookCtrlBase* notebook) {
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        page->InvalidateBestSize();
        const wxSize best = page->GetBestSize();
        page->SetSize(std::max(page->GetSize().x, best.x), std::max(page->GetSize().y, best.y));
        page->Layout();
    }
    notebook->SetMinSize(wxDefaultSize);
    notebook->InvalidateBestSize();
}

namespace {

void InvalidateBestSizes(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel()) InvalidateBestSizes(child);
    }
}

// Outer windows first: a page whose own size stays is laid out again all the same.
void LayOutAll(wxWindow* window) {
    if (window->GetSizer()) window->Layout();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel()) LayOutAll(child);
    }
}

// The width the control's text needs as the toolkit draws it now; 0 for a control
// without a text of its own.
int TextWidthNeeded(wxWindow* control) {
    auto* button = wxDynamicCast(control, wxButton);
    if (button) {
        if (button->GetLabel().empty()) return 0;
    } else if (!wxDynamicCast(control, wxComboBox) && !wxDynamicCast(control, wxChoice) &&
               !wxDynamicCast(control, wxCheckBox) && !wxDynamicCast(control, wxStaticText)) {
        return 0;
    }
    // A button's text and padding, not the toolkit's default button width.
    const long style = control->GetWindowStyleFlag();
    if (button) control->SetWindowStyleFlag(style | wxBU_EXACTFIT);
    control->InvalidateBestSize();
    const int needed = control->GetBestSize().x;
    if (button) {
        control->SetWindowStyleFlag(style);
        control->InvalidateBestSize();
    }
    return needed;
}

void WidenTo(wxWindow* control, int needed) {
    const wxSize given = control->GetSize();
    if (given.x < needed) control->SetInitialSize(wxSize(needed, given.y));
}

}  // namespace

void KeepTextWhole(wxWindow* control) { WidenTo(control, TextWidthNeeded(control)); }

void KeepTextWhole(wxWindow* entry, const wxString& text) {
    if (auto* textEntry = wxDynamicCast(entry, wxTextCtrl)) {
        WidenTo(entry, textEntry->GetSizeFromTextSize(entry->GetTextExtent(text).x).x);
    }
}

void RaiseMinWidthsToTexts(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        const wxSize least = child->GetMinSize();
        if (least.x != wxDefaultCoord) {
            const int needed = TextWidthNeeded(child);
            if (least.x < needed) child->SetMinSize(wxSize(needed, least.y));
        }
        RaiseMinWidthsToTexts(child);
    }
}

void RefitToStyledControls(wxWindow* top) {
    RaiseMinWidthsToTexts(top);
    InvalidateBestSizes(top);
    if (wxSizer* sizer = top->GetSizer()) {
        const wxSize needed = top->ClientToWindowSize(sizer->GetMinSize());
        const wxSize now = top->GetSize();
        if (needed.x > now.x || needed.y > now.y) top->SetSize(std::max(now.x, needed.x), std::max(now.y, needed.y));
    }
    LayOutAll(top);
}

void RefitWhenStyled(wxWindow* top) {
    // The toolkit styles what came on screen at its next frames, after the events of the
    // showing are through: the refit waits a moment. The timer goes with the window's
    // bindings.
    auto timer = std::make_shared<wxTimer>();
    timer->Bind(wxEVT_TIMER, [top](wxTimerEvent&) { RefitToStyledControls(top); });
    top->Bind(wxEVT_SHOW, [timer](wxShowEvent& event) {
        if (event.IsShown()) timer->StartOnce(kStylingDelayMs);
        event.Skip();
    });
    top->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [timer](wxBookCtrlEvent& event) {
        timer->StartOnce(kStylingDelayMs);
        event.Skip();
    });
}
