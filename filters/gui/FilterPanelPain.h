#pragma once
// One page of the filter notebook ("Filtering", "Object", "World"): a scrolled window
// whose sizer holds the panels of its list's filters in list order. A left click on the
// page deselects every filter (and the selected scene object); a right click on its free
// area asks the main frame for the add-filter menu of its list.
#include <wx/scrolwin.h>

#include <functional>

#include "filters/FilterPanel.h"

class FilterCtrl;
class ParamGUICtrl_cls;
class wxBoxSizer;

class FilterPanelPain_cls : public wxScrolledWindow, public FilterListHost {
public:
    // The wheel moves the page this far a notch, as it moves the parameter rows.
    static constexpr int kWheelStepPixels = 16;

    // Linked both ways with the list.
    FilterPanelPain_cls(wxWindow* notebook, FilterCtrl* list);
    // The list lets go of the page (its filters keep living without panels).
    ~FilterPanelPain_cls() override;

    void OnMouse(wxMouseEvent& event);

    FilterCtrl* filterList = nullptr;
    wxBoxSizer* sizer = nullptr;
    // A left click deselects: AppCore::SelectFilter with no filter, the scene object too.
    std::function<void()> deselectAll;
    // The parameter panel that shows listed filters' groups as rows (set by the frame).
    ParamGUICtrl_cls* paramList = nullptr;

    // FilterListHost: the list's filters' panels on this page, their rows beside it.
    void FreezePage() override { Freeze(); }
    void ThawPage() override { Thaw(); }
    std::unique_ptr<FilterPanel> MakePanel(FilterBase_cls& filter) override;
    void AddParamRows(ParamGroup_cls* root) override;
    void RemoveParamRows(ParamGroup_cls* root) override;
    void ReleaseManipulatorTarget(SceneObj_cls* object) override;

private:
    // The wheel's pixels not yet a whole scroll unit, and the unit they were counted from.
    int wheelRemainder_ = 0;
    int wheelStartUnit_ = -1;
};
