#pragma once
// The dashed pens of the curve panel, made once for the views. The toolkit keeps only a
// pointer to a pen's dash pattern, so the patterns live here beside their pens; the set
// is neither copied nor moved.
#include <wx/pen.h>

class PenSet {
public:
    static constexpr int kPenCount = 4;

    PenSet();
    PenSet(const PenSet&) = delete;
    PenSet& operator=(const PenSet&) = delete;

    // 0: grey 96 (6 on, 4 off); 1: grey 96 (3, 2); 2: grey 128 (2, 3); 3: red (2, 3).
    // All one pixel wide.
    const wxPen& Pen(int index) const { return pens_[index]; }
    const wxDash* Dashes(int index) const { return dashes_[index]; }

private:
    wxDash dashes_[kPenCount][2];
    wxPen pens_[kPenCount];
};

// The program's one set (GUI thread).
const PenSet& SharedPens();
