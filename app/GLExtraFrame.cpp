#include "app/GLExtraFrame.h"

#include <wx/sizer.h>

#include "app/FrameMain.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "widgets/CommandEvents.h"
#include "widgets/WindowPlacement.h"

GLExtraFrame_cls::GLExtraFrame_cls(FrameMain_cls* frame)
    : wxDialogEXKey(frame, "Extra", wxPoint(-620, 240), wxSize(640, 120), wxNullBitmap, wxDEFAULT_FRAME_STYLE,
                    "dialogBox") {
    view = new GLCanvasCtrl_cls(this, frame, frame->viewServices, "Extra", 4, VIEW_FREE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    SetSizer(sizer);
    // Shown at start-up and hidden again at the first idle pass: a show that waited for
    // the window manager would come after that hide and leave the window on screen.
    ShowWithoutWaitingForFrameSize(this);
    // The base's key hook would hide the window on Esc and Ctrl+W before the view sees the
    // key, full screen or not: this one replaces it.
    Unbind(wxEVT_CHAR_HOOK, &GLExtraFrame_cls::OnKeyDown, static_cast<wxDialogEXKey*>(this));
    Bind(wxEVT_CHAR_HOOK, &GLExtraFrame_cls::OnCloseKey, this);
}

GLExtraFrame_cls::~GLExtraFrame_cls() = default;

void GLExtraFrame_cls::OnCloseKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrlW = (key == 'W' || key == 'w') && event.GetModifiers() == wxMOD_CONTROL;
    if (key != WXK_ESCAPE && !ctrlW) {
        event.Skip();
        return;
    }
    if (IsFullScreen() && key == WXK_ESCAPE) {
        // The view's key: the main frame's "Full Screen Off" leaves full screen, and the
        // window stays shown.
        wxKeyEvent keyDown(event);
        keyDown.SetEventType(wxEVT_KEY_DOWN);
        keyDown.SetId(view->view->GetId());
        keyDown.SetEventObject(view->view);
        view->view->GetEventHandler()->ProcessEvent(keyDown);
        return;
    }
    // Hidden, and the key goes no further: one key never both hides the window and runs
    // a command of the main frame.
    if (IsFullScreen()) LeaveFullScreen();
    SendButtonEvent(this, wxID_CANCEL);
}

void GLExtraFrame_cls::EnterFullScreen() {
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    view->ShowControlBar(false);
    view->Layout();
    Layout();
    Refresh(true);
}

void GLExtraFrame_cls::LeaveFullScreen() {
    if (!IsShown()) return;
    ShowFullScreen(false);
    view->ShowControlBar(true);
    view->Layout();
    Layout();
    Refresh(true);
}
