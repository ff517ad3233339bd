#pragma once
// Owner of the graph editor dialog. Still missing: the dialog; creating it gives none yet.
#include "widgets/DialogControl.h"

class GraphEditorDialogCtrl_cls : public DialogControl_cls {
public:
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;
};
