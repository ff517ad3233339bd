#include "params/gui/ParamGroupGUI.h"

#include <wx/sizer.h>

#include "params/ParamGroup.h"
#include "params/gui/ParamGUICtrl.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// A 14 x 16 toggle drawing its art 1 pixel in, fixed to a square of its height.
BitmapPanel_cls* MakeToggle(wxWindow* parent, const char* state0, const char* state1, const char* disabled) {
    auto* icon = new BitmapPanel_cls(parent, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    icon->margin = wxPoint(1, 1);
    icon->AddArt(state0);
    if (state1) icon->AddArt(state1);
    if (disabled) icon->SetDisabledArt(disabled);
    icon->SetMinSize(wxSize(16, 16));
    icon->SetMaxSize(wxSize(16, 16));
    return icon;
}

}  // namespace

ParamGroupGUI_cls::ParamGroupGUI_cls(ParamGroup_cls* shownGroup, ParamGUICtrl_cls* listWindow, const wxString& name,
                                     int rowLevel, const wxPoint& pos, const wxSize& size)
    : wxPanel(listWindow, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      group(shownGroup),
      list(listWindow),
      level(rowLevel) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (level > 0) row->AddSpacer(12);
    foldIcon = MakeToggle(this, wxART_OPEN_FOLDER, wxART_CLOSE_FOLDER, wxART_CLOSE_FOLDER);
    row->Add(foldIcon, 0, wxEXPAND);
    row->AddSpacer(2);
    shyIcon = MakeToggle(this, wxART_KILROY_HERE, wxART_KILROY_THERE, nullptr);
    row->Add(shyIcon, 0, wxEXPAND);
    nameLabel = new wxStaticTextEX(this, name, wxDefaultPosition, wxSize(-1, 12));
    if (UiFonts[0].IsOk()) nameLabel->SetFont(UiFonts[0]);
    row->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
    Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnFoldClick, this, foldIcon->GetId());
    Bind(wxEVT_LEFT_UP, &ParamGroupGUI_cls::OnShyClick, this, shyIcon->GetId());
    UpdateColour();
}

void ParamGroupGUI_cls::UpdateIcons() {
    if (group && shyIcon) {
        shyIcon->state = group->shy.value ? 1 : 0;
        shyIcon->Refresh();
    }
}

void ParamGroupGUI_cls::UpdateColour() {
    const bool selected = group && group->owner && group->owner->IsSelected();
    if (selected) {
        SetBackgroundColour(wxColour(192, 192, 255));
    } else {
        SetBackgroundColour(level > 0 ? wxColour(255, 255, 164) : wxColour(255, 255, 96));
    }
    Refresh();
}

bool ParamGroupGUI_cls::IsFolded() const { return foldIcon->state == 1; }

void ParamGroupGUI_cls::SetFolded(bool folded) {
    foldIcon->state = folded ? 1 : 0;
    foldIcon->Refresh();
}

void ParamGroupGUI_cls::ShowRow(bool show) { Show(show); }

void ParamGroupGUI_cls::UpdateListScrollRange() {
    if (list) list->UpdateScrollRange();
}

void ParamGroupGUI_cls::OnFoldClick(wxMouseEvent&) {
    if (list) list->RefreshRows();
}

void ParamGroupGUI_cls::OnShyClick(wxMouseEvent&) {
    if (group) group->shy.value = shyIcon->state == 1;
    if (list) list->RefreshRows();
}
