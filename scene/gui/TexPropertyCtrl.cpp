#include "scene/gui/TexPropertyCtrl.h"

wxWindow* TexPropertyCtrl_cls::CreateDialog(wxWindow*) { return dialog; }
void TexPropertyCtrl_cls::UpdateDialog(bool) {}
