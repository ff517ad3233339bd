#include "scene/gui/TexPropertyCtrl.h"

#include <wx/sizer.h>

#include "scene/gui/TexPropertyGUI.h"

TexPropertyCtrl_cls::~TexPropertyCtrl_cls() {
    if (gui) gui->controller = nullptr;
}

wxWindow* TexPropertyCtrl_cls::CreateDialog(wxWindow* parent) {
    parentWindow = parent;
    gui = new TexPropertyGUI_cls(this, parent);
    dialog = gui;
    return dialog;
}

void TexPropertyCtrl_cls::UpdateDialog(bool) {}

void TexPropertyCtrl_cls::SetTexture(SceneObjTexture* texture, const wxString& title) {
    if (!gui) return;
    gui->AttachTexture(texture, title);
    gui->GetSizer()->Layout();
    gui->GetSizer()->Fit(gui);
    gui->Refresh();
}

void TexPropertyCtrl_cls::DialogGone() {
    gui = nullptr;
    dialog = nullptr;
}
