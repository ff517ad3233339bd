#pragma once
// The six time panels of the bottom half, made together and repainted together.
class DataSequenceList_cls;
class ParamGUICtrl_cls;
class TimeCtrlGUI_cls;
class TimeCtrlGUIAA_cls;
class TimeCtrlGUIAtoi_cls;
class TimeCtrlGUIButtons_cls;
class TimeCtrlGUITics_cls;
class TimeCtrlGUIZoom_cls;
class TimeLine_cls;
class wxWindow;

struct TimePanelSet {
    // Makes the six panels in their sizes, children of `parent` (which lays them out):
    // active-area bar, ruler, buttons, zoom, frame entry, main slider. `rows` are the
    // parameter rows the buttons filter, `store` the snapshots the main slider shows.
    void CreatePanels(wxWindow* parent, TimeLine_cls* timeLine, ParamGUICtrl_cls* rows, DataSequenceList_cls* store);
    // Repaints the main slider, active-area bar, frame entry, ruler and buttons.
    void RefreshPanels();

    TimeCtrlGUIAA_cls* activeAreaBar = nullptr;
    TimeCtrlGUITics_cls* ruler = nullptr;
    TimeCtrlGUIButtons_cls* buttons = nullptr;
    TimeCtrlGUIZoom_cls* zoom = nullptr;
    TimeCtrlGUIAtoi_cls* frameEntry = nullptr;
    TimeCtrlGUI_cls* slider = nullptr;
};
