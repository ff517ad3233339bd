#pragma once
// The mouse test behind PollLongTaskAbort (core/LongTaskAbort.h): during a long paint no
// click arrives, so the poll asks whether the Abort button was pressed since the last poll
// (a click made between two polls still waits, unread, among the toolkit's events) or is
// held down.
class wxWindow;

// True when the left mouse button is down, the button is shown on screen and the pointer
// lies inside its screen rectangle.
bool AbortButtonHeldDown(const wxWindow* button);

// True when a press of the left button on the button arrived since the last call and waits
// unread in the event queue (a click made between two polls), each press counted once, or
// when the button is held down after a press on it that the toolkit read. Only a press on
// the button counts: one elsewhere does not, wherever the pointer is now. GUI thread.
bool AbortButtonPressed(const wxWindow* button);
