/*
 * Builds the two buttons and binds their forwarding: key-downs go through the mix-in, right-button
 * presses through ForwardEventToParent.
 */
#include "widgets/wxButtonEX.h"

#include "widgets/EventForward.h"
#include "widgets/WindowPlacement.h"

wxButtonEX::wxButtonEX(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint&,
                       const wxSize& size, long, const wxValidator&, const wxString& name)
    : wxButton(parent, id, label, wxDefaultPosition, size, 0, wxDefaultValidator, name) {
    // Only a fixed width can cut the label; a default one already comes from the button's best
    // size.
    if (size.x != wxDefaultCoord) KeepTextWhole(this);
    forwardMode = 1;
    // The handler belongs to the mix-in base, so Bind needs the pointer to that part of the
    // object.
    Bind(wxEVT_KEY_DOWN, &WidgetEX_cls::OnForwardEvent, static_cast<WidgetEX_cls*>(this), id);
    Bind(wxEVT_RIGHT_DOWN, &ForwardEventToParent, GetId());
}

wxBitmapButtonEX::wxBitmapButtonEX(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                   const wxPoint&, const wxSize& size, long style,
                                   const wxValidator&, const wxString& name)
    : wxBitmapButton(parent, id, bitmap, wxDefaultPosition, size, style, wxDefaultValidator,
                     name) {
    forwardMode = 1;
    Bind(wxEVT_KEY_DOWN, &WidgetEX_cls::OnForwardEvent, static_cast<WidgetEX_cls*>(this), id);
    // GetId gives the id really assigned, also when wxID_ANY was passed.
    Bind(wxEVT_RIGHT_DOWN, &ForwardEventToParent, GetId());
}
