#include "data/gui/LoaderScriptEditor.h"

#include <wx/translation.h>

#include "data/DataLoader.h"
#include "scripting/gui/TextEntryDialogEX.h"

void InstallLoaderScriptEditor(DataLoader_cls& loader, wxWindow* parent) {
    // The editor sits over `parent` (the loader dialog as its parent is filled by that dialog).
    loader.hooks.editScript = [parent](DataLoaderDialog*, const ScriptEditRequest& request, std::string& edited) {
        TextEntryDialogEX_cls editor(parent, wxString::FromUTF8(request.helpText),
                                     wxGetTranslation(wxString::FromUTF8(request.title)),
                                     wxString::FromUTF8(request.text), request.mode,
                                     static_cast<int>(request.snippetMask));
        if (editor.ShowModal() != wxID_OK) return false;
        edited = editor.GetText().utf8_string();
        return true;
    };
}
