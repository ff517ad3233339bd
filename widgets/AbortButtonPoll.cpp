#include "widgets/AbortButtonPoll.h"

#include <wx/utils.h>
#include <wx/window.h>

bool AbortButtonHeldDown(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const wxMouseState mouse = wxGetMouseState();
    return mouse.LeftIsDown() && button->GetScreenRect().Contains(mouse.GetPosition());
}
