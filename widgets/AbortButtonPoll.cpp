#include "widgets/AbortButtonPoll.h"

#include <algorithm>

#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>

bool AbortButtonHeldDown(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const wxMouseState mouse = wxGetMouseState();
    return mouse.LeftIsDown() && button->GetScreenRect().Contains(mouse.GetPosition());
}

namespace {

// What the queue scan looks for: a button press newer than the last one counted. The
// toolkit takes its input as XInput 2 events when the server has them, core events else.
struct PressScan {
    int inputOpcode = -1;
    unsigned long countedSerial = 0;
    bool found = false;
    unsigned long foundSerial = 0;
};

// Looks at every queued event and takes none: the toolkit reads them all once the paint
// is over. Calls no Xlib function, since the display is locked while it runs.
Bool NotePress(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<PressScan*>(arg);
    bool press = false;
    if (event->type == ButtonPress) {
        press = event->xbutton.button == Button1;
    } else if (event->type == GenericEvent) {
        press = event->xcookie.extension == scan->inputOpcode && event->xcookie.evtype == XI_ButtonPress;
    }
    if (press && event->xany.serial > scan->countedSerial) {
        scan->found = true;
        if (event->xany.serial > scan->foundSerial) scan->foundSerial = event->xany.serial;
    }
    return False;
}

// The serial of the newest press counted. The poll sends a request each time it looks at
// the pointer, so presses made between two polls have serials above the last one counted.
unsigned long CountedPressSerial = 0;

bool UnreadPressWaits() {
    Display* display = wxGetX11Display();
    if (!display) return false;
    static int inputOpcode = [display] {
        int opcode = -1, event = 0, error = 0;
        return XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ? opcode : -1;
    }();
    PressScan scan;
    scan.inputOpcode = inputOpcode;
    scan.countedSerial = CountedPressSerial;
    XEvent unused;
    XCheckIfEvent(display, &unused, NotePress, reinterpret_cast<XPointer>(&scan));
    if (!scan.found) return false;
    CountedPressSerial = scan.foundSerial;
    return true;
}

}  // namespace

bool AbortButtonPressed(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const bool unread = UnreadPressWaits();
    const wxMouseState mouse = wxGetMouseState();
    if (!button->GetScreenRect().Contains(mouse.GetPosition())) return false;
    if (!unread && !mouse.LeftIsDown()) return false;
    // A button seen held was pressed before the server answered the pointer query: its
    // press, perhaps not read yet, is counted now, or the next paint's poll would find it
    // unread and abort that paint too.
    if (Display* display = wxGetX11Display()) {
        CountedPressSerial = std::max(CountedPressSerial, LastKnownRequestProcessed(display));
    }
    return true;
}
