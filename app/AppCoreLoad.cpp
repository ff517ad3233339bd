// The core's particle-data entry (the undoable load, the open and close steps, the wait for
// the readers: forwarded to the display-free DataLoadEntry) and the filter clipboard.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/intl.h>

#include <sstream>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "dataio/gui/DataLoaderGUI.h"
#include "filters/FilterCtrl.h"
#include "widgets/CommandEvents.h"

// The particle-data entry lives in the display-free library; the core only forwards.
void AppCore::WaitForDataThreads() {
    if (particleData) particleData->WaitForDataThreads();
}

std::string AppCore::CurrentDataPattern() const {
    return particleData ? particleData->CurrentDataPattern() : std::string();
}

void AppCore::LoadParticleData(const std::string& path) {
    if (particleData) particleData->LoadParticleData(path);
}

void AppCore::ShowLoaderDialog() {
    if (!dataLoader) return;
    if (!dataLoader->Dialog && dataLoader->hooks.createDialog) {
        dataLoader->Dialog = dataLoader->hooks.createDialog(*dataLoader);
    }
    DataLoaderGUI_cls* dialog = LoaderDialogOf(*dataLoader);
    if (!dialog) return;
    if (!dialog->IsShown()) dialog->Show();
    dialog->Raise();
    dialog->SetFocus();
}

void AppCore::CloseParticleData() {
    if (particleData) particleData->CloseParticleData();
}

void AppCore::OpenDataFile(const std::string& path) {
    if (particleData) particleData->OpenDataFile(path);
}

void AppCore::CopySelectedFiltersToClipboard() {
    std::string text;
    for (auto& list : filterLists) {
        if (list) text += list->WriteSelectedText();
    }
    if (text.empty()) return;
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
}

void AppCore::PasteFiltersFromClipboard() {
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)) return;
    wxString clipText;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) clipText = data.GetText();
        wxTheClipboard->Close();
    }
    std::istringstream in(clipText.utf8_string());
    std::string line;
    if (std::getline(in, line)) {
        StripTrailingCR(line);
        // Only the section that starts the text is pasted.
        for (int i = 0; i < 3; ++i) {
            if (filterLists[i] && line == "---FilterCtrl" + std::to_string(i) + "Begin") {
                filterLists[i]->ReadText(in, line, 1);
            }
        }
    }
    SendMenuEvent(frame, ID_RELAYOUT_FILTER_PAGES);
}
