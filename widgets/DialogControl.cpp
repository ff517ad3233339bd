#include "widgets/DialogControl.h"

#include <wx/window.h>

#include <cstdio>

void DialogControl_cls::ShowDialog() {
    if (dialog == nullptr) return;
    if (!dialog->IsShown()) {
        UpdateDialog(true);
        dialog->Show();
    }
    std::printf("Raise\n");
    std::fflush(stdout);
    dialog->Raise();
}
