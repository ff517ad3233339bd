#include "widgets/SliderEX.h"

#include <algorithm>

#include "core/CommandItem.h"
#include "widgets/EventForward.h"

wxSliderEX::wxSliderEX(wxWindow* parent, int value, int minimum, int maximum,
                       const wxPoint& pos, const wxSize& size)
    : wxSlider(parent, wxID_ANY, value, minimum, maximum, pos, size, 0, wxDefaultValidator,
               "slider") {
    forwardMode = 1;
}

SliderInt_cls::SliderInt_cls(wxWindow* parent, wxWindowID, int value, int minimum, int maximum,
                             const wxPoint& pos, const wxSize& size)
    : wxSliderEX(parent, value, minimum, maximum, pos, size), minValue(minimum),
      maxValue(maximum) {
    BindKeyForwarding(this);
    SetPageSize(1);
    const int id = GetId();
    Bind(wxEVT_SCROLL_CHANGED, &SliderInt_cls::OnScrollChanged, this, id);
    Bind(wxEVT_SCROLL_THUMBTRACK, &SliderInt_cls::OnThumbTrack, this, id);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &SliderInt_cls::OnThumbRelease, this, id);
}

SliderInt_cls::~SliderInt_cls() {
    // A slider that goes in the middle of a drag must not leave its block open, or every
    // later edit would join it.
    if (tracking) {
        CloseComBlock("");
        tracking = false;
    }
}

void SliderInt_cls::Clamp() {
    if (minValue == 0 && maxValue == 0) return;
    SetValue(std::min(std::max(GetValue(), minValue), maxValue));
}

void SliderInt_cls::OnScrollChanged(wxScrollEvent& event) {
    Clamp();
    event.Skip();
    if (GetParent()) {
        wxScrollEvent copy(event);
        copy.SetId(GetId());
        GetParent()->GetEventHandler()->QueueEvent(copy.Clone());
    }
}

void SliderInt_cls::OnThumbTrack(wxScrollEvent& event) {
    if (!tracking) {
        OpenComBlock("");
        tracking = true;
    }
    Clamp();
    event.Skip();
    if (liveUpdate) {
        if (GetParent()) {
            // A scroll event, so the form's release handler reads it as one.
            wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, GetId(), GetValue(),
                                  wxHORIZONTAL);
            release.SetEventObject(this);
            GetParent()->GetEventHandler()->QueueEvent(release.Clone());
        }
        FlushRefreshFlags();
    }
}

void SliderInt_cls::OnThumbRelease(wxScrollEvent& event) {
    event.Skip();
    // A release always closes the block its drag opened, and only that.
    if (tracking) {
        CloseComBlock("");
        tracking = false;
    }
}
