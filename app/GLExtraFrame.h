#pragma once
// The top-level window "Extra" that holds the fifth view (view 4); it can be moved
// anywhere and made full screen. Closing it (close box, Esc, Ctrl+W) only hides it; in
// full screen Esc goes to the view, whose key reaches the main frame's "Full Screen Off".
#include "widgets/wxDialogEXKey.h"

class FrameMain_cls;
class GLCanvasCtrl_cls;

class GLExtraFrame_cls : public wxDialogEXKey {
public:
    explicit GLExtraFrame_cls(FrameMain_cls* frame);
    ~GLExtraFrame_cls() override;

    // Full screen with every decoration hidden, the view's control bar hidden.
    void EnterFullScreen();
    // Back from full screen (only while shown), the control bar shown again.
    void LeaveFullScreen();

    GLCanvasCtrl_cls* view = nullptr;

private:
    void OnCloseKey(wxKeyEvent& event);
};
