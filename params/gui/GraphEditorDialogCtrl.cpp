/*
 * Creates the graph editor dialog from the settings and hands it any group chosen before it
 * existed.
 */
#include "params/gui/GraphEditorDialogCtrl.h"

#include <wx/notebook.h>

#include "params/GraphEditorSettings.h"
#include "params/gui/GraphEditorPanel.h"

wxWindow* GraphEditorDialogCtrl_cls::CreateDialog(wxWindow* parent) {
    if (!settings) return dialog;
    auto* gui = new GraphEditorGUI_cls(settings, makeColorPage, timeLine, preferences, parent);
    dialog = gui;
    // A dialog made at its first opening shows what was chosen and read before it.
    if (settings->groupToShow) gui->graphPage->SetShownGroup(settings->groupToShow);
    settings->groupToShow = nullptr;
    // Works through settings->panel, which the dialog's constructor has set by now.
    ApplyGraphEditorSettings(*settings);
    return dialog;
}

void GraphEditorDialogCtrl_cls::UpdateDialog(bool) {}

// ShowDialog comes first; the cast then skips page selection if there is no graph editor dialog.
void GraphEditorDialogCtrl_cls::ShowPage(int page) {
    ShowDialog();
    if (auto* gui = dynamic_cast<GraphEditorGUI_cls*>(dialog)) gui->notebook->SetSelection(static_cast<size_t>(page));
}
