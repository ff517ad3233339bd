/*
 * Builds a group's row and carries values both ways between its icons and the model. Clicks come
 * in through bindings on the row that use the child's window id; the handlers read the icon's
 * state, store it in the group and then ask the list or the top-level window to update.
 * UpdateIcons goes the other way, from the group to the icons. A press on the row itself, its name
 * or its parent label leads to SelectOwner, and the parent menu's commands end in the owner's
 * parent settings. Icons that the constructor left out stay null, so the methods test them first.
 */
#include "params/gui/ParamGroupGUI.h"

#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "core/MainMenuId.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/SceneObj.h"
#include "view/ManipulatorState.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/UiFonts.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// A 14 x 16 toggle drawing its art 1 pixel in; `square` fixes it to a square of its height.
BitmapPanel_cls* MakeToggle(wxWindow* parent, const char* state0, const char* state1, const char* disabled,
                            bool square = true) {
    // The order of the AddArt calls matters: the first art belongs to state 0 and the second to
    // state 1, and UpdateIcons later overwrites artIds[1]. The wx parent window owns the panel, so
    // the returned pointer must not be deleted.
    auto* icon = new BitmapPanel_cls(parent, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    icon->margin = wxPoint(1, 1);
    icon->AddArt(state0);
    if (state1) icon->AddArt(state1);
    if (disabled) icon->SetDisabledArt(disabled);
    if (square) {
        icon->SetMinSize(wxSize(16, 16));
        icon->SetMaxSize(wxSize(16, 16));
    }
    return icon;
}

// An empty name and the word "NONE" both mean that there is no parent.
bool HasParent(const std::string& parent) { return !parent.empty() && parent != "NONE"; }

// Owners that may have a parent: the camera, the anchor and the lights (-1), and the
// Object filters (2).
bool OffersParentMenu(const ParamGroupObject* owner) {
    return owner && (owner->FilterKind() == -1 || owner->FilterKind() == 2);
}

}  // namespace

// Lays the row out from left to right and binds its events. The icons made depend on the level and
// the track count: a top group with three tracks gets the eye, a child with three tracks gets
// link, expression and input, and a group with one track gets expression and input at either
// level. A null group counts as having no tracks.
ParamGroupGUI_cls::ParamGroupGUI_cls(ParamGroup_cls* shownGroup, ParamGUICtrl_cls* listWindow, const wxString& name,
                                     int rowLevel, const wxPoint& pos, const wxSize& size)
    : wxPanel(listWindow, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      group(shownGroup),
      list(listWindow),
      level(rowLevel) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Child rows are indented so that they read as belonging to the top row above them.
    if (level > 0) row->AddSpacer(12);
    foldIcon = MakeToggle(this, wxART_OPEN_FOLDER, wxART_CLOSE_FOLDER, wxART_CLOSE_FOLDER);
    row->Add(foldIcon, 0, wxEXPAND);
    row->AddSpacer(2);
    shyIcon = MakeToggle(this, wxART_KILROY_HERE, wxART_KILROY_THERE, nullptr);
    row->Add(shyIcon, 0, wxEXPAND);
    nameLabel = new wxStaticTextEX(this, name);
    if (UiFonts[0].IsOk()) nameLabel->SetFont(UiFonts[0]);
    row->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL);

    const int trackCount = group ? group->TrackCount() : 0;
    if (level > 0 || trackCount == 1) {
        // With a single track there is nothing to link, so the link icon is left out.
        if (trackCount != 1) {
            row->AddSpacer(2);
            linkIcon = MakeToggle(this, wxART_LINKED, wxART_UNLINKED, wxART_UNLINKED);
            row->Add(linkIcon, 0, wxEXPAND);
        }
        row->AddSpacer(2);
        expressionIcon = MakeToggle(this, wxART_EXPRESSION_NOT, wxART_EXPRESSION, wxART_EXPRESSION_NOT);
        row->Add(expressionIcon, 0, wxEXPAND);
        row->AddSpacer(2);
        inputIcon = MakeToggle(this, wxART_INPUT, nullptr, nullptr);
        row->Add(inputIcon, 0, wxEXPAND);
    } else {
        row->AddSpacer(2);
        eyeIcon = MakeToggle(this, wxART_EYE_P, wxART_EYE_N, wxART_EYE_N, false);
        // State 0 is the eye switched on; OnEyeClick uses the same mapping when it writes back.
        if (group) eyeIcon->state = group->eye ? 0 : 1;
        row->Add(eyeIcon, 0, wxEXPAND);
    }

    std::string parent = group && group->owner ? group->owner->ParentName() : std::string();
    if (parent == "NONE") parent.clear();
    parentLabel = new wxStaticTextEX(this, wxString::FromUTF8(parent));
    row->Add(parentLabel, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);

    Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnFoldClick, this, foldIcon->GetId());
    Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnShyClick, this, shyIcon->GetId());
    if (linkIcon) Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnLinkClick, this, linkIcon->GetId());
    if (expressionIcon) Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnExpressionClick, this, expressionIcon->GetId());
    if (inputIcon) Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnInputClick, this, inputIcon->GetId());
    if (eyeIcon) Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnEyeClick, this, eyeIcon->GetId());
    // The labels cover part of the row, so their presses are bound to the same handlers as the
    // row's own.
    for (const int id : {GetId(), nameLabel->GetId(), parentLabel->GetId()}) {
        Bind(wxEVT_LEFT_DOWN, &ParamGroupGUI_cls::OnRowLeftDown, this, id);
        Bind(wxEVT_RIGHT_DOWN, &ParamGroupGUI_cls::OnRowRightDown, this, id);
    }
    // PopupMenu on this window delivers the chosen command here, so the parent menu's handlers are
    // bound once although the menu is built anew for each right press.
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnSetParentObject, this, ID_SET_PARENT_OBJECT);
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnUseParentScale, this, ID_USE_PARENT_SCALE);
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnDetachFromParent, this, ID_DETACH_FROM_PARENT);
    UpdateColour();
}

// Copies the group's link, expression and shy values to the icons. The mappings differ: linked is
// state 0, while expression on and shy on are state 1, and the click handlers must invert them in
// the same way. The error art replaces the second art only while the expression is on, because
// state 0 does not show it.
void ParamGroupGUI_cls::UpdateIcons() {
    if (!group) return;
    if (linkIcon) {
        linkIcon->state = group->link.value ? 0 : 1;
        linkIcon->Refresh();
    }
    if (expressionIcon) {
        expressionIcon->state = group->expression.value ? 1 : 0;
        if (group->expression.value)
            expressionIcon->artIds[1] = group->expressionError ? wxART_EXPRESSION_ERR : wxART_EXPRESSION;
        expressionIcon->Refresh();
    }
    shyIcon->state = group->shy.value ? 1 : 0;
    shyIcon->Refresh();
}

// The input icon needs more than the request: it appears only while the expression is on. The
// layout is redone because hidden icons give up their space.
void ParamGroupGUI_cls::ShowControls(bool show) {
    if (linkIcon) linkIcon->Show(show);
    if (expressionIcon) expressionIcon->Show(show);
    if (inputIcon) inputIcon->Show(show && group && group->expression.value);
    Layout();
}

// Selection wins over the level colours. The explicit Refresh is needed because setting a
// background colour does not repaint the window.
void ParamGroupGUI_cls::UpdateColour() {
    const bool selected = group && group->owner && group->owner->IsSelected();
    if (selected) {
        SetBackgroundColour(wxColour(192, 192, 255));
    } else {
        SetBackgroundColour(level > 0 ? wxColour(255, 255, 164) : wxColour(255, 255, 96));
    }
    Refresh();
}

// Shows the owner's parent, for example " - Box +s" for a parent named Box whose scale is used. A
// parent loop turns the text red; without a parent the label is emptied. The new text changes the
// label's width, so the row is laid out again.
void ParamGroupGUI_cls::UpdateParentLabel() {
    if (!group || !group->owner) return;
    const ParamGroupObject& owner = *group->owner;
    const std::string parent = owner.ParentName();
    if (HasParent(parent)) {
        std::string text = " - " + parent;
        if (owner.UsesParentScale()) text += " +s";
        parentLabel->SetLabel(wxString::FromUTF8(text));
        parentLabel->SetForegroundColour(owner.InParentLoop() ? wxColour(255, 96, 96) : wxColour(96, 96, 128));
    } else {
        parentLabel->SetLabel(wxString());
    }
    Layout();
}

// The fold state lives only in the icon, so this and SetFolded must agree that 1 means folded.
bool ParamGroupGUI_cls::IsFolded() const { return foldIcon->state == 1; }

void ParamGroupGUI_cls::SetFolded(bool folded) {
    foldIcon->state = folded ? 1 : 0;
    foldIcon->Refresh();
}

void ParamGroupGUI_cls::ShowRow(bool show) { Show(show); }

void ParamGroupGUI_cls::UpdateListScrollRange() {
    if (list) list->UpdateScrollRange();
}

// Nothing is stored here: the list decides again which rows show, and IsFolded gives it this row's
// state.
void ParamGroupGUI_cls::OnFoldClick(wxMouseEvent&) {
    if (list) list->RefreshRows();
}

// The shy value must be stored before the list refreshes, since shy mode takes part in deciding
// which rows show.
void ParamGroupGUI_cls::OnShyClick(wxMouseEvent&) {
    if (group) group->shy.value = shyIcon->state == 1;
    if (list) list->RefreshRows();
}

// State 0 is linked, the reverse of the shy and expression icons.
void ParamGroupGUI_cls::OnLinkClick(wxMouseEvent&) {
    if (group) group->link.value = linkIcon->state == 0;
    SendMenuEventToTop(this, ID_TIME_CHANGED);
}

void ParamGroupGUI_cls::OnExpressionClick(wxMouseEvent&) {
    if (group) group->expression.value = expressionIcon->state == 1;
    // Run after the value is stored, so that the input icon appears or disappears with the
    // expression.
    ShowControls(true);
    SendMenuEventToTop(this, ID_REFRESH_TIME_CONTROLS);
    SendMenuEventToTop(this, ID_REDRAW_VIEWS);
}

void ParamGroupGUI_cls::OnInputClick(wxMouseEvent&) {
    if (group) group->EditExpression();
}

void ParamGroupGUI_cls::OnEyeClick(wxMouseEvent&) {
    if (group) group->eye = eyeIcon->state == 0 ? 1 : 0;
    SendMenuEventToTop(this, ID_REDRAW_VIEWS);
}

// Needs a group with an owner; both callers make sure of that first. SelectObject returns null
// when the object is not now selected, and an owner that is no scene object also gives a null
// target, which clears the manipulator's.
void ParamGroupGUI_cls::SelectOwner() {
    ParamGroupObject* selected = list ? list->SelectObject(group->owner) : nullptr;
    // A press on the row of the object already selected keeps it the target.
    if (!selected && group->owner->IsSelected()) selected = group->owner;
    SetManipulatorTarget(dynamic_cast<SceneObj_cls*>(selected));
    // The frame selects the filter whose object this is.
    SendMenuEventToTop(this, ID_SELECT_PICKED_FILTER);
}

// Shows the group in the graph editor first, then selects the owner. With an open page the view is
// fitted or merely redrawn, depending on the automatic zoom setting; a group without an owner
// stops after that step.
void ParamGroupGUI_cls::OnRowLeftDown(wxMouseEvent&) {
    if (!group) return;
    if (list && list->graphEditor && list->graphEditor->panel) {
        auto* page = static_cast<GraphEditorPanel_cls*>(list->graphEditor->panel);
        page->SetShownGroup(group);
        if (list->graphEditor->GraphEditorZoomAuto.value) {
            page->ZoomToFit();
        } else {
            page->Refresh();
        }
    } else if (list && list->graphEditor && group->TrackCount() > 0) {
        // As the page would: a group without tracks leaves the one shown.
        list->graphEditor->groupToShow = group;
    }
    if (!group->owner) return;
    SelectOwner();
    SetFocus();
}

std::unique_ptr<wxMenu> ParamGroupGUI_cls::BuildParentMenu() const {
    if (!group || !OffersParentMenu(group->owner)) return nullptr;
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_SET_PARENT_OBJECT, _("Set Parent Object"));
    // Scale and detach make sense only with a parent, so without one the menu holds a single
    // entry.
    if (HasParent(group->owner->ParentName())) {
        menu->AppendCheckItem(ID_USE_PARENT_SCALE, _("Use Parent Scale"))->Check(group->owner->UsesParentScale());
        menu->Append(ID_DETACH_FROM_PARENT, _("Detach from Parent Obj"));
    }
    return menu;
}

// A menu is built only for a group with an owner, which is what SelectOwner needs. The local
// pointer keeps the menu alive until PopupMenu returns.
void ParamGroupGUI_cls::OnRowRightDown(wxMouseEvent&) {
    std::unique_ptr<wxMenu> menu = BuildParentMenu();
    if (!menu) return;
    SelectOwner();
    PopupMenu(menu.get());
}

// An empty std::function throws when called, hence the test before the call.
void ParamGroupGUI_cls::UpdateParentLinks() {
    if (list && list->updateParentLinks) list->updateParentLinks();
}

void ParamGroupGUI_cls::OnSetParentObject(wxCommandEvent&) {
    if (!group || !group->owner) return;
    wxArrayString choices;
    if (list && list->sceneObjectNames) {
        for (const std::string& name : list->sceneObjectNames()) choices.Add(wxString::FromUTF8(name));
    }
    wxSingleChoiceDialog dialog(this, _("Select parent object."), _("Parent-Child Relation"), choices);
    dialog.SetSize(200, 150);
    dialog.Centre();
    if (!choices.empty()) dialog.SetSelection(0);
    // A cancelled dialog keeps the parent: its empty answer would detach the object.
    if (dialog.ShowModal() != wxID_OK) return;
    const int chosen = dialog.GetSelection();
    // The index must lie within the choices. With an empty list no index does, so the parent stays
    // as it was.
    if (chosen < 0 || chosen >= static_cast<int>(choices.size())) return;
    group->owner->SetParentName(choices[static_cast<std::size_t>(chosen)].utf8_string());
    UpdateParentLinks();
}

// Only the label's " +s" depends on this setting here, so the parent links are not rebuilt.
void ParamGroupGUI_cls::OnUseParentScale(wxCommandEvent& event) {
    if (!group || !group->owner) return;
    group->owner->SetUseParentScale(event.IsChecked());
    UpdateParentLabel();
}

// The empty name is what HasParent reads as no parent; the links are then rebuilt as after
// choosing a new one.
void ParamGroupGUI_cls::OnDetachFromParent(wxCommandEvent&) {
    if (!group || !group->owner) return;
    group->owner->SetParentName(std::string());
    UpdateParentLinks();
}
