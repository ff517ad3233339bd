/*
 * Draws the two range bars and applies their drags to the time line. The main slider spans the
 * active area and edits the work area; the other bar spans the whole scene and edits the active
 * area. Each drawing first copies the time line into the shown values, then paints from back to
 * front: band, marks, handles, cursor and thumb. Mouse events set the range and the edited area
 * before HandleMouse, which calls the overrides here. The drag overrides write to the time line
 * without an undo step, and the drop overrides record one using the value from the press.
 */
#include "params/gui/TimeCtrlGUI.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/IdleLoopState.h"
#include "params/TimeLine.h"
#include "widgets/MyArtProvider.h"

namespace {

// The work-area ends with their sub-frames, where those count.
float BandStart(const TLPanelBase_cls::ShownValues& v) {
    // A start of 10 with sub-frame 1 of 4 gives 10.25. A sub-frame at or above the count, such as
    // 4 of 4, is ignored and gives 10.
    return v.workSubStart < v.subFrames ? v.workStart + static_cast<float>(v.workSubStart) / v.subFrames
                                        : static_cast<float>(v.workStart);
}

float BandEnd(const TLPanelBase_cls::ShownValues& v) {
    return v.workSubEnd < v.subFrames ? v.workEnd + static_cast<float>(v.workSubEnd) / v.subFrames
                                      : static_cast<float>(v.workEnd);
}

}  // namespace

// Returns an invalid bitmap when loading fails, which is why the drawing code tests IsOk. Scaling
// to the given size keeps the icon in line with the fixed offsets used to centre it.
wxBitmap LoadThumbIcon(const wxString& fileName, int width, int height) {
    wxImage image;
    if (!image.LoadFile(DefaultIconFolder() + "/" + fileName, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap();
    if (image.GetWidth() != width || image.GetHeight() != height) image.Rescale(width, height);
    return wxBitmap(image);
}

// ---- main slider ----

TimeCtrlGUI_cls::TimeCtrlGUI_cls(wxWindow* parent, TimeLine_cls* line, DataSequenceList_cls* store,
                                 const wxPoint& pos, const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, true),
      loadedPen(wxColour(192, 255, 192), 1, wxPENSTYLE_SOLID),
      dataStore(store) {
    // Selects the taller cursor zone in HitTest, down to y = 19, which is the last row of the 18
    // pixel icon drawn at y = 2.
    barKind = 0;
    thumbIcon = LoadThumbIcon("TimeSlider.png", 15, 18);
}

// Returns a frame a whole number of play steps after the work start, so the cells stay on the same
// grid however far the view is moved. With width 216, margin 8, active area 100 to 300, work start
// 0 and step 10, the left frame is 91 and the result is 80.
int TimeCtrlGUI_cls::FirstVisibleStepFrame() const {
    const int step = shown.playStep;
    const int usable = width - 2 * margin;
    // Either case leaves no scale: the first would divide by zero or less, the second has no
    // frames to spread over the pixels.
    if (usable <= 0 || shown.activeEnd == shown.activeStart) return shown.workStart;
    // The frame a pixel left of the panel shows; cells ending before it cannot show.
    const double leftFrame = shown.activeStart -
                             static_cast<double>(margin + 1) * (shown.activeEnd - shown.activeStart) / usable;
    // The extra step back leaves room for rounding to pixels at the left edge.
    const double steps = std::floor((leftFrame - shown.workStart) / step) - 1.0;
    if (steps <= 0) return shown.workStart;
    // The limit is applied before the cast, so a large value cannot overflow int; a result equal
    // to the length ends the callers' loops at once.
    return static_cast<int>(std::min<double>(shown.workStart + steps * step, shown.length));
}

// The frame is a long long so that adding the step near the top of the int range cannot overflow.
void TimeCtrlGUI_cls::StepCellPixels(long long frame, int step, int& from, int& to) const {
    FramesToPixels(from, to, static_cast<float>(frame), static_cast<float>(frame + step), shown.activeStart,
                   shown.activeEnd);
}

// Outlines each visible step cell in green when its snapshot is ready, or in the paler loadedPen
// when its slot is merely requested and loaded. The play step must be at least 1 for the loop to
// advance.
void TimeCtrlGUI_cls::DrawReadiness(wxDC& dc) {
    DataSequence_cls* sequence = dataStore ? dataStore->Current() : nullptr;
    if (!sequence || !timeLine) return;
    const int step = shown.playStep;
    const int snapshots = sequence->SnapshotCount();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    std::vector<int> loadedFrames;
    // Only the cells that can show are visited: a long scene costs no more than a short one.
    for (long long g = FirstVisibleStepFrame(); g < shown.length; g += step) {
        int from = 0;
        int to = 0;
        StepCellPixels(g, step, from, to);
        // Cells run from left to right, so the first one that starts beyond the right edge ends
        // the work.
        if (from > width) break;
        const double t = timeLine->GetDataTime(static_cast<int>(g), -1, -1);
        if (dataStore->IsSnapReady(static_cast<std::int32_t>(t), 1.0, timeLine->blurSampling)) {
            dc.SetPen(*wxGREEN_PEN);
            dc.DrawRectangle(from, 0, to - from, height);
        } else {
            int slot = timeLine->GetDataFrame(static_cast<int>(g), -1);
            // Frames past the data use the last snapshot: with 100 snapshots, slot 120 becomes 99.
            if (snapshots > 0) slot = std::min(slot, snapshots - 1);
            SnapSlot_cls& snap = sequence->Slot(slot);
            // Collected here and drawn after the loop, so the pale pen is set once for all of
            // them.
            if (snap.Requested.load() && snap.Loaded.load()) loadedFrames.push_back(static_cast<int>(g));
        }
        // An active area of zero length gives no scale to tell cells apart, so one pass is enough.
        if (shown.activeEnd == shown.activeStart) break;
    }
    dc.SetPen(loadedPen);
    for (int g : loadedFrames) {
        int from = 0;
        int to = 0;
        StepCellPixels(g, step, from, to);
        dc.DrawRectangle(from, 0, to - from, height);
    }
}

void TimeCtrlGUI_cls::DrawKeyFrameMarks(wxDC& dc) {
    if (!timeLine) return;
    dc.SetPen(*wxBLACK_PEN);
    // Rebuilt before the queries below, so that keys changed since the last paint are seen.
    timeLine->RebuildKeyFrameSet();
    const int step = shown.playStep;
    for (long long g = FirstVisibleStepFrame(); g < shown.length; g += step) {
        int from = 0;
        int to = 0;
        StepCellPixels(g, step, from, to);
        if (from > width) break;
        // At two pixels high the outline alone fills the mark, whatever brush is set.
        if (timeLine->IsKeyFrame(static_cast<int>(g))) dc.DrawRectangle(from, height - 2, to - from, 2);
        if (shown.activeEnd == shown.activeStart) break;
    }
}

void TimeCtrlGUI_cls::DrawSlider(wxDC& dc) {
    if (RefreshSuspended) return;
    dc.SetBackground(wxBrush(wxColour(216, 216, 216), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    const wxSize client = GetClientSize();
    width = client.x;
    height = client.y;
    // With no height DrawHandles would build flat polygons, and shapesReady would then keep them
    // from being built again.
    if (height == 0) return;
    SyncFromTimeLine();

    dc.SetPen(*wxTRANSPARENT_PEN);
    const float bandStart = BandStart(shown);
    const float bandEnd = BandEnd(shown);
    DrawArea(dc, bandStart, bandEnd, shown.activeStart, shown.activeEnd);

    DrawReadiness(dc);
    DrawKeyFrameMarks(dc);

    // The sub-frame ends of the work area, below y = 15.
    FramesToPixels(x0, x1, bandStart, bandEnd, shown.activeStart, shown.activeEnd);
    if (shapesReady) {
        // Drawn before the handles, which cover these shapes where both fall on the same pixels;
        // red shows only where the sub-frames shift an end.
        dc.SetBrush(wxBrush(wxColour("RED"), wxBRUSHSTYLE_SOLID));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawPolygon(4, lowerLeftPart, x0, 0, wxWINDING_RULE);
        dc.DrawPolygon(4, lowerRightPart, x1, 0, wxWINDING_RULE);
    }
    // Back to whole frames, because the handles edit those and not the sub-frames.
    FramesToPixels(x0, x1, static_cast<float>(shown.workStart), static_cast<float>(shown.workEnd),
                   shown.activeStart, shown.activeEnd);
    DrawHandles(dc);
    // Taken before DrawCursor, which reuses x0 for the red line.
    const wxRect handles[2] = {wxRect(x0 - 7, 0, 7, height), wxRect(x1, 0, 7, height)};
    DrawCursor(dc, shown.activeStart, shown.activeEnd);

    dc.SetTextForeground(*wxRED);
    if (thumbIcon.IsOk()) dc.DrawBitmap(thumbIcon, (dragMode == DragCursor ? dragX : cursorX) - 7, 2, true);

    dc.SetFont(*wxSMALL_FONT);
    const int memoryMB = dataStore ? dataStore->memoryInUseMB : 0;
    const wxString status = wxString::Format("current Frame=%d+%d/%d: UsedMemoryMB=%d", shown.frame, shown.subFrame,
                                             shown.subFrames, memoryMB);
    // Centres the 15 pixel icon: a cursor at 100 covers 93 to 107.
    const int thumbX = (dragMode == DragCursor ? dragX : cursorX) - 7;
    markRects = {handles[0], handles[1], wxRect(thumbX, 2, 15, 18)};
    // Beside the marks where it would cover them, so the frame stays readable when it is low.
    std::vector<std::pair<int, int>> taken;
    for (const wxRect& mark : markRects) taken.emplace_back(mark.GetLeft(), mark.GetRight());
    const wxSize extent = dc.GetTextExtent(status);
    statusTextRect = wxRect(wxPoint(ClearTextX(10, extent.x, width, taken), 0), extent);
    dc.DrawText(status, statusTextRect.GetPosition());
}

void TimeCtrlGUI_cls::OnPanelMouse(wxMouseEvent& event) {
    // The scale comes from the last synced values, while the area ends come from the time line
    // itself and so follow a running drag.
    rangeMin = shown.activeStart;
    rangeMax = shown.activeEnd;
    if (timeLine) SetMouseContext(event, timeLine->TimeWorkAreaMin.value, timeLine->TimeWorkAreaMax.value);
    HandleMouse(event);
    event.Skip();
}

bool TimeCtrlGUI_cls::OnCursorDrag() {
    // The views redraw from the idle loop, which sees the frame change.
    timeLine->SetCurrentFrame(dragFrame, REFRESH_UPDATE_STATUS | REFRESH_TIME_CONTROLS);
    return true;
}

bool TimeCtrlGUI_cls::OnAreaMinDrag() {
    // Written directly, with no undo step; the drop records it.
    timeLine->TimeWorkAreaMin.value = dragAreaStart;
    PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
    return true;
}

bool TimeCtrlGUI_cls::OnAreaMaxDrag() {
    timeLine->TimeWorkAreaMax.value = dragAreaEnd;
    PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
    return true;
}

// The time line already holds the new start from the live drag, so the value at the press has to
// be handed over as the old one.
void TimeCtrlGUI_cls::OnAreaMinDrop(int oldStart) { timeLine->SetWorkAreaStart(dragAreaStart, oldStart); }

void TimeCtrlGUI_cls::OnAreaMaxDrop(int oldEnd) { timeLine->SetWorkAreaEnd(dragAreaEnd, oldEnd); }

// ---- active-area bar ----

TimeCtrlGUIAA_cls::TimeCtrlGUIAA_cls(wxWindow* parent, TimeLine_cls* line, const wxPoint& pos, const wxSize& size)
    : TLPanelBase_cls(parent, line, pos, size, true) {
    barKind = 1;
    thumbIcon = LoadThumbIcon("TimeSliderSmall.png", 9, 11);
}

void TimeCtrlGUIAA_cls::DrawBar(wxDC& dc) {
    dc.SetBackground(wxBrush(wxColour(216, 216, 216), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    const wxSize client = GetClientSize();
    width = client.x;
    height = client.y;
    SyncFromTimeLine();

    dc.SetPen(*wxTRANSPARENT_PEN);
    DrawArea(dc, BandStart(shown), BandEnd(shown), 0, shown.length);
    // Replaces the work-area pixels left by DrawArea, since the handles here belong to the active
    // area.
    FramesToPixels(x0, x1, static_cast<float>(shown.activeStart), static_cast<float>(shown.activeEnd), 0,
                   shown.length);
    DrawHandles(dc);
    DrawCursor(dc, 0, shown.length);

    dc.SetTextForeground(*wxRED);
    if (thumbIcon.IsOk()) dc.DrawBitmap(thumbIcon, (dragMode == DragCursor ? dragX : cursorX) - 4, 2, true);

    // The number beside the pointer appears only during a drag; moving the whole area leaves the
    // text empty.
    if (!HasCapture()) return;
    wxString text;
    if (dragMode == DragAreaStart) text << shown.activeStart;
    else if (dragMode == DragAreaEnd) text << shown.activeEnd;
    else if (dragMode == DragCursor) text << shown.frame;
    dc.SetFont(*wxNORMAL_FONT);
    // Near the right end the text moves to the pointer's left to stay visible: at width 1000, a
    // pointer at 800 puts it at 775, one at 500 at 515.
    dc.DrawText(text, mouseX > 0.7 * width ? mouseX - 25 : mouseX + 15, 0);
}

void TimeCtrlGUIAA_cls::OnPanelMouse(wxMouseEvent& event) {
    if (timeLine) {
        rangeMin = 0;
        rangeMax = timeLine->SceneLength();
        SetMouseContext(event, timeLine->TimeActiveAreaMin.value, timeLine->TImeActiveAreaMax.value);
    }
    HandleMouse(event);
    event.Skip();
}

bool TimeCtrlGUIAA_cls::OnCursorDrag() {
    // Unlike the main slider, this asks for the views to be redrawn as part of the frame change.
    timeLine->SetCurrentFrame(dragFrame, REFRESH_UPDATE_STATUS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS);
    return true;
}

bool TimeCtrlGUIAA_cls::OnAreaMinDrag() {
    // The active area is also the main slider's scale, so its cells and handles shift with each
    // change here.
    timeLine->TimeActiveAreaMin.value = dragAreaStart;
    PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
    PostFrameCommand(ID_TIME_CHANGED);
    return true;
}

bool TimeCtrlGUIAA_cls::OnAreaMaxDrag() {
    timeLine->TImeActiveAreaMax.value = dragAreaEnd;
    PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
    PostFrameCommand(ID_TIME_CHANGED);
    return true;
}

void TimeCtrlGUIAA_cls::OnAreaMinDrop(int oldStart) {
    // An old value of -1 stands for the value the time line holds now; EndDrag passes the one from
    // the press.
    timeLine->SetValue(TIMECTRL_ACTIVE_AREA_MIN, dragAreaStart,
                       oldStart == -1 ? timeLine->TimeActiveAreaMin.value : oldStart);
}

void TimeCtrlGUIAA_cls::OnAreaMaxDrop(int oldEnd) {
    timeLine->SetValue(TIMECTRL_ACTIVE_AREA_MAX, dragAreaEnd, oldEnd == -1 ? timeLine->TImeActiveAreaMax.value : oldEnd);
}
