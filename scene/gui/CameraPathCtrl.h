#pragma once
// Owner of the view and camera dialog. Still missing: the dialog; creating it gives none
// yet.
#include "widgets/DialogControl.h"

class CameraPath_cls;
class AnchorPath_cls;

class CameraPathCtrl_cls : public DialogControl_cls {
public:
    CameraPathCtrl_cls(CameraPath_cls* camera, AnchorPath_cls* anchor)
        : cameraPath(camera), anchorPath(anchor) {}
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;

    CameraPath_cls* cameraPath = nullptr;
    AnchorPath_cls* anchorPath = nullptr;
};
