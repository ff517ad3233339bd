#pragma once
// One view of the scene: views 0..3 in the top half of the main frame, view 4 in the
// "Extra" window. It keeps its two settings groups, "Panel<n>Canvas" (show switches,
// projection, direction) and "Panel<n>Camera" (perspective angle and depth range), which
// the settings files write and read with the other settings; the main frame's idle loop
// and commands reach it as an IdleView and, as the active view, a ViewCommandTarget.
//
// Still missing: the OpenGL drawing (the window only clears itself, records the time it
// stands for as drawn and clears the main loop's pending redraws), the cameras and their
// navigation, picking, the manipulator and the output requests. Its numeric entry keeps
// the typed text; applying a typed value needs the manipulator.
#include <wx/window.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/IdleLoopState.h"
#include "view/ViewState.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/ViewCanvasSettings.h"

class GLCanvasCtrl_cls;
class TimeLine_cls;

class MainGLCanvas_cls : public wxWindow, public IdleView, public ViewCommandTarget {
public:
    MainGLCanvas_cls(GLCanvasCtrl_cls* owner, wxWindow* frame, const wxString& name, int viewNumber,
                     int initialDirection);
    ~MainGLCanvas_cls() override;

    // The time line whose position a paint records as drawn, and the flag during which
    // nothing paints (the core's start-up and settings reads).
    void Connect(TimeLine_cls* line, const std::atomic<bool>* startupFlag);

    // IdleView
    bool IsViewShown() const override { return IsShownOnScreen(); }
    int DrawnFrame() const override { return drawnFrame; }
    int DrawnSubFrame() const override { return drawnSubFrame; }
    void SetDrawnFrame(int frame) override { drawnFrame = frame; }
    void SetDrawnTime(double time) override { drawnTime = time; }
    bool HasInertia() const override { return inertia; }
    bool ShowsParticleData() const override { return canvasSettings.ShowData.value; }
    void UpdateToggles() override;
    void Redraw(bool force) override;
    void GyrateByInertia() override {}
    void QueuePaint() override { Refresh(false); }
    void RepaintNoErase() override { Refresh(false); }
    void RequestFullRebuild() override { fullRebuildRequested = true; }

    // ViewCommandTarget
    wxWindow* Window() override { return this; }
    // Digits, '-', '.', Backspace, Enter and Esc edit the typed text; Enter and Esc end
    // the entry.
    void HandleEntryKey(int keyCode) override;
    void ResetNumericEntry() override;
    int ProjectionType() const override { return canvasSettings.GLGeometry.value; }
    void SetViewDirection(int direction, int projectionType) override;

    GLCanvasCtrl_cls* owner = nullptr;
    wxWindow* mainFrame = nullptr;
    int viewNumber = 0;
    int drawnFrame = -1;
    int drawnSubFrame = -1;
    double drawnTime = -1.0;
    bool inertia = false;
    bool fullRebuildRequested = false;
    std::string entryText;  // the numeric entry's typed text
    ViewCanvasSettings canvasSettings;
    GLDepthSettings depthSettings;
    // The canvases of the other four views, in view order (filled once at start-up).
    std::vector<MainGLCanvas_cls*> otherViews;

private:
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    TimeLine_cls* timeLine_ = nullptr;
    const std::atomic<bool>* startupFlag_ = nullptr;
};
