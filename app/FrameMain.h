#pragma once
// The program's main window: the splitter with the top half (views and notebooks) and the
// bottom half (time panels and parameter rows), the menus, the status bar with two gauges,
// the frame's own settings group "FrameMainConfList", the title and the recent-project
// submenu.
//
// The frame runs the idle-driven main loop (FrameIdle.cpp) and handles the refresh commands
// that code everywhere posts to it (FrameRefresh.cpp).
//
// Its commands (FrameCommands.cpp), menus (FrameMenus.cpp) and project files and keys
// (FrameProject.cpp) are handled here too.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "data/IdleLoopState.h"
#include "params/TimeLine.h"
#include "scene/LightSRCCtrl.h"
#include "view/ViewState.h"

class AppCore;
class BtmHalfPanel_cls;
class GLExtraFrame_cls;
class PlayCtrlGUI_cls;
class Preference_cls;
class PreferenceCtrl_cls;
class ShortcutMap_cls;
class StatusGauge;
class TopHalfPanel_cls;
class UserInputWatch;
class wxKeyEvent;
class wxDropFilesEvent;
class wxMenuItem;
class wxLog;
class wxLogWindow;
class wxMenu;
class wxMenuBar;
class wxPanel;
class wxSplitterWindow;

// What the frame hands its views (filled by ConnectViews). A base of the frame ahead of
// wxFrame, so it goes after wxFrame's destructor has destroyed the views: they read it to
// the end (the last one releases the stereo settings' GL objects).
struct FrameViewServices {
    ViewServices viewServices;
};

class FrameMain_cls : public FrameViewServices, public wxFrame, public TimeLineHost, public IdleLoopHost,
                      public LightSRCCtrlHost {
public:
    static constexpr int kRecentProjectCommand = 74;

    FrameMain_cls(const wxString& title, AppCore* core, int x, int y, int width, int height);
    ~FrameMain_cls() override;

    void BuildLayout();
    void UpdateTitle();
    void UpdateRecentMenu();
    // Appends the two settings blocks ("Panel<n>Canvas", "Panel<n>Camera") of each of the
    // five views, view 0 first, the extra view last.
    // ID_KEY_CAMERA_POS, ID_KEY_CAMERA_POS_ROT and ID_KEY_ANCHOR_POS on the active view.
    void BindCameraKeyCommands();

    void OnSize(wxSizeEvent& event);

    // --- close, quit, project files, dropped files and keys (FrameProject.cpp) ---
    void OnClose(wxCloseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnOpenProject(wxCommandEvent& event);
    void OnSaveProject(wxCommandEvent& event);
    // Save and Save As; true when the project was written (false also when Save waited
    // for a busy frame or the dialog was cancelled).
    bool SaveProject();
    bool SaveProjectAs();
    // Before the scene is dropped (Open, Open Recent, a dropped project, Quit, closing the
    // window): a scene changed since it was opened or saved is offered for saving. True
    // when the caller may go on: unchanged, saved, or Don't Save; false on Cancel and when
    // the save failed or was cancelled.
    bool OfferToSaveChanges();
    void OnRecentProject(wxCommandEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    // Reads the project first; the current scene is torn down only when that worked.
    void LoadProject(const wxString& path);
    void OnKeyDown(wxKeyEvent& event);
    // A key a view or a form forwarded (LastKeyCode, LastKeyModifiers).
    void OnKeyShortcut(wxCommandEvent& event);

    // --- menus (FrameMenus.cpp) ---
    // Every menu of the bar removed and deleted, the eight menus built again, and what
    // the old ones showed (recent projects, the Time Remap check) restored.
    void RebuildMenuBar();
    void RemoveAllMenus();
    // The Edit menu's check follows the time line's remapping.
    void UpdateTimeRemapCheck();

    // --- commands (FrameCommands.cpp) ---
    // The undo block "AddFilter": a filter of the kind at the end of the list, selected.
    void AddFilter(int list, int kind);

    // --- the Help menu (FrameAbout.cpp) ---
    void OnAbout();
    void OnAboutOpenGL();
    void OnAboutNetwork();
    // Opens the help page in the desktop's browser; a box when none starts.
    void OnHelp();
    // The help page next to the executable.
    wxString HelpPagePath() const;
    static constexpr const char* kHelpPageName = "Tessevar3.html";

    // --- main loop (FrameIdle.cpp) ---
    void OnIdle(wxIdleEvent& event);
    // Timer 0, every 500 ms: reader slots whose thread has finished become free.
    void OnReapReaders(wxTimerEvent& event);
    void PrefetchAhead(int direction);
    // -1: the current frame, waited for.
    void RequestFrame(int frame);
    bool IsFrameReady(int frame);
    bool IsFrameLoading(int frame);
    // IdleLoopHost
    void FinishFirstLayout() override;
    void RequestMoreIdle() override;
    void PollRender() override;
    // TimeLineHost: the ID_STOP_OUTPUT about to come leaves playback running.
    void KeepPlayingOnStopOutput() override;
    // TimeLineHost: the groups of the parameter rows.
    std::vector<ParamGroup_cls*> ListedGroups() override;
    // TimeLineHost: the time panels, the play control, the ruler that draws the markers,
    // and the key-frame marks of the current data sequence's snapshot slots.
    void RefreshPanels() override;
    void UpdatePlayControls() override;
    void UpdatePlayButtons() override;
    TimeRulerPanel* RulerPanel() override;
    int RulerHeight() override;
    void ClearKeyFrameMarks() override;
    int SnapshotCount() override;
    void SetKeyFrameMark(int slot) override;
    // LightSRCCtrlHost: the light editor shows the selected light, the parameter rows the
    // lights in use.
    void BindSelectedLight() override;
    void RefreshParameterRows() override;

    // The POV-Ray controller's hooks into the status bar, the frame and the stereo settings
    // (FramePovRay.cpp); once the controller exists.
    void InstallPovHooks();
    // The POV-Ray dialog's buttons and the four POV-Ray menu items by the controller's state.
    void UpdatePovButtons();

    // --- refresh commands and the status bar (FrameRefresh.cpp) ---
    void UpdateStatusBar();
    void OnMenuLog(wxCommandEvent& event);
    // Makes the log window the log target, passing every level up to debug except the
    // toolkit's own debug lines; returns the target it replaced.
    wxLog* UseLogWindow();
    // Redraws the shown top-half views (toggles, drawn frame -1, Redraw not forced).
    void RedrawShownTopViews();

    AppCore* core = nullptr;
    wxSplitterWindow* splitter = nullptr;
    TopHalfPanel_cls* topHalf = nullptr;
    BtmHalfPanel_cls* bottomHalf = nullptr;
    PlayCtrlGUI_cls* playControl = nullptr;  // below the splitter
    StatusGauge* gauge1 = nullptr;
    StatusGauge* gauge2 = nullptr;
    wxMenuBar* menuBar = nullptr;
    wxMenu* editMenu = nullptr;      // checks Time Remap
    wxMenu* recentMenu = nullptr;
    // Owned by the frame; never rebuilt, so they carry no key texts.
    std::unique_ptr<wxMenu> filterMenu;
    std::array<std::unique_ptr<wxMenu>, 3> addFilterMenus;
    // Export and render of the current frame and of the animation (ID_POV_EXPORT_SNAPSHOT
    // ... ID_POV_RENDER_ANIMATION); the POV-Ray controller enables them.
    std::array<wxMenuItem*, 4> povRayItems{};
    GLExtraFrame_cls* extraFrame = nullptr;
    wxTimer timer;
    wxString activeItemName;
    std::unique_ptr<Preference_cls> preferences;
    std::unique_ptr<ShortcutMap_cls> shortcutMap;  // made by the first start-up thread
    std::unique_ptr<wxLogWindow> logWindow;        // gone after the close handler
    bool logWindowPlaced = false;                  // put over the frame's centre at its first show
    // The preferences dialog's owner; the core makes it after the second start-up thread.
    std::unique_ptr<PreferenceCtrl_cls> preferenceDialog;
    int bottomPaneHeight = 150;
    // The main loop's decisions; its views are the GL views once they exist.
    std::unique_ptr<IdleLoopState> idleLoop;
    // Tells the abort rules of the user's presses and keys (with the abort hooks).
    std::unique_ptr<UserInputWatch> userInputWatch;
    bool playbackRestarted = false;
    bool projectBound = false;
    // What was wrong with the project opened last (data files it names that cannot be
    // read, a block it ends inside); the title says so until the project is saved.
    std::vector<std::string> projectProblems;

    ConfItemGroup FrameMainConfList;
    ConfItemSTR_cls LastFileKVP;
    ConfItemSTR_cls LastFileGRM;
    ConfItemSTR_cls LastFileOUT;
    ConfItemSTR_cls LastFileOBJ;
    ConfItemSTR_cls LastFileTEX;
    ConfItemSTR_cls LastFileTXT;
    ConfItemSTR_cls LastFileLTBL;
    ConfItemSTR_cls LastFileLSCR;
    ConfItemSTR_cls MemoString;
    ConfItemSTR_cls VersionProject;

private:
    void CreateMainMenus();
    void BuildMainMenuBar();
    void PlaceGauges();
    void BindIdleLoop();
    void BindRefreshCommands();
    void BindMenuCommands();
    void BindProjectCommands();
    void BindHelpCommands();
    // A modal box of the Help menu; the link to the help page only when asked.
    void ShowAboutBox(const wxString& title, const wxString& body, bool withLink);
    void StopOutput();
    // --- the POV-Ray controller's commands (FramePovRay.cpp) ---
    void BindPovRayCommands();
    // The POV-Ray part of ID_STOP_OUTPUT: an animation export ends (and its render starts).
    void StopPovOutput();
    // --- data export (FrameDataExport.cpp) ---
    void BindDataExportCommands();
    // ID_RUN_DATA_EXPORT: the active view exports what it computes while playback runs
    // over the work area.
    void RunDataExport();
    // The snapshot of the time line's data frame to the exporter (called by the paint).
    void ExportShownSnapshot();
    // The export part of ID_STOP_OUTPUT: no view exports, the dialog's button is idle.
    void StopDataExport();
    // --- image output (FrameImageOutput.cpp) ---
    void BindImageOutputCommands();
    void OpenImageSequenceDialog();
    void RunImageSequence();
    // The image part of ID_STOP_OUTPUT: the active view's save requests, the dialog's
    // button, and the report of the frames the run could not write.
    void StopImageOutput();
    // The long-drawing abort check reaches the status bar, the Abort button and playback.
    void InstallLongTaskAbortHooks();
    // Marks queued by aborts by hand and not yet reached: the redraws ahead of them were
    // asked for before the abort.
    int handAbortMarksQueued = 0;
    // The views know the time line and the start-up flag, and the main loop knows them.
    void ConnectViews();
    // ID_RESTORE_PARAM_SCROLL and the sash's move: the rows back at their remembered place.
    void RestoreParamScroll();
    void PopupAddFilterMenu(long list);
    void PopupFilterMenu();
    void OnTimeRemap(wxCommandEvent& event);
    void OnMoveFrame();
    void OnEditCommand(int id);
    void OnFilterListCommand(int id);
    // ID_UPDATE_FILTERS: the three lists at the current time (at most 1), their forms
    // refreshed.
    void UpdateFilters();
    void OnCloseParticleData();
    void OnFullScreen();
    // Writes the project; false when the write failed (the path and binding then stay).
    bool WriteProject(const std::string& path);

    bool moreIdleRequested_ = false;

    wxLog* previousLog_ = nullptr;
};
