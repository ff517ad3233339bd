#pragma once
// What the polls behind PollLongTaskAbort (core/LongTaskAbort.h) read of the user while the
// GUI thread works: during a long paint no event is handled, so the poll looks at the events
// waiting unread among the toolkit's (a click made between two polls waits there), and at the
// mouse. It takes none of them: the toolkit handles them all once the work has ended.
//
// Positions: the server reports them in its own pixels, which on a desktop scaled by two are
// two of the toolkit's each way; and it reports which window the user pressed or typed in,
// so a press on another window lying over the button (one of the program's dialogs) is no
// press of the button.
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
