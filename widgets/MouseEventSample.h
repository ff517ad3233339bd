#pragma once
// A toolkit mouse event as the display-free mouse record reads it.
#include "viewmodel/MouseInput.h"

class wxMouseEvent;

MouseEventSample SampleOf(const wxMouseEvent& event);
