/*
 * Turns mouse input on a time panel into a drag of the cursor or of an area's ends, and the end of
 * that drag into undo steps. A bar sets rangeMin and rangeMax, calls SetMouseContext and then
 * HandleMouse; a press goes through HitTest, motion changes the drag values, and the virtual drag
 * slots hear of values that differ from the last ones sent. EndDrag, reached by the release or by
 * a lost capture, commits them. Drawing and hit testing share the pixel members x0, x1 and
 * cursorX, so the order in which they are set matters.
 */
#include "params/gui/TLPanelBase.h"

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/event.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/TimeLine.h"
#include "widgets/CommandEvents.h"
#include "widgets/MouseEventTypes.h"

TLPanelBase_cls::TLPanelBase_cls(wxWindow* parent, TimeLine_cls* line, const wxPoint& pos, const wxSize& size,
                                 bool paintFlag)
    : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), timeLine(line) {
    margin = 8;
    SetBackgroundColour(wxColour(216, 216, 216));
    if (paintFlag) {
        // wxAutoBufferedPaintDC requires this background style; the paint handler must then cover
        // the whole client area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_SIZE, &TLPanelBase_cls::OnSizeRepaint, this);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            Paint(dc);
        });
    }
    for (const auto& type : AllMouseEventTypes()) {
        // The call goes through the virtual slot, so a bar's own override sees the event.
        Bind(type, [this](wxMouseEvent& event) { OnPanelMouse(event); });
    }
    SyncFromTimeLine();
    Bind(wxEVT_KEY_DOWN, &TLPanelBase_cls::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TLPanelBase_cls::OnCaptureLost, this);
}

void TLPanelBase_cls::OnKeyDown(wxKeyEvent& event) { ForwardEventToTop(this, event); }

void TLPanelBase_cls::OnSizeRepaint(wxSizeEvent& event) {
    // No erase is needed because the paint handler fills everything; the full repaint is, since
    // positions scale with the width.
    Refresh(false);
    event.Skip();
}

void TLPanelBase_cls::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The drag ends as a release would end it, so the live changes get their undo step.
    EndDrag();
}

void TLPanelBase_cls::SyncFromTimeLine() {
    // Without a time line the defaults stay, and their one sub-frame and play step of 1 keep later
    // divisions defined.
    if (!timeLine) return;
    shown.frame = timeLine->currentFrame;
    shown.subFrame = timeLine->currentSubFrame;
    shown.subFrames = timeLine->SubFrames();
    shown.length = timeLine->SceneLength();
    shown.workStart = timeLine->TimeWorkAreaMin.value;
    shown.workEnd = timeLine->TimeWorkAreaMax.value;
    shown.workSubStart = timeLine->TimeWorkAreaSubMin.value;
    shown.workSubEnd = timeLine->TimeWorkAreaSubMax.value;
    shown.activeStart = timeLine->TimeActiveAreaMin.value;
    shown.activeEnd = timeLine->TImeActiveAreaMax.value;
    shown.playStep = timeLine->PlayStep();
}

// Points are relative to an area end: the left handle covers x -7 to -1 and the right one 0 to 6,
// so neither covers the area itself. The lower parts have the same outline but begin at y = 15.
// The height must be set before the first call.
void TLPanelBase_cls::BuildShapes() {
    const int h = height;
    const wxPoint shapes[5][4] = {
        {{-1, 0}, {-1, h - 1}, {-7, h - 1}, {-7, 3}},
        {{0, 0}, {0, h - 1}, {6, h - 1}, {6, 3}},
        {{-6, h - 1}, {-4, h - 4}, {4, h - 4}, {6, h - 1}},
        {{-1, 15}, {-1, h - 1}, {-7, h - 1}, {-7, 18}},
        {{0, 15}, {0, h - 1}, {6, h - 1}, {6, 18}},
    };
    wxPoint* targets[5] = {leftHandle, rightHandle, middleHandle, lowerLeftPart, lowerRightPart};
    for (int s = 0; s < 5; ++s) std::copy(shapes[s], shapes[s] + 4, targets[s]);
    shapesReady = true;
}

// Leaves the band's pixels in x0 and x1, so a caller whose handles belong elsewhere must set both
// again before DrawHandles.
void TLPanelBase_cls::DrawArea(wxDC& dc, float f0, float f1, int min, int max) {
    FramesToPixels(x0, x1, f0, f1, min, max);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(x0, 0, x1 - x0, height);
}

void TLPanelBase_cls::DrawCursor(wxDC& dc, int min, int max) {
    FramesToPixels(cursorX, dragX, static_cast<float>(shown.frame), static_cast<float>(dragFrame), min, max);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawRectangle(cursorX, 0, 1, height);
    dc.SetPen(*wxRED_PEN);
    // Frame 10 with sub-frame 1 of 4 gives 10.25, so the red line stands a quarter frame right of
    // the grey one.
    const float position = static_cast<float>(shown.frame) + static_cast<float>(shown.subFrame) / shown.subFrames;
    // This overwrites the area start in x0, so handles have to be drawn before the cursor;
    // SetMouseContext computes x0 anew for hit tests.
    x0 = FrameToPixel(position, min, max);
    dc.DrawRectangle(x0, 0, 1, height);
}

void TLPanelBase_cls::DrawHandles(wxDC& dc) {
    if (!shapesReady) BuildShapes();
    dc.SetBrush(wxBrush(wxColour("AQUAMARINE"), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(4, leftHandle, x0, 0, wxWINDING_RULE);
    dc.DrawPolygon(4, rightHandle, x1, 0, wxWINDING_RULE);
    dc.SetPen(wxPen(wxColour("AQUAMARINE"), 1, wxPENSTYLE_SOLID));
    dc.DrawPolygon(4, middleHandle, (x0 + x1) / 2, 0, wxWINDING_RULE);
}

void TLPanelBase_cls::SetMouseContext(const wxMouseEvent& event, int areaStart, int areaEnd) {
    // The geometry of the last paint, unless the panel was resized since.
    const wxSize client = GetClientSize();
    width = client.x;
    height = client.y;
    areaFrom = areaStart;
    areaTo = areaEnd;
    frameUnderMouse = PixelToFrame(event.GetX(), rangeMin, rangeMax);
    FramesToPixels(x0, x1, static_cast<float>(areaStart), static_cast<float>(areaEnd), rangeMin, rangeMax);
}

// The cursor wins over the area ends, and the ends win over the middle. With cursorX at 100 the
// cursor takes x 96 to 104. With an area at pixels 200 to 204 the ends take 194 to 199 and 205 to
// 210, which leaves 200 to 204 for moving the whole area.
bool TLPanelBase_cls::HitTest() {
    dragMode = DragNone;
    dragFrame = shown.frame;
    const int x = mouseX;
    const int y = mouseY;
    const int cursorBottom = barKind == 0 ? 20 : 12;
    if (cursorX - 5 < x && x < cursorX + 5 && 2 < y && y < cursorBottom) {
        dragMode = DragCursor;
    } else {
        if (x0 - 7 < x && x < x0) dragMode = DragAreaStart;
        if (x1 < x && x < x1 + 7) dragMode = DragAreaEnd;
        const int middle = (x0 + x1) / 2;
        if (dragMode == DragNone && x > middle - 7 && x < middle + 7) dragMode = DragWholeArea;
    }
    if (dragMode == DragNone) return false;
    SetCursor(wxCursor(dragMode == DragCursor ? wxCURSOR_SIZEWE : wxCURSOR_HAND));
    pressFrame = frameUnderMouse;
    cursorFrameAtPress = timeLine ? timeLine->currentFrame : shown.frame;
    // The press values stay fixed during the drag, as the undo values and as the base for moving
    // the whole area.
    areaStartAtPress = dragAreaStart = areaFrom;
    areaEndAtPress = dragAreaEnd = areaTo;
    // Nothing is handed on until a value changes.
    sentDragFrame = dragFrame;
    sentAreaStart = dragAreaStart;
    sentAreaEnd = dragAreaEnd;
    return true;
}

// The old frame is passed along because live dragging has already moved the time line's current
// frame.
bool TLPanelBase_cls::CommitCursorDrag(int fromFrame) {
    if (!timeLine || dragFrame == fromFrame) return false;
    if (fromFrame == -1) fromFrame = timeLine->currentFrame;
    timeLine->SetValue(TIMECTRL_FRAME, dragFrame, fromFrame);
    return true;
}

void TLPanelBase_cls::EndDrag() {
    // After a lost capture the panel no longer holds the mouse, and wxWidgets asserts on releasing
    // a capture that is not held.
    if (HasCapture()) ReleaseMouse();
    SetCursor(wxNullCursor);
    const int mode = dragMode;
    // Cleared before the commit, so a repaint that follows draws the thumb at the current frame
    // and not at the drag position.
    dragMode = DragNone;
    if (!timeLine) return;
    switch (mode) {
    case DragCursor:
        // The step goes back to where the cursor was, and a drag that ends where it
        // began records nothing.
        CommitCursorDrag(cursorFrameAtPress);
        break;
    case DragAreaStart:
        OnAreaMinDrop(areaStartAtPress);
        break;
    case DragAreaEnd:
        OnAreaMaxDrop(areaEndAtPress);
        break;
    case DragWholeArea:
        // Both ends as one step, back to the area at the press.
        if (dragAreaStart != areaStartAtPress || dragAreaEnd != areaEndAtPress) {
            const ScopedComBlock block("");
            OnAreaMinDrop(areaStartAtPress);
            OnAreaMaxDrop(areaEndAtPress);
        }
        break;
    default:
        break;
    }
}

void TLPanelBase_cls::HandleMouse(wxMouseEvent& event) {
    // The press is tested where it happened (a press need not follow a motion).
    mouseX = event.GetX();
    mouseY = event.GetY();
    // The toolkit turns the second press of a double click into the double click alone.
    if (event.LeftDown() || event.LeftDClick()) {
        if (HitTest()) {
            if (!HasCapture()) CaptureMouse();
        } else {
            SendMenuEventToTop(this, ID_CLEAR_OBJECT_SELECTION);
        }
    } else if (event.LeftUp()) {
        EndDrag();
    } else if (event.Dragging() || (event.Moving() && HasCapture())) {
        switch (dragMode) {
        case DragAreaStart:
            // The start cannot pass the end: with the end at 50, a pointer at frame 60 gives 50.
            dragAreaStart = std::min(frameUnderMouse, dragAreaEnd);
            break;
        case DragAreaEnd:
            dragAreaEnd = std::max(frameUnderMouse, dragAreaStart);
            break;
        case DragWholeArea: {
            // The offset counts from the press, not from the last motion, so nothing accumulates.
            // An area 20 to 40 pressed at 30 and dragged to 35 becomes 25 to 45.
            const int d = frameUnderMouse - pressFrame;
            dragAreaStart = std::max(areaStartAtPress + d, rangeMin);
            dragAreaEnd = std::min(areaEndAtPress + d, rangeMax);
            break;
        }
        case DragCursor:
            dragFrame = SnapToPlayStep(frameUnderMouse, shown.playStep, shown.length);
            // With Ctrl held each new frame becomes its own undo step, and the next one starts
            // from there. Going from 10 to 15 records that step at once, and a release at 15 adds
            // nothing.
            if (event.ControlDown() && CommitCursorDrag(cursorFrameAtPress)) cursorFrameAtPress = dragFrame;
            break;
        default:
            break;
        }
    }
    if (dragMode == DragNone) return;
    bool changed = false;
    if (dragFrame != sentDragFrame) changed = OnCursorDrag();
    // The |= form runs each slot whatever the earlier ones returned, which moving the whole area
    // needs because both ends change.
    if (dragAreaStart != sentAreaStart) changed |= OnAreaMinDrag();
    if (dragAreaEnd != sentAreaEnd) changed |= OnAreaMaxDrag();
    // If no slot reports a change, the sent values stay old and the difference is offered again on
    // the next event.
    if (changed) {
        sentDragFrame = dragFrame;
        sentAreaStart = dragAreaStart;
        sentAreaEnd = dragAreaEnd;
    }
}
