#pragma once
// One track's row in the parameter list: its time-dependence toggle, buttons to the
// previous and next key, a check box showing (and toggling) a key at the current time,
// and the track's key strip filling the rest. Keys go to the list.
#include <wx/panel.h>

#include "params/ParamGroupLinks.h"

class BitmapPanel_cls;
class ParamGUICtrl_cls;
class ParamGroup_cls;
class ParamTL_cls;
class Parameter_cls;
class wxBitmapButtonEX;
class wxCheckBoxEX;

class ParametersPanel_cls : public wxPanel, public ParamTrackRow {
public:
    ParametersPanel_cls(Parameter_cls* shownTrack, ParamGUICtrl_cls* listWindow, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(-1, 16));

    // ParamTrackRow
    void ShowRow(bool show) override { Show(show); }
    void UpdateState() override;

    // The group of the track, or null.
    ParamGroup_cls* Group() const;

    Parameter_cls* track = nullptr;
    ParamGUICtrl_cls* list = nullptr;
    ParamTL_cls* keyStrip = nullptr;
    BitmapPanel_cls* timeIcon = nullptr;
    wxBitmapButtonEX* prevKeyButton = nullptr;
    wxBitmapButtonEX* nextKeyButton = nullptr;
    wxCheckBoxEX* keyCheck = nullptr;

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimeIconClick(wxMouseEvent& event);
    void OnPrevKey(wxCommandEvent& event);
    void OnNextKey(wxCommandEvent& event);
    void OnKeyCheck(wxCommandEvent& event);
    void JumpTo(double normalizedTime);
};
