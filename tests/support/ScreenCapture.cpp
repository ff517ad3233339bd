/*
 * Reads pixels and window geometry directly from the X server, over the toolkit's own display
 * connection. A window capture takes the window's screen rectangle and copies that part of the
 * root window into an image, each colour unpacked through the masks the server reports. The
 * geometry query walks down the native window tree instead. Failures come back as an invalid image
 * or an empty rectangle.
 */
#include "tests/support/ScreenCapture.h"

#include <wx/utils.h>
#include <wx/window.h>

// Last: Xlib's macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tv3test {

namespace {

// One channel of a pixel by its mask, scaled to 0..255.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit, so the loop below would never find one.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The field's largest value: mask 0xF800 gives shift 11 and top 31, so a field of 16 becomes
    // 16 * 255 / 31 = 131.
    const unsigned long top = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

wxImage CaptureScreenRect(const wxRect& rect) {
    Display* display = wxGetX11Display();
    if (!display || rect.width <= 0 || rect.height <= 0) return wxImage();
    // XGetImage flushes this connection first, so GL swaps queued on it are in.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                             static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (!shot) return wxImage();
    wxImage image(rect.width, rect.height);
    unsigned char* out = image.GetData();
    for (int y = 0; y < rect.height; ++y) {
        // wxImage keeps its rows packed, three bytes a pixel, so one pointer runs through the
        // whole image.
        for (int x = 0; x < rect.width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            out[0] = Channel(pixel, shot->red_mask);
            out[1] = Channel(pixel, shot->green_mask);
            out[2] = Channel(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}

wxImage CaptureWindow(wxWindow* window) { return CaptureScreenRect(window->GetScreenRect()); }

wxRect NativeScreenRect(const wxWindow* window) {
    Display* display = wxGetX11Display();
    if (!display) return wxRect();
    const double scale = window->GetContentScaleFactor();
    const wxRect logical = window->GetScreenRect();
    // The middle is scaled, not a corner, so losing a fraction still lands inside the window: (101
    // + 300 / 2) * 1.5 = 376.5 becomes 376.
    const int x = static_cast<int>((logical.x + logical.width / 2) * scale);
    const int y = static_cast<int>((logical.y + logical.height / 2) * scale);
    const Window root = DefaultRootWindow(display);
    Window inner = root;
    for (;;) {
        int cx = 0, cy = 0;
        Window child = 0;
        // Each round asks which child of `inner` holds the point; no child means the innermost
        // window is reached.
        if (!XTranslateCoordinates(display, root, inner, x, y, &cx, &cy, &child) || child == 0) break;
        inner = child;
    }
    Window ignored = 0;
    int gx = 0, gy = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // Only the size is used from here: XGetGeometry gives a position relative to the parent, so
    // the origin is translated to the root below.
    if (inner == root || !XGetGeometry(display, inner, &ignored, &gx, &gy, &width, &height, &border, &depth)) {
        return wxRect();
    }
    int left = 0, top = 0;
    if (!XTranslateCoordinates(display, inner, root, 0, 0, &left, &top, &ignored)) return wxRect();
    return wxRect(left, top, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace tv3test
