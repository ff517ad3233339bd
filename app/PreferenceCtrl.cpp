/*
 * Makes the dialog on first demand and hands out the same one afterwards. Showing it also
 * refreshes the value forms and then the modifier marks, in that order.
 */
#include "app/PreferenceCtrl.h"

#include "app/FrameMain.h"
#include "app/PreferenceGUI.h"
#include "widgets/MultiInputPanel.h"

PreferenceCtrl_cls::PreferenceCtrl_cls(Preference_cls* prefs, DataSequenceList_cls* snapshotStore)
    : preferences(prefs), store(snapshotStore) {}

wxWindow* PreferenceCtrl_cls::CreateDialog(wxWindow* parent) {
    // Without preferences there is nothing to bind, so the result is null.
    if (dialog || !preferences) return dialog;
    frame = dynamic_cast<FrameMain_cls*>(parent);
    // Set before the dialog is made: its constructor already reads the map to fill the shortcut
    // list.
    shortcutMap = frame ? frame->shortcutMap.get() : nullptr;
    dialog = new PreferenceGUI_cls(*this, parent);
    return dialog;
}

PreferenceGUI_cls* PreferenceCtrl_cls::Dialog() const { return static_cast<PreferenceGUI_cls*>(dialog); }

void PreferenceCtrl_cls::UpdateDialog(bool) {
    PreferenceGUI_cls* gui = Dialog();
    if (!gui) return;
    for (MultiInputPanel_cls* form : {gui->mouseForm, gui->performanceForm, gui->openGLForm, gui->renderingForm}) {
        form->RefreshAll();
    }
}

void PreferenceCtrl_cls::ShowDialog() {
    if (!EnsureDialog()) return;
    DialogControl_cls::ShowDialog();
    UpdateDialog(true);
    Dialog()->MarkEmulationModifier();
}
