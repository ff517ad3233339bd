#pragma once
// The graph editor's pages: the common base with the key buttons and the jumps to the
// previous and next key, the rulers, and the curve page around a curve panel with its
// component, zoom, key and toggle buttons, range form and readouts.
#include <wx/panel.h>

#include <memory>

#include "core/HookItem.h"
#include "params/Tics.h"

class BitmapPanel_cls;
class GraphEditorPanel_cls;
class GraphEditorSettings;
class GraphPanel_cls;
class MouseInput;
class MultiInputPanel_cls;
class ParamGroup_cls;
class TimeLine_cls;
class wxButton;
class wxCheckBox;
class wxNotebook;

enum GraphEditorControlId {
    ID_GRAPH_BUTTON_INSERT_KEY = 6575,
    ID_GRAPH_BUTTON_DELETE_KEY = 6576,
    ID_GRAPH_BUTTON_RESCALE = 6577,
    ID_GRAPH_BUTTON_PREV_KEY = 6583,
    ID_GRAPH_BUTTON_NEXT_KEY = 6584,
    ID_GRAPH_BUTTON_X = 6585,
    ID_GRAPH_BUTTON_Y = 6586,
    ID_GRAPH_BUTTON_Z = 6587,
    ID_GRAPH_ZOOM_IN = 6588,
    ID_GRAPH_ZOOM_OUT = 6589,
    ID_GRAPH_ZOOM_AUTO = 6590,
    ID_GRAPH_SNAPPING = 6591,
};

class GraphEditorPanelBase_cls : public wxPanel {
public:
    GraphEditorPanelBase_cls(wxNotebook* notebook);

    // The key buttons: through the curve panel on its shown group.
    void OnInsertKey(wxCommandEvent& event);
    void OnDeleteKey(wxCommandEvent& event);
    // The cursor to the nearest key position before / after it over every track (0 / 1
    // when there is none); w is the tolerance around the cursor.
    void JumpToPrevKey(double w);
    void JumpToNextKey(double w);
    // The notebook tab of this page.
    void SetPageTitle(const wxString& title);

    GraphPanel_cls* graphPanel = nullptr;
    wxNotebook* notebook = nullptr;
};

// A ruler of the curve page: the time axis above the curve panel or the value axis
// beside it; dragging on the value axis pans or zooms the value range.
class GraphEditorTics_cls : public wxPanel, public Tics_cls {
public:
    GraphEditorTics_cls(GraphEditorPanel_cls* page, bool vertical);
    ~GraphEditorTics_cls() override;

    GraphEditorPanel_cls* page = nullptr;
    std::unique_ptr<MouseInput> mouse;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
};

class GraphEditorPanel_cls : public GraphEditorPanelBase_cls, public HookItem_cls {
public:
    GraphEditorPanel_cls(GraphEditorSettings* settings, wxNotebook* notebook, TimeLine_cls* timeLine);
    ~GraphEditorPanel_cls() override;

    // Shows the group (null: none) unless it is the one shown or has no tracks.
    void SetShownGroup(ParamGroup_cls* group);
    ParamGroup_cls* ShownGroup() const;
    void ZoomToFit();
    void UpdateCursorReadouts();
    void UpdateControlStates();
    void UpdateComponentButtons();
    // The time window: the active area widened by 5 % about its centre; the cursor to the
    // current time when that changed.
    void FollowTimeLine();

    void OnCurveChanged(wxCommandEvent& event);
    void OnRulerChanged(wxCommandEvent& event);
    void OnRescale(wxCommandEvent& event);
    void OnComponentButton(wxCommandEvent& event);
    void OnZoomButton(wxCommandEvent& event);
    void OnZoomAuto(wxCommandEvent& event);
    void OnPrevNextKey(wxCommandEvent& event);
    void OnSnapping(wxCommandEvent& event);
    void OnLinkToggle(wxMouseEvent& event);
    void OnTimeToggle(wxMouseEvent& event);
    // Range form changed; Velocity button.
    void OnHook0(std::int32_t id, void* data) override;
    void OnHook2(std::int32_t id, void* data) override;
    // Handles ID_GRAPH_RULER_CHANGED at once (the rulers' drags need the range applied before the
    // next event).
    void ApplyRulerRange();

    GraphEditorSettings* settings = nullptr;
    TimeLine_cls* timeLine = nullptr;
    BitmapPanel_cls* linkToggle = nullptr;
    BitmapPanel_cls* timeToggles[3] = {nullptr, nullptr, nullptr};
    GraphEditorTics_cls* timeRuler = nullptr;
    GraphEditorTics_cls* valueRuler = nullptr;
    wxButton* componentButtons[3] = {nullptr, nullptr, nullptr};
    wxButton* zoomButtons[3] = {nullptr, nullptr, nullptr};
    wxButton* rescaleButton = nullptr;
    wxButton* insertKeyButton = nullptr;
    wxButton* deleteKeyButton = nullptr;
    wxButton* prevKeyButton = nullptr;
    wxButton* nextKeyButton = nullptr;
    wxCheckBox* snapCheck = nullptr;
    MultiInputPanel_cls* rangeForm = nullptr;
    MultiInputPanel_cls* readoutForm = nullptr;
    int velocityButton = -1;
    float timeWindowMin = -0.025f;
    float timeWindowMax = 1.025f;
    float valueWindowMin = -0.1f;
    float valueWindowMax = 1.1f;
    float yTic0 = 0.0f;
    float yTic1 = 1.0f;
    float cursorValues[4] = {0, 0, 0, 0};
    float cursorSlopes[4] = {0, 0, 0, 0};
};
