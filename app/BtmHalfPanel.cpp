#include "app/BtmHalfPanel.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "widgets/MouseEventTypes.h"
#include "widgets/UiFonts.h"

namespace {

// A plain panel of the time panel's size until the time panel exists.
wxWindow* MakeTimePanelPlace(wxWindow* parent, const wxSize& size) {
    auto* place = new wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    place->SetBackgroundColour(wxColour(216, 216, 216));
    return place;
}

}  // namespace

BtmHalfPanel_cls::BtmHalfPanel_cls(wxWindow* parent, FrameMain_cls* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frame(owner) {
    const wxSize sizes[TimePanelCount] = {wxSize(-1, 12), wxSize(-1, 16), wxSize(69, 16),
                                          wxSize(69, 12), wxSize(69, 24), wxSize(-1, 24)};
    for (int i = 0; i < TimePanelCount; ++i) timePanels[i] = MakeTimePanelPlace(this, sizes[i]);

    paramList = new ParamGUICtrl_cls(this);
    AppCore* core = frame ? frame->core : nullptr;
    if (core) paramList->timeLine = core->timeLine.get();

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

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxEXPAND);
    row->Add(scrollBar, 0, wxEXPAND);
    SetSizer(row);

    Bind(wxEVT_KEY_DOWN, &BtmHalfPanel_cls::OnKeyDown, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &BtmHalfPanel_cls::OnMouse, this);
}

void BtmHalfPanel_cls::UpdateTimeGeometry() {
    if (paramList->timeLine) FillParamTimeCache(*paramList->timeLine);
    paramList->RefreshAllRows();
    timePanels[Buttons]->Refresh();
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
