/*
 * Serves a texture record whether or not the dialog exists yet. Before that, the record and title
 * are kept here and the record's back pointer aims at this object, so its destruction clears them;
 * once the dialog is made, it takes over both.
 */
#include "scene/gui/TexPropertyCtrl.h"

#include <wx/sizer.h>

#include "scene/gui/TexPropertyGUI.h"

TexPropertyCtrl_cls::~TexPropertyCtrl_cls() {
    if (gui) gui->controller = nullptr;
    KeepTexture(nullptr, wxString());
}

wxWindow* TexPropertyCtrl_cls::CreateDialog(wxWindow* parent) {
    parentWindow = parent;
    gui = new TexPropertyGUI_cls(this, parent);
    dialog = gui;
    // Copied out first, because KeepTexture clears both members; with gui set, SetTexture then
    // attaches the record to the new dialog.
    SceneObjTexture* kept = keptTexture_;
    const wxString title = keptTitle_;
    KeepTexture(nullptr, wxString());
    if (kept) SetTexture(kept, title);
    return dialog;
}

void TexPropertyCtrl_cls::UpdateDialog(bool) {}

void TexPropertyCtrl_cls::KeepTexture(SceneObjTexture* texture, const wxString& title) {
    // If another view has claimed the record meanwhile, its pointer is left alone.
    if (keptTexture_ && keptTexture_->dialog == this) keptTexture_->dialog = nullptr;
    keptTexture_ = texture;
    keptTitle_ = title;
    if (texture) texture->dialog = this;
}

void TexPropertyCtrl_cls::RecordDestroyed(SceneObjTexture* record) {
    if (record == keptTexture_) KeepTexture(nullptr, wxString());
}

void TexPropertyCtrl_cls::SetTexture(SceneObjTexture* texture, const wxString& title) {
    if (!gui) {
        KeepTexture(texture, title);
        return;
    }
    gui->AttachTexture(texture, title);
    gui->GetSizer()->Layout();
    gui->GetSizer()->Fit(gui);
    gui->Refresh();
}

void TexPropertyCtrl_cls::DialogGone() {
    gui = nullptr;
    dialog = nullptr;
}
