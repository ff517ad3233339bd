#pragma once
// The toolkit's twenty mouse event types (down, up and double click of the left, middle,
// right and two extra buttons; motion, enter, leave, wheel, magnify), for windows that
// handle every mouse event in one handler.
#include <wx/event.h>

#include <array>

inline const std::array<wxEventTypeTag<wxMouseEvent>, 20>& AllMouseEventTypes() {
    static const std::array<wxEventTypeTag<wxMouseEvent>, 20> types = {
        wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,     wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,    wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
        wxEVT_AUX1_UP,     wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN,    wxEVT_AUX2_UP,     wxEVT_AUX2_DCLICK,
        wxEVT_MOTION,      wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY};
    return types;
}
