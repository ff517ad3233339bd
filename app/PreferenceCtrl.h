#pragma once
// The owner of the preferences dialog: the dialog is made hidden when the "Preference"
// command first shows it, refreshed from the values whenever it comes up (a project read
// meanwhile may have changed them).
#include "widgets/DialogControl.h"

class DataSequenceList_cls;
class FrameMain_cls;
class Preference_cls;
class PreferenceGUI_cls;
class ShortcutMap_cls;

class PreferenceCtrl_cls : public DialogControl_cls {
public:
    PreferenceCtrl_cls(Preference_cls* preferences, DataSequenceList_cls* store);

    // The parent is the main frame: its shortcut map fills the Shortcut page.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // The Mouse, Performance, OpenGL and Rendering forms from the values.
    void UpdateDialog(bool refreshAll) override;
    // Shows and raises it, then refreshes it and marks the emulation modifier.
    void ShowDialog() override;

    PreferenceGUI_cls* Dialog() const;

    Preference_cls* preferences = nullptr;
    DataSequenceList_cls* store = nullptr;  // "Critical" and "NowUsed"
    FrameMain_cls* frame = nullptr;
    ShortcutMap_cls* shortcutMap = nullptr;
};
