/*
 * Creates a tool dialog on demand and brings it to the front.
 */
#include "widgets/DialogControl.h"

#include <wx/window.h>

#include <cstdio>

wxWindow* DialogControl_cls::EnsureDialog() {
    if (dialog == nullptr && firstUseParent_ != nullptr) {
        CreateDialog(firstUseParent_);
        // Cleared after the call, so each stored parent serves for one creation attempt.
        firstUseParent_ = nullptr;
    }
    return dialog;
}

void DialogControl_cls::ShowDialog() {
    if (EnsureDialog() == nullptr) return;
    if (!dialog->IsShown()) {
        UpdateDialog(true);
        dialog->Show();
    }
    std::printf("Raise\n");
    std::fflush(stdout);
    dialog->Raise();
}
