#pragma once
// The top-level window "Extra" that holds the fifth view; it can be moved anywhere and made
// full screen. Closing it only hides it.
//
// Still missing: the view (index 4) with its control bar that fills the window.
#include "widgets/wxDialogEXKey.h"

class FrameMain_cls;

class GLExtraFrame_cls : public wxDialogEXKey {
public:
    explicit GLExtraFrame_cls(FrameMain_cls* frame);

    // Full screen with every decoration hidden, the view's control bar hidden.
    void EnterFullScreen();
    // Back from full screen (only while shown), the control bar shown again.
    void LeaveFullScreen();
};
