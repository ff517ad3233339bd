#pragma once
// Helpers of the widget tests: turning the event loop, a stand-in user for modal dialogs
// (tests/support/ModalAnswer.h), reading pixels back, and input the toolkit's simulator
// cannot give.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/EventPump.h"
#include "tests/support/ModalAnswer.h"

namespace widgettest {

using tv3test::ModalAnswer;
using tv3test::PumpEvents;
using tv3test::PumpUntil;

// A pixel's "R G B", for messages that show what was found.
inline std::string RgbAt(const wxImage& image, int x, int y) {
    return std::to_string(image.GetRed(x, y)) + " " + std::to_string(image.GetGreen(x, y)) + " " +
           std::to_string(image.GetBlue(x, y));
}

// What the window's client area shows now (it must be shown).
inline wxImage GrabClientArea(wxWindow* window) {
    if (wxWindow* top = wxGetTopLevelParent(window)) {
        top->Raise();
        top->Refresh();
    }
    window->Refresh();
    window->Update();
    // The toolkit draws on its frame clock, and the X server shows it a moment later.
    for (int i = 0; i < 4; ++i) {
        PumpEvents();
        wxMilliSleep(30);
    }
    PumpEvents();
    const wxSize size = window->GetClientSize();
    // Read from the window itself: a screen context of this toolkit keeps showing what the
    // screen held when it first read it.
    wxBitmap grab(size.x, size.y, 24);
    {
        wxMemoryDC dc(grab);
        wxClientDC client(window);
        dc.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return grab.ConvertToImage();
}

// Turns the mouse wheel where the pointer is: `notches` clicks away from the user
// (negative: towards), as the X server's buttons 4 and 5, through the XTest extension
// that the toolkit's input simulator uses (it offers no wheel). False when the extension
// or the display cannot be had.
inline bool TurnWheel(int notches) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11 || !xtst) return false;
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    auto button = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!open || !close || !flush || !button) return false;
    void* display = open(nullptr);
    if (!display) return false;
    const unsigned int wheelButton = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        button(display, wheelButton, 1, 0);
        button(display, wheelButton, 0, 0);
    }
    flush(display);
    close(display);
    return true;
}

// Sets the colour a colour dialog of this toolkit build (a GtkColorSelectionDialog) holds,
// as its user would; a modal answer of wxID_OK then reads it back. False when the toolkit
// functions cannot be found.
inline bool SetDialogColour(wxDialog* dialog, double red, double green, double blue) {
    struct Rgba {
        double red, green, blue, alpha;
    };
    using SelectionOf = void* (*)(void*);
    using SetRgba = void (*)(void*, const Rgba*);
    auto selectionOf = reinterpret_cast<SelectionOf>(dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"));
    auto setRgba = reinterpret_cast<SetRgba>(dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"));
    if (!selectionOf || !setRgba || !dialog) return false;
    const Rgba rgba{red, green, blue, 1.0};
    setRgba(selectionOf(dialog->GetHandle()), &rgba);
    return true;
}

// The X server's window of a shown top-level window, which xdotool and the window manager name.
inline unsigned long ServerWindowOf(wxWindow* top) {
    using WindowOf = void* (*)(void*);
    using XidOf = unsigned long (*)(void*);
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xidOf = reinterpret_cast<XidOf>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* window = windowOf && xidOf && top ? windowOf(top->GetHandle()) : nullptr;
    return window ? xidOf(window) : 0;
}

}  // namespace widgettest
