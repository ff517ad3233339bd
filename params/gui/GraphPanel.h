#pragma once
// The curve panel: the tracks of one parameter group drawn as curves over normalised time,
// their keys edited by mouse, keyboard and context menu. Owned by the graph editor's page
// (owner set) or the colour curve page (colour mode). Every key edit goes through the
// group's operations; afterwards the parent hears command ID_GRAPH_CURVE_CHANGED and the
// main frame ID_REFRESH_TIME_CONTROLS.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <cstdint>
#include <memory>

#include "core/HookItem.h"
#include "params/GraphPanelModel.h"

class GraphEditorPanel_cls;
class MouseInput;
class MultiInputDialog_cls;
class Parameter_cls;
class Preference_cls;
class wxDC;
class wxMenu;

enum GraphPanelCommandId {
    ID_GRAPH_CURVE_CHANGED = 6135,  // to the parent: keys, cursor or range changed
    ID_GRAPH_RULER_CHANGED = 6136,  // to the graph editor page: the value ruler moved
    ID_GRAPH_INSERT_KEY = 6570,
    ID_GRAPH_DELETE_KEY = 6571,
    ID_GRAPH_EDIT_KEY = 6572,
    ID_GRAPH_SELECT_COLOR = 6573,
};

class GraphPanel_cls : public wxPanel, public HookItem_cls, public GraphPanelModel {
public:
    GraphPanel_cls(wxWindow* parent, GraphEditorPanel_cls* owner, const wxPoint& pos, const wxSize& size,
                   bool colourMode, bool limitMoves);
    ~GraphPanel_cls() override;

    void SetCursorTime(double time);
    // The context menu's actions, also the owners' buttons.
    void InsertKeyAtCursor();
    void EditKey();
    void PickColorAtCursor();
    // The key dialog's rows for the chosen type (hook slot 6).
    void UpdateEditKeyRows();
    void OnHook6(std::int32_t id, void* data) override;
    // The context menu's enabled items for the present selection.
    void UpdateContextMenu();

    // Key edit, cursor drag, pan or zoom: the parent and the main frame refresh.
    void NotifyEdited();

    // Component colours by track (cycled beyond the fourth track).
    static wxColour ComponentColour(int track);

    GraphEditorPanel_cls* owner = nullptr;
    // The mouse bindings and zoom direction; null: the defaults. Set by the dialog.
    const Preference_cls* preferences = nullptr;
    std::unique_ptr<MouseInput> mouse;
    std::unique_ptr<wxMenu> contextMenu;
    wxBitmap keyDialogIcon;
    double editTime = 0.0;
    Parameter_cls* editTrack = nullptr;
    std::uint32_t editType = 0;
    double editSlope = 0.0;
    double editEase = 0.0;
    int easeRow = -1;
    int slopeRow = -1;

private:
    void OnPaint(wxPaintEvent& event);
    void DrawCurvesAndKeys(wxDC& dc);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // HitTest with the group's "link=" inverted while Ctrl is held.
    int HitTestWithModifiers(bool add, bool noDragStart, bool control);

    MultiInputDialog_cls* keyDialog_ = nullptr;
};
