#pragma once
// One track's row in the parameter list: its time-dependence toggle and, filling the
// rest, the place of the track's key strip. Keys go to the list.
//
// Still missing: the previous/next key buttons, the key check box, the key strip and the
// toggle's click (the rows issue).
#include <wx/panel.h>

#include "params/ParamGroupLinks.h"

class BitmapPanel_cls;
class Parameter_cls;

class ParametersPanel_cls : public wxPanel, public ParamTrackRow {
public:
    ParametersPanel_cls(Parameter_cls* shownTrack, wxWindow* listWindow, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(-1, 16));

    // ParamTrackRow
    void ShowRow(bool show) override { Show(show); }
    void UpdateState() override;

    Parameter_cls* track = nullptr;
    BitmapPanel_cls* timeIcon = nullptr;
};
