#pragma once
// The record of a dialog the whole program shares, made at its first use.
#include <wx/window.h>

// Starts a shared dialog's record (`Record` holds `dialog`, `parent` and `pending`) afresh:
// the dialog made before goes; the next is made at its first use on `parent` (by `makeNow`
// at once when there is no parent) and goes with the parent.
template <typename Record>
void RestartSharedDialog(Record& (*recordOf)(), wxWindow* parent, void (*makeNow)()) {
    Record& record = recordOf();
    if (record.dialog) record.dialog->Destroy();
    record = Record();
    record.parent = parent;
    record.pending = true;
    // Without a parent there is nothing to wait for.
    if (parent == nullptr) {
        makeNow();
        return;
    }
    // The toolkit parents a dialog only to a frame already on screen; the dialog must go
    // with the frame all the same.
    parent->Bind(wxEVT_DESTROY, [parent, recordOf](wxWindowDestroyEvent& event) {
        event.Skip();
        Record& current = recordOf();
        if (event.GetEventObject() != parent || current.parent != parent) return;
        if (current.dialog) current.dialog->Destroy();
        current.dialog = nullptr;
        current.pending = false;
    });
}
