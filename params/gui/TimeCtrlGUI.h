#pragma once
// The two range bars of the time area. The main slider (TimeCtrlGUI_cls) spreads the
// active area over its width and shows the work area as a white band with handles, which
// snapshots are ready, the frames holding keys, the current frame with a thumb image and a
// status line; its handles edit the work area and its cursor scrubs the current frame.
// The active-area bar (TimeCtrlGUIAA_cls) spreads the whole scene and edits the active
// area, which zooms and pans what the main slider and the ruler show.
#include <wx/bitmap.h>
#include <wx/pen.h>

#include <vector>

#include "params/gui/TLPanelBase.h"

class DataSequenceList_cls;

class TimeCtrlGUI_cls : public TLPanelBase_cls {
public:
    // store: the snapshots whose readiness the slider shows (null: none).
    TimeCtrlGUI_cls(wxWindow* parent, TimeLine_cls* timeLine, DataSequenceList_cls* store,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, 24));

    void DrawSlider(wxDC& dc);
    bool OnCursorDrag() override;
    bool OnAreaMinDrag() override;
    bool OnAreaMaxDrag() override;
    void OnAreaMinDrop(int oldStart) override;
    void OnAreaMaxDrop(int oldEnd) override;

    wxBitmap thumbIcon;
    wxPen loadedPen;
    DataSequenceList_cls* dataStore = nullptr;
    // At the last paint: where the status line went and the marks it keeps clear of (the
    // thumb and the work-area handles).
    wxRect statusTextRect;
    std::vector<wxRect> markRects;

private:
    void Paint(wxDC& dc) override { DrawSlider(dc); }
    void OnPanelMouse(wxMouseEvent& event) override;
    // Green outlines of the frames whose snapshots are ready, light green of those loaded
    // but not yet ready.
    void DrawReadiness(wxDC& dc);
    void DrawKeyFrameMarks(wxDC& dc);
    // The first frame of the play-step walk from the work-area start whose cell can show.
    int FirstVisibleStepFrame() const;
    // Pixel span of the play-step cell that starts at a frame.
    void StepCellPixels(long long frame, int step, int& from, int& to) const;
};

class TimeCtrlGUIAA_cls : public TLPanelBase_cls {
public:
    TimeCtrlGUIAA_cls(wxWindow* parent, TimeLine_cls* timeLine, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxSize(-1, 12));

    void DrawBar(wxDC& dc);
    bool OnCursorDrag() override;
    bool OnAreaMinDrag() override;
    bool OnAreaMaxDrag() override;
    void OnAreaMinDrop(int oldStart) override;
    void OnAreaMaxDrop(int oldEnd) override;

    wxBitmap thumbIcon;

private:
    void Paint(wxDC& dc) override { DrawBar(dc); }
    void OnPanelMouse(wxMouseEvent& event) override;
};

// The thumb image of a bar: the PNG file in ICONS/ shown at the given size (an empty
// bitmap when the file cannot be read).
wxBitmap LoadThumbIcon(const wxString& fileName, int width, int height);
