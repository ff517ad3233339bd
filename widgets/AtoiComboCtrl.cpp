/*
 * Handles keys in two stages: key-down queues a copy of everything but Tab for the parent, and the
 * character event then deals with Tab, using NavigateWithinParent only when HandleTab returns
 * false.
 */
#include "widgets/AtoiComboCtrl.h"

AtoiComboCtrl_cls::AtoiComboCtrl_cls(wxWindow* parent, const wxString& shown,
                                     const wxArrayString& texts, const wxSize& size)
    : wxComboBox(parent, wxID_ANY, shown, wxDefaultPosition, size, texts,
                 wxCB_DROPDOWN | wxCB_READONLY | wxWANTS_CHARS, wxDefaultValidator,
                 "comboBox"),
      texts_(texts) {
    Bind(wxEVT_CHAR, &AtoiComboCtrl_cls::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &AtoiComboCtrl_cls::OnKeyDown, this);
}

// Compares texts, not positions, so of two equal entries the earlier index is returned even when
// the later one was picked.
int AtoiComboCtrl_cls::GetSelectionIndex() const {
    const wxString shown = GetValue();
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i] == shown) return static_cast<int>(i);
    }
    return -1;
}

void AtoiComboCtrl_cls::OnChar(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
        return;
    }
    if (!HandleTab(event)) NavigateWithinParent(this, event);
}

void AtoiComboCtrl_cls::OnKeyDown(wxKeyEvent& event) {
    // Tab must be skipped here: an unskipped key-down produces no character event, and OnChar
    // would not see it.
    if (event.GetKeyCode() == WXK_TAB) {
        event.Skip();
        return;
    }
    if (GetParent()) GetParent()->GetEventHandler()->QueueEvent(event.Clone());
    // A plain key still works the list (arrows, letters); a key with modifiers is a
    // shortcut only.
    if (event.GetModifiers() == wxMOD_NONE) event.Skip();
}
