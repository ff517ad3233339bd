#pragma once
// The window base of the six time panels under the views, and the drag machinery of the
// two range bars (the main slider and the active-area bar): a cursor handle for the
// current frame, two handles for the ends of an area and a middle handle that moves the
// whole area. What a drag changes is decided by the virtual slots each bar overrides;
// during a drag the slots change the time line directly, and the release records one undo
// step with the values the drag started from.
#include <wx/panel.h>

#include "params/TLPanelGeom.h"

class TimeLine_cls;
class wxDC;
class wxMouseEvent;

class TLPanelBase_cls : public wxPanel, public TLPanelGeom_cls {
public:
    enum DragMode { DragNone = 0, DragAreaStart = 1, DragAreaEnd = 2, DragWholeArea = 3, DragCursor = 4 };

    // paintFlag: the panel paints all of itself (no background erase).
    TLPanelBase_cls(wxWindow* parent, TimeLine_cls* timeLine, const wxPoint& pos, const wxSize& size,
                    bool paintFlag);

    // Paints the panel at once. The bars and the ruler repaint through their buffered
    // paint handler (a client context of this toolkit may not reach the screen).
    virtual void DrawContents() {
        Refresh(false);
        Update();
    }
    // Live reactions to new drag values; true when they changed something.
    virtual bool OnCursorDrag() { return false; }
    virtual bool OnAreaMinDrag() { return false; }
    virtual bool OnAreaMaxDrag() { return false; }
    // Commit the area ends when the drag ends (the values at the press given).
    virtual void OnAreaMinDrop(int oldStart) {}
    virtual void OnAreaMaxDrop(int oldEnd) {}

    // The shown values from the time line.
    void SyncFromTimeLine();
    // The white band f0..f1 over min..max, with the pen the caller set.
    void DrawArea(wxDC& dc, float f0, float f1, int min, int max);
    // The cursor (grey) and the sub-frame position (red).
    void DrawCursor(wxDC& dc, int min, int max);
    // The area handles at x0 and x1 and the middle handle between them.
    void DrawHandles(wxDC& dc);
    // Area ends being edited, the frame under the pointer and the pixels of both ends;
    // the caller set rangeMin and rangeMax first.
    void SetMouseContext(const wxMouseEvent& event, int areaStart, int areaEnd);
    using wxPanel::HitTest;
    // On a left press: which handle lies under the pointer; false for none.
    bool HitTest();
    void HandleMouse(wxMouseEvent& event);
    // The cursor's drag frame recorded as one undo step from `fromFrame` (-1: the current
    // frame); false when it equals that frame.
    bool CommitCursorDrag(int fromFrame);

    // The time-line values as the last sync saw them.
    struct ShownValues {
        int frame = 0;
        int subFrame = 0;
        int subFrames = 1;   // S
        int length = 0;      // L
        int workStart = 0;
        int workEnd = 0;
        int workSubStart = 0;
        int workSubEnd = 0;
        int activeStart = 0;
        int activeEnd = 0;
        int playStep = 1;    // I
    };

    TimeLine_cls* timeLine = nullptr;
    int barKind = 0;  // 0 main slider, 1 active-area bar
    bool shapesReady = false;
    wxPoint leftHandle[4];
    wxPoint rightHandle[4];
    wxPoint middleHandle[4];
    wxPoint lowerLeftPart[4];
    wxPoint lowerRightPart[4];
    int pressFrame = 0;
    int dragFrame = 0;
    int sentDragFrame = 0;
    int areaStartAtPress = 0;
    int dragAreaStart = 0;
    int sentAreaStart = 0;
    int areaEndAtPress = 0;
    int dragAreaEnd = 99;
    int sentAreaEnd = 0;
    // The current frame when the cursor drag began: the undo value of its step.
    int cursorFrameAtPress = 0;
    ShownValues shown;
    int cursorX = 0;
    int dragX = 0;
    int mouseX = 0;
    int mouseY = 0;
    int rangeMin = 0;
    int rangeMax = 0;
    int areaFrom = 0;
    int areaTo = 0;
    int frameUnderMouse = 0;
    int dragMode = DragNone;

protected:
    // What a panel with the paint flag draws in its buffered paint handler.
    virtual void Paint(wxDC& dc) {}
    // Every mouse event of the panel (left, middle, right and the extra buttons, motion,
    // enter, leave, wheel, magnify).
    virtual void OnPanelMouse(wxMouseEvent& event) { event.Skip(); }
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    void OnSizeRepaint(wxSizeEvent& event);
    void BuildShapes();
    void EndDrag();
};
