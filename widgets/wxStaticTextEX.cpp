/*
 * Hands left and right presses and double clicks to ForwardEventToParent. The id is read after the
 * base constructor has run, because wxID_ANY leaves the choice to the toolkit.
 */
#include "widgets/wxStaticTextEX.h"

#include "widgets/EventForward.h"

wxStaticTextEX::wxStaticTextEX(wxWindow* parent, const wxString& label, const wxPoint& pos,
                               const wxSize& size, const wxString& name)
    : wxStaticText(parent, wxID_ANY, label, pos, size, 0, name) {
    const int id = GetId();
    Bind(wxEVT_LEFT_DOWN, &ForwardEventToParent, id);
    Bind(wxEVT_RIGHT_DOWN, &ForwardEventToParent, id);
    Bind(wxEVT_LEFT_DCLICK, &ForwardEventToParent, id);
    Bind(wxEVT_RIGHT_DCLICK, &ForwardEventToParent, id);
}
