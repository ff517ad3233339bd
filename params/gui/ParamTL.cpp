/*
 * Draws one track's keys along a time axis and turns mouse, keyboard and menu input into key
 * edits. A press picks a key or starts a selection band, motion only updates the preview through
 * UpdateDrag, and the release moves the keys or selects those in the band. The strips of a group
 * act together: ForEachStrip copies the press data to each of them, and the edits go through the
 * group when there is one. Edits end in RefreshAfterEdit, which redraws the strips and tells the
 * top-level window. Times are fractions of the scene length, turned into pixels over the active
 * area.
 */
#include "params/gui/ParamTL.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/KeyStripRules.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamTimeCache.h"
#include "params/Parameter.h"
#include "params/TextClipboard.h"
#include "params/TimeLine.h"
#include "params/gui/CreateKeyDialog.h"
#include "params/gui/KeyMarkerDC.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParametersPanel.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/MouseEventTypes.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/WindowPlacement.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

// A function-local static is built on the first call; a pen at namespace scope would be made
// before wx is initialised.
const wxPen& LightGreyLinePen() {
    static const wxPen pen(wxColour(236, 236, 236), 1, wxPENSTYLE_SOLID);
    return pen;
}

// Fetched on the first call, when the art provider is in place, and kept for later dialogs.
const wxBitmap& KeyDialogIcon() {
    static const wxBitmap icon = wxArtProvider::GetBitmap(wxART_INPUT, wxART_OTHER);
    return icon;
}

// Six significant digits without trailing zeros: 0.1234567 gives 0.123457 and 1000000 gives 1e+06.
wxString Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return wxString::FromAscii(text);
}

// With held set, the left button counts as down even when the event does not report it, so a
// captured drag goes on.
StripMouse MouseOf(const wxMouseEvent& event, bool held) {
    StripMouse mouse;
    mouse.x = event.GetX();
    mouse.y = event.GetY();
    mouse.leftDown = event.LeftIsDown() || held;
    mouse.shift = event.ShiftDown();
    return mouse;
}

}  // namespace

// The strip registers itself as the track's key strip, which is how ForEachStrip finds it from the
// group. wxWANTS_CHARS keeps keys such as the arrows from being used up by dialog navigation.
ParamTL_cls::ParamTL_cls(Parameter_cls* shownTrack, ParametersPanel_cls* parentRow, const wxPoint& pos,
                         const wxSize& size)
    : wxPanel(parentRow, wxID_ANY, pos, size, wxWANTS_CHARS | wxNO_BORDER, "panel"),
      track(shownTrack),
      row(parentRow) {
    // wxAutoBufferedPaintDC requires this style: the background is not erased beforehand, and
    // OnPaint must fill the whole strip itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(216, 216, 216));
    if (track) {
        track->keyStrip = this;
        componentLabel = wxString::FromUTF8(track->componentName);
    }
    // Built once and kept; UpdateMenu adapts its entries before each popup.
    contextMenu = std::make_unique<wxMenu>();
    contextMenu->Append(ID_INSERT_REMOVE_KEY, _("Insert/Remove Key"));
    contextMenu->Append(ID_EDIT_KEY, _("Edit Key"));
    contextMenu->Append(ID_COPY_TIMELINE, _("Copy timelile"));
    contextMenu->Append(ID_PASTE_TIMELINE, _("Paste timeline"));
    contextMenu->AppendSeparator();
    contextMenu->Append(ID_EXPORT_POV_CLIPBOARD, _("Export to clipborad (.pov)"));

    Bind(wxEVT_PAINT, &ParamTL_cls::OnPaint, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &ParamTL_cls::OnMouse, this);
    // wx demands a handler for lost capture from a window that captures the mouse. The drag is
    // dropped without moving any key.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndPress(); });
    Bind(wxEVT_KEY_DOWN, &ParamTL_cls::OnKeyDown, this);
    Bind(wxEVT_MENU, &ParamTL_cls::OnInsertRemoveKey, this, ID_INSERT_REMOVE_KEY);
    Bind(wxEVT_MENU, &ParamTL_cls::OnEditKey, this, ID_EDIT_KEY);
    Bind(wxEVT_MENU, &ParamTL_cls::OnCopyTimeline, this, ID_COPY_TIMELINE);
    Bind(wxEVT_MENU, &ParamTL_cls::OnPasteTimeline, this, ID_PASTE_TIMELINE);
    Bind(wxEVT_MENU, &ParamTL_cls::OnExportPov, this, ID_EXPORT_POV_CLIPBOARD);
    // These five commands have no entry in the context menu; they work when their menu events are
    // sent to this window.
    Bind(wxEVT_MENU, &ParamTL_cls::OnCopyKeys, this, ID_KEYS_COPY);
    Bind(wxEVT_MENU, &ParamTL_cls::OnPasteKeys, this, ID_KEYS_PASTE);
    Bind(wxEVT_MENU, &ParamTL_cls::OnCutKeys, this, ID_KEYS_CUT);
    Bind(wxEVT_MENU, &ParamTL_cls::OnSelectAllKeys, this, ID_KEYS_SELECT_ALL);
    Bind(wxEVT_MENU, &ParamTL_cls::OnDeselectAllKeys, this, ID_KEYS_DESELECT_ALL);
}

ParamTL_cls::~ParamTL_cls() {
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
    // Cleared only when the track still points here, so a strip registered later for the same
    // track is left alone.
    if (track && track->keyStrip == this) track->keyStrip = nullptr;
}

// Null when the track has no owner or its owner is not a parameter group; callers then act on the
// track alone.
ParamGroup_cls* ParamTL_cls::Group() const {
    return track ? dynamic_cast<ParamGroup_cls*>(track->owner) : nullptr;
}

// Visits the strips of all the group's tracks, this one included as long as it is registered.
// Tracks without a strip are skipped, and without a group only this strip is visited.
template <typename Visit>
void ParamTL_cls::ForEachStrip(Visit visit) {
    ParamGroup_cls* group = Group();
    if (!group) {
        visit(*this);
        return;
    }
    for (Parameter_cls& each : group->tracks) {
        if (auto* strip = dynamic_cast<ParamTL_cls*>(each.keyStrip)) visit(*strip);
    }
}

// ---------------------------------------------------------------------------------------
// Geometry

int ParamTL_cls::TimeToPixel(double t) const {
    // This, MouseTime and PickTolerance must use the same active area limits, or a key would be
    // drawn at one place and picked at another.
    return StripTimeToPixel(*this, t, ParamTimeCache.activeAreaStartNT, ParamTimeCache.activeAreaEndNT);
}

double ParamTL_cls::MouseTime(int x) const {
    return StripPixelToTime(*this, x, ParamTimeCache.activeAreaStartNT, ParamTimeCache.activeAreaEndNT);
}

double ParamTL_cls::PickTolerance() const {
    return StripPickTolerance(*this, ParamTimeCache.activeAreaStartNT, ParamTimeCache.activeAreaEndNT);
}

bool ParamTL_cls::HoldsPointer() const {
    // wxGetMousePosition gives screen coordinates, so it is compared with the screen rectangle,
    // not the client one.
    return GetScreenRect().Contains(wxGetMousePosition());
}

bool ParamTL_cls::PointerBelow() const {
    // Only the height counts, not whether the pointer is beside the strip. GetBottom is the last
    // pixel row inside: for a strip at y 100 that is 16 high, the answer is true from 115 on.
    return wxGetMousePosition().y >= GetScreenRect().GetBottom();
}

// The argument is ignored; the row is asked to update its state instead.
void ParamTL_cls::ShowTimeDepend(bool) {
    if (row) row->UpdateState();
}

// ---------------------------------------------------------------------------------------
// Paint

void ParamTL_cls::OnPaint(wxPaintEvent&) {
    // Created before the early return because a paint handler must always make its paint DC;
    // otherwise the area stays invalid and some platforms keep sending paint events.
    wxAutoBufferedPaintDC dc(this);
    if (!IsShownOnScreen() || !track) return;
    const ParamTimeValues& cache = ParamTimeCache;
    const wxSize client = GetClientSize();
    // Measured before the first TimeToPixel, which passes the strip itself to the conversion, so
    // the drawing follows a resize.
    width = client.x;
    height = client.y;
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();

    const int xs = TimeToPixel(cache.workAreaSubStartNT);
    // An end of 0 means that no end is set; the white work area then runs to the right margin.
    const int xe = cache.workAreaSubEndNT == 0 ? width - margin : TimeToPixel(cache.workAreaSubEndNT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(xs, 0, xe - xs, height);

    // The selection band shows only while the button is held and no key was picked. Dragging to
    // the left puts the end before the start, hence min and abs: from 120 to 80 it draws at 80
    // with a width of 40. The track where the press began gets the reddish outline, the group's
    // other strips grey.
    if (leftHeld && keyIndex == -1) {
        const int b0 = TimeToPixel(bandStart);
        const int b1 = TimeToPixel(dragNow);
        if (b0 != b1) {
            const wxColour outline = bandTrack == track->componentIndex ? wxColour(196, 128, 128) : wxColour(128, 128, 128);
            dc.SetPen(wxPen(outline, 1, wxPENSTYLE_SOLID));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(std::min(b0, b1), 2, std::abs(b1 - b0), height - 4);
        }
    }

    dc.SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_DEFAULT)));
    dc.SetTextForeground(wxColour(128, 128, 128));
    dc.DrawText(componentLabel, 19, -2);
    dc.SetTextForeground(wxColour(192, 192, 192));
    dc.SetPen(LightGreyLinePen());
    dc.DrawRectangle(0, 0, width, 1);

    // Evaluating caches the value in the track; a value typed into a form but not yet keyed
    // lives in that same place and must survive a repaint of the strip.
    const double editedValue = track->currentValue;
    dc.DrawText(Number(track->Evaluate(CurrentNormalizedTime, -1)), 154, -2);
    track->currentValue = editedValue;
    ParamGroup_cls* group = Group();
    if (group && group->expression.value) {
        const std::vector<double> values = group->GetValues(cache.cursorTimeCopy);
        const auto component = static_cast<std::size_t>(track->componentIndex);
        // The expression may yield fewer values than there are tracks. A negative index becomes a
        // huge unsigned number and fails this test too.
        if (component < values.size()) {
            dc.SetTextForeground(wxColour(214, 128, 128));
            dc.DrawText(Number(values[component]), 254, -2);
        }
    }

    KeyMarkerDC markers(dc);
    // Keys are drawn only for a time-dependent track; a constant one shows its value text without
    // markers.
    if (track->timeDepend.value) {
        dc.SetPen(*wxBLACK_PEN);
        for (const ParamKey& key : track->keys) key.DrawMarker(markers, TimeToPixel(key.position), 8, 0, 1);
    }
    if (leftHeld) {
        // The drag is a preview: the keys keep their positions until the release. With a drag from
        // 0.25 to 0.30, a selected key at 0.40 gets a second marker at 0.45.
        const double offset = dragNow - dragStart;
        for (const ParamKey& key : track->keys) {
            if (key.selected) key.DrawMarker(markers, TimeToPixel(key.position + offset), 8, 1, inBand ? 1 : 0);
        }
    }
    // Drawn last so that the time cursor stays visible over the markers.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(TimeToPixel(cache.cursorTimeCopy), 0, 1, height);
}

// ---------------------------------------------------------------------------------------
// Mouse

void ParamTL_cls::UpdateDrag(const StripMouse& mouse) {
    // Takes over the pointer's state for the preview without touching any key. The time is first
    // snapped to a whole frame; with shift it is then snapped towards key frames.
    leftHeld = mouse.leftDown;
    dragNow = SnapToWholeFrame(MouseTime(mouse.x), KeySnapCount);
    if (mouse.shift) {
        const ParamTimeValues& cache = ParamTimeCache;
        const TimeLine_cls* line = row && row->list ? row->list->timeLine : nullptr;
        // Without a time line no frame counts as a key frame, so the lookup stays valid when the
        // row has no list.
        const auto isKeyFrame = [line](int frame) { return line && line->IsKeyFrame(frame); };
        dragNow = SnapToKeyFrame(dragNow, cache.sceneLength, cache.activeAreaStart, cache.activeAreaEnd, isKeyFrame,
                                 KeySnapCount);
    }
    // The pointer may stray two strip heights above and below: at a height of 16, y from -31 to 47
    // is accepted. A release outside that band leaves the keys unmoved.
    inBand = -2 * height < mouse.y && mouse.y < 3 * height;
}

bool ParamTL_cls::ChangeKeyTypeByModifiers(bool ctrl, bool alt, bool shift) {
    return track && RetypeKeysByModifiers(*track, keyIndex, ctrl, alt, shift, PickTolerance());
}

void ParamTL_cls::OnMouse(wxMouseEvent& event) {
    // Skipped at the start so that default processing, such as taking the focus on a click, still
    // happens on every path.
    event.Skip();
    if (!track) return;
    mouseX = event.GetX();
    mouseY = event.GetY();
    const wxSize client = GetClientSize();
    width = client.x;
    height = client.y;
    const wxEventType type = event.GetEventType();
    ParamGroup_cls* group = Group();
    const double d = MouseTime(mouseX);
    const double h = PickTolerance();
    const bool shift = event.ShiftDown();
    // Set by the branches that need the full refresh at the end. The double click leaves it false
    // because ShowKeyDialog refreshes by itself after an edit.
    bool acted = false;

    if (type == wxEVT_RIGHT_UP) {
        UpdateMenu();
        PopupMenu(contextMenu.get(), mouseX - 2, mouseY - 2);
    } else if (type == wxEVT_LEFT_DCLICK) {
        OpenKeyDialog();
    } else if (type == wxEVT_RIGHT_DOWN) {
        // A right press away from the keys keeps the selection. With d at 0.50 and h at 0.01, keys
        // from 0.49 to 0.51 count as near.
        const bool near = std::any_of(track->keys.begin(), track->keys.end(), [&](const ParamKey& key) {
            return d - h <= key.position && key.position <= d + h;
        });
        if (near) track->PickKey(d, h, false, !shift);
        // A clone is queued because the queue takes ownership, while the original event lives only
        // as long as this handler.
        if (row) row->GetEventHandler()->QueueEvent(event.Clone());
        acted = true;
    } else if (type == wxEVT_LEFT_DOWN) {
        const int component = track->componentIndex;
        // Every strip gets the band's start and the pressed track, so each can draw its own part
        // of the band.
        ForEachStrip([&](ParamTL_cls& strip) {
            strip.bandStart = d;
            strip.bandTrack = component;
        });
        track->PickKey(d, h, shift, !shift);
        // No key was picked, or the track is constant: there is nothing to drag, and the press is
        // passed to the row.
        if (keyIndex < 0 || !track->timeDepend.value) {
            if (row) row->GetEventHandler()->QueueEvent(event.Clone());
        } else {
            // The drag is measured from the key's own position, not the pointer's. A press at
            // 0.253 on a key at 0.25 therefore causes no jump, and without motion the offset stays
            // 0.
            const double u = track->keys[static_cast<std::size_t>(keyIndex)].position;
            // The block lasts until the end of this branch, so the retyping on all strips falls
            // within it.
            const ScopedComBlock block("", group != nullptr);
            ForEachStrip([&](ParamTL_cls& strip) {
                strip.ChangeKeyTypeByModifiers(event.RawControlDown(), event.AltDown(), shift);
                strip.dragStart = u;
                strip.dragNow = u;
            });
        }
        // Capturing brings motion and release here even outside the strip. The test avoids a
        // second capture by the same window.
        if (!HasCapture()) CaptureMouse();
        pressed = true;
        inBand = true;
        acted = true;
    } else if (type == wxEVT_MOTION && (event.ButtonIsDown(wxMOUSE_BTN_ANY) || (pressed && HasCapture()))) {
        const StripMouse mouse = MouseOf(event, pressed && HasCapture());
        if (group) {
            // The group is handed the pointer state for its strips; a track without a group
            // updates its own preview.
            group->RefreshKeyStrips(mouse, keyIndex);
        } else {
            UpdateDrag(mouse);
        }
        acted = true;
    } else if (type == wxEVT_LEFT_UP) {
        // A release without a press here, or after the capture was lost, selects and moves
        // nothing; it only clears the held state below.
        if (pressed) {
            if (HasCapture()) ReleaseMouse();
            pressed = false;
            // No key was picked at the press, so the release ends a band and selects the keys
            // between its start and the pointer.
            if (keyIndex == -1) {
                if (group) {
                    group->SelectKeysInRect(bandStart, d, 0, 0, group->TrackRowUnderMouse(), false);
                } else {
                    track->SelectKeysInRect(bandStart, d, 0, 0, false);
                }
            } else if (inBand) {
                const ScopedComBlock block("");
                const double offset = dragNow - dragStart;
                const bool moved = group ? group->MoveSelectedKeyByXY(offset, 0, -1, 0, 0, 0, 0)
                                         : track->MoveSelectedKeys(offset, 0, -1, 0, 0, 0, 0);
                // When nothing was moved, the release counts as a click and picks the key under
                // the pointer.
                if (!moved) track->PickKey(d, h, shift, true);
            }
        }
        ForEachStrip([](ParamTL_cls& strip) { strip.leftHeld = false; });
        acted = true;
    }

    if (acted) {
        RefreshAfterEdit();
    } else if (leftHeld) {
        Refresh(false);
    }
}

// Ends a press without applying it. Since pressed is cleared, a later button release cannot move
// the keys.
void ParamTL_cls::EndPress() {
    pressed = false;
    ForEachStrip([](ParamTL_cls& strip) {
        strip.leftHeld = false;
        strip.Refresh(false);
    });
}

// With a group all its track panels are redrawn, since an edit can change keys on several tracks;
// then the top-level window learns of the change.
void ParamTL_cls::RefreshAfterEdit() {
    if (ParamGroup_cls* group = Group()) {
        group->RefreshTrackPanels();
    } else {
        Refresh(false);
    }
    SendMenuEventToTop(this, ID_TIME_CHANGED);
}

// Only Delete is handled here; other keys go to the top-level window, so its handling still works
// while a strip has the focus.
void ParamTL_cls::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_DELETE) {
        ForwardEventToTop(this, event);
        return;
    }
    if (!track) return;
    if (ParamGroup_cls* group = Group()) {
        group->DeleteSelectedKey();
    } else {
        track->DeleteSelectedKeys();
    }
    RefreshAfterEdit();
}

// ---------------------------------------------------------------------------------------
// Context menu and key dialog

void ParamTL_cls::UpdateMenu() {
    // Needs a track, which OnMouse has checked. The label is reset first because the menu is
    // reused and a constant track renames the entry.
    contextMenu->SetLabel(ID_EDIT_KEY, _("Edit Key"));
    if (!track->timeDepend.value) {
        contextMenu->Enable(ID_INSERT_REMOVE_KEY, false);
        contextMenu->Enable(ID_EDIT_KEY, true);
        contextMenu->SetLabel(ID_EDIT_KEY, _("Edit Value"));
        return;
    }
    contextMenu->Enable(ID_INSERT_REMOVE_KEY, true);
    // The dialog edits one key, so exactly one must be selected.
    contextMenu->Enable(ID_EDIT_KEY, keyIndex != -1 && track->CountSelectedKeys() == 1);
}

void ParamTL_cls::OnInsertRemoveKey(wxCommandEvent&) {
    if (!track || !row) return;
    // SetValue sends no event, so a checkbox event is built by hand and queued to the row, which
    // then sees the same event as from a click on the box.
    row->keyCheck->SetValue(!row->keyCheck->GetValue());
    wxCommandEvent check(wxEVT_CHECKBOX, row->keyCheck->GetId());
    check.SetEventObject(row->keyCheck);
    check.SetInt(row->keyCheck->GetValue() ? 1 : 0);
    row->GetEventHandler()->QueueEvent(check.Clone());
    const auto first = std::find_if(track->keys.begin(), track->keys.end(),
                                    [](const ParamKey& key) { return key.selected != 0; });
    keyIndex = first == track->keys.end() ? -1 : static_cast<int>(first - track->keys.begin());
}

void ParamTL_cls::OnEditKey(wxCommandEvent&) { OpenKeyDialog(); }

void ParamTL_cls::OpenKeyDialog() {
    if (!track) return;
    // Placed near the last mouse position, or 20 pixels to the right of the key when exactly one
    // is selected, so that the dialog does not cover it.
    wxPoint anchor(mouseX - 40, mouseY - 30);
    if (keyIndex >= 0 && keyIndex < static_cast<int>(track->keys.size()) && track->CountSelectedKeys() == 1)
        anchor.x = TimeToPixel(track->keys[static_cast<std::size_t>(keyIndex)].position) + 20;
    ShowKeyDialog(anchor);
}

// Edits the picked key, or the value at the cursor time when none is picked. The index is checked
// against the key count because the stored one may no longer fit the list. A constant track always
// uses time 0.
void ParamTL_cls::ShowKeyDialog(const wxPoint& anchor) {
    if (!track) return;
    const double panelTime = ParamTimeCache.cursorTimeCopy;
    const bool picked = keyIndex >= 0 && keyIndex < static_cast<int>(track->keys.size());
    double keyTime = picked ? track->keys[static_cast<std::size_t>(keyIndex)].position : panelTime;
    if (!track->timeDepend.value) keyTime = 0.0;
    // The small addend offsets rounding errors before the cast cuts off the fraction: 100 frames
    // times 0.29 gives 28.999999999999996, which would become 28 instead of 29.
    const int frame = static_cast<int>(ParamTimeCache.sceneLength * keyTime + 0.00001);
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));

    ParamGroup_cls* group = Group();
    // Linked tracks share the group's dialog, so the form for a single track below is not used.
    if (group && group->link.value) {
        ShowCreateKeyDialog(*group, this, origin, anchor.x, anchor.y, frame, keyTime);
        RefreshAfterEdit();
        return;
    }

    // The form works on the addresses of these fields. They are declared before the dialog and so
    // outlive it.
    KeyDialogValues values;
    values.frame = frame;
    values.value = picked ? track->keys[static_cast<std::size_t>(keyIndex)].value : track->Evaluate(panelTime);
    values.ease = picked ? track->keys[static_cast<std::size_t>(keyIndex)].ease : 0.0;
    values.slope = picked ? track->keys[static_cast<std::size_t>(keyIndex)].slope : 0.0;
    const int before = track->KeyIndexAt(panelTime, KeySnapWidth, true);
    int initialType = before >= 0 ? track->keys[static_cast<std::size_t>(before)].type : KEY_LINEAR;
    // A type read from a file beyond the known ones evaluates as LINEAR.
    if (initialType < 0 || initialType >= KeyInterpolationCount) initialType = KEY_LINEAR;
    // Kept in a member because the choice writes to it while the dialog is open and
    // UpdateKeyDialogRows reads it from the hook.
    chosenType = static_cast<std::uint32_t>(initialType);

    const std::string title = (group ? group->displayName : std::string()) + " : " + track->componentName;
    MultiInputDialog_cls dialog(this, wxID_ANY, wxString::FromUTF8(title), origin + anchor, wxDefaultSize, wxNullFont,
                                KeyDialogIcon());
    MultiInputPanel_cls& form = *dialog.panel;
    form.labelWidth = 80;
    form.controlWidth = -1;
    // Shown only: the key goes to the key's own time.
    form.AddItem(KindIntText, &values.frame, _("Frame"), false);
    form.AddItem(KindDoubleText, &values.value, componentLabel);
    wxArrayString typeNames;
    for (const std::string& typeName : KeyInterpolationNames) typeNames.Add(wxString::FromUTF8(typeName));
    const int typeItem = form.AddChoice(&chosenType, static_cast<std::uint32_t>(typeNames.size()), typeNames,
                                        _("Interpolate Type"));
    easeRow = form.AddValueSlider(KindDoubleText, &values.ease, "Ease Factor", -2, -2);
    form.SetItemRange(-1, 0, 800, 200);  // ease factors 0 to 4
    slopeRow = form.AddItem(KindDoubleText, &values.slope, "v" + componentLabel);
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceChanged, typeItem);
    // Points to a local dialog for as long as it runs; it must be null again before this method
    // returns, as OnHook6 tests it.
    keyDialog_ = &dialog;
    UpdateKeyDialogRows(dialog);
    const bool ok = dialog.ShowModal() == wxID_OK;
    keyDialog_ = nullptr;
    // The form changed only the local values and the chosen type, so a cancel leaves the track's
    // keys alone.
    if (!ok) return;
    values.type = chosenType;
    // An index of -1 tells the call that no key was picked; the key time then comes from the
    // cursor, or is 0 for a constant track.
    ApplyKeyDialog(*track, picked ? keyIndex : -1, keyTime, values, panelTime);
    RefreshAfterEdit();
}

// Attached to the type choice alone, so neither argument is needed to know what changed.
void ParamTL_cls::OnHook6(std::int32_t, void*) {
    if (keyDialog_) UpdateKeyDialogRows(*keyDialog_);
}

// Hides both optional rows, then shows the one the type uses: ease for semi-automatic Hermite,
// slope for Hermite, neither for the others. The dialog is fitted after the layout, and its place
// on the display is checked last because fitting changes its size.
void ParamTL_cls::UpdateKeyDialogRows(MultiInputDialog_cls& dialog) {
    MultiInputPanel_cls& form = *dialog.panel;
    form.ShowItem(easeRow, false);
    form.ShowItem(slopeRow, false);
    if (chosenType == KEY_HERMITE_SEMIAUTO) form.ShowItem(easeRow, true);
    if (chosenType == KEY_HERMITE) form.ShowItem(slopeRow, true);
    form.Layout();
    dialog.Layout();
    dialog.Fit();
    form.RefreshAll();
    KeepWindowInsideDisplay(&dialog);
}

// ---------------------------------------------------------------------------------------
// Clipboard and selection commands

void ParamTL_cls::OnCopyTimeline(wxCommandEvent&) {
    // Copies the whole group as text, not just this track; without a group the clipboard stays
    // untouched.
    if (ParamGroup_cls* group = Group()) textclipboard::Write(group->ToText());
}

void ParamTL_cls::OnPasteTimeline(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) group->PasteFromClipboard();
    RefreshAfterEdit();
}

void ParamTL_cls::OnExportPov(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) textclipboard::Write(group->ExportPovRay());
}

void ParamTL_cls::OnCopyKeys(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) group->CopySelectedKeys();
}

void ParamTL_cls::OnPasteKeys(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) group->PasteKeys();
    RefreshAfterEdit();
}

// The copy must come before the deletion, which removes the very keys to be copied.
void ParamTL_cls::OnCutKeys(wxCommandEvent&) {
    ParamGroup_cls* group = Group();
    if (!group) return;
    group->CopySelectedKeys();
    group->DeleteSelectedKey();
    RefreshAfterEdit();
}

// Selecting changes no values, so the strips are redrawn without the time change message that
// RefreshAfterEdit would send.
void ParamTL_cls::OnSelectAllKeys(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) {
        group->SelectAllKeys(1);
        group->RefreshTrackPanels();
    }
}

void ParamTL_cls::OnDeselectAllKeys(wxCommandEvent&) {
    if (ParamGroup_cls* group = Group()) {
        group->SelectAllKeys(0);
        group->RefreshTrackPanels();
    }
}
