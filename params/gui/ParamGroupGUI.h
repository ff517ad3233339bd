#pragma once
// A parameter group's row in the parameter list: the fold and shy toggles, the group's
// name, the link, expression and input toggles (child rows and one-track groups) or the eye
// (other top rows), and a label naming the owner's parent object. Coloured by the owner's
// selection and the row's level. The toggles write the group's items directly (not undo
// steps); a right press on a camera, anchor, light or Object filter row offers the
// parent-object menu.
#include <wx/panel.h>

#include <memory>

#include "params/ParamGroupLinks.h"

class BitmapPanel_cls;
class ParamGUICtrl_cls;
class wxMenu;
class wxStaticTextEX;

// Ids of the parent-object menu.
enum ParamGroupMenuId : int {
    ID_SET_PARENT_OBJECT = 6125,
    ID_USE_PARENT_SCALE = 6126,
    ID_DETACH_FROM_PARENT = 6127,
};

class ParamGroupGUI_cls : public wxPanel, public ParamGroupView {
public:
    // The row is as high as its toggles and names need: a fixed height would clip them.
    ParamGroupGUI_cls(ParamGroup_cls* shownGroup, ParamGUICtrl_cls* listWindow, const wxString& name, int rowLevel,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // ParamGroupView
    void UpdateIcons() override;
    void UpdateColour() override;
    int Level() const override { return level; }
    bool IsFolded() const override;
    void SetFolded(bool folded) override;
    void ShowControls(bool show) override;
    void ShowRow(bool show) override;
    void UpdateListScrollRange() override;
    void UpdateParentLabel() override;

    // The parent-object menu for the row's owner; null when the owner offers none (no
    // owner, or one that is neither camera, anchor, light nor Object filter).
    std::unique_ptr<wxMenu> BuildParentMenu() const;

    ParamGroup_cls* group = nullptr;
    ParamGUICtrl_cls* list = nullptr;
    wxStaticTextEX* nameLabel = nullptr;
    wxStaticTextEX* parentLabel = nullptr;
    int level = 0;
    BitmapPanel_cls* foldIcon = nullptr;
    BitmapPanel_cls* shyIcon = nullptr;
    BitmapPanel_cls* linkIcon = nullptr;
    BitmapPanel_cls* expressionIcon = nullptr;
    BitmapPanel_cls* inputIcon = nullptr;
    BitmapPanel_cls* eyeIcon = nullptr;

private:
    void OnFoldClick(wxMouseEvent& event);
    void OnShyClick(wxMouseEvent& event);
    void OnLinkClick(wxMouseEvent& event);
    void OnExpressionClick(wxMouseEvent& event);
    void OnInputClick(wxMouseEvent& event);
    void OnEyeClick(wxMouseEvent& event);
    void OnRowLeftDown(wxMouseEvent& event);
    void OnRowRightDown(wxMouseEvent& event);
    void OnSetParentObject(wxCommandEvent& event);
    void OnUseParentScale(wxCommandEvent& event);
    void OnDetachFromParent(wxCommandEvent& event);
    // Makes the owner the selected object (step shared by both presses).
    void SelectOwner();
    void UpdateParentLinks();
};
