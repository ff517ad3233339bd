#pragma once
// Explicit Tab order of an entry: the windows Tab (forward) and Shift+Tab or Ctrl+Tab
// (backward) move the focus to, when the owner wants an order other than the sizer's.
#include <vector>

class wxKeyEvent;
class wxWindow;

class TabCtrl_cls {
public:
    std::vector<wxWindow*> tabForward;
    std::vector<wxWindow*> tabBackward;

    // Gives the focus to the first window of the list for the key's direction that is
    // shown on screen; false when none took it (or the list is empty).
    bool HandleTab(const wxKeyEvent& event);

    // The toolkit's own traversal within the parent, backward with Shift or Ctrl.
    static void NavigateWithinParent(wxWindow* window, const wxKeyEvent& event);
};
