#include "widgets/AbortButtonPoll.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "core/LongTaskAbort.h"
#include "widgets/ToolkitCall.h"

bool AbortButtonHeldDown(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    const wxMouseState mouse = wxGetMouseState();
    return mouse.LeftIsDown() && button->GetScreenRect().Contains(mouse.GetPosition());
}

namespace {

// A top-level window as the toolkit and the server know it.
struct TopWindow {
    void* widget = nullptr;     // the toolkit's window
    void* gdkWindow = nullptr;  // its drawing window
    Window xid = 0;             // the server's window
    int scale = 1;              // the server's pixels to one of the toolkit's, each way
};

using WidgetFn = void* (*)(void* widget);
using WindowFn = void* (*)(void* window);
using WindowXidFn = unsigned long (*)(void* window);
using DisplayFn = void* (*)();
using LookupFn = void* (*)(void* display, unsigned long xid);
using ScaleFn = int (*)(void* widget);

TopWindow TopWindowOf(const wxWindow* window) {
    static const auto toplevel = FindToolkitCall<WidgetFn>("gtk_widget_get_toplevel");
    static const auto drawingWindow = FindToolkitCall<WidgetFn>("gtk_widget_get_window");
    static const auto toplevelOf = FindToolkitCall<WindowFn>("gdk_window_get_toplevel");
    static const auto xidOf = FindToolkitCall<WindowXidFn>("gdk_x11_window_get_xid");
    static const auto scaleOf = FindToolkitCall<ScaleFn>("gtk_widget_get_scale_factor");
    TopWindow top;
    if (!window || !window->GetHandle() || !toplevel || !drawingWindow || !toplevelOf || !xidOf || !scaleOf) return top;
    top.widget = toplevel(window->GetHandle());
    void* drawing = top.widget ? drawingWindow(top.widget) : nullptr;
    // A top-level window of the toolkit is always one of the server's.
    top.gdkWindow = drawing ? toplevelOf(drawing) : nullptr;
    top.xid = top.gdkWindow ? xidOf(top.gdkWindow) : 0;
    top.scale = top.widget ? std::max(1, scaleOf(top.widget)) : 1;
    return top;
}

// Whether the server's window `xid` is one of the toolkit's windows of `top`: the window
// itself, a window of its own the toolkit made inside it (a GL view's), its focus window.
// Asks the toolkit, which knows its windows, not the server, which may have destroyed one.
bool InsideTop(Window xid, const TopWindow& top) {
    if (xid == top.xid) return true;
    static const auto defaultDisplay = FindToolkitCall<DisplayFn>("gdk_display_get_default");
    static const auto lookup = FindToolkitCall<LookupFn>("gdk_x11_window_lookup_for_display");
    static const auto toplevelOf = FindToolkitCall<WindowFn>("gdk_window_get_toplevel");
    if (!defaultDisplay || !lookup || !toplevelOf) return false;
    void* display = defaultDisplay();
    void* window = display ? lookup(display, xid) : nullptr;
    return window && toplevelOf(window) == top.gdkWindow;
}

// A press or key press the scan found in the queue, as the server reported it.
struct QueuedInput {
    unsigned long serial = 0;
    Time time = 0;
    Window window = 0;           // the window it was reported to
    int rootX = 0, rootY = 0;    // the pointer on the screen, in the server's pixels
    unsigned int detail = 0;     // the button or the key code
    unsigned int modifiers = 0;  // the modifier keys held
};

// What the queue scan looks for: events of one kind newer than the last one counted. The
// toolkit takes its input as XInput 2 events when the server has them, core events else. A
// core event carries its data; an XInput 2 event carries it in data that Xlib hands out only by
// a call the scan may not make, so the scan notes where such events stand among the queue's
// XInput 2 events of that kind, and their data is read after it.
struct InputScan {
    int coreType = 0;
    int inputOpcode = -1;
    int inputType = 0;
    unsigned long countedSerial = 0;
    std::vector<QueuedInput> found;  // core events
    int inputSeen = 0;               // XInput 2 events of the kind met so far
    std::vector<int> inputToRead;    // the newer ones among them, by that count
    std::vector<unsigned long> inputSerials;
};

bool IsInputEvent(const XEvent& event, int inputOpcode, int inputType) {
    return event.type == GenericEvent && event.xcookie.extension == inputOpcode && event.xcookie.evtype == inputType;
}

// A core press (XButtonEvent) or key press (XKeyEvent): the same fields but for `detail`.
template <class CoreEvent>
QueuedInput FromCoreEvent(const CoreEvent& event, unsigned int detail) {
    QueuedInput input;
    input.serial = event.serial;
    input.time = event.time;
    input.window = event.window;
    input.rootX = event.x_root;
    input.rootY = event.y_root;
    input.detail = detail;
    input.modifiers = event.state;
    return input;
}

QueuedInput FromCoreEvent(const XEvent& event) {
    return event.type == ButtonPress ? FromCoreEvent(event.xbutton, event.xbutton.button)
                                     : FromCoreEvent(event.xkey, event.xkey.keycode);
}

// Looks at every queued event and takes none: the toolkit reads them all once the work is
// over. Calls no Xlib function, since the display is locked while it runs.
Bool NoteInput(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<InputScan*>(arg);
    const unsigned long serial = event->xany.serial;
    if (event->type == scan->coreType) {
        if (serial > scan->countedSerial) scan->found.push_back(FromCoreEvent(*event));
    } else if (IsInputEvent(*event, scan->inputOpcode, scan->inputType)) {
        if (serial > scan->countedSerial) {
            scan->inputToRead.push_back(scan->inputSeen);
            scan->inputSerials.push_back(serial);
        }
        ++scan->inputSeen;
    }
    return False;
}

// Picks the `index`-th XInput 2 event of a kind in the queue (the queue only grows at its end
// meanwhile).
struct NthInputEvent {
    int inputOpcode = -1;
    int inputType = 0;
    int index = 0;
    int seen = 0;
};

Bool IsNthInputEvent(Display*, XEvent* event, XPointer arg) {
    auto* wanted = reinterpret_cast<NthInputEvent*>(arg);
    if (!IsInputEvent(*event, wanted->inputOpcode, wanted->inputType)) return False;
    return wanted->seen++ == wanted->index ? True : False;
}

// The XInput 2 event at `index` among the queued ones of its kind: a copy of it, left in the
// queue, and its data read from the copy.
bool ReadInputEvent(Display* display, const NthInputEvent& where, QueuedInput& input) {
    NthInputEvent wanted = where;
    XEvent copy;
    // The scan saw it in the queue, so the peek returns at once.
    XPeekIfEvent(display, &copy, IsNthInputEvent, reinterpret_cast<XPointer>(&wanted));
    if (!XGetEventData(display, &copy.xcookie)) return false;
    const auto* event = static_cast<const XIDeviceEvent*>(copy.xcookie.data);
    input.time = event->time;
    input.window = event->event;
    input.rootX = static_cast<int>(std::floor(event->root_x));
    input.rootY = static_cast<int>(std::floor(event->root_y));
    input.detail = static_cast<unsigned int>(event->detail);
    input.modifiers = static_cast<unsigned int>(event->mods.effective);
    XFreeEventData(display, &copy.xcookie);
    return true;
}

int InputOpcode(Display* display) {
    static const int opcode = [display] {
        int found = -1, event = 0, error = 0;
        return XQueryExtension(display, "XInputExtension", &found, &event, &error) ? found : -1;
    }();
    return opcode;
}

// The presses (or key presses) waiting unread with serials above `countedSerial`, in queue order
// within each form.
std::vector<QueuedInput> UnreadInput(Display* display, int coreType, int inputType, unsigned long countedSerial) {
    InputScan scan;
    scan.coreType = coreType;
    scan.inputOpcode = InputOpcode(display);
    scan.inputType = inputType;
    scan.countedSerial = countedSerial;
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteInput, reinterpret_cast<XPointer>(&scan));
    for (std::size_t i = 0; i < scan.inputToRead.size(); ++i) {
        QueuedInput input;
        if (!ReadInputEvent(display, {scan.inputOpcode, inputType, scan.inputToRead[i], 0}, input)) continue;
        input.serial = scan.inputSerials[i];
        scan.found.push_back(input);
    }
    return scan.found;
}

// The button's rectangle on the screen in the server's pixels: where it lies in its top-level
// window, in the toolkit's pixels times the window's scale, from the window's origin.
bool ButtonOnScreen(Display* display, const wxWindow* button, const TopWindow& top, wxRect& rect) {
    using TranslateFn = int (*)(void* from, void* to, int x, int y, int* toX, int* toY);
    static const auto translate = FindToolkitCall<TranslateFn>("gtk_widget_translate_coordinates");
    int x = 0, y = 0;
    if (!translate || !translate(button->GetHandle(), top.widget, 0, 0, &x, &y)) return false;
    int originX = 0, originY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, top.xid, DefaultRootWindow(display), 0, 0, &originX, &originY, &child)) {
        return false;
    }
    const wxSize size = button->GetSize();
    rect = wxRect(originX + x * top.scale, originY + y * top.scale, size.x * top.scale, size.y * top.scale);
    return true;
}

// Whether `top` is the uppermost window on the screen at (x, y), the server's pixels: what a
// press there lands on. The server knows the stacking order, so it is asked from the root
// window down (a window manager's frame lies between them).
bool UppermostAt(Display* display, const TopWindow& top, int x, int y) {
    const Window root = DefaultRootWindow(display);
    Window from = root;
    // The root, a frame, a frame's own inner windows: a few steps.
    for (int depth = 0; depth < 8; ++depth) {
        int localX = 0, localY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, root, from, x, y, &localX, &localY, &child) || child == 0) return false;
        if (child == top.xid) return true;
        from = child;
    }
    return false;
}

// The serial of the newest press on the button counted. Each poll sends the server a request
// (it asks where the pointer is), so events that arrive after a poll have serials above those
// it saw; the same holds for the close requests below.
unsigned long CountedPressSerial = 0;

bool UnreadPressOnButton(const wxWindow* button) {
    Display* display = wxGetX11Display();
    const TopWindow top = TopWindowOf(button);
    if (!display || !top.xid) return false;
    wxRect rect;
    bool placed = false;
    const QueuedInput* newest = nullptr;
    const std::vector<QueuedInput> presses = UnreadInput(display, ButtonPress, XI_ButtonPress, CountedPressSerial);
    for (const QueuedInput& press : presses) {
        if (press.detail != Button1) continue;
        if (!placed && !(placed = ButtonOnScreen(display, button, top, rect))) return false;
        if (!rect.Contains(press.rootX, press.rootY) || (newest && press.serial < newest->serial)) continue;
        // The window a press is reported to tells where it landed, but not while one of the
        // program's windows holds the pointer (a view whose drag began the paint, its release
        // unread): then every press is reported to that one, the extra view's top-level window
        // included. So the press counts where it lies: on the main window, with no other window
        // (a dialog) over the button there.
        if (UppermostAt(display, top, press.rootX, press.rootY)) newest = &press;
    }
    if (!newest) return false;
    CountedPressSerial = newest->serial;
    NoteHandAbortPressTime(static_cast<std::uint32_t>(newest->time));
    return true;
}

// The toolkit shows the button pressed: the press it read went to the button, and the pointer
// is over it. A press elsewhere held and moved over the button does not make it so.
bool ToolkitShowsPressed(const wxWindow* button) {
    using StateFlagsFn = int (*)(void* widget);
    static const auto stateFlags = FindToolkitCall<StateFlagsFn>("gtk_widget_get_state_flags");
    constexpr int kActive = 1;  // GTK_STATE_FLAG_ACTIVE
    void* widget = button->GetHandle();
    return stateFlags && widget && (stateFlags(widget) & kActive) != 0;
}

// The window manager's messages to a window: WM_PROTOCOLS with the protocol's name first.
struct WindowManagerAtoms {
    Atom protocols = 0;
    Atom deleteWindow = 0;
    Atom ping = 0;
};

const WindowManagerAtoms& AtomsOf(Display* display) {
    static const WindowManagerAtoms atoms{XInternAtom(display, "WM_PROTOCOLS", False),
                                          XInternAtom(display, "WM_DELETE_WINDOW", False),
                                          XInternAtom(display, "_NET_WM_PING", False)};
    return atoms;
}

bool IsProtocolMessage(const XEvent& event, const WindowManagerAtoms& atoms, Atom protocol) {
    return event.type == ClientMessage && event.xclient.message_type == atoms.protocols &&
           event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == protocol;
}

Bool IsPing(Display*, XEvent* event, XPointer arg) {
    const auto* atoms = reinterpret_cast<const WindowManagerAtoms*>(arg);
    return IsProtocolMessage(*event, *atoms, atoms->ping) ? True : False;
}

// A window manager that gets no answer to its ping marks the window "Not Responding" and
// offers to kill the program, losing unsaved work. The answer is the ping sent back to the
// root window, as the toolkit sends it.
void AnswerPings(Display* display) {
    const WindowManagerAtoms& atoms = AtomsOf(display);
    XEvent ping;
    bool answered = false;
    while (XCheckIfEvent(display, &ping, IsPing, reinterpret_cast<XPointer>(const_cast<WindowManagerAtoms*>(&atoms)))) {
        if (ping.xclient.window == DefaultRootWindow(display)) continue;
        ping.xclient.window = DefaultRootWindow(display);
        XSendEvent(display, ping.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask, &ping);
        answered = true;
    }
    if (answered) XFlush(display);
}

struct CloseScan {
    const WindowManagerAtoms* atoms = nullptr;
    Window frame = 0;
    unsigned long countedSerial = 0;
    unsigned long newest = 0;
};

Bool NoteCloseMessage(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<CloseScan*>(arg);
    if (IsProtocolMessage(*event, *scan->atoms, scan->atoms->deleteWindow) && event->xclient.window == scan->frame &&
        event->xany.serial > scan->countedSerial) {
        scan->newest = std::max(scan->newest, event->xany.serial);
    }
    return False;
}

// The server's name of a key of the toolkit's accelerators, for the keys a quit may be bound to
// (letters, digits, signs, function keys); NoSymbol for others.
KeySym KeySymOf(int keyCode) {
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return XK_F1 + static_cast<KeySym>(keyCode - WXK_F1);
    if (keyCode > ' ' && keyCode < 127) return static_cast<KeySym>(std::tolower(keyCode));
    return NoSymbol;
}

bool IsKey(Display* display, const QueuedInput& press, KeySym wanted, int flags) {
    const unsigned int held = press.modifiers;
    if (((held & ControlMask) != 0) != ((flags & wxACCEL_CTRL) != 0) ||
        ((held & ShiftMask) != 0) != ((flags & wxACCEL_SHIFT) != 0) ||
        ((held & Mod1Mask) != 0) != ((flags & wxACCEL_ALT) != 0)) {
        return false;
    }
    return XkbKeycodeToKeysym(display, static_cast<KeyCode>(press.detail), 0, 0) == wanted;
}

// The serial of the newest close request counted.
unsigned long CountedCloseSerial = 0;

}  // namespace

bool AbortButtonPressed(const wxWindow* button) {
    if (!button || !button->IsShownOnScreen()) return false;
    if (UnreadPressOnButton(button)) return true;
    // Held since a press the toolkit read before the paint began.
    return AbortButtonHeldDown(button) && ToolkitShowsPressed(button);
}

bool FrameCloseRequested(const wxWindow* frame, const wxAcceleratorEntry* quitKey) {
    Display* display = wxGetX11Display();
    if (!display) return false;
    AnswerPings(display);
    const TopWindow top = TopWindowOf(frame);
    if (!top.xid) return false;
    CloseScan scan{&AtomsOf(display), top.xid, CountedCloseSerial, 0};
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteCloseMessage, reinterpret_cast<XPointer>(&scan));
    unsigned long newest = scan.newest;
    const KeySym key = quitKey ? KeySymOf(quitKey->GetKeyCode()) : NoSymbol;
    if (key != NoSymbol) {
        for (const QueuedInput& press : UnreadInput(display, KeyPress, XI_KeyPress, CountedCloseSerial)) {
            if (press.serial > newest && IsKey(display, press, key, quitKey->GetFlags()) &&
                InsideTop(press.window, top)) {
                newest = press.serial;
            }
        }
    }
    if (newest == 0) return false;
    CountedCloseSerial = newest;
    return true;
}

namespace {

// The size the window manager gave the frame last, among its messages waiting unread, and
// whether a press or release of a mouse button came before the first of them.
struct ResizeScan {
    Window frame = 0;
    int inputOpcode = -1;
    bool resized = false;
    int width = 0, height = 0;  // the server's pixels
    bool buttonBefore = false;
};

Bool NoteResize(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<ResizeScan*>(arg);
    if (event->type == ConfigureNotify && event->xconfigure.window == scan->frame &&
        event->xconfigure.event == scan->frame) {
        scan->resized = true;
        scan->width = event->xconfigure.width;
        scan->height = event->xconfigure.height;
    } else if (!scan->resized && (event->type == ButtonPress || event->type == ButtonRelease ||
                                  IsInputEvent(*event, scan->inputOpcode, XI_ButtonPress) ||
                                  IsInputEvent(*event, scan->inputOpcode, XI_ButtonRelease))) {
        scan->buttonBefore = true;
    }
    return False;
}

struct Allocation {
    int x, y, width, height;
};

}  // namespace

bool FollowResizeDuringWork(wxWindow* frame) {
    using SizeFn = int (*)(void* object);
    using PreferredFn = void (*)(void* widget, void* minimum, void* natural);
    using AllocateFn = void (*)(void* widget, Allocation* allocation);
    static const auto windowWidth = FindToolkitCall<SizeFn>("gdk_window_get_width");
    static const auto windowHeight = FindToolkitCall<SizeFn>("gdk_window_get_height");
    static const auto allocatedWidth = FindToolkitCall<SizeFn>("gtk_widget_get_allocated_width");
    static const auto allocatedHeight = FindToolkitCall<SizeFn>("gtk_widget_get_allocated_height");
    static const auto preferred = FindToolkitCall<PreferredFn>("gtk_widget_get_preferred_size");
    static const auto allocate = FindToolkitCall<AllocateFn>("gtk_widget_size_allocate");
    Display* display = wxGetX11Display();
    const TopWindow top = TopWindowOf(frame);
    if (!display || !top.xid || !windowWidth || !windowHeight || !allocatedWidth || !allocatedHeight || !preferred ||
        !allocate) {
        return false;
    }
    ResizeScan scan{top.xid, InputOpcode(display)};
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteResize, reinterpret_cast<XPointer>(&scan));
    // The toolkit draws inside the size it knows, the window's before the resize.
    const int knownWidth = windowWidth(top.gdkWindow);
    const int knownHeight = windowHeight(top.gdkWindow);
    const int newWidth = scan.width / top.scale;
    const int newHeight = scan.height / top.scale;
    // A move leaves the size as it is.
    if (!scan.resized || scan.buttonBefore || (newWidth == knownWidth && newHeight == knownHeight)) return false;
    Allocation laidOut{0, 0, std::min(newWidth, knownWidth), std::min(newHeight, knownHeight)};
    if (laidOut.width == allocatedWidth(top.widget) && laidOut.height == allocatedHeight(top.widget)) return true;
    // The toolkit's own layout, as its event loop runs it; the windows moved by the frame's
    // own layout (its size event) are placed by the next pass.
    for (int pass = 0; pass < 3; ++pass) {
        preferred(top.widget, nullptr, nullptr);
        allocate(top.widget, &laidOut);
    }
    return true;
}

wxSize SizeOnServer(const wxWindow* top) {
    Display* display = wxGetX11Display();
    const TopWindow window = TopWindowOf(top);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!display || !window.xid ||
        !XGetGeometry(display, window.xid, &root, &x, &y, &width, &height, &border, &depth)) {
        return wxSize();
    }
    return wxSize(static_cast<int>(width), static_cast<int>(height));
}

UserInputWatch::UserInputWatch() { wxEvtHandler::AddFilter(this); }

UserInputWatch::~UserInputWatch() { wxEvtHandler::RemoveFilter(this); }

int UserInputWatch::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_AUX1_DOWN ||
        type == wxEVT_AUX2_DOWN || type == wxEVT_MOUSEWHEEL || type == wxEVT_KEY_DOWN) {
        NoteUserInput(static_cast<std::uint32_t>(event.GetTimestamp()));
    }
    return Event_Skip;
}
