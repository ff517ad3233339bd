#pragma once
// Owner of the texture editor. Still missing: the editor; creating it gives none yet.
#include "widgets/DialogControl.h"

class TexPropertyCtrl_cls : public DialogControl_cls {
public:
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;
};
