#include "widgets/PenSet.h"

PenSet::PenSet() {
    struct Spec {
        unsigned char r, g, b;
        wxDash on, off;
    };
    static const Spec specs[kPenCount] = {
        {96, 96, 96, 6, 4}, {96, 96, 96, 3, 2}, {128, 128, 128, 2, 3}, {255, 0, 0, 2, 3}};
    for (int i = 0; i < kPenCount; ++i) {
        dashes_[i][0] = specs[i].on;
        dashes_[i][1] = specs[i].off;
        pens_[i] = wxPen(wxColour(specs[i].r, specs[i].g, specs[i].b), 1, wxPENSTYLE_USER_DASH);
        pens_[i].SetDashes(2, dashes_[i]);
        // Round caps would lengthen every dash by the pen's width; the pattern is meant
        // as on and off lengths.
        pens_[i].SetCap(wxCAP_BUTT);
    }
}

const PenSet& SharedPens() {
    static const PenSet pens;
    return pens;
}
