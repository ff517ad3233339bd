#pragma once
// The panel of every filter: its form on the list's page, with the common header (fold
// button, name, a check box on "FilterValid="), the kinds' rows below it, and the three
// hooks every panel shares (a value changed, the fold button, the mouse on the panel).
// The kinds derive their panels from it (Filter<Kind>GUI_cls) and add rows in Build.
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "core/HookItem.h"
#include "filters/FilterPanel.h"

class BitmapPanel_cls;
class FilterBase_cls;
class FilterData_cls;
class FilterPanelPain_cls;
class MultiInputPanel_cls;
class wxWindow;

class FilterGUI_cls : public HookItem_cls, public FilterPanel {
public:
    // The art ids and window id of the header's fold button.
    static constexpr int kFoldButtonId = 6558;
    // The kind's rows begin here, after the header's four items.
    static constexpr int kFirstKindItem = 4;

    FilterGUI_cls(FilterBase_cls& owner, FilterPanelPain_cls* page);
    ~FilterGUI_cls() override;

    // The kind's panel builder: header, the kind's rows, the form built, the hooks. Kinds
    // not filled in yet have the header alone.
    virtual void Build();

    // A new form on the page in the fold state of "FilterGUIOpen=", its first row the
    // header; later items record filter value steps on the filter's list.
    MultiInputPanel_cls* BuildHeader(wxWindow* parentPage, const wxString& title, int flags);
    // Rows "T", "R", "S" of three entries on the transform tracks' current values (not
    // recorded); `which` (translate, rotation, scale), empty for all three. Returns the
    // rows' header indices.
    std::vector<int> AddTransformRows(MultiInputPanel_cls* targetForm, FilterData_cls& data, std::vector<bool> which);
    // Hook 8 -> OnHook5, the fold button -> OnHook7, the mouse -> OnHook8.
    void RegisterHooks(MultiInputPanel_cls* targetForm);
    // The handler on the button event of the window with this id (a bitmap button the form
    // bound with BindButton).
    void AddWindowButtonHook(MultiInputPanel_cls* targetForm, HookItem_cls::Handler handler, int id);
    // Bracket every change of shown rows; EndRowUpdate lays out and asks the frame to
    // relayout the pages when the shown rows changed.
    void BeginRowUpdate();
    void EndRowUpdate();

    // A value changed: the data keys its edited tracks; the header's check box redraws.
    void OnHook5(std::int32_t id, void* data) override;
    // The fold button: rows from index 4 shown or hidden, "FilterGUIOpen=" stored.
    void OnHook7(std::int32_t id, void* data) override;
    // A click selects the filter (the right button also asks for the filter menu); the
    // wheel scrolls the page.
    void OnHook8(std::int32_t id, void* data) override;

    // FilterPanel
    bool ShowsSelected(bool selected) const override;
    void ShowSelected(bool selected) override;
    void ApplyFoldState(bool open) override;
    void ShowName(const std::string& name) override;
    void RefreshEntries() override;
    void InsertIntoPage(int position) override;
    void MoveInPage(int position) override;
    void DetachFromPage() override;

    FilterBase_cls* filter = nullptr;
    FilterPanelPain_cls* page = nullptr;
    MultiInputPanel_cls* form = nullptr;  // owned by the page's window tree
    std::vector<bool> ShownRowStates;
    BitmapPanel_cls* FoldButton = nullptr;
};
