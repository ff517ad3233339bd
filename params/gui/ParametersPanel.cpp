/*
 * Builds one track's row of small controls and keeps them in step with the track. The constructor
 * lays the controls out and binds their events, and each paint of the row runs UpdateState, which
 * copies the track's time dependence and the presence of a key at the cursor time into them.
 * Clicks go the other way: they edit the track, or its whole group when the group's link is on, or
 * move the time line to a neighbouring key. The shared cursor time and KeySnapWidth decide which
 * key counts as the current one.
 */
#include "params/gui/ParametersPanel.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamTimeCache.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParamTL.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

// The button gets an automatic id, so callers must bind their handler through GetId().
wxBitmapButtonEX* MakeKeyButton(wxWindow* parent, const char* art, const char* hover, const char* disabled) {
    auto* button = new wxBitmapButtonEX(parent, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_OTHER),
                                        wxDefaultPosition, wxSize(14, 16), wxBORDER_NONE);
    button->SetBitmapCurrent(wxArtProvider::GetBitmap(hover, wxART_OTHER));
    button->SetBitmapDisabled(wxArtProvider::GetBitmap(disabled, wxART_OTHER));
    BindKeyForwarding(button);
    return button;
}

}  // namespace

// The child controls belong to this window and the sizer passes to it through SetSizer, so the raw
// pointers are never deleted here. A null track is accepted: the icon then keeps its initial state
// and the handlers do nothing.
ParametersPanel_cls::ParametersPanel_cls(Parameter_cls* shownTrack, ParamGUICtrl_cls* listWindow, const wxPoint& pos,
                                         const wxSize& size)
    : wxPanel(listWindow, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      track(shownTrack),
      list(listWindow) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(12);
    timeIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    timeIcon->margin = wxPoint(1, 1);
    // The order matters: state 0 stands for a track without time dependence and state 1 for one
    // with it.
    timeIcon->AddArt(wxART_TIME_N);
    timeIcon->AddArt(wxART_TIME_P);
    timeIcon->SetDisabledArt(wxART_TIME_D);
    timeIcon->SetMinSize(wxSize(14, 14));
    timeIcon->SetMaxSize(wxSize(14, 14));
    row->Add(timeIcon, 0, wxALIGN_CENTER_VERTICAL);
    prevKeyButton = MakeKeyButton(this, wxART_LEFT, wxART_LEFT_HOVER, wxART_LEFT_DISABLED);
    row->Add(prevKeyButton, 0, wxEXPAND);
    // 16 high like the row: GTK would like 18 and says so, the box shows all the same.
    keyCheck = new wxCheckBoxEX(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(16, 16));
    BindKeyForwarding(keyCheck);
    row->Add(keyCheck, 0, wxALIGN_CENTER_VERTICAL);
    nextKeyButton = MakeKeyButton(this, wxART_RIGHT, wxART_RIGHT_HOVER, wxART_RIGHT_DISABLED);
    row->Add(nextKeyButton, 0, wxEXPAND);
    row->AddSpacer(2);
    keyStrip = new ParamTL_cls(track, this, wxDefaultPosition, wxSize(-1, 16));
    // Proportion 1 gives the strip all the width left over by the other controls, which have
    // proportion 0.
    row->Add(keyStrip, 1, wxEXPAND);
    SetSizer(row);

    // Bound after the controls exist, because painting reaches UpdateState, which uses them
    // without null checks.
    Bind(wxEVT_PAINT, &ParametersPanel_cls::OnPaint, this);
    BindKeyForwarding(this);
    Bind(wxEVT_LEFT_UP, &ParametersPanel_cls::OnTimeIconClick, this, timeIcon->GetId());
    Bind(wxEVT_BUTTON, &ParametersPanel_cls::OnPrevKey, this, prevKeyButton->GetId());
    Bind(wxEVT_BUTTON, &ParametersPanel_cls::OnNextKey, this, nextKeyButton->GetId());
    Bind(wxEVT_CHECKBOX, &ParametersPanel_cls::OnKeyCheck, this, keyCheck->GetId());
    if (track) timeIcon->state = track->timeDepend.value ? 1 : 0;
    Show();
}

ParamGroup_cls* ParametersPanel_cls::Group() const {
    return track ? dynamic_cast<ParamGroup_cls*>(track->owner) : nullptr;
}

void ParametersPanel_cls::OnPaint(wxPaintEvent& event) {
    // Nothing is drawn with it, but wxWidgets requires a paint handler to create a wxPaintDC;
    // without one, Windows would keep sending paint events.
    wxPaintDC dc(this);
    UpdateState();
    event.Skip();
}

// Runs on every paint, so each control is written only where its value differs; setting them
// unconditionally could cause repaint after repaint.
void ParametersPanel_cls::UpdateState() {
    if (!track) return;
    keyStrip->Refresh(false);
    const bool animated = track->timeDepend.value;
    if (timeIcon->state != (animated ? 1u : 0u)) {
        timeIcon->state = animated ? 1 : 0;
        timeIcon->Refresh();
    }
    for (wxWindow* control : {static_cast<wxWindow*>(keyCheck), static_cast<wxWindow*>(prevKeyButton),
                              static_cast<wxWindow*>(nextKeyButton)}) {
        if (control->IsEnabled() != animated) control->Enable(animated);
    }
    // Unlike the key controls, the icon stays enabled on a track that is not time-dependent, since
    // it is the way to switch that on.
    if (!timeIcon->IsEnabled()) timeIcon->Enable();
    // The same time and width are used by the deletion in OnKeyCheck, so the box and the delete
    // look for a key in the same range.
    const bool keyed = track->HasKeyNear(ParamTimeCache.cursorTime, KeySnapWidth);
    if (keyCheck->GetValue() != keyed) keyCheck->SetValue(keyed);
}

void ParametersPanel_cls::OnTimeIconClick(wxMouseEvent& event) {
    event.Skip();
    if (!track || event.GetId() != timeIcon->GetId()) return;
    // The icon's new state is the track's state switched: a paint of the row may have shown
    // the track's state again before this queued click arrived.
    const bool on = !track->timeDepend.value;
    ParamGroup_cls* group = Group();
    // In a linked group the clicked track decides for all: if it is off, the group is asked for
    // on, whatever the other tracks hold.
    if (group && group->link.value) {
        group->SetTimeDependent(on);
    } else {
        track->SetTimeDependent(on);
    }
    SendMenuEventToTop(this, ID_TIME_CHANGED);
}

// Does nothing when the row has no list or the list has no time line.
void ParametersPanel_cls::JumpTo(double normalizedTime) {
    if (list && list->timeLine) list->timeLine->JumpToNormalizedTime(normalizedTime);
}

void ParametersPanel_cls::OnPrevKey(wxCommandEvent&) {
    if (track) JumpTo(track->PrevKeyPosition(ParamTimeCache.cursorTime, KeySnapWidth));
}

void ParametersPanel_cls::OnNextKey(wxCommandEvent&) {
    if (track) JumpTo(track->NextKeyPosition(ParamTimeCache.cursorTime, KeySnapWidth));
}

void ParametersPanel_cls::OnKeyCheck(wxCommandEvent& event) {
    event.Skip();
    if (!track) return;
    ParamGroup_cls* group = Group();
    const bool linked = group && group->link.value;
    // The box has already changed when this event arrives, so its value is the wanted state:
    // ticked sets a key, cleared deletes one.
    if (keyCheck->GetValue()) {
        if (linked) {
            group->InsertKey(-1, -1, -9999, -1.0);
        } else {
            track->SetKey(-1, 0, 0, 0, -1.0, -1);
        }
    } else if (linked) {
        // The block lives to the end of this branch, so it encloses the deletions of all the
        // group's tracks; moving it inside the loop would split them.
        const ScopedComBlock block("DeleteKey", RecordEditHistory);
        for (Parameter_cls& each : group->tracks) each.DeleteKeyAt(ParamTimeCache.cursorTime, KeySnapWidth);
    } else {
        track->DeleteKeyAt(ParamTimeCache.cursorTime, KeySnapWidth);
    }
    keyStrip->Refresh(false);
}
