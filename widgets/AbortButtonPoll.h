#pragma once
// The mouse test behind PollLongTaskAbort (core/LongTaskAbort.h): during a long paint no
// click arrives, so the poll asks whether the left button is held over the Abort button,
// or was pressed over it since the last poll: a click made between two polls still waits,
// unread, among the toolkit's events.
class wxWindow;

// True when the left mouse button is down, the button is shown on screen and the pointer
// lies inside its screen rectangle.
bool AbortButtonHeldDown(const wxWindow* button);

// True when the button is held down (above) or a press over it arrived since the last call
// and waits unread in the event queue, each press counted once. GUI thread. The toolkit's
// input events carry no position this side can read, so an unread press counts when the
// pointer is over the button now (where a click leaves it).
bool AbortButtonPressed(const wxWindow* button);
