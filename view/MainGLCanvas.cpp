#include "view/MainGLCanvas.h"

#include <wx/dcclient.h>

#include "params/TimeLine.h"
#include "view/GLCanvasCtrl.h"
#include "widgets/CommandEvents.h"

MainGLCanvas_cls::MainGLCanvas_cls(GLCanvasCtrl_cls* ownerBar, wxWindow* frame, const wxString& name, int number,
                                   int initialDirection)
    : wxWindow(ownerBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS,
               name),
      owner(ownerBar),
      mainFrame(frame),
      viewNumber(number),
      canvasSettings(number),
      depthSettings(ViewCanvasSettings::GroupName(number, "Camera")) {
    SetBackgroundColour(*wxBLACK);
    canvasSettings.SetDirection(initialDirection);
    Bind(wxEVT_PAINT, &MainGLCanvas_cls::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &MainGLCanvas_cls::OnKeyDown, this);
    Refresh();
}

MainGLCanvas_cls::~MainGLCanvas_cls() {
    if (MainView == this) MainView = nullptr;
}

void MainGLCanvas_cls::Connect(TimeLine_cls* line, const std::atomic<bool>* startupFlag) {
    timeLine_ = line;
    startupFlag_ = startupFlag;
}

void MainGLCanvas_cls::UpdateToggles() {
    if (owner) owner->UpdateToggles();
}

void MainGLCanvas_cls::Redraw(bool) {
    ++PendingRedrawCount;
    Refresh(false);
}

void MainGLCanvas_cls::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const bool startup = startupFlag_ && startupFlag_->load();
    if (startup || FrameBusy || PaintInProgress) return;
    PaintInProgress = true;
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (timeLine_) {
        drawnFrame = timeLine_->currentFrame;
        drawnSubFrame = timeLine_->currentSubFrame;
    }
    fullRebuildRequested = false;
    PaintInProgress = false;
    PendingRedrawCount = 0;
    IdleRepeatRequested = false;
}

void MainGLCanvas_cls::HandleEntryKey(int keyCode) {
    switch (keyCode) {
    case WXK_ESCAPE:
        ResetNumericEntry();
        NumericEntryActive = false;
        break;
    case WXK_BACK:
        if (!entryText.empty()) entryText.pop_back();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        entryText.clear();
        NumericEntryActive = false;
        break;
    default:
        if ((keyCode >= '0' && keyCode <= '9') || keyCode == '-' || keyCode == '.') {
            entryText.push_back(static_cast<char>(keyCode));
        }
        break;
    }
    Refresh(false);
}

void MainGLCanvas_cls::ResetNumericEntry() { entryText.clear(); }

void MainGLCanvas_cls::SetViewDirection(int direction, int projectionType) {
    canvasSettings.DisplayMode.value = direction;
    canvasSettings.GLGeometry.value = projectionType;
    Redraw(false);
    if (owner) owner->UpdateViewChoice();
}

void MainGLCanvas_cls::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool entryKey = (key >= '0' && key <= '9') || key == '-' || key == '.' || key == WXK_BACK ||
                          key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
    if (NumericEntryActive && entryKey) {
        HandleEntryKey(key);
        return;
    }
    // Every other key is the main frame's (the extra view's too): queued there and
    // consumed here, so the frame's menu accelerator and its key handler never both run.
    if (TheFrameMain) {
        event.SetId(TheFrameMain->GetId());
        TheFrameMain->GetEventHandler()->QueueEvent(event.Clone());
    }
}
