#pragma once
// The value sliders of the forms. One thumb drag is one undoable edit: the first
// thumb-track movement opens an edit-history block and the release closes it, so every
// value the form applies during the drag undoes as one step. Keys go to the parent.
#include <wx/slider.h>

#include "widgets/TabCtrl.h"
#include "widgets/WidgetEX.h"

class wxSliderEX : public wxSlider, public WidgetEX_cls {
public:
    wxSliderEX(wxWindow* parent, int value, int minimum, int maximum, const wxPoint& pos,
               const wxSize& size);
    wxWindow* GetWindow() override { return this; }
};

class SliderInt_cls : public wxSliderEX, public TabCtrl_cls {
public:
    // The id argument is not used: the slider takes the toolkit's automatic id.
    SliderInt_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SliderInt_cls() override;

    int minValue = 0;  // clamp range in positions; both 0: no clamp
    int maxValue = 0;
    bool liveUpdate = false;  // report every drag step to the parent as a finished change
    bool tracking = false;    // a drag is under way and its block is open

private:
    void Clamp();
    void OnScrollChanged(wxScrollEvent& event);
    void OnThumbTrack(wxScrollEvent& event);
    void OnThumbRelease(wxScrollEvent& event);
};

// Positions per unit of the bound value; the form converts (position = value x scale,
// truncated; value = position / scale).
class SliderFloat_cls : public SliderInt_cls {
public:
    using SliderInt_cls::SliderInt_cls;
    int scale = 1;
};

class SliderDouble_cls : public SliderFloat_cls {
public:
    using SliderFloat_cls::SliderFloat_cls;
};
