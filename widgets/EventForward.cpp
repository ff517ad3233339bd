/*
 * Moves input events up the window tree by queueing heap copies, which the receiving handler's
 * queue then owns and deletes. General forwarding lets the original continue, while key forwarding
 * consumes it unless there is no parent to pass it to. Shortcuts go another way: two globals carry
 * the key and a menu command announces it.
 */
#include "widgets/EventForward.h"

#include <wx/event.h>
#include <wx/window.h>

#include "core/MainMenuId.h"
#include "widgets/CommandEvents.h"

int LastKeyCode = 0;
int LastKeyModifiers = 0;

namespace {

wxWindow* ParentOfEventWindow(const wxEvent& event) {
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    return window ? window->GetParent() : nullptr;
}

}  // namespace

int KeyModifierBits(const wxKeyEvent& event) {
    int bits = 0;
    if (event.AltDown()) bits |= 1;
    // The physical Ctrl key on macOS too, where ControlDown would mean Command. Ctrl+Shift gives 2
    // + 4 = 6.
    if (event.RawControlDown()) bits |= 2;
    if (event.ShiftDown()) bits |= 4;
    if (event.MetaDown()) bits |= 8;
    return bits;
}

void ForwardEventToParent(wxEvent& event) {
    if (wxWindow* parent = ParentOfEventWindow(event)) {
        parent->GetEventHandler()->QueueEvent(event.Clone());
    }
    event.Skip();
}

void ForwardKeyToParent(wxWindow* window, wxKeyEvent& event) {
    // The window that handles the key, not the event's object: a key queued on a parent
    // still names the child it started in, and its parent is the window it is queued on.
    wxWindow* parent = (window && !window->IsTopLevel()) ? window->GetParent() : nullptr;
    if (parent == nullptr) {
        event.Skip();
        return;
    }
    event.SetId(parent->GetId());
    wxEvent* copy = event.Clone();
    // Clone keeps the child as event object; the copy must name the parent, to match the id set
    // above.
    copy->SetEventObject(parent);
    parent->GetEventHandler()->QueueEvent(copy);
}

void BindKeyForwarding(wxWindow* window) {
    window->Bind(wxEVT_KEY_DOWN, [window](wxKeyEvent& event) { ForwardKeyToParent(window, event); });
}

void PostEnterToParent(wxWindow* entry) {
    if (entry == nullptr || entry->GetParent() == nullptr) return;
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(entry->GetId());
    enter.SetEventObject(entry);
    entry->GetParent()->GetEventHandler()->QueueEvent(enter.Clone());
}

void SendKeyShortcut(const wxKeyEvent& event) {
    // Both globals are set before the command goes out, since its handler reads them.
    LastKeyModifiers = KeyModifierBits(event);
    LastKeyCode = event.GetKeyCode();
    SendMenuEvent(TheFrameMain, ID_KEY_SHORTCUT);
}
