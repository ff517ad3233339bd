#pragma once
// The lower pane of the main frame's splitter: the six time panels in three rows and,
// below them, the parameter list (ParamGUICtrl_cls) with its scroll bar on the right
// edge. Keys typed here go to the frame; the wheel scrolls the list 16 pixels a notch.
#include <wx/panel.h>

#include <array>

#include "params/gui/TimePanels.h"

class FrameMain_cls;
class ParamGUICtrl_cls;
class wxScrolledWindow;

class BtmHalfPanel_cls : public wxPanel {
public:
    static constexpr int kWheelStepPixels = 16;
    // The toolkit cannot fit a vertical scroll bar into less (it complains): the bar is
    // hidden below this height, as in the 30-pixel pane before the first idle pass.
    static constexpr int kLeastBarHeight = 80;

    // The places of the time panels, in creation order.
    enum TimePanelPlace { ActiveArea = 0, Ticks, Buttons, Zoom, FrameEntry, WorkArea, TimePanelCount };

    BtmHalfPanel_cls(wxWindow* parent, FrameMain_cls* frame);

    // ParamTimeCache from the time line, the rows' time drawn again, the buttons panel
    // repainted.
    void UpdateTimeGeometry();

    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);

    FrameMain_cls* frame = nullptr;
    ParamGUICtrl_cls* paramList = nullptr;
    wxScrolledWindow* scrollBar = nullptr;
    std::array<wxWindow*, TimePanelCount> timePanels{};  // the time panels by place
    TimePanelSet timeControls;
};
