#pragma once
// The program's main window: the splitter with the top half (views and notebooks) and the
// bottom half (time panels and parameter rows), the menus, the status bar with two gauges,
// the frame's own settings group "FrameMainConfList", the title and the recent-project
// submenu.
//
// Still missing here: the views, notebooks, time panels and play control (the two halves
// are plain panels), the command table and the full menus, the idle loop, the extra view
// frame and the preferences dialog.
#include <wx/frame.h>
#include <wx/timer.h>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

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

class FrameMain_cls : public wxFrame {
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

    wxLog* previousLog_ = nullptr;
};
