/*
 * Sends a control's event on to the window chosen by forwardMode, as a queued copy handled later.
 */
#include "widgets/WidgetEX.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

void WidgetEX_cls::ForwardEvent(wxEvent& event) {
    wxWindow* self = GetWindow();
    if (self == nullptr) return;
    wxWindow* target = nullptr;
    if (forwardMode == 0) {
        target = wxGetTopLevelParent(self);
    } else if (forwardMode == 1) {
        target = self->GetParent();
    }
    if (target == nullptr) return;
    // Set before cloning, so the copy matches handlers bound to the target's id.
    event.SetId(target->GetId());
    target->GetEventHandler()->QueueEvent(event.Clone());
}
