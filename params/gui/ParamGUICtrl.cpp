/*
 * Stacks the rows of parameter groups and their tracks in one vertical sizer and decides which of
 * them show. AddGroup has the rows made at once; AddFoldedGroup makes only the group's own row and
 * leaves the rest to MakeWaitingRows, which RefreshRows calls when it meets an unfolded group.
 * Rows made late must land below their group, so PlaceRow follows insertAfter_ while it is set.
 * The groups list holds parents and children alike, and selection and refresh walk all of it.
 */
#include "params/gui/ParamGUICtrl.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGroupGUI.h"
#include "params/gui/ParametersPanel.h"
#include "scene/LightSRCCtrl.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"

namespace {

bool HasTimeDependentTrack(const ParamGroup_cls& group) {
    return std::any_of(group.tracks.begin(), group.tracks.end(),
                       [](const Parameter_cls& track) { return track.timeDepend.value; });
}

void ShowTrackRows(ParamGroup_cls& group, bool show) {
    for (ParamTrackRow* row : group.trackRows) {
        if (row) row->ShowRow(show);
    }
}

constexpr std::int32_t kFirstLightId = 10;
constexpr std::int32_t kLastLightId = 16;

}  // namespace

ParamGUICtrl_cls::ParamGUICtrl_cls(wxWindow* ownerWindow)
    : wxPanel(ownerWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      owner(ownerWindow) {
    SetBackgroundColour(wxColour(255, 255, 164));
    sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    Bind(wxEVT_PAINT, &ParamGUICtrl_cls::OnPaint, this);
    BindKeyForwarding(this);
}

void ParamGUICtrl_cls::PlaceRow(wxWindow* row) {
    if (!insertAfter_) {
        sizer->Add(row, 0, wxEXPAND);
        return;
    }
    // The index ends one past the anchor row: an anchor at position 2 gives 3. If the anchor is
    // not in the sizer, the loop runs out and the row goes to the end.
    std::size_t index = 0;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        ++index;
        if (item->GetWindow() == insertAfter_) break;
    }
    sizer->Insert(index, row, 0, wxEXPAND);
    // The new row becomes the anchor, so rows made one after another keep their order of creation.
    insertAfter_ = row;
}

ParamGroupView* ParamGUICtrl_cls::MakeGroupRow(ParamGroup_cls& group, int level) {
    auto* row = new ParamGroupGUI_cls(&group, this, wxString::FromUTF8(group.displayName), level);
    PlaceRow(row);
    return row;
}

ParamTrackRow* ParamGUICtrl_cls::MakeTrackRow(ParamGroup_cls&, Parameter_cls& track) {
    auto* row = new ParametersPanel_cls(&track, this);
    PlaceRow(row);
    return row;
}

void ParamGUICtrl_cls::AddGroup(ParamGroup_cls* group) {
    if (!group) return;
    group->CreateGUI(*this, 0);
    groups.push_back(group);
    for (ParamGroup_cls* child : group->childGroups) {
        if (!child) continue;
        child->CreateGUI(*this, 1);
        groups.push_back(child);
        // Children of an invisible group are marked invisible too, and the rows just made for them
        // are hidden.
        if (!group->visible) {
            child->visible = 0;
            if (child->guiRow) child->guiRow->ShowRow(false);
            ShowTrackRows(*child, false);
        }
    }
    if (!group->visible) group->Fold();
}

// Children are listed at once although they have no rows yet, so selection reaches them; code
// walking the list must allow for a null guiRow.
void ParamGUICtrl_cls::AddFoldedGroup(ParamGroup_cls* group) {
    if (!group) return;
    MakeFoldedRow(*group, 0);
    groups.push_back(group);
    for (ParamGroup_cls* child : group->childGroups) {
        if (!child) continue;
        groups.push_back(child);
        if (!group->visible) child->visible = 0;
    }
    group->Fold();
}

void ParamGUICtrl_cls::MakeFoldedRow(ParamGroup_cls& group, int level) {
    group.CreateGroupRow(*this, level);
    rowsWaiting_.push_back(&group);
}

// Does nothing unless the group is waiting, so repeated calls from RefreshRows build the rows
// once. It leaves the groups list alone, which RefreshRows is iterating at that moment.
void ParamGUICtrl_cls::MakeWaitingRows(ParamGroup_cls& group) {
    const auto waiting = std::find(rowsWaiting_.begin(), rowsWaiting_.end(), &group);
    if (waiting == rowsWaiting_.end()) return;
    rowsWaiting_.erase(waiting);
    insertAfter_ = dynamic_cast<wxWindow*>(group.guiRow);
    group.CreateTrackRows(*this);
    // Only a top-level group makes rows for its children, after its own track rows so that they
    // come below. Each child then waits in turn until it is unfolded itself.
    if (group.guiRow && group.guiRow->Level() == 0) {
        for (ParamGroup_cls* child : group.childGroups) {
            if (!child) continue;
            MakeFoldedRow(*child, 1);
            // The label a row made at listing would have had since the last parent change.
            child->guiRow->UpdateParentLabel();
            // As the parent's fold left them; the caller shows the ones it unfolds to.
            child->guiRow->ShowRow(false);
            child->Fold();
        }
    }
    // Cleared so that groups added later go to the end of the sizer again.
    insertAfter_ = nullptr;
}

// Removes children first, then the group's own rows. A null or unlisted group is ignored, which
// also covers null entries among the children.
void ParamGUICtrl_cls::RemoveGroup(ParamGroup_cls* group) {
    if (!group || !group->listed) return;
    for (ParamGroup_cls* child : group->childGroups) RemoveGroup(child);
    for (ParamTrackRow* row : group->trackRows) {
        auto* window = dynamic_cast<wxWindow*>(row);
        if (!window) continue;
        // Detach only takes the window out of the sizer; Destroy deletes it. The pointers to the
        // rows are dropped afterwards so that nothing reaches a deleted window.
        sizer->Detach(window);
        window->Destroy();
    }
    group->trackRows.clear();
    if (auto* row = dynamic_cast<wxWindow*>(group->guiRow)) {
        sizer->Detach(row);
        row->Destroy();
    }
    group->guiRow = nullptr;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    // A group removed while still folded may be waiting for its rows, so its pointer has to leave
    // this list as well.
    rowsWaiting_.erase(std::remove(rowsWaiting_.begin(), rowsWaiting_.end(), group), rowsWaiting_.end());
}

void ParamGUICtrl_cls::RefreshAllRows() {
    for (ParamGroup_cls* group : groups) group->RefreshTrackPanels();
}

ParamGroupObject* ParamGUICtrl_cls::FinishSelection(bool changed, ParamGroupObject* object) {
    // Returns the object only if this call changed the highlight and the object ended up selected;
    // choosing it again without a change gives null.
    ParamGroupObject* result = changed && object && object->IsSelected() ? object : nullptr;
    if (changed) {
        SendMenuEventToTop(this, ID_REDRAW_VIEWS);
        SendMenuEventToTop(this, ID_REFRESH_TIME_CONTROLS);
    }
    if (result && lights && result->ObjectId() >= kFirstLightId && result->ObjectId() <= kLastLightId) {
        // Ids 10 to 16 become light indices 0 to 6, so id 12 selects light 2.
        lights->selectedLight = result->ObjectId() - kFirstLightId;
        if (lightHost) lightHost->BindSelectedLight();
    }
    return result;
}

ParamGroupObject* ParamGUICtrl_cls::SelectObject(ParamGroupObject* object) {
    if (groups.empty()) return nullptr;
    bool changed = false;
    for (ParamGroup_cls* group : groups) {
        // Every group is asked, with no early exit, because each one updates its own highlight.
        if (group->HighlightOwner(object)) changed = true;
    }
    return FinishSelection(changed, object);
}

ParamGroupObject* ParamGUICtrl_cls::SelectObjectById(std::int32_t id) {
    if (groups.empty()) return nullptr;
    bool changed = false;
    ParamGroupObject* found = nullptr;
    for (ParamGroup_cls* group : groups) {
        if (group->HighlightOwnerById(id)) changed = true;
        if (!found) found = group->FindOwnerById(id);
    }
    return FinishSelection(changed, found);
}

// Brings row visibility in line with folding and the time line's filters. Top-level groups drive
// the loop and handle their children; the remap group comes afterwards, so its own rule overrides
// what the loop did.
void ParamGUICtrl_cls::RefreshRows() {
    const bool shyMode = timeLine && timeLine->shyMode;
    const bool dependOnly = timeLine && timeLine->timeDependentOnly;
    for (ParamGroup_cls* group : groups) {
        if (!group->guiRow || group->guiRow->Level() != 0) continue;
        bool allStatic = true;
        for (ParamGroup_cls* child : group->childGroups) {
            if (child && HasTimeDependentTrack(*child)) allStatic = false;
        }
        const bool eligible =
            group->visible && !(group->shy.value && shyMode) && !(dependOnly && allStatic);
        if (eligible) {
            const bool folded = group->guiRow->IsFolded();
            // Waiting rows are made before the next lines set visibility, so they appear in this
            // same pass.
            if (!folded) MakeWaitingRows(*group);
            group->guiRow->ShowRow(true);
            ShowTrackRows(*group, !folded);
            for (ParamGroup_cls* child : group->childGroups) {
                if (!child || !child->guiRow) continue;
                // A child is hidden by a folded parent, by its shy flag while shyMode is on, or by
                // having no time-dependent track while only those are shown.
                const bool hidden = folded || (child->shy.value && shyMode) ||
                                    (dependOnly && !HasTimeDependentTrack(*child));
                child->guiRow->ShowRow(!hidden);
                if (!hidden && !child->guiRow->IsFolded()) {
                    MakeWaitingRows(*child);
                    child->Unfold();
                } else {
                    child->Fold();
                }
            }
        } else {
            group->guiRow->ShowRow(false);
            ShowTrackRows(*group, false);
            for (ParamGroup_cls* child : group->childGroups) {
                if (!child) continue;
                if (child->guiRow) child->guiRow->ShowRow(false);
                child->Fold();
            }
        }
    }
    if (timeLine && timeLine->remapGroup && timeLine->remapGroup->guiRow) {
        ParamGroup_cls& remap = *timeLine->remapGroup;
        remap.guiRow->ShowControls(!remap.guiRow->IsFolded());
        if (timeLine->TimeUseTimeRemap.value && !(remap.shy.value && shyMode)) {
            remap.guiRow->ShowRow(true);
            if (!remap.guiRow->IsFolded()) {
                MakeWaitingRows(remap);
                remap.Unfold();
            }
        } else {
            remap.guiRow->ShowRow(false);
        }
    }
    if (cameraPathGroup && cameraPathGroup->guiRow) {
        cameraPathGroup->guiRow->ShowControls(!cameraPathGroup->guiRow->IsFolded());
    }
    UpdateScrollRange();
    Layout();
}

int ParamGUICtrl_cls::ScrollPosition() const { return scrollBar ? scrollBar->GetViewStart().y : 0; }

void ParamGUICtrl_cls::UpdateScrollRange() {
    if (!scrollBar) return;
    const int y = ScrollPosition();
    const int height = GetBestSize().y;
    scrollBar->SetScrollbars(0, 1, 0, height, 0, 0, true);
    // SetScrollbars has just moved the view to the top. Only the first position is kept until it
    // is restored: after a first update stores 120, a second one reading 0 does not overwrite it.
    if (rememberedScroll == -1) rememberedScroll = y;
    SendCommandEventToTop(this, wxEVT_MENU, ID_RESTORE_PARAM_SCROLL);
}

void ParamGUICtrl_cls::RestoreRememberedScroll() {
    if (rememberedScroll == -1 || !scrollBar) return;
    scrollBar->Scroll(0, rememberedScroll);
    // -1 marks that nothing is remembered, so the next update can store a position again.
    rememberedScroll = -1;
}

void ParamGUICtrl_cls::OnPaint(wxPaintEvent& event) {
    RefreshAllRows();
    // No paint context is created here, so the event is skipped to let default handling validate
    // the window; otherwise paint events could keep coming.
    event.Skip();
}
