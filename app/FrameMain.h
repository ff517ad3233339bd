#pragma once
// The program's main window: the splitter with the top half (views and notebooks) and the
// bottom half (time panels and parameter rows), the menus, the status bar with two gauges,
// the frame's own settings group "FrameMainConfList", the title and the recent-project
// submenu.
//
// The frame runs the idle-driven main loop (FrameIdle.cpp) and handles the refresh commands
// that code everywhere posts to it (FrameRefresh.cpp).
//
// Still missing here: the views, notebooks, time panels and play control (the two halves
// are plain panels), the command table and the full menus, the extra view frame and the
// preferences dialog.
#include <memory>

#include <wx/frame.h>
#include <wx/timer.h>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "data/IdleLoopState.h"
#include "params/TimeLine.h"

class AppCore;
class Preference_cls;
class ShortcutMap_cls;
class wxGauge;
class wxLog;
class wxLogWindow;
class wxMenu;
class wxMenuBar;
class wxPanel;
class wxSplitterWindow;

class FrameMain_cls : public wxFrame, public TimeLineHost, public IdleLoopHost {
public:
    static constexpr int kFirstRecentId = 6004;
    static constexpr int kEmptyRecentId = 6014;
    static constexpr int kRecentProjectCommand = 74;

    FrameMain_cls(const wxString& title, AppCore* core, int x, int y, int width, int height);
    ~FrameMain_cls() override;

    void BuildLayout();
    void UpdateTitle();
    void UpdateRecentMenu();
    // Appends each view's two settings blocks (no views yet: nothing).
    void AppendViewSettings(std::string& text) const;

    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);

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

    // --- refresh commands and the status bar (FrameRefresh.cpp) ---
    void UpdateStatusBar();
    void OnMenuLog(wxCommandEvent& event);
    // Redraws the shown top-half views (toggles, drawn frame -1, Redraw not forced).
    void RedrawShownTopViews();

    AppCore* core = nullptr;
    wxSplitterWindow* splitter = nullptr;
    wxPanel* topHalf = nullptr;
    wxPanel* bottomHalf = nullptr;
    wxGauge* gauge1 = nullptr;
    wxGauge* gauge2 = nullptr;
    wxMenuBar* menuBar = nullptr;
    wxMenu* recentMenu = nullptr;
    wxTimer timer;
    wxString activeItemName;
    Preference_cls* preferences = nullptr;   // owned
    ShortcutMap_cls* shortcutMap = nullptr;  // owned; made by the first start-up thread
    wxLogWindow* logWindow = nullptr;
    int bottomPaneHeight = 150;
    // The main loop's decisions; its views are the GL views once they exist.
    std::unique_ptr<IdleLoopState> idleLoop;
    bool playbackRestarted = false;
    bool projectBound = false;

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
    void PlaceGauges();
    void BindIdleLoop();
    void BindRefreshCommands();
    void StopOutput();

    bool moreIdleRequested_ = false;

    wxLog* previousLog_ = nullptr;
};
