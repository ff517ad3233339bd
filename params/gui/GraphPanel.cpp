/*
 * Draws the keyed tracks of one parameter group as curves and turns mouse, keyboard and menu input
 * into edits of their keys. OnMouse stores the pointer, the press point and the drag state in
 * fields inherited from GraphPanelModel; OnPaint reads the same fields to preview a drag that has
 * not been applied yet. A left release hands the drag to EndCursorDrag, EndRectangle or
 * EndKeyDrag. Menu actions and EditKey change the group directly, then call NotifyEdited and
 * Refresh. The handlers return early while no group is set, and the client size that mouse
 * handling relies on is recorded during painting.
 */
#include "params/gui/GraphPanel.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamKey.h"
#include "params/gui/CreateKeyDialog.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/KeyMarkerDC.h"
#include "viewmodel/MouseInput.h"
#include "widgets/ArtIds.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/CommandEvents.h"
#include "widgets/MouseEventSample.h"
#include "widgets/MouseEventTypes.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/PenSet.h"
#include "widgets/WindowPlacement.h"

wxColour GraphPanel_cls::ComponentColour(int track) {
    static const wxColour colours[4] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255),
                                        wxColour(255, 255, 255)};
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder. Track 5 gives index 1 (green) and track -1 gives index 3 (white) instead of
    // reading before the array.
    return colours[(track % 4 + 4) % 4];
}

GraphPanel_cls::GraphPanel_cls(wxWindow* parent, GraphEditorPanel_cls* ownerPage, const wxPoint& pos,
                               const wxSize& size, bool colour, bool limit)
    : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      owner(ownerPage),
      mouse(std::make_unique<MouseInput>()),
      contextMenu(std::make_unique<wxMenu>()) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style; it also stops the system
    // from erasing the panel before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    colourMode = colour;
    // Colour mode turns off both panning and zooming of the value range in OnMouse, and the next
    // line drops the current time line.
    noZoom = colour;
    showCurrentTime = !colour;
    limitMoves = limit;
    keyDialogIcon = wxArtProvider::GetBitmap(wxART_INPUT, wxART_OTHER);

    contextMenu->Append(ID_GRAPH_INSERT_KEY, _("Insert Key"));
    contextMenu->Append(ID_GRAPH_DELETE_KEY, _("Delete Key"));
    contextMenu->Append(ID_GRAPH_EDIT_KEY, _("Edit Key"));
    if (colourMode) contextMenu->Append(ID_GRAPH_SELECT_COLOR, _("Select Color"));

    Bind(wxEVT_PAINT, &GraphPanel_cls::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &GraphPanel_cls::OnKeyDown, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &GraphPanel_cls::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GraphPanel_cls::OnCaptureLost, this);
    // Binds the whole id range, ends included, so the four menu ids must stay consecutive. An id
    // added outside the range would never reach OnMenu.
    Bind(wxEVT_MENU, &GraphPanel_cls::OnMenu, this, ID_GRAPH_INSERT_KEY, ID_GRAPH_SELECT_COLOR);
}

// Defined here because the header only forward declares MouseInput and wxMenu, and unique_ptr
// needs the complete types to delete them.
GraphPanel_cls::~GraphPanel_cls() = default;

void GraphPanel_cls::SetCursorTime(double time) {
    GraphPanelModel::SetCursorTime(time);
    Refresh();
}

void GraphPanel_cls::NotifyEdited() {
    SendMenuEvent(GetParent(), ID_GRAPH_CURVE_CHANGED);
    SendMenuEventToOwner(this, ID_REFRESH_TIME_CONTROLS);
}

// ---------------------------------------------------------------------------------------
// Paint

void GraphPanel_cls::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    panelWidth = client.x;
    panelHeight = client.y;
    // The cursor is put at time 0 on the first paint only, once the client size has been stored.
    // Later paints keep the column it was moved to.
    if (!cursorPlaced) {
        cursorX = TimeToColumn(0.0);
        cursorPlaced = true;
    }
    const wxColour lightGrey(192, 192, 192);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(lightGrey));
    dc.DrawRectangle(0, 0, panelWidth, panelHeight);

    if (selectingRect) {
        dc.SetPen(*wxGREY_PEN);
        // The pointer may lie on any side of the press point, so the corner is the smaller
        // coordinate and the size an absolute difference. A press at (50, 40) dragged to (20, 70)
        // gives a 30 by 30 rectangle at (20, 40).
        const int x = std::min(pressX, mouseX);
        const int y = std::min(pressY, mouseY);
        dc.DrawRectangle(x, y, std::abs(mouseX - pressX), std::abs(mouseY - pressY));
    }
    if (group) DrawCurvesAndKeys(dc);

    const PenSet& pens = SharedPens();
    dc.SetPen(pens.Pen(2));
    for (double t : timeMarks) {
        const int x = TimeToColumn(t);
        dc.DrawLine(x, 0, x, panelHeight);
    }
    for (double v : valueMarks) {
        const int y = ValueToRow(v);
        dc.DrawLine(0, y, panelWidth, y);
    }
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(cursorX, 0, cursorX, panelHeight);
    if (velocityMode) {
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText("velocity", 2, 2);
    }
    if (showCurrentTime) {
        dc.SetPen(pens.Pen(3));
        const int x = TimeToColumn(CurrentTime());
        dc.DrawLine(x, 0, x, panelHeight);
    }
}

// Works in three passes: sample the curves into one point list per track, draw the lines, then
// draw the key markers on top. The sampling pass also refreshes sampledMin and sampledMax, so the
// range they hold is that of the last paint. The caller must have checked that group is set.
void GraphPanel_cls::DrawCurvesAndKeys(wxDC& dc) {
    const int count = group->TrackCount();
    const int selected = group->selectedComponent;
    std::vector<std::vector<wxPoint>> lines(static_cast<std::size_t>(count));
    bool first = true;
    SampleColumns([&](int column, const std::vector<double>& values) {
        const int x = TimeToColumn(ColumnToTime(column));
        for (int j = 0; j < count && j < static_cast<int>(values.size()); ++j) {
            const double v = values[static_cast<std::size_t>(j)];
            lines[static_cast<std::size_t>(j)].emplace_back(x, ValueToRow(v));
            // With a component selected, only its samples count towards the range; -1 lets every
            // track count. The point is stored before this test, so the other curves are still
            // drawn.
            if (selected != -1 && selected != j) continue;
            // The first counted sample replaces the range left by the previous paint; otherwise
            // the range could only grow. If no sample counts, the old range stays.
            if (first) {
                sampledMin = sampledMax = v;
                first = false;
            }
            sampledMin = std::min(sampledMin, v);
            sampledMax = std::max(sampledMax, v);
        }
    });
    auto penFor = [&](int j) { return wxPen(ComponentColour(j), selected == j ? 2 : 1); };
    for (int j = 0; j < count; ++j) {
        const std::vector<wxPoint>& line = lines[static_cast<std::size_t>(j)];
        // A polyline needs at least two points.
        if (line.size() < 2) continue;
        dc.SetPen(penFor(j));
        dc.DrawLines(static_cast<int>(line.size()), line.data());
    }
    // Coinciding curves of a 3- or 4-track group show alternating pieces of each colour.
    if (count == 3 || count == 4) {
        for (int j = 0; j < 2; ++j) {
            const std::vector<wxPoint>& line = lines[static_cast<std::size_t>(j)];
            dc.SetPen(penFor(j));
            // Track 0 repaints segments 0, 3, 6 and track 1 repaints 1, 4, 7, leaving segments 2,
            // 5, 8 in the colour of the curve drawn last. Where curves coincide this gives a
            // repeating three-part pattern. Repainting stops at the first of these segments that
            // starts within 6 pixels of the right edge.
            for (std::size_t i = static_cast<std::size_t>(j); i + 1 < line.size() && line[i].x < panelWidth - 6;
                 i += 3) {
                dc.DrawLine(line[i], line[i + 1]);
            }
        }
    }

    // Selected keys follow a key drag while the left button holds the mouse.
    const bool keyDrag = HasCapture() && !draggingCursor && !selectingRect;
    // Without a key drag the offset is a default Offset, and the preview branch below is skipped.
    const Offset drag = keyDrag ? ConstrainDrag() : Offset{};
    KeyMarkerDC markers(dc);
    const PenSet& pens = SharedPens();
    for (int j = 0; j < count; ++j) {
        const Parameter_cls& track = group->tracks[static_cast<std::size_t>(j)];
        // A track that is not time dependent still has its curve drawn above, but shows no key
        // markers.
        if (!track.timeDepend.value) continue;
        const wxPen pen = penFor(j);
        const wxBrush brush(ComponentColour(j));
        dc.SetPen(pen);
        for (const ParamKey& key : track.keys) {
            const int x = TimeToColumn(key.position);
            const int y = ValueToRow(DisplayedValue(key));
            if (key.selected) {
                dc.SetBrush(brush);
                if (keyDrag) {
                    const bool slopeDraggable = key.type == KEY_HERMITE_SEMIAUTO || key.type == KEY_HERMITE;
                    // In velocity mode the preview is filled only for the two Hermite types; keys
                    // of other types get a hollow brush.
                    if (velocityMode && !slopeDraggable) dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    if (colourMode) {
                        dc.DrawRectangle(x + drag.dx - 3, y + drag.dy - 3, 7, 7);
                    } else {
                        key.DrawMarker(markers, x + drag.dx, y + drag.dy, 2, 0);
                    }
                    dc.SetPen(pens.Pen(1));
                    // Guide lines join the old and new places only when the drag runs along one
                    // axis: a zero dy gives a horizontal line, a zero dx a vertical one, and a
                    // diagonal drag none.
                    if (drag.dy == 0) dc.DrawLine(x, y, x + drag.dx, y);
                    if (drag.dx == 0) dc.DrawLine(x, y, x, y + drag.dy);
                    // The preview and its guides changed the pen and possibly the brush on this
                    // same context, so both are set again before the marker at the key's stored
                    // position is drawn.
                    dc.SetPen(pen);
                    dc.SetBrush(brush);
                }
            } else {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
            }
            if (colourMode) {
                dc.DrawRectangle(x - 3, y - 3, 7, 7);
            } else {
                key.DrawMarker(markers, x, y, 2, 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Mouse and keyboard

int GraphPanel_cls::HitTestWithModifiers(bool add, bool noDragStart, bool control) {
    // Ctrl reverses "link=" for this press only: a linked group's key is then picked on
    // its own track, an unlinked group's on every track.
    const bool linked = group->link.value;
    if (control) group->link.value = !linked;
    const int result = GraphPanelModel::HitTest(add, noDragStart);
    group->link.value = linked;
    return result;
}

// Handles every mouse event type in one pass: update the position, then clicks, then pan and zoom.
// HitTest is given no coordinates, so the position fields must be set before the click branches
// run. The notify and refresh flags gather the outcome, so the calls at the end happen at most
// once per event.
void GraphPanel_cls::OnMouse(wxMouseEvent& event) {
    event.Skip();
    if (!group) return;
    const Preference_cls* prefs = preferences;
    mouse->Update(SampleOf(event), prefs);
    float points[6];
    int edge = 0;
    // points[1] and points[3] receive the previous and the current vertical position, and their
    // difference drives pan and zoom below.
    mouse->ToNormalized(points, &edge, panelWidth, panelHeight);

    bool notify = false;
    bool refresh = false;
    if (draggingCursor) {
        cursorX = mouseX;
        notify = true;
    }
    if (mouse->x != mouseX || mouse->y != mouseY) {
        mouseX = mouse->x;
        mouseY = mouse->y;
        refresh = true;
    }
    mouseTime = ColumnToTime(mouseX);
    mouseValue = ClampValue(RowToValue(mouseY));

    const wxEventType type = event.GetEventType();
    const bool control = event.RawControlDown();
    if (type == wxEVT_RIGHT_UP) {
        UpdateContextMenu();
        // The capture has to go before the popup, which runs its own event loop and needs the
        // mouse itself. PopupMenu returns once the menu is closed, with any chosen command already
        // handled.
        if (HasCapture()) ReleaseMouse();
        PopupMenu(contextMenu.get(), mouseX, mouseY);
    }
    // A press that matches the centre binding is meant for panning, so it neither picks a key nor
    // starts a drag.
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) && !mouse->MatchesCenter(prefs)) {
        HitTestWithModifiers(event.ShiftDown(), false, control);
        pressTime = mouseTime;
        pressValue = mouseValue;
        pressX = mouseX;
        pressY = mouseY;
        // Capturing keeps move and release events coming when the pointer leaves the panel.
        // DrawCurvesAndKeys also reads the capture as the sign of a key drag, so it must last
        // exactly as long as the drag.
        if (!HasCapture()) CaptureMouse();
        SetFocus();
        refresh = true;
    }
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK) {
        // Old picks are cleared on every track first, so that Edit Key in the menu can only refer
        // to a key picked by this press.
        for (Parameter_cls& track : group->tracks) track.pickedKey = -1;
        if (HitTestWithModifiers(false, true, control)) refresh = true;
    }
    // Requiring the capture means that a release ends a drag only if its press was taken here and
    // the capture was not lost since.
    if (type == wxEVT_LEFT_UP && HasCapture()) {
        ReleaseMouse();
        if (owner) notify = true;
        if (draggingCursor) {
            EndCursorDrag();
        } else if (selectingRect) {
            EndRectangle();
        } else {
            EndKeyDrag();
        }
        refresh = true;
    }

    if (!noZoom) {
        const double ny = points[3];
        const double nyPrevious = points[1];
        bool moved = false;
        if (mouse->MatchesCenter(prefs) && !mouse->pressed) {
            // The shift is half the normalised movement times the visible range: over a range of 0
            // to 10, a movement of 0.2 pans by 1.
            PanValueRange((valueMax - valueMin) * (ny - nyPrevious) * 0.5);
            moved = true;
        }
        bool zoom = false;
        double amount = 0.0;
        if (mouse->wheel) {
            amount = mouse->wheelSteps;
            zoom = true;
        }
        // When the zoom binding matches, the pointer movement replaces a wheel amount from the
        // same event. A movement of 0.1 gives 0.3, or -0.3 with zoomInvert set.
        if (mouse->MatchesZoom(prefs) && !mouse->pressed) {
            amount = (ny - nyPrevious) * 3;
            zoom = true;
        }
        if (zoom) {
            if (prefs && prefs->zoomInvert.value) amount = -amount;
            ZoomValueRange(amount);
            moved = true;
        }
        if (moved) {
            refresh = true;
            notify = true;
        }
    }

    // Comes after pan and zoom, which still need the previous position for their difference.
    mouse->KeepPosition();
    if (notify) NotifyEdited();
    if (refresh) Refresh();
}

// The toolkit demands this handler from a window that captures the mouse. The drag is dropped
// without calling any of the End functions, so a half-finished rectangle or key move is not
// applied, and the preview disappears with the repaint.
void GraphPanel_cls::OnCaptureLost(wxMouseCaptureLostEvent&) {
    draggingCursor = false;
    selectingRect = false;
    Refresh();
}

void GraphPanel_cls::OnKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // The comparison is exact, so Ctrl together with Shift or Alt is not forwarded. Returning
    // without Skip keeps the key from being handled a second time.
    if (modifiers == wxMOD_RAW_CONTROL && (code == 'Y' || code == 'Z')) {
        // Undo and redo belong to the main frame; the forwarded copy is the only one.
        ForwardEventToTop(this, event);
        return;
    }
    event.Skip();
    if (!group || modifiers != wxMOD_NONE) return;
    SelectComponentByKey(code);
    if (code == WXK_DELETE) group->DeleteSelectedKey();
    SendMenuEvent(GetParent(), ID_GRAPH_CURVE_CHANGED);
    Refresh();
}

// Deleting acts on selected keys, so a selection is enough. Editing opens the key held in
// pickedKey and therefore needs a pick as well.
void GraphPanel_cls::UpdateContextMenu() {
    bool anySelected = false;
    bool anyPicked = false;
    if (group) {
        for (const Parameter_cls& track : group->tracks) {
            if (track.pickedKey != -1) anyPicked = true;
            for (const ParamKey& key : track.keys) anySelected = anySelected || key.selected;
        }
    }
    contextMenu->Enable(ID_GRAPH_INSERT_KEY, group != nullptr);
    contextMenu->Enable(ID_GRAPH_DELETE_KEY, anySelected);
    contextMenu->Enable(ID_GRAPH_EDIT_KEY, anySelected && anyPicked);
}

void GraphPanel_cls::OnMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_GRAPH_INSERT_KEY:
        InsertKeyAtCursor();
        break;
    case ID_GRAPH_DELETE_KEY:
        if (group) {
            group->DeleteSelectedKey();
            NotifyEdited();
            Refresh();
        }
        break;
    case ID_GRAPH_EDIT_KEY:
        EditKey();
        break;
    case ID_GRAPH_SELECT_COLOR:
        PickColorAtCursor();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Edits

void GraphPanel_cls::InsertKeyAtCursor() {
    if (!group) return;
    GraphPanelModel::InsertKeyAtCursor();
    NotifyEdited();
    Refresh();
}

// Edits the picked key of the last picked track, through one of two dialogs. The key's data is
// copied into members and locals that the form changes through pointers, so the track itself stays
// untouched until the dialog is confirmed.
void GraphPanel_cls::EditKey() {
    if (!group) return;
    const int trackIndex = LastPickedTrack();
    if (trackIndex < 0) return;
    Parameter_cls& track = group->tracks[static_cast<std::size_t>(trackIndex)];
    const int keyIndex = track.pickedKey;
    if (keyIndex < 0 || keyIndex >= static_cast<int>(track.keys.size())) return;
    const ParamKey& key = track.keys[static_cast<std::size_t>(keyIndex)];
    editTime = key.position;
    double value = key.value;
    // The small addition stops truncation from losing a frame: a length of 100 and a position of
    // 0.29 multiply to slightly under 29, which would become 28.
    int frame = static_cast<int>(SceneLength() * key.position + 0.00001);

    const bool everyTrackKeyed = std::all_of(group->tracks.begin(), group->tracks.end(),
                                             [&](const Parameter_cls& t) { return t.HasKeyNear(editTime, -1); });
    // In a linked group with a key near this time on every track, the keys are edited together in
    // the shared dialog. If even one track has no key there, only the picked track's key is
    // edited.
    if (group->link.value && everyTrackKeyed) {
        ShowCreateKeyDialog(*group, this, ClientToScreen(wxPoint(0, 0)), 0, 0, frame, editTime);
        NotifyEdited();
        Refresh();
        return;
    }

    editTrack = &track;
    // Clamping keeps the number a valid index into the choice list built from
    // KeyInterpolationNames.
    editType = static_cast<std::uint32_t>(std::clamp(key.type, 0, KeyInterpolationCount - 1));
    editSlope = key.slope;
    editEase = key.ease;
    const wxString trackName = wxString::FromUTF8(track.componentName);
    MultiInputDialog_cls dialog(this, wxID_ANY, wxString::FromUTF8(group->displayName) + " : " + trackName,
                                wxDefaultPosition, wxDefaultSize, wxNullFont, keyDialogIcon);
    MultiInputPanel_cls& form = *dialog.panel;
    form.labelWidth = 80;
    form.controlWidth = -1;
    form.AddItem(KindIntText, &frame, _("Frame"), false);
    form.AddItem(KindDoubleText, &value, trackName);
    wxArrayString typeNames;
    for (const std::string& name : KeyInterpolationNames) typeNames.Add(wxString::FromUTF8(name));
    const int typeItem = form.AddChoice(&editType, static_cast<std::uint32_t>(typeNames.size()), typeNames,
                                        _("Interpolate Type"));
    easeRow = form.AddValueSlider(KindDoubleText, &editEase, "Ease Factor", -2, -2);
    form.SetItemRange(-1, 0, 800, 200);
    slopeRow = form.AddItem(KindDoubleText, &editSlope, "v" + trackName);
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceChanged, typeItem);
    // The dialog lives on the stack, so the pointer is set only while it is open and cleared as
    // soon as ShowModal returns. UpdateEditKeyRows does nothing while it is null.
    keyDialog_ = &dialog;
    UpdateEditKeyRows();
    const bool ok = dialog.ShowModal() == wxID_OK;
    keyDialog_ = nullptr;
    if (ok) {
        const ScopedComBlock block("");
        // SetKeyAtTime is passed no value, so the new one has to be in currentValue before the
        // call.
        track.currentValue = value;
        track.SetKeyAtTime(editTime, editSlope, editEase, -1, -1);
        // The key is looked up again because setting it may have changed its index; the old index
        // serves only if the search finds nothing. The reference taken earlier must not be used
        // after the edit either.
        const int at = track.FindKeyNear(editTime, KeySnapWidth);
        track.SetKeyType(at >= 0 ? at : keyIndex, static_cast<int>(editType));
        NotifyEdited();
    }
    SetFocus();
    Refresh();
}

void GraphPanel_cls::OnHook6(std::int32_t, void*) { UpdateEditKeyRows(); }

void GraphPanel_cls::UpdateEditKeyRows() {
    if (!keyDialog_) return;
    MultiInputPanel_cls& form = *keyDialog_->panel;
    // Both rows are hidden first, so at most one is visible: ease for the semi-automatic Hermite
    // type, slope for the plain one, and neither for the rest.
    form.ShowItem(easeRow, false);
    form.ShowItem(slopeRow, false);
    if (editType == KEY_HERMITE_SEMIAUTO) {
        // Ease is reloaded whenever this type is chosen: from the stored key if it already has the
        // type, otherwise 0. RefreshAll below then shows the number in the form.
        editEase = 0.0;
        if (editTrack) {
            const int at = editTrack->FindKeyNear(editTime, KeySnapWidth);
            if (at >= 0 && editTrack->keys[static_cast<std::size_t>(at)].type == KEY_HERMITE_SEMIAUTO)
                editEase = editTrack->keys[static_cast<std::size_t>(at)].ease;
        }
        form.ShowItem(easeRow, true);
    }
    if (editType == KEY_HERMITE) form.ShowItem(slopeRow, true);
    // The order matters: the form is laid out inside the dialog, the dialog is fitted to it, and
    // only the final size can be checked against the display.
    form.Layout();
    keyDialog_->Layout();
    keyDialog_->Fit();
    form.RefreshAll();
    KeepWindowInsideDisplay(keyDialog_);
}

// The dialog starts from the colour at the cursor, and cancelling it leaves the keys alone.
// Confirming sets a key at the cursor time from three colour components and a fixed fourth value
// of 1.
void GraphPanel_cls::PickColorAtCursor() {
    if (!group) return;
    const std::array<float, 3> rgb = ValueAtCursor();
    ColourDialogEX::SetColour(rgb[0], rgb[1], rgb[2]);
    if (ColourDialogEX::ShowModal() != wxID_OK) return;
    const float* chosen = ColourDialogEX::GetColour();
    group->SetKeyFrame({chosen[0], chosen[1], chosen[2], 1.0}, CursorTime(), 0.01);
    NotifyEdited();
    Refresh();
}
