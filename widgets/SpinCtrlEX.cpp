/*
 * Turns arrow clicks, Tab, Space and Enter in a spin entry into commits and key events for the
 * parent. The handlers bound in the base constructor lead to the virtual Commit, which the derived
 * class supplies. There the typed text becomes the control's value before the parent is told.
 */
#include "widgets/SpinCtrlEX.h"

#include "core/NumberFormat.h"
#include "widgets/EventForward.h"

SpinCtrlEX_cls::SpinCtrlEX_cls(wxWindow* parent, const wxString& value, const wxPoint& pos,
                               const wxSize& size)
    : wxSpinCtrl(parent, wxID_ANY, value, pos, size, wxSP_ARROW_KEYS | wxWANTS_CHARS, -99999,
                 99999, 0, "wxSpinCtrl") {
    Bind(wxEVT_SET_FOCUS, &SpinCtrlEX_cls::OnSetFocus, this);
    Bind(wxEVT_SPINCTRL, &SpinCtrlEX_cls::OnSpin, this);
    Bind(wxEVT_KEY_DOWN, &SpinCtrlEX_cls::OnKeyDown, this);
    Bind(wxEVT_CHAR, &SpinCtrlEX_cls::OnChar, this);
}

SpinCtrlEX_cls::~SpinCtrlEX_cls() = default;

void SpinCtrlEX_cls::OnSetFocus(wxFocusEvent& event) {
    SetSelection(-1, -1);
    event.Skip();
}

void SpinCtrlEX_cls::OnSpin(wxSpinEvent& event) {
    event.Skip();
    Commit(true);
}

void SpinCtrlEX_cls::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

// A key that returns early is not skipped, so the native control never sees it; the others reach
// Skip at the end and are typed as usual.
void SpinCtrlEX_cls::OnChar(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        // Committed before the focus moves on. The entry's own tab list is tried first, the
        // parent's tab order second.
        if (commitOnTab) Commit(true);
        if (!HandleTab(event)) NavigateWithinParent(this, event);
        return;
    case WXK_SPACE:
        if (!spacePassesOn) break;
        SetSelection(-1, -1);
        if (GetParent()) GetParent()->GetEventHandler()->QueueEvent(event.Clone());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Queued, not processed here, so the parent sees the key only after the Commit below has
        // run.
        if (GetParent()) GetParent()->GetEventHandler()->QueueEvent(event.Clone());
        if (commitOnEnter) Commit(true);
        return;
    default:
        break;
    }
    event.Skip();
}

AtoiSpinCtrl_cls::AtoiSpinCtrl_cls(wxWindow* parent, int value, const wxPoint& pos,
                                   const wxSize& size)
    : SpinCtrlEX_cls(parent, wxString(numfmt::Int(value)), pos, size) {}

void AtoiSpinCtrl_cls::SetRange(int minimum, int maximum) {
    minValue = minimum;
    maxValue = maximum;
    wxSpinCtrl::SetRange(minimum, maximum);
    // GTK widens the control for the digits of a wider range: a width given before would
    // leave its entry a negative width, so a width below the new need is raised.
    InvalidateBestSize();
    const int needed = GetBestSize().x;
    // With a need of 90, a minimum width of 60 is raised to 90 and one of 120 stays; an unset
    // minimum is left unset.
    const wxSize fixed = GetMinSize();
    if (fixed.x != wxDefaultCoord && fixed.x < needed) SetMinSize(wxSize(needed, fixed.y));
    if (GetSize().x < needed) SetSize(wxSize(needed, GetSize().y));
}

void AtoiSpinCtrl_cls::Commit(bool post) {
    GetValue();  // takes a typed number into the control's value
    if (post) PostEnterToParent(this);
}
