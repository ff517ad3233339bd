#pragma once
// The GL canvas under every view: the toolkit's canvas that also keeps the part of itself
// its parent does not clip away, and answers how many device pixels it has.
#include <wx/glcanvas.h>

class GLCanvasBase_cls : public wxGLCanvas {
public:
    GLCanvasBase_cls(wxWindow* parent, const wxGLAttributes& attributes, const wxString& name);

    // The canvas as GL draws it: its client size in device pixels, which a desktop scaled by
    // the toolkit has more of than logical ones. Every viewport, projection, read-back and
    // saved view image uses this size.
    wxSize DevicePixelSize() const;
    // A position in the window's logical pixels (a mouse event's) in device pixels.
    double DevicePosition(int logical) const;
    // Whole device pixels per logical pixel (2 on a desktop scaled by two): what the view
    // draws in pixels of its own (its text, mode buttons, navigator and overlays) is drawn
    // this many times its size, and the buttons take clicks over that size.
    int PixelScale() const;

    // Width and height of the window inside its parent (set by size events while shown).
    int visibleWidth = 0;
    int visibleHeight = 0;

private:
    void OnSize(wxSizeEvent& event);
};

// The view's pixel format: double buffer, RGBA, stencil 8, depth 24 (32 with
// depth32), stereo when asked for. A list the display cannot give loses stereo first, then
// the depth falls back to 24: a canvas made with an unsupported list never paints.
// `gotStereo` and `gotDepth` tell what the list finally asks for.
wxGLAttributes ViewGLAttributes(bool depth32, bool stereo, bool* gotStereo = nullptr, int* gotDepth = nullptr);
