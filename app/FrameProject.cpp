// The main frame's quit, project files, dropped files and keys. Opening a project is the
// one place that rebuilds the whole scene from a file.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "app/ShortcutMap.h"
#include "app/TopHalfPanel.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/gui/ColorCurvePanel.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"
#include "project/ProjectEntry.h"
#include "view/GLCanvasCtrl.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"

namespace {

// Counted from zero, so the fourth field. UpdateStatusBar writes its own loading text to the same
// field, and its next run replaces whatever LoadProject left there.
constexpr int kLoadingStatusField = 3;

// The keys the active view's numeric entry takes while it is on: Backspace, Enter, Esc,
// '-', '.' and the digits.
bool IsNumericEntryKey(int keyCode) {
    return keyCode == WXK_BACK || keyCode == WXK_RETURN || keyCode == WXK_ESCAPE || keyCode == '-' ||
           keyCode == '.' || (keyCode >= '0' && keyCode <= '9');
}

// The length test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the ending. For "scene.kvp" and ".kvp" it compares 4 characters from position 9 - 4 = 5.
// Case counts, so ".KVP" does not match.
bool EndsWith(const wxString& text, const wxString& end) {
    return text.length() >= end.length() && text.compare(text.length() - end.length(), end.length(), end) == 0;
}

}  // namespace

void FrameMain_cls::BindProjectCommands() {
    Bind(wxEVT_MENU, &FrameMain_cls::OnQuit, this, ID_QUIT);
    Bind(wxEVT_MENU, &FrameMain_cls::OnOpenProject, this, ID_OPEN_PROJECT);
    Bind(wxEVT_MENU, &FrameMain_cls::OnSaveProject, this, ID_SAVE_PROJECT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SaveProjectAs(); }, ID_SAVE_PROJECT_AS);
    // One handler serves the whole id range; OnRecentProject turns the id back into a list
    // position.
    Bind(wxEVT_MENU, &FrameMain_cls::OnRecentProject, this, ID_RECENT_PROJECT_FIRST, ID_RECENT_PROJECT_LAST);
    Bind(wxEVT_MENU, &FrameMain_cls::OnKeyShortcut, this, ID_KEY_SHORTCUT);
    Bind(wxEVT_DROP_FILES, &FrameMain_cls::OnDropFiles, this);
    Bind(wxEVT_KEY_DOWN, &FrameMain_cls::OnKeyDown, this);
}

void FrameMain_cls::OnQuit(wxCommandEvent&) {
    if (FrameBusy) return;
    // A changed scene: its question stands for "Really Quit ?".
    const bool changed = EditHistoryChangedSinceSaved();
    // Asked before FrameBusy is set below, because OfferToSaveChanges refuses while the flag is up
    // and quitting a changed scene would then be impossible.
    if (changed && !OfferToSaveChanges()) return;
    FrameBusy = true;
    // A changed scene has had its question, so the short circuit skips the second one. Close(true)
    // tells the close handler that it cannot veto.
    if (changed || AskYesNo(this, wxGetTranslation("Query"), wxGetTranslation("Really Quit ?"))) Close(true);
    FrameBusy = false;
}

// True means the caller may go on and drop the current scene: nothing has changed, the user chose
// No, or the save succeeded. Cancel, a failed or cancelled save, and a busy frame all give false,
// and the caller must then stop.
bool FrameMain_cls::OfferToSaveChanges() {
    if (!EditHistoryChangedSinceSaved()) return true;
    if (FrameBusy) return false;
    FrameBusy = true;
    const int answer = AskSaveChanges(this, wxGetTranslation("Query"),
                                      wxGetTranslation("The scene has changed since it was opened or saved.\nSave it ?"));
    // Cleared before the answer is acted on: SaveProject returns false while the flag is set, so a
    // Yes would save nothing.
    FrameBusy = false;
    if (answer == wxID_NO) return true;
    return answer == wxID_YES && SaveProject();
}

void FrameMain_cls::OnOpenProject(wxCommandEvent&) {
    // The dialog is checked first, so the user is not asked about saving when no file could be
    // chosen afterwards.
    if (FileDialogEX::InUse() || !OfferToSaveChanges()) return;
    FileDialogEX::SetMessage("Select a project file");
    FileDialogEX::SetWildcard("Project file (*.kvp;*.kvp.gz)|*.kvp;*.kvp.gz");
    const wxString current = wxString::FromUTF8(LastFileKVP.valueText);
    if (!current.empty()) {
        const wxFileName file(current);
        FileDialogEX::SetDirAndName(file.GetPath(wxPATH_GET_VOLUME), file.GetFullName());
    }
    if (FileDialogEX::ShowModal() == wxID_OK) LoadProject(FileDialogEX::GetPath());
}

bool FrameMain_cls::WriteProject(const std::string& path) {
    return core && core->WriteProject(path);
}

void FrameMain_cls::OnSaveProject(wxCommandEvent&) { SaveProject(); }

bool FrameMain_cls::SaveProject() {
    // Without a bound project the remembered path does not stand for this scene, so it must not be
    // overwritten without asking for a name.
    if (!projectBound) return SaveProjectAs();
    if (FrameBusy) return false;
    FrameBusy = true;
    wxBeginBusyCursor();
    const bool written = WriteProject(LastFileKVP.valueText);
    // Only a successful write marks the history saved. After a failure the scene still counts as
    // changed, and the false result stops a quit or open that was waiting for the save.
    if (written) {
        projectProblems.clear();
        MarkEditHistorySaved();
    }
    UpdateRecentMenu();
    // Blocks the GUI thread for half a second with the busy cursor still showing, after a failed
    // write too.
    wxMilliSleep(500);
    wxEndBusyCursor();
    if (!written) ShowInfoBox(this, "Error", "File writing failed.");
    FrameBusy = false;
    UpdateTitle();
    return written;
}

bool FrameMain_cls::SaveProjectAs() {
    FileDialogEX::SetMessage("Select project file name to save");
    FileDialogEX::SetWildcard("Project file (*.kvp)|*.kvp");
    const wxString current = wxString::FromUTF8(LastFileKVP.valueText);
    if (!current.empty()) {
        const wxFileName file(current);
        // A bound project offers its own file name; an unbound one offers the last folder with
        // just the extension.
        FileDialogEX::SetDirAndName(file.GetPath(wxPATH_GET_VOLUME), projectBound ? file.GetFullName() : ".kvp");
    }
    // After the name: the open dialog, not yet rebuilt for saving, takes it as an open one.
    FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (FileDialogEX::InUse()) return false;
    if (FileDialogEX::ShowModal() != wxID_OK) return false;
    // A failed write is reported as Save reports it, and binds nothing: the old path,
    // title and recent list stay.
    if (!WriteProject(FileDialogEX::GetPath().utf8_string())) {
        ShowInfoBox(this, "Error", "File writing failed.");
        return false;
    }
    projectBound = true;
    projectProblems.clear();
    MarkEditHistorySaved();
    UpdateTitle();
    UpdateRecentMenu();
    return true;
}

void FrameMain_cls::OnRecentProject(wxCommandEvent& event) {
    if (!core) return;
    // A copy: saving the changed scene first reorders the recent list.
    const std::string place = core->recentList.Place(event.GetId() - ID_RECENT_PROJECT_FIRST);
    if (!place.empty() && OfferToSaveChanges()) LoadProject(wxString::FromUTF8(place));
}

void FrameMain_cls::OnDropFiles(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1) return;
    // Only the first of several dropped files is considered. The ending is tested before the save
    // question, so dropping some other kind of file asks nothing.
    const wxString first = event.GetFiles()[0];
    if (!wxFileName::FileExists(first)) return;
    if ((EndsWith(first, ".kvp") || EndsWith(first, ".kvp.gz")) && OfferToSaveChanges()) LoadProject(first);
}

// Does not ask about unsaved changes itself; each caller must have had true from
// OfferToSaveChanges first.
void FrameMain_cls::LoadProject(const wxString& path) {
    if (!core) return;
    const std::string filePath = path.utf8_string();
    wxBeginBusyCursor();
    if (wxStatusBar* status = GetStatusBar()) status->SetStatusText("Reading Project...", kLoadingStatusField);

    // Read first: a file that cannot be read, or is no project, leaves the current scene as
    // it is; the scene is torn down only for one that is.
    const ProjectOpenResult opened = core->project ? core->project->Open(filePath) : ProjectOpenResult{};
    if (!opened.ok) {
        if (wxStatusBar* status = GetStatusBar()) status->SetStatusText(wxEmptyString, kLoadingStatusField);
        wxEndBusyCursor();
        if (!opened.message.empty()) ShowByteTextBox(opened.caption.c_str(), opened.message.c_str());
        return;
    }
    LastFileKVP.valueText = filePath;
    core->ApplySettingsToGui();
    // The first frame of the project draws the toe-in focus cross where the project puts it.
    if (core->stereoSettings && core->timeLine) {
        core->stereoSettings->UpdateEyeDistanceAt(core->timeLine->GetNormalizedTime(-1, -1, -1));
    }
    projectBound = true;

    if (idleLoop) {
        // Forget the drawn frame numbers before the redraw below, so that a number left from the
        // old scene does not stand for a frame of the new one.
        for (int i = 0; i < IdleLoopState::kTopViewCount; ++i) {
            if (idleLoop->views[i]) idleLoop->views[i]->SetDrawnFrame(-1);
        }
    }
    RedrawShownTopViews();
    if (core->timeLine) core->timeLine->RefreshPanels();
    if (bottomHalf) bottomHalf->UpdateTimeGeometry();
    if (topHalf) topHalf->RefreshAttribAndOptionPages();
    CompileCustomShadersAfterProjectRead(this);
    if (core->colorCurveEditor && core->colorCurveEditor->page) core->colorCurveEditor->page->RefreshShownCurve();
    // Menu events are posted, not run here: their handlers follow in posting order once the event
    // loop gets control, after the direct calls below have evaluated the filters.
    SendMenuEvent(this, ID_RELAYOUT_FILTER_PAGES);
    for (auto& list : core->filterLists) list->EvaluateAll(0.0);
    if (topHalf) {
        for (GLCanvasCtrl_cls* view : topHalf->AllViews()) {
            if (!view) continue;
            view->UpdateMemoControls();
            view->FitMemoButtons();
        }
    }
    // UpdateFilters evaluates the lists again, this time at the time line's own time instead of
    // 0.0, and refreshes the entries of the filter panels.
    SendMenuEvent(this, ID_UPDATE_FILTERS);
    SendMenuEvent(this, ID_REFRESH_OPTION_PAGES);
    UpdateTimeRemapCheck();
    core->UpdateParentLinks();

    wxEndBusyCursor();
    if (wxStatusBar* status = GetStatusBar()) status->SetStatusText(wxEmptyString, kLoadingStatusField);
    projectProblems = opened.problems;
    UpdateTitle();
    UpdateRecentMenu();
    // Problems do not undo the load: the project is open and bound by now, and this only reports
    // them. The line break goes before every problem but the first, so "a" and "b" give two lines
    // with no empty one.
    if (!opened.problems.empty()) {
        std::string text;
        for (const std::string& problem : opened.problems) text += (text.empty() ? "" : "\n") + problem;
        ShowInfoBox(this, wxString::FromUTF8(text), "Warning");
    }
}

void FrameMain_cls::OnKeyDown(wxKeyEvent& event) {
    const int keyCode = event.GetKeyCode();
    // Numeric entry comes before shortcuts: while it is on, a digit bound to a shortcut goes to
    // the view. The key is used up even when there is no view to take it.
    if (NumericEntryActive && IsNumericEntryKey(keyCode)) {
        if (MainView && MainView->Window()) {
            wxWindow* view = MainView->Window();
            wxKeyEvent copy(event);
            copy.SetId(view->GetId());
            // The queue takes ownership of what it is given and deletes it later, so it needs a
            // heap clone, not the local copy.
            view->GetEventHandler()->QueueEvent(copy.Clone());
        }
        return;
    }
    if (shortcutMap && shortcutMap->Dispatch(keyCode, event.ShiftDown(), event.RawControlDown(), event.AltDown())) {
        RedrawShownTopViews();
    }
    // Reached after a shortcut has run as well, so the key still goes on to its default handling.
    event.Skip();
}

// The same choice as in OnKeyDown, for a command that carries no key event: key and modifiers come
// from the last recorded ones, and the view is called directly instead of through its queue.
void FrameMain_cls::OnKeyShortcut(wxCommandEvent&) {
    if (NumericEntryActive && IsNumericEntryKey(LastKeyCode)) {
        if (MainView) MainView->HandleEntryKey(LastKeyCode);
        return;
    }
    // Bit 4 is Shift, 2 is Control and 1 is Alt, passed in the order OnKeyDown uses. A value of 6
    // means Shift and Control without Alt.
    if (shortcutMap && shortcutMap->Dispatch(LastKeyCode, (LastKeyModifiers & 4) != 0, (LastKeyModifiers & 2) != 0,
                                             (LastKeyModifiers & 1) != 0)) {
        RedrawShownTopViews();
    }
}
