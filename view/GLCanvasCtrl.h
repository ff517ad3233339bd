#pragma once
// One view with its control bar: the bar above, the view's canvas (MainGLCanvas_cls)
// filling the rest. Views 0..3 are made by the top half of the main frame, view 4 by the
// "Extra" window.
//
// Still missing: the bar's controls (direction and projection choices, "Pivot Follows
// Anchor", the five show toggles), the memo text and the OpenGL pixel format; the bar is
// an empty strip of its height until they come, and the operations that update them have
// nothing to update.
#include <wx/panel.h>

class MainGLCanvas_cls;

class GLCanvasCtrl_cls : public wxPanel {
public:
    static constexpr int kBarHeight = 24;

    GLCanvasCtrl_cls(wxWindow* parent, wxWindow* frame, const wxString& name, int viewNumber, int initialDirection);

    // The bar hides in full screen.
    void ShowControlBar(bool show);
    bool IsControlBarShown() const;

    void UpdateToggles() {}
    void UpdateViewChoice() {}
    void UpdateMemoControls() {}
    void FitMemoButtons() {}

    MainGLCanvas_cls* view = nullptr;
    wxPanel* barPanel = nullptr;
    int viewNumber = 0;
    // Set from construction until the core has made every view know the others.
    bool building = true;
};
