#include "data/gui/LoaderScriptEditor.h"

#include <wx/translation.h>

#include "data/DataLoader.h"
#include "scripting/gui/TextEntryDialogEX.h"

void InstallLoaderScriptEditor(DataLoader_cls& loader, wxWindow* parent) {
    // Still missing: the loader dialog as the editor's parent (the hook's first argument);
    // it comes with the loader dialog. Until then the editor sits over `parent`.
    loader.hooks.editScript = [parent](DataLoaderGUI_cls*, const ScriptEditRequest& request, std::string& edited) {
        TextEntryDialogEX_cls editor(parent, wxString::FromUTF8(request.helpText),
                                     wxGetTranslation(wxString::FromUTF8(request.title)),
                                     wxString::FromUTF8(request.text), request.mode,
                                     static_cast<int>(request.snippetMask));
        if (editor.ShowModal() != wxID_OK) return false;
        edited = editor.GetText().utf8_string();
        return true;
    };
}
