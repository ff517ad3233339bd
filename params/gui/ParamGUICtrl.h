#pragma once
// The parameter list of the bottom half: one row per listed parameter group and one per
// track, for every animatable object (camera path, filters, lights, time remap). A narrow
// scrolled window beside it is its vertical scroll bar. The list decides which rows show
// (folding, shy mode, time-dependent-only mode), keeps its scroll range and position
// across relayouts, and selects the scene object whose rows are highlighted.
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "params/ParamGroupLinks.h"

class LightSRCCtrl_cls;
class LightSRCCtrlHost;
class TimeLine_cls;
class wxBoxSizer;
class wxScrolledWindow;

class GraphEditorSettings;

class ParamGUICtrl_cls : public wxPanel, public ParamRowList {
public:
    explicit ParamGUICtrl_cls(wxWindow* owner);

    // The group as a top entry (level 0), then its children (level 1); a group that is
    // not visible hides its children's rows and is folded.
    void AddGroup(ParamGroup_cls* group);
    // AddGroup, then the group folded; only the group's own row is made now. A folded
    // group shows neither its track rows nor its children's rows: they are made the first
    // time it unfolds, from the model as it is then, the children's rows folded like
    // this one.
    void AddFoldedGroup(ParamGroup_cls* group);
    // The group's rows (its children's first) destroyed and the group forgotten; nothing
    // for a group that is not listed.
    void RemoveGroup(ParamGroup_cls* group);
    void RefreshAllRows();
    // Highlights the object's rows (none: no object); the object when it is now selected.
    ParamGroupObject* SelectObject(ParamGroupObject* object);
    ParamGroupObject* SelectObjectById(std::int32_t id);
    // Decides again which rows show; then the scroll range.
    void RefreshRows();
    // The range from the rows' height; the position before it is remembered (the first
    // one when several updates come before the restore) and ID_RESTORE_PARAM_SCROLL sent
    // to the top-level window, whose handler calls RestoreRememberedScroll.
    void UpdateScrollRange();
    void RestoreRememberedScroll();
    // The list's first visible pixel row.
    int ScrollPosition() const;

    // ParamRowList: rows are appended to the list's sizer.
    ParamGroupView* MakeGroupRow(ParamGroup_cls& group, int level) override;
    ParamTrackRow* MakeTrackRow(ParamGroup_cls& group, Parameter_cls& track) override;

    wxWindow* owner = nullptr;
    wxScrolledWindow* scrollBar = nullptr;
    wxBoxSizer* sizer = nullptr;
    std::vector<ParamGroup_cls*> groups;  // in the order added; children after their parent
    int rememberedScroll = -1;
    // What the list reads besides its groups: the time line's modes and its "Time Remap"
    // group, the camera path's root group, the lights (a selected light becomes the
    // editor's light, which the host shows).
    TimeLine_cls* timeLine = nullptr;
    ParamGroup_cls* cameraPathGroup = nullptr;
    LightSRCCtrl_cls* lights = nullptr;
    LightSRCCtrlHost* lightHost = nullptr;
    // The graph editor, which shows the group of a row pressed with the left button.
    GraphEditorSettings* graphEditor = nullptr;
    // What the group rows' parent-object menu asks of the application: the scene objects'
    // names, and the parent links rebuilt after a parent changed.
    std::function<std::vector<std::string>()> sceneObjectNames;
    std::function<void()> updateParentLinks;

private:
    void OnPaint(wxPaintEvent& event);
    // The group's rows that wait for its first unfold, made now: its track rows after its
    // row and, for a top entry, its children's rows after them (folded, waiting in turn).
    // Nothing for a group that waits for nothing.
    void MakeWaitingRows(ParamGroup_cls& group);
    // The group row at the level; its tracks' rows wait for the group's first unfold.
    void MakeFoldedRow(ParamGroup_cls& group, int level);
    // Places a new row: after insertAfter_ (which moves on to it) or at the end.
    void PlaceRow(wxWindow* row);
    // After a highlight pass: the redraws, the light editor; the object when selected.
    ParamGroupObject* FinishSelection(bool changed, ParamGroupObject* object);

    // Listed groups whose rows wait for their first unfold (MakeWaitingRows).
    std::vector<ParamGroup_cls*> rowsWaiting_;
    wxWindow* insertAfter_ = nullptr;
};
