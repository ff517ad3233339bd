#pragma once
// What the display-free filter framework asks of the windows: a filter's panel (its form on
// the list's page) and the list's page with the parameter rows beside it. The GUI layer
// implements both (filters/gui); without them, as in display-free use, filters live without
// panels and lists without a page.
#include <memory>
#include <string>

class FilterBase_cls;
class ParamGroup_cls;
class SceneObj_cls;

class FilterPanel {
public:
    virtual ~FilterPanel() = default;

    // The panel's colour is that of the selected state `selected`.
    virtual bool ShowsSelected(bool selected) const = 0;
    // The colour of the state, the texture editor for kinds with materials, the form
    // repainted and its sliders re-placed.
    virtual void ShowSelected(bool selected) = 0;
    // The kind's dependent rows shown or hidden again (kinds without any do nothing).
    virtual void UpdateRows() {}
    // The fold state of "FilterGUIOpen=" applied to a panel just built.
    virtual void ApplyFoldState(bool open) = 0;
    // The header's name label and every entry from its variable.
    virtual void ShowName(const std::string& name) = 0;
    virtual void RefreshEntries() = 0;
    // The form's place on the page: inserted at a list position, moved to one, or taken
    // off and destroyed.
    virtual void InsertIntoPage(int position) = 0;
    virtual void MoveInPage(int position) = 0;
    virtual void DetachFromPage() = 0;
};

class FilterListHost {
public:
    virtual ~FilterListHost() = default;

    virtual void FreezePage() {}
    virtual void ThawPage() {}
    // The kind's panel, built on the page; null builds none.
    virtual std::unique_ptr<FilterPanel> MakePanel(FilterBase_cls& filter) = 0;
    // A listed filter's root group as parameter rows (added folded), and taken away.
    virtual void AddParamRows(ParamGroup_cls* root) {}
    virtual void RemoveParamRows(ParamGroup_cls* root) {}
    // The 3-D manipulator lets go of the object when it holds it.
    virtual void ReleaseManipulatorTarget(SceneObj_cls* object) {}
};
