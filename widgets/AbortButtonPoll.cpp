#include "widgets/AbortButtonPoll.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "core/LongTaskAbort.h"

bool AbortButtonHeldDown(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const wxMouseState mouse = wxGetMouseState();
    return mouse.LeftIsDown() && button->GetScreenRect().Contains(mouse.GetPosition());
}

namespace {

// What the queue scan looks for: presses of the first button newer than the last one
// counted, and whether one was made on the button. The toolkit takes its input as XInput 2
// events when the server has them, core events else. A core press carries its position;
// an XInput 2 press carries it in data that Xlib hands out only by a call the scan may not
// make, so the scan notes where such presses stand among the queue's XInput 2 presses, and
// their positions are read after it.
struct PressScan {
    int inputOpcode = -1;
    unsigned long countedSerial = 0;
    wxRect button;
    int inputPresses = 0;           // XInput 2 presses met so far
    std::vector<int> inputToRead;   // the newer ones among them, by that count
    std::vector<unsigned long> inputSerials;
    bool onButton = false;
    unsigned long onButtonSerial = 0;
    Time onButtonTime = 0;  // the server's time of that press
};

bool IsInputPress(const XEvent& event, int inputOpcode) {
    return event.type == GenericEvent && event.xcookie.extension == inputOpcode &&
           event.xcookie.evtype == XI_ButtonPress;
}

void NotePressOnButton(PressScan& scan, unsigned long serial, Time time) {
    scan.onButton = true;
    if (serial > scan.onButtonSerial) {
        scan.onButtonSerial = serial;
        scan.onButtonTime = time;
    }
}

// Looks at every queued event and takes none: the toolkit reads them all once the paint
// is over. Calls no Xlib function, since the display is locked while it runs.
Bool NotePress(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<PressScan*>(arg);
    const unsigned long serial = event->xany.serial;
    if (event->type == ButtonPress) {
        if (event->xbutton.button == Button1 && serial > scan->countedSerial &&
            scan->button.Contains(event->xbutton.x_root, event->xbutton.y_root)) {
            NotePressOnButton(*scan, serial, event->xbutton.time);
        }
    } else if (IsInputPress(*event, scan->inputOpcode)) {
        if (serial > scan->countedSerial) {
            scan->inputToRead.push_back(scan->inputPresses);
            scan->inputSerials.push_back(serial);
        }
        ++scan->inputPresses;
    }
    return False;
}

// Picks the `index`-th XInput 2 press of the queue (the queue only grows at its end meanwhile).
struct NthInputPress {
    int inputOpcode = -1;
    int index = 0;
    int seen = 0;
};

Bool IsNthInputPress(Display*, XEvent* event, XPointer arg) {
    auto* wanted = reinterpret_cast<NthInputPress*>(arg);
    if (!IsInputPress(*event, wanted->inputOpcode)) return False;
    return wanted->seen++ == wanted->index ? True : False;
}

// Whether the XInput 2 press at `index` among the queued ones is a press of the first button
// on the button (`time` then holds its time): a copy of it, left in the queue, and its data
// read from the copy.
bool InputPressOnButton(Display* display, int inputOpcode, int index, const wxRect& button, Time& time) {
    NthInputPress wanted{inputOpcode, index, 0};
    XEvent copy;
    // The scan saw it in the queue, so the peek returns at once.
    XPeekIfEvent(display, &copy, IsNthInputPress, reinterpret_cast<XPointer>(&wanted));
    if (!XGetEventData(display, &copy.xcookie)) return false;
    const auto* press = static_cast<const XIDeviceEvent*>(copy.xcookie.data);
    const bool on = press->detail == 1 && button.Contains(static_cast<int>(std::floor(press->root_x)),
                                                          static_cast<int>(std::floor(press->root_y)));
    time = press->time;
    XFreeEventData(display, &copy.xcookie);
    return on;
}

// The serial of the newest press on the button counted. The poll sends a request each time
// it looks at the pointer, so presses made between two polls have serials above the last one
// counted.
unsigned long CountedPressSerial = 0;

bool UnreadPressOnButton(const wxRect& button) {
    Display* display = wxGetX11Display();
    if (!display) return false;
    static int inputOpcode = [display] {
        int opcode = -1, event = 0, error = 0;
        return XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ? opcode : -1;
    }();
    PressScan scan;
    scan.inputOpcode = inputOpcode;
    scan.countedSerial = CountedPressSerial;
    scan.button = button;
    XEvent unused;
    XCheckIfEvent(display, &unused, NotePress, reinterpret_cast<XPointer>(&scan));
    for (std::size_t i = 0; i < scan.inputToRead.size(); ++i) {
        Time time = 0;
        if (InputPressOnButton(display, inputOpcode, scan.inputToRead[i], button, time)) {
            NotePressOnButton(scan, scan.inputSerials[i], time);
        }
    }
    if (!scan.onButton) return false;
    CountedPressSerial = scan.onButtonSerial;
    NoteHandAbortPressTime(static_cast<std::uint32_t>(scan.onButtonTime));
    return true;
}

// The toolkit shows the button pressed: the press it read went to the button, and the pointer
// is over it. A press elsewhere held and moved over the button does not make it so.
bool ToolkitShowsPressed(const wxWindow* button) {
    using StateFlagsFn = int (*)(void* widget);
    static const auto stateFlags = reinterpret_cast<StateFlagsFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_state_flags"));
    constexpr int kActive = 1;  // GTK_STATE_FLAG_ACTIVE
    void* widget = button->GetHandle();
    return stateFlags && widget && (stateFlags(widget) & kActive) != 0;
}

}  // namespace

bool AbortButtonPressed(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const wxRect rect = button->GetScreenRect();
    if (UnreadPressOnButton(rect)) return true;
    // Held since a press the toolkit read before the paint began.
    return AbortButtonHeldDown(button) && ToolkitShowsPressed(button);
}
