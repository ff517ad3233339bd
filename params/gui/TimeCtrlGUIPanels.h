#pragma once
// The three small time panels left of the bars: the buttons (still take and show, the
// time-dependent-only and shy toggles of the parameter rows), the zoom buttons of the
// active area, and the entry of the current frame and sub-frame.
#include "params/gui/TLPanelBase.h"

class AtoiTextCtrl_cls;
class BitmapPanel_cls;
class ParamGUICtrl_cls;

class TimeCtrlGUIButtons_cls : public TLPanelBase_cls {
public:
    // rows: the parameter rows the two toggles filter (null: none).
    TimeCtrlGUIButtons_cls(wxWindow* parent, TimeLine_cls* timeLine, ParamGUICtrl_cls* rows,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(69, 16));

    // The toggles show the time line's modes (also when a shortcut switched them), then
    // the buttons repaint.
    void DrawContents() override;

    BitmapPanel_cls* shyButton = nullptr;
    BitmapPanel_cls* timeDependentButton = nullptr;
    BitmapPanel_cls* snapTakeButton = nullptr;
    BitmapPanel_cls* snapShowButton = nullptr;
    ParamGUICtrl_cls* paramRows = nullptr;

private:
    // A mode toggle was clicked: the rows and the panels follow.
    void ModeChanged();
};

class TimeCtrlGUIZoom_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUIZoom_cls(wxWindow* parent, TimeLine_cls* timeLine, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(69, 12));
    void DrawContents() override {}

    BitmapPanel_cls* zoomInButton = nullptr;
    BitmapPanel_cls* zoomOutButton = nullptr;
};

class TimeCtrlGUIAtoi_cls : public TLPanelBase_cls {
public:
    static constexpr int kFrameEntryId = 6552;
    static constexpr int kSubFrameEntryId = 6553;

    TimeCtrlGUIAtoi_cls(wxWindow* parent, TimeLine_cls* timeLine, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(69, 24));

    void DrawContents() override { SyncEntries(); }
    // The entries show the current frame (range 0..L) and sub-frame (0..S-1).
    void SyncEntries();
    // Return or Space (an entry committed): the typed frame and sub-frame become current,
    // each as its own undo step.
    void OnChar(wxKeyEvent& event);

    AtoiTextCtrl_cls* frameEntry = nullptr;
    AtoiTextCtrl_cls* subFrameEntry = nullptr;
};
