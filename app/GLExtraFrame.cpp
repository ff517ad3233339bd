#include "app/GLExtraFrame.h"

#include "app/FrameMain.h"

GLExtraFrame_cls::GLExtraFrame_cls(FrameMain_cls* frame)
    : wxDialogEXKey(frame, "Extra", wxPoint(-620, 240), wxSize(640, 120), wxNullBitmap, wxDEFAULT_FRAME_STYLE,
                    "dialogBox") {}

void GLExtraFrame_cls::EnterFullScreen() {
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    Layout();
    Refresh(true);
}

void GLExtraFrame_cls::LeaveFullScreen() {
    if (!IsShown()) return;
    ShowFullScreen(false);
    Layout();
    Refresh(true);
}
