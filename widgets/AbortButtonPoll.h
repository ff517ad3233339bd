#pragma once
// The mouse test behind PollLongTaskAbort (core/LongTaskAbort.h): during a long paint no
// click arrives, so the poll asks whether the left button is held over the Abort button.
class wxWindow;

// True when the left mouse button is down, the button is shown on screen and the pointer
// lies inside its screen rectangle.
bool AbortButtonHeldDown(const wxWindow* button);
