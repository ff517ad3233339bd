#pragma once
// A progress bar of the status line that we draw ourselves. The toolkit's own bar lays out its
// fill only between events, so during a long draw (one event, repainting the status line as it
// goes) it kept showing its last idle value beside the percentage.

#include <wx/window.h>

class StatusGauge : public wxWindow {
public:
    StatusGauge(wxWindow* parent, int range, const wxString& name);

    // The value is kept within 0..range; a change repaints the bar.
    void SetValue(int value);
    int GetValue() const { return value_; }
    void SetRange(int range);
    int GetRange() const { return range_; }
    // Repaints the bar on the screen now; false when the toolkit could not (it is drawing
    // the window that holds it: nothing of that window shows until that draw ends).
    bool RepaintNow();

private:
    void OnPaint(wxPaintEvent& event);

    int range_ = 100;
    int value_ = 0;
    int paints_ = 0;
};
