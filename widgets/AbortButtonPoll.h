#pragma once
// What the polls behind PollLongTaskAbort (core/LongTaskAbort.h) read of the user while the
// GUI thread works: during a long paint no event is handled, so the poll looks at the events
// waiting unread among the toolkit's (a click made between two polls waits there), and at the
// mouse. It takes none of them: the toolkit handles them all once the work has ended.
//
// Positions: the server reports them in its own pixels, which on a desktop scaled by two are
// two of the toolkit's each way. It reports which window the user typed in, and which one
// a press went to, which is the window that holds the pointer while one does (a view whose
// drag's release is still unread, the extra view's own top-level window among them): so a
// press counts by where it lies, on the button and not on another window lying over it (one
// of the program's dialogs), as the server stacks them.
#include <wx/eventfilter.h>
#include <wx/gdicmn.h>

class wxAcceleratorEntry;
class wxWindow;

// True when the left mouse button is down, the button is shown on screen and the pointer
// lies inside its screen rectangle.
bool AbortButtonHeldDown(const wxWindow* button);

// True when a press of the left button on the button arrived since the last call and waits
// unread in the event queue (a click made between two polls), each press counted once, or
// when the button is held down after a press on it that the toolkit read. Only a press on
// the button counts: one elsewhere does not, wherever the pointer is now. GUI thread.
bool AbortButtonPressed(const wxWindow* button);

// True when the user asked to close `frame` (a top-level window) since the last call, the
// request still unread: the window manager's close message (the title bar's close) or a press
// of `quitKey` in the window (none when null). Each request counts once; the toolkit handles
// it once the work has ended. Meanwhile the window manager's pings of the program's windows
// are answered here, since the toolkit cannot: the program polls, and is not hung. GUI thread.
bool FrameCloseRequested(const wxWindow* frame, const wxAcceleratorEntry* quitKey);

// While the GUI thread works (a paint), the toolkit reads no event and so learns no new size
// of `frame`: when the window manager's resize of it waits unread, with no press of a mouse
// button before it, lays the frame out anew at the part of the new size inside the old one
// (where the toolkit can draw), so that its controls (the Abort button) are drawn, and
// pressed, where the window now has them. The resize's event stays queued, and lays the frame
// out at its whole size once the event loop runs. True when such a resize waits (a move is
// none).
bool FollowResizeDuringWork(wxWindow* frame);

// The size of the top-level window `top` on the server (its pixels) as the window manager set
// it last, which the toolkit learns only once it reads the event. A request to the server.
wxSize SizeOnServer(const wxWindow* top);

// While it lives, tells the abort rules of each press, wheel step and key the event loop
// takes, in any of the program's windows (NoteUserInput).
class UserInputWatch : public wxEventFilter {
public:
    UserInputWatch();
    ~UserInputWatch() override;
    UserInputWatch(const UserInputWatch&) = delete;
    UserInputWatch& operator=(const UserInputWatch&) = delete;

    int FilterEvent(wxEvent& event) override;
};
