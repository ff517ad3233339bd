#pragma once
// Owner of the texture dialog: creates it once at start-up and points it at the texture and
// material record of the drawable being edited.
#include <wx/string.h>

#include "widgets/DialogControl.h"

class SceneObjTexture;
class TexPropertyGUI_cls;

class TexPropertyCtrl_cls : public DialogControl_cls {
public:
    ~TexPropertyCtrl_cls() override;
    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;

    // Shows the record (null: none) titled "Texture::" and the title.
    void SetTexture(SceneObjTexture* texture, const wxString& title);
    // The window tree destroyed the dialog.
    void DialogGone();

    wxWindow* parentWindow = nullptr;
    // The last image chosen in the dialog, for the next choice; kept for the program's run,
    // never saved.
    wxString lastTexturePath;
    TexPropertyGUI_cls* gui = nullptr;
};
