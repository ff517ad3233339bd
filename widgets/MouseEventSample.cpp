#include "widgets/MouseEventSample.h"

#include <wx/event.h>

MouseEventSample SampleOf(const wxMouseEvent& event) {
    using Kind = MouseEventSample::Kind;
    MouseEventSample s;
    // GTK reports the second press of a double click as the double click alone: it is a
    // press all the same.
    if (event.ButtonDown() || event.ButtonDClick()) {
        s.kind = Kind::ButtonDown;
    } else if (event.ButtonUp()) {
        s.kind = Kind::ButtonUp;
    } else if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        s.kind = Kind::Wheel;
    } else if (event.Dragging() || event.Moving()) {
        s.kind = Kind::Motion;
    }
    s.shift = event.ShiftDown();
    s.control = event.RawControlDown();
    s.alt = event.AltDown();
    s.left = event.LeftIsDown();
    s.middle = event.MiddleIsDown();
    s.right = event.RightIsDown();
    s.anyButton = s.left || s.middle || s.right || event.Aux1IsDown() || event.Aux2IsDown();
    s.x = event.GetX();
    s.y = event.GetY();
    s.wheelRotation = event.GetWheelRotation();
    s.wheelDelta = event.GetWheelDelta();
    return s;
}
