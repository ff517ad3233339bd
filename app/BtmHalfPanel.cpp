#include "app/BtmHalfPanel.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/TimeCtrlGUI.h"
#include "params/gui/TimeCtrlGUIPanels.h"
#include "params/gui/TimeCtrlGUITics.h"
#include "widgets/MouseEventTypes.h"
#include "widgets/UiFonts.h"

BtmHalfPanel_cls::BtmHalfPanel_cls(wxWindow* parent, FrameMain_cls* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frame(owner) {
    AppCore* core = frame ? frame->core : nullptr;
    TimeLine_cls* timeLine = core ? core->timeLine.get() : nullptr;
    timeControls.CreatePanels(this, timeLine, nullptr, core ? core->dataSequences : nullptr);
    timePanels = {static_cast<wxWindow*>(timeControls.activeAreaBar), timeControls.ruler, timeControls.buttons,
                  timeControls.zoom, timeControls.frameEntry, timeControls.slider};

    paramList = new ParamGUICtrl_cls(this);
    paramList->timeLine = timeLine;
    timeControls.buttons->paramRows = paramList;

    auto* column = new wxBoxSizer(wxVERTICAL);
    const int rows[3][2] = {{Zoom, ActiveArea}, {Buttons, Ticks}, {FrameEntry, WorkArea}};
    for (const auto& pair : rows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(timePanels[pair[0]], 0, wxEXPAND);
        row->Add(timePanels[pair[1]], 1, wxEXPAND);
        column->Add(row, 0, wxEXPAND);
    }
    column->Add(paramList, 1, wxEXPAND);
    column->Add(228, 0);

    const int barWidth = ScreenPPI <= 96 ? 17 : 21;
    scrollBar = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(barWidth, -1),
                                     wxVSCROLL | wxALWAYS_SHOW_SB, "panel");
    scrollBar->SetTargetWindow(paramList);
    paramList->scrollBar = scrollBar;
    scrollBar->SetScrollbars(0, 1, 0, 140);
    scrollBar->Hide();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxEXPAND);
    row->Add(scrollBar, 0, wxEXPAND);
    SetSizer(row);

    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        scrollBar->Show(event.GetSize().y >= kLeastBarHeight);
        event.Skip();  // the sizer lays the row out with or without the bar
    });
    Bind(wxEVT_KEY_DOWN, &BtmHalfPanel_cls::OnKeyDown, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &BtmHalfPanel_cls::OnMouse, this);
}

void BtmHalfPanel_cls::UpdateTimeGeometry() {
    if (paramList->timeLine) FillParamTimeCache(*paramList->timeLine);
    paramList->RefreshAllRows();
    timeControls.buttons->DrawContents();
}

void BtmHalfPanel_cls::OnKeyDown(wxKeyEvent& event) {
    wxWindow* target = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!target) return;
    event.SetId(target->GetId());
    target->GetEventHandler()->QueueEvent(event.Clone());
}

void BtmHalfPanel_cls::OnMouse(wxMouseEvent& event) {
    if (event.GetEventType() != wxEVT_MOUSEWHEEL) {
        event.Skip();
        return;
    }
    if (event.GetWheelDelta() == 0) return;
    const int y = scrollBar->GetViewStart().y;
    const double notches = static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta();
    const int target = static_cast<int>(y - notches * kWheelStepPixels);
    scrollBar->Scroll(0, std::max(0, target));
}
