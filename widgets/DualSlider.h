#pragma once
// A pair of numbers (low, high) on one track with two handles: the control of the form
// item kind KindRange. Positions are in scaled units (value x scale); the handles are not
// kept in order, each is only held inside the track. One drag is one undo step: the press
// on a handle opens an edit-history block, the release closes it. After each move the
// control posts a thumb-release scroll event with its id to its parent, where the form
// applies the values. A double click opens the "Min/Max" dialog (values and track ends).
#include <wx/panel.h>

class MultiInputItem;

class DualSlider_cls : public wxPanel {
public:
    // The id is not used: the control takes the toolkit's automatic id.
    DualSlider_cls(wxWindow* parent, MultiInputItem* formItem, wxWindowID id, int low, int high, int minimum,
                   int maximum, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~DualSlider_cls() override;

    // Pixel of a position on a control `width` wide. Equal track ends put every
    // position at the left end.
    int XOfValue(int value, int width) const;
    // Position under pixel x, held inside the track.
    int ValueOfX(int x, int width) const;
    // The scale the arithmetic uses: below 1 counts as 1.
    int EffectiveScale() const { return scale < 1 ? 1 : scale; }
    // A handle's label: value / scale with two decimals, or the position.
    wxString LabelOf(int handle) const;

    // The "Min/Max" dialog at (x, y) of the control: OK takes the track ends (whole units,
    // min and max in order) and the two values.
    void EditRange(int x, int y);

    MultiInputItem* item = nullptr;
    int values[2] = {0, 0};  // low, high
    int minValue = 0;
    int maxValue = 0;
    int scale = 1;
    bool floatLabels = false;
    int activeHandle = -1;   // 0 low, 1 high, -1 none
    bool dragging = false;
    int paintedWidth = 0;    // of the last paint; the mouse maps through it
    int paintedHeight = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void NotifyParent();
    void EndDrag();
};
