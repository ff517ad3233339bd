#pragma once
// The frame ruler of the time panels: ticks and frame numbers over the active area, the
// current frame as a red line, and the markers. A left drag moves a marker (one undo step
// at the release); the right button's menu adds a marker, removes the one under the
// pointer or changes its tag letter.
#include <wx/menu.h>

#include "params/Tics.h"
#include "params/TimeLine.h"
#include "params/gui/TLPanelBase.h"

class TimeCtrlGUITics_cls : public TLPanelBase_cls, public TimeRulerPanel {
public:
    static constexpr int kAddMarkerId = 6546;
    static constexpr int kRemoveMarkerId = 6547;
    static constexpr int kFirstTagId = 6548;  // "A" .. "D": 6548 .. 6551

    TimeCtrlGUITics_cls(wxWindow* parent, TimeLine_cls* timeLine, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(-1, 16));

    void DrawRuler(wxDC& dc);
    // The marker under the pointer (a later one in the list wins); -1 for none.
    bool HitMarker();

    void OnPanelMouse(wxMouseEvent& event) override;
    void OnAddMarker(wxCommandEvent& event);
    void OnRemoveMarker(wxCommandEvent& event);
    void OnMarkerTag(wxCommandEvent& event);

    Tics_cls ticks{false};
    wxMenu markerMenu;
    wxMenuItem* tagMenuItem = nullptr;  // the "Marker Tag" submenu
    int selectedMarker = -1;
    int markerDragFrame = 0;
    int appliedMarkerFrame = 0;
    // The selected marker's frame at the press: the undo value of a drag.
    int markerFrameAtPress = 0;

private:
    void Paint(wxDC& dc) override { DrawRuler(dc); }
    void DrawMarker(wxDC& dc, const TimeMarker& marker, bool selected);

};
