#pragma once
// A track's key strip, filling the rest of its row in the parameter list: the work area,
// the component's name and value, the keys and the current-time line over the active
// area. The mouse picks keys, draws a band that selects across the group's strips, drags
// selected keys on the frame grid and retypes them by modifier clicks; a double click or
// the context menu opens the key dialog. The context menu copies and pastes the whole
// group as text and exports it as POV-Ray text; the main frame's Edit commands reach the
// active track's strip for its keys. Every edit goes through the track and group edits.
#include <wx/panel.h>

#include <cstdint>
#include <memory>

#include "core/HookItem.h"
#include "params/ParamTrackLinks.h"
#include "params/TLPanelGeom.h"

class MultiInputDialog_cls;
class ParamGroup_cls;
class Parameter_cls;
class ParametersPanel_cls;
class wxMenu;

// Ids of the strip's context menu (6119 .. 6123, the Edit commands, are ID_KEYS_*).
enum ParamTLMenuId : int {
    ID_INSERT_REMOVE_KEY = 6115,
    ID_EDIT_KEY = 6116,
    ID_COPY_TIMELINE = 6117,
    ID_PASTE_TIMELINE = 6118,
    ID_EXPORT_POV_CLIPBOARD = 6124,
};

class ParamTL_cls : public wxPanel, public TLPanelGeom_cls, public HookItem_cls, public ParamTrackView {
public:
    ParamTL_cls(Parameter_cls* shownTrack, ParametersPanel_cls* parentRow, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(-1, 16));
    ~ParamTL_cls() override;

    // ParamTrackView
    int KeyIndex() const override { return keyIndex; }
    void SetKeyIndex(int index) override { keyIndex = index; }
    void ShowTimeDepend(bool on) override;
    int BandTrack() const override { return bandTrack; }
    void UpdateDrag(const StripMouse& mouse) override;
    void ClearLeftHeld() override { leftHeld = false; }
    bool HoldsPointer() const override;
    bool PointerBelow() const override;

    // Normalised time to pixel and back over the cached active area.
    int TimeToPixel(double t) const;
    double MouseTime(int x) const;
    // Three pixels in normalised time.
    double PickTolerance() const;
    // The picked key's track retyped by the modifiers of a click; true when a type was set.
    bool ChangeKeyTypeByModifiers(bool ctrl, bool alt, bool shift);
    // The context menu's items for the track and its selection.
    void UpdateMenu();
    // The key dialog at the mouse (at the picked key when exactly one key is selected).
    void OpenKeyDialog();
    void ShowKeyDialog(const wxPoint& anchor);
    // Shows the ease row for HERMITE (SEMIAUTO) and the slope row for HERMITE.
    void UpdateKeyDialogRows(MultiInputDialog_cls& dialog);
    // Hook slot 6: the key dialog's type choice changed.
    void OnHook6(std::int32_t id, void* data) override;

    // The group of the track, or null.
    ParamGroup_cls* Group() const;

    Parameter_cls* track = nullptr;
    ParametersPanel_cls* row = nullptr;
    wxString componentLabel;
    std::unique_ptr<wxMenu> contextMenu;
    int mouseX = 0;
    int mouseY = 0;
    int keyIndex = -1;
    bool pressed = false;
    bool leftHeld = false;
    bool inBand = false;
    double bandStart = 0;
    int bandTrack = -1;
    double dragStart = 0;
    double dragNow = 0;
    int easeRow = -1;
    int slopeRow = -1;
    std::uint32_t chosenType = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnInsertRemoveKey(wxCommandEvent& event);
    void OnEditKey(wxCommandEvent& event);
    void OnCopyTimeline(wxCommandEvent& event);
    void OnPasteTimeline(wxCommandEvent& event);
    void OnExportPov(wxCommandEvent& event);
    void OnCopyKeys(wxCommandEvent& event);
    void OnPasteKeys(wxCommandEvent& event);
    void OnCutKeys(wxCommandEvent& event);
    void OnSelectAllKeys(wxCommandEvent& event);
    void OnDeselectAllKeys(wxCommandEvent& event);
    // The strips of the track's group, or this strip alone.
    template <typename Visit>
    void ForEachStrip(Visit visit);
    // After an edit or selection: the group's rows and ID_TIME_CHANGED.
    void RefreshAfterEdit();
    // The press is over (released or the capture was taken away).
    void EndPress();

    MultiInputDialog_cls* keyDialog_ = nullptr;  // while the key dialog is open
};
