/*
 * Builds three small panels of child controls and turns clicks and typed numbers into changes of
 * the shared time line or into menu commands for the top window. Control runs both ways: a handler
 * stores a mode or value in the time line, and a later repaint copies the time line's state back
 * into the controls, so a change made elsewhere shows here too. A panel without a time line still
 * builds, and its handlers then leave modes, zoom and frames alone.
 */
#include "params/gui/TimeCtrlGUIPanels.h"

#include <wx/sizer.h>

#include "core/MainMenuId.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/TextCtrlEX.h"

namespace {

// The new button is a child window, so wxWidgets deletes it with its parent and the plain pointer
// is never freed here.
BitmapPanel_cls* MakeButton(wxWindow* parent, const wxSize& size, std::initializer_list<const char*> arts) {
    auto* button = new BitmapPanel_cls(parent, wxID_ANY, wxDefaultPosition, size);
    for (const char* art : arts) button->AddArt(art);
    return button;
}

wxWindow* WhiteSpacer(wxWindow* parent, const wxSize& size) {
    auto* spacer = new wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    spacer->SetBackgroundColour(*wxWHITE);
    return spacer;
}

}  // namespace

// ---- buttons ----

TimeCtrlGUIButtons_cls::TimeCtrlGUIButtons_cls(wxWindow* parent, TimeLine_cls* line, ParamGUICtrl_cls* rows,
                                               const wxPoint& pos, const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, false), paramRows(rows) {
    const wxSize buttonSize(16, 16);
    shyButton = MakeButton(this, buttonSize, {wxART_KILROY_HERE, wxART_KILROY_THERE});
    timeDependentButton = MakeButton(this, buttonSize, {wxART_TIME_N, wxART_TIME_P});
    snapTakeButton = MakeButton(this, buttonSize, {wxART_SNAP_TAKE});
    snapShowButton = MakeButton(this, buttonSize, {wxART_SNAP_SHOW});
    // In this panel the hide command hangs on this button's left-up alone, so a release that never
    // arrived would leave the still showing.
    snapShowButton->pressedArtId = wxART_SNAP_SHOW_PUSHED;
    snapShowButton->captureMouse = true;
    for (BitmapPanel_cls* button : {shyButton, timeDependentButton, snapTakeButton, snapShowButton}) {
        button->margin = wxPoint(2, 2);
    }

    // Two buttons, the white gap and two more buttons fill the default width exactly: 16 + 16 + 5
    // + 16 + 16 = 69 pixels.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(snapTakeButton, 0, wxEXPAND);
    sizer->Add(snapShowButton, 0, wxEXPAND);
    sizer->Add(WhiteSpacer(this, wxSize(5, 16)), 0, wxEXPAND);
    sizer->Add(timeDependentButton, 0, wxEXPAND);
    sizer->Add(shyButton, 0, wxEXPAND);
    SetSizer(sizer);

    // wxWidgets does not pass mouse events up to the parent by itself, so these handlers, bound on
    // the panel and told apart by button id, rely on the buttons sending theirs on. The mode is
    // read from the button's state, not flipped, so the two agree after each click.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (timeLine) timeLine->shyMode = shyButton->state == 1;
        ModeChanged();
    }, shyButton->GetId());
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (timeLine) timeLine->timeDependentOnly = timeDependentButton->state == 1;
        ModeChanged();
    }, timeDependentButton->GetId());
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { SendMenuEventToTop(this, ID_VIEW_SNAP_TAKE); },
         snapTakeButton->GetId());
    // The still shows while the button is held.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { SendMenuEventToTop(this, ID_VIEW_SNAP_SHOW); },
         snapShowButton->GetId());
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { SendMenuEventToTop(this, ID_VIEW_SNAP_HIDE); },
         snapShowButton->GetId());
}

// The handlers store the new mode before they call this, because the refreshed rows are filtered
// by it. Either pointer may be null.
void TimeCtrlGUIButtons_cls::ModeChanged() {
    if (paramRows) paramRows->RefreshRows();
    if (timeLine) timeLine->RefreshPanels();
}

// Without a time line the toggles keep the state they have and are only repainted.
void TimeCtrlGUIButtons_cls::DrawContents() {
    if (timeLine) {
        shyButton->state = timeLine->shyMode ? 1 : 0;
        timeDependentButton->state = timeLine->timeDependentOnly ? 1 : 0;
    }
    for (BitmapPanel_cls* button : {shyButton, timeDependentButton, snapShowButton, snapTakeButton}) {
        button->Refresh();
    }
}

// ---- zoom ----

TimeCtrlGUIZoom_cls::TimeCtrlGUIZoom_cls(wxWindow* parent, TimeLine_cls* line, const wxPoint& pos,
                                         const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, false) {
    zoomInButton = MakeButton(this, wxSize(34, 12), {wxART_ZOOM_IN});
    zoomOutButton = MakeButton(this, wxSize(34, 12), {wxART_ZOOM_OUT});
    // A 1-pixel spacer and two 34-pixel buttons again make 69, in line with the other panels'
    // default width.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(WhiteSpacer(this, wxSize(1, 20)), 0, wxEXPAND);
    sizer->Add(zoomOutButton, 0, wxEXPAND);
    sizer->Add(zoomInButton, 0, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (timeLine) timeLine->Zoom(true);
    }, zoomInButton->GetId());
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (timeLine) timeLine->Zoom(false);
    }, zoomOutButton->GetId());
}

// ---- frame entry ----

TimeCtrlGUIAtoi_cls::TimeCtrlGUIAtoi_cls(wxWindow* parent, TimeLine_cls* line, const wxPoint& pos,
                                         const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, false) {
    // Placed by hand without a sizer: 41 pixels for the frame and 28 for the sub-frame make the
    // default width of 69.
    frameEntry = new AtoiTextCtrl_cls(this, kFrameEntryId, 0, wxPoint(0, 0), wxSize(41, size.y));
    frameEntry->minValue = 0;
    // A provisional limit, as is the sub-frame's 0 below; SyncEntries replaces both from the time
    // line.
    frameEntry->maxValue = 99;
    subFrameEntry = new AtoiTextCtrl_cls(this, kSubFrameEntryId, 0, wxPoint(41, 0), wxSize(28, size.y));
    subFrameEntry->minValue = 0;
    subFrameEntry->maxValue = 0;
    Bind(wxEVT_CHAR, &TimeCtrlGUIAtoi_cls::OnChar, this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        SyncEntries();
        // This handler makes no wxPaintDC of its own, so the event must go on for the normal
        // painting to take place.
        event.Skip();
    });
}

void TimeCtrlGUIAtoi_cls::SyncEntries() {
    if (!timeLine) return;
    frameEntry->minValue = 0;
    frameEntry->maxValue = timeLine->SceneLength();
    subFrameEntry->minValue = 0;
    // Sub-frames count from 0: with 4 per frame the entry accepts 0 to 3, and with 1 it accepts
    // only 0.
    subFrameEntry->maxValue = timeLine->SubFrames() - 1;
    // Text typed but not yet committed stays (the panels repaint while the user types);
    // OnChar clears the modified mark of a commit.
    auto show = [](AtoiTextCtrl_cls* entry, int value) {
        if (entry->IsModified()) return;
        // This runs at every paint, so the text is written only when it differs. The test for an
        // empty entry stands apart because the number read from it may equal the wanted value
        // while nothing is displayed.
        if (entry->GetInt64Value() != value || entry->GetValue().empty()) entry->SetInt64Value(value);
    };
    show(frameEntry, timeLine->currentFrame);
    show(subFrameEntry, timeLine->currentSubFrame);
}

// Works for both entries at once, whichever of them had the key.
void TimeCtrlGUIAtoi_cls::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_SPACE) || !timeLine) return;
    // Committed: from now on the entries show the time line's values again.
    frameEntry->DiscardEdits();
    subFrameEntry->DiscardEdits();
    const int frame = static_cast<int>(frameEntry->GetInt64Value());
    // SetValue takes the new and the old value: typing 25 at frame 10 passes 25 and 10. An
    // unchanged frame makes no call, so Return alone adds no undo step.
    if (frame != timeLine->currentFrame) timeLine->SetValue(TIMECTRL_FRAME, frame, timeLine->currentFrame);
    const int subFrame = static_cast<int>(subFrameEntry->GetInt64Value());
    if (subFrame != timeLine->currentSubFrame) {
        timeLine->SetValue(TIMECTRL_SUB_FRAME, subFrame, timeLine->currentSubFrame);
    }
}
