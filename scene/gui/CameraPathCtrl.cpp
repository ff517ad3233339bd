/*
 * Builds the dialog and links it with its controller both ways: whichever is destroyed first
 * clears the other's pointer, so the survivor never follows a dead one.
 */
#include "scene/gui/CameraPathCtrl.h"

#include "scene/gui/CameraPathGUI.h"

CameraPathCtrl_cls::~CameraPathCtrl_cls() {
    if (CameraPathGUI_cls* gui = Dialog()) gui->owner = nullptr;
}

wxWindow* CameraPathCtrl_cls::CreateDialog(wxWindow* parent) {
    parentWindow = parent;
    dialog = new CameraPathGUI_cls(this, parent);
    return dialog;
}

void CameraPathCtrl_cls::UpdateDialog(bool) {
    if (CameraPathGUI_cls* gui = Dialog()) gui->UpdateValues();
}

CameraPathGUI_cls* CameraPathCtrl_cls::Dialog() const { return static_cast<CameraPathGUI_cls*>(dialog); }
