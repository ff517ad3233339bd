/*
 * Supplies what a view needs around its drawing: a pixel format, settled before the canvas exists
 * because the constructor takes it, and sizes in device pixels. The conversions ask for the
 * content scale on each call, so they follow a change of scale, while the visible size is stored
 * by size events.
 */
#include "view/GLCanvasBase.h"

#include "core/ScreenScale.h"

GLCanvasBase_cls::GLCanvasBase_cls(wxWindow* parent, const wxGLAttributes& attributes, const wxString& name)
    : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, name) {
    // GL paints every pixel: the toolkit must not erase over a finished frame.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &GLCanvasBase_cls::OnSize, this);
}

wxSize GLCanvasBase_cls::DevicePixelSize() const {
    const wxSize logical = GetClientSize();
    const double scale = GetContentScaleFactor();
    return wxSize(DevicePixels(logical.x, scale), DevicePixels(logical.y, scale));
}

double GLCanvasBase_cls::DevicePosition(int logical) const {
    return ::DevicePosition(logical, GetContentScaleFactor());
}

int GLCanvasBase_cls::PixelScale() const { return WholePixelScale(GetContentScaleFactor()); }

void GLCanvasBase_cls::OnSize(wxSizeEvent& event) {
    if (IsShown() && GetParent()) {
        const wxRect own = GetRect();
        const wxRect parent(wxPoint(0, 0), GetParent()->GetClientSize());
        // Both rectangles are in the parent's client coordinates: a canvas at x 500, 400 wide, in
        // a parent 700 wide leaves 200 visible.
        const wxRect visible = own.Intersect(parent);
        visibleWidth = visible.width;
        visibleHeight = visible.height;
    }
    event.Skip();
}

namespace {

wxGLAttributes MakeAttributes(int depth, bool stereo) {
    wxGLAttributes attributes;
    // The shadow volumes count in the stencil: 8 bits, not a single one.
    attributes.PlatformDefaults().DoubleBuffer().RGBA().Stencil(8).Depth(depth);
    if (stereo) attributes.Stereo();
    attributes.EndList();
    return attributes;
}

}  // namespace

wxGLAttributes ViewGLAttributes(bool depth32, bool stereo, bool* gotStereo, int* gotDepth) {
    int depth = depth32 ? 32 : 24;
    wxGLAttributes attributes = MakeAttributes(depth, stereo);
    // Stereo is dropped at the requested depth before the depth is lowered: 32 with stereo becomes
    // 32 without, then 24 without. A finished list cannot be edited, so each step builds a new
    // one.
    if (stereo && !wxGLCanvas::IsDisplaySupported(attributes)) {
        stereo = false;
        attributes = MakeAttributes(depth, stereo);
    }
    if (depth != 24 && !wxGLCanvas::IsDisplaySupported(attributes)) {
        depth = 24;
        attributes = MakeAttributes(depth, stereo);
    }
    if (gotStereo) *gotStereo = stereo;
    if (gotDepth) *gotDepth = depth;
    return attributes;
}
