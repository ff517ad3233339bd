#include "params/gui/GraphEditorDialogCtrl.h"

#include <wx/notebook.h>

#include "params/GraphEditorSettings.h"

wxWindow* GraphEditorDialogCtrl_cls::CreateDialog(wxWindow* parent) {
    if (!settings) return dialog;
    dialog = new GraphEditorGUI_cls(settings, makeColorPage, timeLine, preferences, parent);
    return dialog;
}

void GraphEditorDialogCtrl_cls::UpdateDialog(bool) {}

void GraphEditorDialogCtrl_cls::ShowPage(int page) {
    ShowDialog();
    if (auto* gui = dynamic_cast<GraphEditorGUI_cls*>(dialog)) gui->notebook->SetSelection(static_cast<size_t>(page));
}
