#pragma once
// A parameter group's row in the parameter list: the fold and shy toggles and the group's
// name, coloured by the selection of its owner. Its fold toggle folds and unfolds the
// group's rows through the list.
//
// Still missing: the link, expression, input and eye toggles, the parent label and the
// row's menus and clicks (the rows issue); ShowControls records what it was asked until
// those toggles exist.
#include <wx/panel.h>

#include "params/ParamGroupLinks.h"

class BitmapPanel_cls;
class ParamGUICtrl_cls;
class wxStaticTextEX;

class ParamGroupGUI_cls : public wxPanel, public ParamGroupView {
public:
    ParamGroupGUI_cls(ParamGroup_cls* shownGroup, ParamGUICtrl_cls* listWindow, const wxString& name, int rowLevel,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, 12));

    // ParamGroupView
    void UpdateIcons() override;
    void UpdateColour() override;
    int Level() const override { return level; }
    bool IsFolded() const override;
    void SetFolded(bool folded) override;
    void ShowControls(bool show) override { controlsShown = show; }
    void ShowRow(bool show) override;
    void UpdateListScrollRange() override;

    ParamGroup_cls* group = nullptr;
    ParamGUICtrl_cls* list = nullptr;
    wxStaticTextEX* nameLabel = nullptr;
    int level = 0;
    BitmapPanel_cls* foldIcon = nullptr;
    BitmapPanel_cls* shyIcon = nullptr;
    bool controlsShown = true;

private:
    void OnFoldClick(wxMouseEvent& event);
    void OnShyClick(wxMouseEvent& event);
};
