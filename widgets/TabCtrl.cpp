/*
 * Picks the window Tab moves to: the first usable one listed for the direction, or the toolkit's
 * next when the caller falls back.
 */
#include "widgets/TabCtrl.h"

#include <wx/event.h>
#include <wx/window.h>

namespace {

bool Backward(const wxKeyEvent& event) { return event.ShiftDown() || event.RawControlDown(); }

}  // namespace

bool TabCtrl_cls::HandleTab(const wxKeyEvent& event) {
    const std::vector<wxWindow*>& list = Backward(event) ? tabBackward : tabForward;
    for (wxWindow* window : list) {
        // A window inside a hidden parent is passed over too.
        if (window != nullptr && window->IsShownOnScreen()) {
            window->SetFocus();
            return true;
        }
    }
    return false;
}

void TabCtrl_cls::NavigateWithinParent(wxWindow* window, const wxKeyEvent& event) {
    window->Navigate(Backward(event) ? wxNavigationKeyEvent::IsBackward
                                     : wxNavigationKeyEvent::IsForward);
}
