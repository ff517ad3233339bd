#include "filters/gui/FilterPanelPain.h"

#include <wx/sizer.h>

#include <algorithm>

#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterValueRecorder.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamGUICtrl.h"
#include "view/ManipulatorState.h"
#include "widgets/MouseEventTypes.h"

namespace {
constexpr int kScrollUnit = 5;
}

FilterPanelPain_cls::FilterPanelPain_cls(wxWindow* notebook, FilterCtrl* list)
    : wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL, "panel"),
      filterList(list) {
    SetScrollbars(kScrollUnit, kScrollUnit, 50, 50, 0, 0);
    EnableScrolling(true, true);
    if (filterList) {
        filterList->host = this;
    }
    InstallFilterValueRecorder();
    sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // The scroll range is the filter notebook's (TopHalfPanel_cls::FitFilterNotebook,
    // the tallest page and a margin; across, the widest panel where it is wider than the
    // page), not this page's own: a size change must not make the page's sizer set it again.
    SetAutoLayout(false);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &FilterPanelPain_cls::OnMouse, this);
}

void FilterPanelPain_cls::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        if (deselectAll) deselectAll();
        SetFocus();
    }
    if (type == wxEVT_RIGHT_DOWN && event.GetId() == GetId() && filterList) {
        if (wxWindow* top = wxGetTopLevelParent(this)) {
            wxCommandEvent popup(wxEVT_MENU, ID_POPUP_FILTER_ADD_MENU);
            popup.SetInt(filterList->index);
            popup.SetExtraLong(filterList->index);
            top->GetEventHandler()->QueueEvent(popup.Clone());
        }
    }
    if (type == wxEVT_MOUSEWHEEL && event.GetWheelDelta() != 0 &&
        event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
        // Pixels a notch, carried over between notches so that whole scroll units add up
        // to the same distance; the toolkit's own wheel scrolling is not wanted on top.
        const int unit = GetViewStart().y;
        if (unit != wheelStartUnit_) wheelRemainder_ = 0;
        const int target = unit * kScrollUnit + wheelRemainder_ -
                           event.GetWheelRotation() * kWheelStepPixels / event.GetWheelDelta();
        const int maxUnit = std::max(0, GetVirtualSize().y / kScrollUnit);
        const int newUnit = std::clamp(target / kScrollUnit, 0, maxUnit);
        wheelRemainder_ = target >= 0 && newUnit < maxUnit ? target - newUnit * kScrollUnit : 0;
        Scroll(-1, newUnit);
        wheelStartUnit_ = GetViewStart().y;
        return;
    }
    event.Skip();
}

FilterPanelPain_cls::~FilterPanelPain_cls() {
    if (!filterList) return;
    // The forms go with the page; the filters live on without them.
    for (const auto& filter : filterList->filters) {
        if (auto* panel = dynamic_cast<FilterGUI_cls*>(filter->panel.get())) {
            panel->form = nullptr;
            panel->FoldButton = nullptr;
            panel->page = nullptr;
        }
    }
    if (filterList->host == this) {
        filterList->host = nullptr;
    }
}

std::unique_ptr<FilterPanel> FilterPanelPain_cls::MakePanel(FilterBase_cls& filter) {
    return MakeFilterPanel(filter, this);
}

void FilterPanelPain_cls::AddParamRows(ParamGroup_cls* root) {
    if (!paramList || !root) return;
    paramList->AddFoldedGroup(root);
    paramList->RefreshRows();
}

void FilterPanelPain_cls::RemoveParamRows(ParamGroup_cls* root) {
    if (!paramList || !root) return;
    paramList->RemoveGroup(root);
    paramList->Layout();
    paramList->UpdateScrollRange();
}

void FilterPanelPain_cls::ReleaseManipulatorTarget(SceneObj_cls* object) {
    if (object && TheManipulatorState.target == object) SetManipulatorTarget(nullptr);
}
