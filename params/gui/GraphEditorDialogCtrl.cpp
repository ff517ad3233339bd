#include "params/gui/GraphEditorDialogCtrl.h"

wxWindow* GraphEditorDialogCtrl_cls::CreateDialog(wxWindow*) { return dialog; }
void GraphEditorDialogCtrl_cls::UpdateDialog(bool) {}
