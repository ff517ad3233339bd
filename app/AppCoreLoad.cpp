// The core's particle-data entry: the undoable load, the open and close steps, the wait
// for the readers, and the filter clipboard.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/intl.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/AppCore.h"
#include "app/CommandLoadData.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ExternalPositionFile.h"
#include "data/SnapFrame.h"
#include "data/ThreadFileReader.h"
#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"
#include "widgets/CommandEvents.h"
#include "widgets/MessageBox.h"

namespace {

// The snapshot slots hold this many files; a longer sequence is cut to kCutFileCount.
constexpr int kSlotFileLimit = 10000;
constexpr int kCutFileCount = 8000;

}  // namespace

void AppCore::WaitForDataThreads() {
    WaitForLoaderThreads();
    if (dataSequences && dataSequences->Current()) dataSequences->Current()->WaitForLoaders();
}

std::string AppCore::CurrentDataPattern() const {
    if (!dataSequences || !dataSequences->sequence) return std::string();
    return dataSequences->sequence->Files.Pattern();
}

void AppCore::LoadParticleData(const std::string& path) {
    const ScopedComBlock block("");
    PushCommand(std::make_unique<CommandLoadData_cls>(this, ""),
                std::make_unique<CommandLoadData_cls>(this, CurrentDataPattern()));
    RedoCommand();
    PushCommand(std::make_unique<CommandLoadData_cls>(this, path), std::make_unique<CommandLoadData_cls>(this, ""));
    RedoCommand();
}

void AppCore::CloseParticleData() {
    WaitForDataThreads();
    // Clearing also forgets the pattern, so a later load's undo closes rather than
    // reopening data that was closed before it.
    if (dataSequences && dataSequences->Current()) dataSequences->Current()->ResetSlots(-2, true);
    if (SnapFrame_cls* shown = CurrentSnapFrame.load()) SnapFrame_cls::Release(shown);
}

void AppCore::OpenDataFile(const std::string& path) {
    DataSequence_cls* sequence = dataSequences ? dataSequences->Current() : nullptr;
    if (!sequence || !dataLoader) return;
    if (externalPositions) externalPositions->Clear();
    const DataLoader_cls& loader = *dataLoader;
    const bool asSequence = loader.ReadAsSequence.value == 1;
    const std::string script =
        loader.LoaderSequenceType.value == 1 ? loader.LoaderSequenceScript.valueText : std::string();
    const int frames = timeLine ? timeLine->SceneLength() + 1 : 1;
    const int snapshotsPerFile =
        sequence->OpenFiles(path, asSequence, loader.LoaderSequenceInit.value, loader.LoaderSequenceInterval.value,
                            loader.LoaderSequenceMax.value, script, frames);

    // The sequence keeps at most as many files as it has slots; the guard needs the count
    // before that cut.
    int fileCount = sequence->FileCount();
    if (asSequence && path != "EmptyFile") {
        fileCount = loader.LoaderSequenceMax.value != -1 ? loader.LoaderSequenceMax.value : sequence->Files.FileCount();
    }
    int lastIndex = std::max(0, fileCount - 1);
    if (lastIndex >= kSlotFileLimit) {
        ShowInfoBox(frame, wxGetTranslation("Max file sequence number is 8000"), wxGetTranslation("Warning"));
        sequence->OpenFiles(path, asSequence, loader.LoaderSequenceInit.value, loader.LoaderSequenceInterval.value,
                            kCutFileCount, script, frames);
        lastIndex = kCutFileCount - 1;
    }

    if (timeLine && !timeLine->TimeUseTimeRemap.value) {
        int length = snapshotsPerFile * lastIndex;
        if (length == 0) length = snapshotsPerFile == 1 ? 100 : snapshotsPerFile;
        timeLine->SetSceneLength(length);
    }
    SendMenuEvent(frame, ID_REDRAW_VIEWS);
}

void AppCore::CopySelectedFiltersToClipboard() {
    // Still missing: selectable filters; the lists hold none yet, so there is no text and
    // the clipboard stays as it is.
    const std::string text;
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
                filterLists[i]->ReadText(in, line, true);
            }
        }
    }
    SendMenuEvent(frame, ID_RELAYOUT_FILTER_PAGES);
}
