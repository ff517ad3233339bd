/*
 * Builds the main window in two phases, connects it to the application core and takes it down
 * again. The constructor shows a frozen, empty frame and binds the commands; BuildLayout then
 * creates the preferences, the idle loop, the two panes, the play control and the status bar, and
 * ends with ConnectViews, which fills viewServices with the pointers and callbacks through which
 * the views reach the core. Closing stops the data threads and saves while the core is still
 * whole, and the destructor withdraws the global hooks that point back at the frame. Small
 * forwarding methods in between check that their panel exists.
 */
#include "app/FrameMain.h"

#include <wx/accel.h>
#include <wx/artprov.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/GLExtraFrame.h"
#include "core/MainMenuId.h"
#include "app/ShortcutMap.h"
#include "app/StartupSteps.h"
#include "app/TopHalfPanel.h"
#include "core/LongTaskAbort.h"
#include "data/DataSequence.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/gui/PlayCtrlGUI.h"
#include "params/gui/TimeCtrlGUITics.h"
#include "scene/gui/LightSRCGUI.h"
#include "widgets/AbortButtonPoll.h"
#include "widgets/StatusGauge.h"
#include "widgets/WindowPlacement.h"
#include "widgets/wxButtonEX.h"
#include "core/SettingsFile.h"
#include "core/BuildVariant.h"
#include "core/CommandItem.h"
#include "core/FileUtil.h"
#include "app/PreferenceCtrl.h"
#include "core/Preference.h"
#include "core/ThreadCount.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "render/gui/GLAttributeGL.h"
#include "render/CanvasSettings.h"
#include "render/SequenceAttributes.h"
#include "params/gui/ParamGUICtrl.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/OverlayDrawer.h"
#include "view/ShaderProgram.h"
#include "view/ViewState.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/UiFonts.h"

// The timer is only given its owner and id here. Id 0 is the one BindIdleLoop binds OnReapReaders
// to, and the timer first runs when BuildLayout starts it.
FrameMain_cls::FrameMain_cls(const wxString& title, AppCore* owner, int x, int y, int width,
                             int height)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, "frame"),
      timer(this, 0) {
    // Shown at once but frozen until the application start-up thaws it, so the window
    // appears in one piece. Shown for real at once, too: waiting for the window manager's
    // frame size would show it only after start-up, through a first layout at the
    // toolkit's placeholder size (a few pixels), where every notebook and button of the
    // panels is allocated below its least size.
    ShowWithoutWaitingForFrameSize(this);
    Show(true);
    Freeze();
    DragAcceptFiles(true);

    core = owner;
    TheFrameMain = this;
    InstallFrameCommandPoster(this);
    SetMainFrameExists(true);

    SetIcon(wxArtProvider::GetIcon(wxART_PARTICLE, wxART_FRAME_ICON));
    SetFont(UiFonts[0]);

    logWindow = std::make_unique<wxLogWindow>(this, "Log", false, false);
    // The former log target is kept because OnClose or the destructor puts it back before deleting
    // the log window; otherwise wxLog would go on writing to a deleted object.
    previousLog_ = UseLogWindow();
    if (wxFrame* logFrame = logWindow->GetFrame()) {
        logFrame->SetWindowStyleFlag(logFrame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
        ShowWithoutWaitingForFrameSize(logFrame);
    }

    Bind(wxEVT_SIZE, &FrameMain_cls::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &FrameMain_cls::OnClose, this);
    BindRefreshCommands();
    BindImageOutputCommands();
    BindPovRayCommands();
    BindDataExportCommands();
    BindMenuCommands();
    BindProjectCommands();
    BindHelpCommands();
    startupsteps::Record("Frame:Constructed");
}

FrameMain_cls::~FrameMain_cls() {
    timer.Stop();
    // The core is a plain pointer that the frame does not own. It is followed only while it is
    // still the application's current core, so a core that has gone first is not touched.
    if (core && TheAppCore == core && core->timeLine) core->timeLine->SetHost(nullptr);
    // The hooks installed by InstallLongTaskAbortHooks capture this frame, so an empty set
    // replaces them before its members go.
    SetLongTaskAbortHooks({});
    userInputWatch.reset();
    // The particle passes reach the core through this: none once the frame is gone.
    DrawParticlePass = nullptr;
    idleLoop.reset();
    preferences.reset();
    shortcutMap.reset();
    if (logWindow) {
        // Not closed by the close handler (a frame destroyed without closing).
        wxLog::SetActiveTarget(previousLog_);
        logWindow.reset();
    }
    SetMainFrameExists(false);
    if (TheFrameMain == this) TheFrameMain = nullptr;
    startupsteps::Record("Frame:Destroyed");
}

// The order of the steps matters: preferences before the idle loop and the views, the shared
// canvas settings before the panes, the panes before ConnectViews, which uses both of them.
void FrameMain_cls::BuildLayout() {
    preferences = std::make_unique<Preference_cls>();
    // The two settings that choose the views' pixel format are needed before any view
    // exists; everything else is read later with the whole configuration.
    if (core) {
        std::string configText;
        // When the configuration cannot be read, the preferences keep the values they were
        // constructed with.
        if (ReadFileToString(configText, core->ConfigFilePath())) {
            preferences->ReadPixelFormatLines(configText);
        }
    }

    // wxWidgets can be set to send idle events only to windows that carry this style; with it the
    // frame gets them in that mode too, and the main loop runs on them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    BindIdleLoop();
    // Started after BindIdleLoop has bound the handler. The timer frees finished readers even
    // while no idle events arrive.
    timer.Start(500, wxTIMER_CONTINUOUS);

    FrameMainConfList.name = "FrameMainConfList";
    FrameMainConfList.applyDefaults = true;
    FrameMainConfList.Add(LastFileKVP, "LastFileKVP=", "None");
    FrameMainConfList.Add(LastFileGRM, "LastFileGRM=", "None");
    FrameMainConfList.Add(LastFileOUT, "LastFileOUT=", "None");
    FrameMainConfList.Add(LastFileOBJ, "LastFileOBJ=", "None");
    FrameMainConfList.Add(LastFileTEX, "LastFileTEX=", "None");
    FrameMainConfList.Add(LastFileTXT, "LastFileTXT=", "None");
    FrameMainConfList.Add(LastFileLTBL, "LastFileLTBL=", "None");
    FrameMainConfList.Add(LastFileLSCR, "LastFileLSCR=", "None");
    FrameMainConfList.Add(MemoString, "MemoString=", "Memo");
    FrameMainConfList.Add(VersionProject, "VersionProject=", SettingsFile::kWriterVersion);

    // Before the views: their pixel format, their memo text and the settings they share.
    viewServices.preferences = preferences.get();
    // The pointer leads into a member of this frame, so it is valid only as long as the frame
    // lives.
    SharedMemoText = &MemoString.valueText;
    InitCanvasSettings(
        (std::filesystem::path(DefaultShaderBaseFolder()) / "Resource" / "distortion.obj").string(),
        DefaultLabelFontDesc());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                    "splitter");
    // With gravity 0 a change of the window's height goes entirely to the lower pane, and the
    // upper one keeps its size.
    splitter->SetSashGravity(0.0);
    // Sash events travel up through parent windows, so the id at the end limits the handler to
    // this splitter and leaves out one nested in a pane.
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        RestoreParamScroll();
        event.Skip();
    }, splitter->GetId());
    topHalf = new TopHalfPanel_cls(splitter, this);
    bottomHalf = new BtmHalfPanel_cls(splitter, this);
    topHalf->SetBackgroundColour(*wxWHITE);
    bottomHalf->SetBackgroundColour(*wxBLACK);
    // A negative position counts from the bottom: the lower pane starts 30 pixels high. That is
    // provisional, as FinishFirstLayout sets the sash from bottomPaneHeight.
    splitter->SplitHorizontally(topHalf, bottomHalf, -30);
    sizer->Add(splitter, 1, wxEXPAND);
    playControl = new PlayCtrlGUI_cls(this, core ? core->timeLine.get() : nullptr, core ? core->dataSequences : nullptr);
    sizer->Add(playControl, 0, wxEXPAND);
    InstallLongTaskAbortHooks();

    CreateMainMenus();

    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, 0, "status_line");
    // The field count is raised to five here. The -1 field takes what the fixed ones leave: they
    // add up to 690, so a bar 1200 wide gives it about 510. PlaceGauges lays the gauges over
    // fields 1 and 4.
    const int widths[5] = {-1, 180, 180, 240, 90};
    status->SetFieldsCount(5, widths);
    for (int i = 0; i < 5; ++i) status->SetStatusText(wxEmptyString, i);
    gauge1 = new StatusGauge(status, 100, "gauge");
    gauge2 = new StatusGauge(status, 0, "gauge");

    // The frame's size event comes before the status bar has its new width, so the field
    // rectangles read there are the old ones: the gauges follow the bar's own size too.
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceGauges();
        event.Skip();
    });

    SetSizer(sizer, true);
    Layout();
    PlaceGauges();

    ReadProcessorCount();
    // The first view starts as the active one; image and export commands act on whatever MainView
    // points to.
    MainView = topHalf->views[0]->view;
    extraFrame = new GLExtraFrame_cls(this);
    ConnectViews();
    // A display 1080 high gets 210, one of exactly 1000 gets 150. FinishFirstLayout turns the
    // value into the sash position.
    bottomPaneHeight = (core && core->displayHeight > 1000) ? 210 : 150;
    startupsteps::Record("Frame:BuildLayout");
}

// An empty path gives the program's own title. A path with projectBound set is shown itself, with
// a remark added when projectProblems is not empty.
void FrameMain_cls::UpdateTitle() {
    const wxString path = wxString::FromUTF8(LastFileKVP.valueText);
    if (path.empty()) {
        SetTitle(buildvariant::ProgramTitle());
    } else if (projectBound) {
        SetTitle("Tessevar3 - " + path + (projectProblems.empty() ? "" : " (read with problems)"));
    }
    // Otherwise ("None", or a path read from the configuration but not opened) it stays.
}

void FrameMain_cls::UpdateRecentMenu() {
    if (!recentMenu || !core) return;
    // The menu is rebuilt from nothing. Position 0 is taken each time because the remaining items
    // move up after each removal, and Destroy deletes the item as well as detaching it.
    while (recentMenu->GetMenuItemCount() > 0) {
        recentMenu->Destroy(recentMenu->FindItemByPosition(0));
    }
    bool added = false;
    for (int j = 0; j < AppCore::kRecentCount; ++j) {
        const std::string& place = core->recentList.Place(j);
        if (place.empty()) continue;
        const wxFileName file(wxString::FromUTF8(place));
        // The id carries the place in the recent list, not the position in the menu. If place 0 is
        // empty and place 1 filled, the first item shown still has the id ID_RECENT_PROJECT_FIRST
        // + 1.
        wxMenuItem* item = recentMenu->Append(ID_RECENT_PROJECT_FIRST + j, file.GetFullName(), file.GetPath());
        // The newest shows the key of "Recent Project", which opens it.
        if (j == 0 && shortcutMap) {
            shortcutMap->SetItemAccelerator(item, shortcutMap->FirstEntryOfCommand(kRecentProjectCommand));
        }
        added = true;
    }
    // A disabled entry stands in for an empty list, so that the submenu still opens with something
    // to show.
    if (!added) {
        recentMenu->Append(ID_RECENT_EMPTY, "empty...", wxEmptyString);
        recentMenu->Enable(ID_RECENT_EMPTY, false);
    }
}

// Plain pointers are copied once, so an object the core replaces later reaches the views only if
// its service is set again. The callbacks look their objects up at each call and follow such a
// change. Both panes must exist before this runs.
void FrameMain_cls::ConnectViews() {
    ViewServices& services = viewServices;
    services.timeLine = core ? core->timeLine.get() : nullptr;
    services.cameraPath = core ? core->cameraPath.get() : nullptr;
    services.anchorPath = core ? core->anchorPath.get() : nullptr;
    services.lights = core ? core->lightSources.get() : nullptr;
    services.preferences = preferences.get();
    services.startupInProgress = &StartupInProgress;
    services.data = idleLoop ? &idleLoop->data : nullptr;
    AppCore* owner = core;
    // Without a core there is nothing to wait for, so the answer is true; with one, list 1 has to
    // exist.
    services.filterListsReady = [owner] { return !owner || owner->filterLists[1] != nullptr; };
    services.updateStatusBar = [this] { UpdateStatusBar(); };
    services.statusBarRepaints = [this] { return !gauge1 || gauge1->RepaintNow(); };
    services.prefetchAhead = [this](int direction) { PrefetchAhead(direction); };
    services.sceneObjects = [owner] { return owner ? owner->SceneObjects() : std::vector<SceneObj_cls*>{}; };
    services.snapshotTime = [owner](int index) {
        DataSequence_cls* sequence = owner && owner->dataSequences ? owner->dataSequences->Current() : nullptr;
        if (!sequence || sequence->SnapshotCount() <= 0) return 0.0;
        // The count was tested above because clamping needs an upper bound not below the lower
        // one, and zero snapshots would give 0 to -1. With 10 snapshots, index 12 becomes 9 and -3
        // becomes 0.
        index = std::clamp(index, 0, sequence->SnapshotCount() - 1);
        const double time = sequence->Slot(index).Time;
        // A slot whose time was not set holds a marker value, which must not reach the views as a
        // time; they get 0 instead.
        return time == SnapSlot_cls::kUnsetTime ? 0.0 : time;
    };
    // The views' time label and legends read the core's overlay settings.
    InitOverlayDrawers(owner ? owner->overlaySettings.get() : nullptr);
    // The return type is written out because the lambda returns both a plain 0 and a particle
    // count, and deduction would demand the same type. A snapshot that is not loaded counts as 0
    // particles.
    services.snapshotParticleCount = [owner](int index) -> std::int64_t {
        DataSequence_cls* sequence = owner && owner->dataSequences ? owner->dataSequences->Current() : nullptr;
        if (!sequence || sequence->SnapshotCount() <= 0) return 0;
        const SnapSlot_cls& slot = sequence->Slot(std::clamp(index, 0, sequence->SnapshotCount() - 1));
        return slot.Loaded && slot.Snapshot ? slot.Snapshot->Count : 0;
    };
    services.prepareParticles = [owner](int dataFrame, double dataPosition, double normalizedTime, int frame,
                                        const ViewCameraRecord& poses) {
        if (owner) owner->PrepareParticles(dataFrame, dataPosition, normalizedTime, frame, poses);
    };
    services.setSortView = [owner](const Pose& eye, const Pose& view) {
        if (owner) owner->SetSortView(eye, view);
    };
    // Unlike the services this is a global, so it would outlive the frame; the destructor sets it
    // back to null.
    DrawParticlePass = [owner](const ParticlePassCall& call) {
        if (owner) owner->DrawParticles(call);
    };
    for (int list = 0; list < 3; ++list) services.filterLists[list] = owner ? owner->filterLists[list].get() : nullptr;
    services.stereo = owner ? owner->stereoSettings.get() : nullptr;
    services.randomTable = owner ? owner->randomTable.get() : nullptr;
    services.exposure = owner ? owner->exposureSettings.get() : nullptr;
    services.drawOptions = owner ? owner->drawOptions.get() : nullptr;
    services.renderAttribute = [owner](int type) -> GLAttribute_cls* {
        return owner && owner->renderAttributes ? &(*owner->renderAttributes)[type] : nullptr;
    };
    ConnectGLAttributeViews(services);
    services.selectFilter = [owner](int list, int position) {
        if (!owner || list < 0 || list > 2 || !owner->filterLists[list]) return;
        if (FilterBase_cls* filter = owner->filterLists[list]->At(position)) owner->SelectFilter(filter, true);
    };
    // The filter pages belong to the upper pane, which is built before the lower one that holds
    // the parameter list, so they can be given the list only now.
    for (FilterPanelPain_cls* page : topHalf->filterPages) {
        if (page && bottomHalf) page->paramList = bottomHalf->paramList;
    }
    services.deselectFilters = [owner] {
        if (owner) owner->MarkSelectedFilter(nullptr);
    };
    services.selectObjectById = [this](int id) {
        if (bottomHalf) bottomHalf->paramList->SelectObjectById(id);
    };
    services.appendShortcutMenuItem = [this](wxMenu* menu, int menuId) {
        if (shortcutMap) shortcutMap->AppendMenuItem(menu, menuId, wxEmptyString, wxEmptyString);
    };
    const auto views = topHalf->AllViews();
    // The loop's views use the same index as AllViews, and a missing view leaves its place
    // untouched. All views share one image path, the text of LastFileOUT, so the frame has to
    // outlive their use of it.
    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i]) continue;
        if (idleLoop) idleLoop->views[i] = views[i]->view;
        views[i]->view->lastImagePath = &LastFileOUT.valueText;
    }
}

void FrameMain_cls::RestoreParamScroll() {
    if (bottomHalf) bottomHalf->paramList->RestoreRememberedScroll();
}

std::vector<ParamGroup_cls*> FrameMain_cls::ListedGroups() {
    // The caller gets a copy of the list and can walk it while the panel changes its own; the
    // groups themselves are not copied.
    return bottomHalf ? bottomHalf->paramList->groups : std::vector<ParamGroup_cls*>{};
}

void FrameMain_cls::RefreshPanels() {
    if (bottomHalf) bottomHalf->timeControls.RefreshPanels();
}

void FrameMain_cls::UpdatePlayControls() {
    if (playControl) playControl->UpdateControls();
}

void FrameMain_cls::UpdatePlayButtons() {
    if (playControl) playControl->UpdateButtons();
}

TimeRulerPanel* FrameMain_cls::RulerPanel() { return bottomHalf ? bottomHalf->timeControls.ruler : nullptr; }

int FrameMain_cls::RulerHeight() {
    return bottomHalf && bottomHalf->timeControls.ruler ? bottomHalf->timeControls.ruler->GetClientSize().y : 0;
}

void FrameMain_cls::ClearKeyFrameMarks() {
    DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
    if (!sequence) return;
    // Goes over the full slot table rather than the snapshot count, because SetKeyFrameMark
    // accepts any slot of the table and a mark may lie beyond the last snapshot.
    for (std::int32_t i = 0; i < DataSequence_cls::kSlotCount; ++i) sequence->Slot(i).KeyFrameMark = 0;
}

int FrameMain_cls::SnapshotCount() {
    DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
    return sequence ? sequence->SnapshotCount() : 0;
}

void FrameMain_cls::SetKeyFrameMark(int slot) {
    DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
    if (!sequence || slot < 0 || slot >= DataSequence_cls::kSlotCount) return;
    sequence->Slot(slot).KeyFrameMark = 1;
}

// Gives long-running work a way to keep the window alive and to notice an abort or a request to
// close. The callbacks test playControl and the menu bar when called, so these may be missing at
// that moment.
void FrameMain_cls::InstallLongTaskAbortHooks() {
    LongTaskAbortHooks hooks;
    hooks.refreshStatus = [this] { UpdateStatusBar(); };
    hooks.abortButtonPressed = [this] { return playControl && AbortButtonPressed(playControl->abortButton); };
    hooks.mainCloseRequested = [this] {
        // The key File > Quit answers to, as the shortcuts have bound it now.
        wxMenuItem* quit = GetMenuBar() ? GetMenuBar()->FindItem(ID_QUIT) : nullptr;
        // GetAccel returns a new object that the caller owns, or null for an item without a key,
        // hence the unique_ptr.
        const std::unique_ptr<wxAcceleratorEntry> quitKey(quit ? quit->GetAccel() : nullptr);
        return FrameCloseRequested(this, quitKey.get());
    };
    hooks.followWindowResize = [this] { return FollowResizeDuringWork(this); };
    hooks.windowSize = [this] {
        const wxSize size = SizeOnServer(this);
        return std::make_pair(size.x, size.y);
    };
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    // Without a time line the two playback hooks are left unset.
    if (line) {
        hooks.isPlaying = [line] { return line->playing; };
        // An abort stops playback for good, also at the end of the work area with Repeat on.
        hooks.stopPlaying = [line] { line->StopPlayingForGood(); };
    }
    hooks.handAbortTaken = [this] {
        // Counted before the event is sent, so the handler of the mark finds the count already
        // raised.
        ++handAbortMarksQueued;
        SendMenuEvent(this, ID_HAND_ABORT_MARK);
    };
    SetLongTaskAbortHooks(hooks);
    userInputWatch = std::make_unique<UserInputWatch>();
}

void FrameMain_cls::BindSelectedLight() {
    if (LightSRCGUI_cls* editor = core && core->lightEditor ? core->lightEditor->Editor() : nullptr) {
        editor->BindSelectedLight();
    }
}

void FrameMain_cls::RefreshParameterRows() {
    if (bottomHalf) bottomHalf->paramList->RefreshRows();
}

void FrameMain_cls::PlaceGauges() {
    wxStatusBar* status = GetStatusBar();
    // Size events can arrive before BuildLayout has made the status bar and gauges, since the
    // constructor already binds OnSize.
    if (!status || !gauge1 || !gauge2) return;
    wxRect field;
    if (status->GetFieldRect(1, field)) {
        // Two pixels are left free above and below: a field 22 high gets a gauge 18 high. If the
        // field's rectangle cannot be read, the gauge stays where it was.
        gauge1->SetSize(field.x, field.y + 2, field.width, field.height - 4);
    }
    if (status->GetFieldRect(4, field)) {
        gauge2->SetSize(field.x, field.y + 2, field.width, field.height - 4);
    }
    gauge1->SetRange(100);
    gauge2->SetRange(100);
}

void FrameMain_cls::OnSize(wxSizeEvent& event) {
    PlaceGauges();
    // Skipped so that the frame's own size handling still lays out the sizer.
    event.Skip();
}

void FrameMain_cls::OnClose(wxCloseEvent& event) {
    // Closed by the window's own button rather than Quit: a changed scene is offered for
    // saving first, and Cancel keeps the program running.
    if (event.CanVeto() && !OfferToSaveChanges()) {
        event.Veto();
        return;
    }
    // Filled by the help viewer: its process is ended here.
    if (logWindow) {
        // The old target comes back first, so messages logged from here on do not go to the
        // closing window. With logWindow reset, the destructor passes over its own log block.
        wxLog::SetActiveTarget(previousLog_);
        if (wxFrame* logFrame = logWindow->GetFrame()) logFrame->Close(false);
        logWindow.reset();
    }
    // Both flags are raised before the wait below: a script that kept running would hold its
    // reader, and the exit, until it ended by itself.
    AppQuitting = true;
    // Nothing the exit waits for may run on: a reader's data script, the next-frame worker's.
    ScriptsStopForQuit = true;
    if (core) {
        // Readers still running would write into the snapshots the exit deletes.
        core->WaitForDataThreads();
        // Saving comes after the wait, so no reader is changing the data meanwhile.
        core->SaveOnExit();
    }
    startupsteps::Record("Frame:Closed");
    // The default close handler destroys the frame, and it runs only because the event is skipped.
    event.Skip();
}
