#include "scene/gui/CameraPathCtrl.h"

wxWindow* CameraPathCtrl_cls::CreateDialog(wxWindow*) { return dialog; }
void CameraPathCtrl_cls::UpdateDialog(bool) {}
