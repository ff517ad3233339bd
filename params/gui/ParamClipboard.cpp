#include "params/gui/ParamClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/CommandPost.h"
#include "params/TextClipboard.h"

namespace {

// Another program may hold the clipboard: one log line, and nothing read or written.
bool OpenClipboard(wxClipboard* clipboard) {
    if (clipboard && clipboard->Open()) return true;
    commandpost::PostLog("Clipboard: cannot be opened");
    return false;
}

}  // namespace

void InstallParamClipboard() {
    textclipboard::Install(&ReadClipboardText, &WriteClipboardText);
}

bool ReadClipboardText(std::string& text) {
    wxClipboard* clipboard = wxTheClipboard;
    if (!OpenClipboard(clipboard)) return false;
    bool read = false;
    if (clipboard->IsSupported(wxDF_UNICODETEXT) || clipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (clipboard->GetData(data)) {
            // Kept in a variable: the UTF-8 buffer may point into the string's storage.
            const wxString content = data.GetText();
            text = content.utf8_string();
            read = true;
        }
    }
    clipboard->Close();
    return read;
}

bool WriteClipboardText(const std::string& text) {
    wxClipboard* clipboard = wxTheClipboard;
    if (!OpenClipboard(clipboard)) return false;
    // The clipboard owns the data object once it is set.
    const bool written = clipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.data(), text.size())));
    clipboard->Close();
    return written;
}
