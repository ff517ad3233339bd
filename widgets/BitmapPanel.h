#pragma once
// The program's image button: a borderless panel showing one image per state that
// advances to the next state on every completed click, wrapping around. One state makes a
// plain icon button; several make a toggle or a cycling selector. The images come from
// art ids of the art provider or from bitmaps the owner gives.
//
// The owner hears of a click through posted mouse events with the panel's id: left-down
// when the button goes down, left-up once the click completed and the state advanced,
// and (sendButtonEvent) a button click after that. Keys go to the parent.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <vector>

#include "widgets/WidgetEX.h"

class BitmapPanel_cls : public wxPanel, public WidgetEX_cls {
public:
    BitmapPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    wxWindow* GetWindow() override { return this; }

    // One more state, shown by the art of that id.
    void AddArt(const wxString& artId);
    // Replaces the art of the first state and repaints; the panel must have one.
    void SetArt(const wxString& artId);
    void SetDisabledArt(const wxString& artId) { disabledArtId = artId; }

    // The number of states: the bitmaps when there are any, else the art ids.
    unsigned StateCount() const;
    // The size asked of the art provider: the client size less the margin on each side.
    wxSize InnerSize() const;

    wxPoint margin{0, 0};
    wxWindow* notifyTarget = nullptr;  // receives the mouse notifications; none: the parent
    bool sendButtonEvent = false;
    bool captureMouse = false;         // a press keeps the mouse until its release
    bool frameWhenEmpty = false;       // a state without an image shows a grey frame
    bool pressed = false;
    unsigned state = 0;
    wxString label;                    // centred in image-list mode when the bitmap is missing
    std::vector<wxBitmap> bitmaps;
    std::vector<wxString> artIds;
    wxString pressedArtId;
    wxString disabledArtId;
    wxBitmap disabledBitmap;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void CompleteClick();
};
