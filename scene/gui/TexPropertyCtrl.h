#pragma once
// Owner of the texture dialog: creates it when it is first opened and points it at the
// texture and material record of the drawable being edited.
#include <wx/string.h>

#include "render/SceneObjTexture.h"
#include "widgets/DialogControl.h"

class TexPropertyGUI_cls;

class TexPropertyCtrl_cls : public DialogControl_cls, public TextureRecordView {
public:
    ~TexPropertyCtrl_cls() override;
    // Made showing the record chosen before it existed, if that record is still there.
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;

    // Shows the record (null: none) titled "Texture::" and the title; before the dialog
    // exists the record is kept for it.
    void SetTexture(SceneObjTexture* texture, const wxString& title);
    // The window tree destroyed the dialog.
    void DialogGone();
    // The record kept for the dialog went before the dialog was made.
    void RecordDestroyed(SceneObjTexture* record) override;

    wxWindow* parentWindow = nullptr;
    // The last image chosen in the dialog, for the next choice; kept for the program's run,
    // never saved.
    wxString lastTexturePath;
    TexPropertyGUI_cls* gui = nullptr;

private:
    void KeepTexture(SceneObjTexture* texture, const wxString& title);

    SceneObjTexture* keptTexture_ = nullptr;
    wxString keptTitle_;
};
