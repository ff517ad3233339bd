/*
 * Draws the frame ruler with its markers and turns mouse gestures on the markers into undoable
 * commands. Painting, hit testing and dragging all convert between pixels and frames over the same
 * active range in `shown`, so a marker is picked where it was drawn. HitMarker sets
 * selectedMarker, which the drag, the menu handlers and the drawing then share. A drag writes the
 * marker's frame directly for a live view, and only the release pushes a command. Each edit pushes
 * a redo and undo pair and then calls RedoCommand to carry it out.
 */
#include "params/gui/TimeCtrlGUITics.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/intl.h>

#include <memory>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/CommandTimeLine.h"
#include "widgets/TicsDC.h"
#include "widgets/CommandEvents.h"

TimeCtrlGUITics_cls::TimeCtrlGUITics_cls(wxWindow* parent, TimeLine_cls* line, const wxPoint& pos,
                                         const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, true) {
    markerMenu.Append(kAddMarkerId, _("Add Marker"));
    markerMenu.Append(kRemoveMarkerId, _("Remove Marker"));
    auto* tags = new wxMenu;
    for (int tag = 0; tag < 4; ++tag) tags->Append(kFirstTagId + tag, wxString(wxUniChar('A' + tag)));
    tagMenuItem = markerMenu.AppendSubMenu(tags, _("Marker Tag"));

    Bind(wxEVT_MENU, &TimeCtrlGUITics_cls::OnAddMarker, this, kAddMarkerId);
    Bind(wxEVT_MENU, &TimeCtrlGUITics_cls::OnRemoveMarker, this, kRemoveMarkerId);
    // The four tag items have consecutive ids, so one handler bound to the range serves them all
    // and finds the tag by subtraction.
    Bind(wxEVT_MENU, &TimeCtrlGUITics_cls::OnMarkerTag, this, kFirstTagId, kFirstTagId + 3);
}

// The sync comes first because everything below uses `shown`. Ticks, current frame and markers
// follow in that order, so the later ones lie on top.
void TimeCtrlGUITics_cls::DrawRuler(wxDC& dc) {
    SyncFromTimeLine();
    const wxSize client = GetClientSize();
    width = client.x;
    height = client.y;
    ticks.SetRange(width, height, static_cast<float>(shown.activeStart), static_cast<float>(shown.activeEnd), 8);
    TicsDC canvas(dc);
    ticks.Draw(canvas);

    dc.SetPen(*wxRED_PEN);
    x0 = FrameToPixel(static_cast<float>(shown.frame), shown.activeStart, shown.activeEnd);
    dc.DrawRectangle(x0, 0, 1, height);

    if (!timeLine) return;
    // Drawn in list order, so of two overlapping markers the later one lies on top, which is also
    // the one HitMarker picks.
    for (std::size_t i = 0; i < timeLine->markers.size(); ++i) {
        DrawMarker(dc, timeLine->markers[i], static_cast<int>(i) == selectedMarker);
    }
}

void TimeCtrlGUITics_cls::DrawMarker(wxDC& dc, const TimeMarker& marker, bool selected) {
    const int x = FrameToPixel(static_cast<float>(marker.frame), shown.activeStart, shown.activeEnd);
    const int tip = marker.tipY;
    // Offsets from the marker's pixel x: a flag 12 pixels wide whose point stands on the frame.
    // With tipY 16 the point is at y 16, the shoulders at 13 and the top edge at 1.
    const wxPoint shape[5] = {{0, tip}, {-6, tip - 3}, {-6, tip - 15}, {6, tip - 15}, {6, tip - 3}};
    dc.SetBrush(wxBrush(wxColour("WHITE"), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(5, shape, x, 0);
    dc.DrawText(wxString(wxUniChar('A' + marker.tag)), x - 4, 0);
    if (!selected) return;
    int shift = 0;
    // In the last fifth of the width the number moves to the left of the marker so that it is not
    // cut off, further for three digits or more. At x 450 of 500, frame 120 is written at 450 - 60
    // + 15 = 405 and frame 99 at 425.
    if (x > 0.8 * width) shift = marker.frame < 100 ? -40 : -60;
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxRED);
    dc.DrawText(wxString::Format("%d", marker.frame), x + shift + 15, 0);
    // The same dc draws the next markers, whose tag letters must not come out red.
    dc.SetTextForeground(*wxLIGHT_GREY);
}

// Needs mouseX from OnPanelMouse. Both bounds are strict, so a marker at pixel 100 is hit from 95
// to 105. The loop runs on after a hit, which is what lets a later marker win.
bool TimeCtrlGUITics_cls::HitMarker() {
    selectedMarker = -1;
    if (!timeLine) return false;
    for (std::size_t i = 0; i < timeLine->markers.size(); ++i) {
        const int p = FrameToPixel(static_cast<float>(timeLine->markers[i].frame), shown.activeStart, shown.activeEnd);
        if (p - 6 < mouseX && mouseX < p + 6) {
            selectedMarker = static_cast<int>(i);
            markerDragFrame = timeLine->markers[i].frame;
        }
    }
    if (selectedMarker == -1) return false;
    pressFrame = frameUnderMouse;
    // All three start at the marker's own frame, not the pointer's, so a press and release without
    // a drag compares equal at the release and records nothing.
    markerFrameAtPress = appliedMarkerFrame = markerDragFrame;
    return true;
}

void TimeCtrlGUITics_cls::OnPanelMouse(wxMouseEvent& event) {
    rangeMin = shown.activeStart;
    rangeMax = shown.activeEnd;
    if (timeLine) SetMouseContext(event, timeLine->TimeWorkAreaMin.value, timeLine->TimeWorkAreaMax.value);
    mouseX = event.GetX();
    mouseY = event.GetY();
    if (!timeLine) return;

    // The toolkit turns the second press of a double click into the double click alone.
    if (event.LeftDown() || event.LeftDClick()) {
        if (HitMarker()) {
            // The capture keeps the drag alive when the pointer leaves the narrow ruler. wxWidgets
            // stacks captures, so a second one would need a second release.
            if (!HasCapture()) CaptureMouse();
            Refresh(false);
        } else {
            SendMenuEventToTop(this, ID_CLEAR_OBJECT_SELECTION);
        }
    } else if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        SetCursor(wxNullCursor);
        // The step goes back to where the marker was; a drag that ends there records
        // nothing.
        if (selectedMarker != -1 && selectedMarker < static_cast<int>(timeLine->markers.size()) &&
            markerDragFrame != markerFrameAtPress) {
            // The marker already stands at the dropped frame; the pair is for the history. A drag
            // from 30 to 45 stores 45 as redo and 30 as undo.
            PushCommand(std::make_unique<CommandSetTimeCtrlMarker_cls>(*timeLine, selectedMarker, markerDragFrame),
                        std::make_unique<CommandSetTimeCtrlMarker_cls>(*timeLine, selectedMarker, markerFrameAtPress));
            RedoCommand();
        }
        selectedMarker = -1;
        Refresh(false);
    } else if (event.Dragging() || (event.Moving() && HasCapture())) {
        markerDragFrame = frameUnderMouse;
        // Several pixels can fall on one frame, so the marker is changed and repainted only when
        // the frame differs from the one last applied. The index is checked again because the list
        // may have become shorter since the press.
        if (selectedMarker != -1 && selectedMarker < static_cast<int>(timeLine->markers.size()) &&
            markerDragFrame != appliedMarkerFrame) {
            timeLine->markers[selectedMarker].frame = markerDragFrame;
            Refresh(false);
            appliedMarkerFrame = markerDragFrame;
        }
    } else if (event.RightDown()) {
        // The selection made here stays set while the menu is open, since the remove and tag
        // handlers work on it. A miss leaves only adding enabled.
        const bool hit = HitMarker();
        markerMenu.Enable(kRemoveMarkerId, hit);
        tagMenuItem->Enable(hit);
        PopupMenu(&markerMenu, event.GetPosition());
    }
}

void TimeCtrlGUITics_cls::OnAddMarker(wxCommandEvent&) {
    if (!timeLine) return;
    // mouseX still holds the position of the right press that opened the menu, so the marker lands
    // there and not at the chosen menu item.
    const int frame = PixelToFrame(mouseX, shown.activeStart, shown.activeEnd);
    // The new marker takes the index after the last, 3 when there are three, and the undo removes
    // that same index.
    const int n = static_cast<int>(timeLine->markers.size());
    PushCommand(std::make_unique<CommandAddTimeCtrlMarker_cls>(*timeLine, n, frame),
                std::make_unique<CommandRemoveTimeCtrlMarker_cls>(*timeLine, n));
    RedoCommand();
}

void TimeCtrlGUITics_cls::OnRemoveMarker(wxCommandEvent&) {
    if (!timeLine || selectedMarker < 0 || selectedMarker >= static_cast<int>(timeLine->markers.size())) return;
    // A reference into the list: frame and tag have to be read before RedoCommand takes the marker
    // out.
    const TimeMarker& marker = timeLine->markers[selectedMarker];
    // The undo brings the marker back as it was, tag and all.
    PushCommand(std::make_unique<CommandRemoveTimeCtrlMarker_cls>(*timeLine, selectedMarker),
                std::make_unique<CommandAddTimeCtrlMarker_cls>(*timeLine, selectedMarker, marker.frame, marker.tag));
    RedoCommand();
}

void TimeCtrlGUITics_cls::OnMarkerTag(wxCommandEvent& event) {
    if (!timeLine || selectedMarker < 0 || selectedMarker >= static_cast<int>(timeLine->markers.size())) return;
    // Item id 6550 gives 6550 - 6548 = 2, the letter "C".
    const int tag = event.GetId() - kFirstTagId;
    PushCommand(std::make_unique<CommandSetMarkerTag_cls>(*timeLine, selectedMarker, tag),
                std::make_unique<CommandSetMarkerTag_cls>(*timeLine, selectedMarker,
                                                          timeLine->markers[selectedMarker].tag));
    RedoCommand();
}
