#pragma once
// Owner of the graph editor dialog: built hidden on the settings (at start-up, or at its
// first opening when left to it), shown and raised on demand.
#include "params/gui/GraphEditorGUI.h"
#include "widgets/DialogControl.h"

class GraphEditorSettings;
class Preference_cls;
class TimeLine_cls;

class GraphEditorDialogCtrl_cls : public DialogControl_cls {
public:
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;
    // Shows and raises the dialog on notebook page 0 (graph) or 1 (colour curve).
    void ShowPage(int page);

    GraphEditorSettings* settings = nullptr;
    TimeLine_cls* timeLine = nullptr;
    const Preference_cls* preferences = nullptr;
    ColorCurvePageFactory makeColorPage;
};
