// The main frame's menus and commands on the frame the program builds: the eight menus
// with their items and keys, the rebuild after the bindings change, the popups, and the
// dispatch of keys through the shortcut map to the frame's real handlers.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "core/MainMenuId.h"
#include "app/ShortcutMap.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "app/BtmHalfPanel.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGUI.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/gui/ParamGUICtrl.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include "params/ParamGroup.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "scene/CameraPath.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/CameraPathGUI.h"
#include "tests/support/TestSupport.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"
#include "widgets/EventForward.h"

namespace {

// A view that records what the frame asks of it and the key events queued on it.
class RecordingView : public wxWindow, public ViewCommandTarget {
public:
    // The view is made a real child window of the frame's upper half, so events the frame queues
    // on it arrive through the normal event loop. A test therefore has to pump before it reads
    // what came in that way.
    explicit RecordingView(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
        // The handler does not skip the event, so a key ends here and its code is kept without the
        // modifiers: Shift+5 is recorded as plain '5'.
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { queuedKeys.push_back(event.GetKeyCode()); });
        // A command event that is not skipped stops at this window. If it were skipped it would
        // climb to the parent windows and could reach the frame's own handlers a second time.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    wxWindow* Window() override { return this; }
    // Returning true tells the caller that the entry took the key. Keys handed over by this direct
    // call go to their own list, apart from those that arrive as queued events, so a test can tell
    // the two ways apart.
    bool HandleEntryKey(int keyCode) override {
        entryKeys.push_back(keyCode);
        return true;
    }
    void ResetNumericEntry() override { ++entryResets; }
    // Reports whatever the test put into `projection`, which is how a case sets the projection the
    // view has before a direction key is pressed. SetViewDirection then overwrites the same field
    // with the result.
    int ProjectionType() const override { return projection; }
    void SetViewDirection(int newDirection, int newProjection) override {
        direction = newDirection;
        projection = newProjection;
    }

    std::vector<int> queuedKeys;
    std::vector<int> entryKeys;
    std::vector<int> commands;
    int entryResets = 0;
    // No direction key yields -1, so this value means that none has been requested since the test
    // last set it.
    int direction = -1;
    int projection = 0;
};

// Runs each test on the frame and core the base class provides, and puts back the state a test can
// leave behind: the global view and entry variables, the edit history, time remapping, the key
// bindings and the menu bar.
class FrameCommandsTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the next line would use a frame that may not have been made.
        if (HasFatalFailure()) return;
        // Both pointers are borrowed: the frame owns the map and the core owns the time line, so
        // the fixture never deletes them.
        map_ = frame_->shortcutMap.get();
        ASSERT_NE(map_, nullptr);
        line_ = core_->timeLine.get();
        ASSERT_NE(line_, nullptr);
    }
    void TearDown() override {
        // The global is cleared before the view is deleted, so nothing can reach the window
        // through it afterwards. In a test that never called InstallView, view_ is null and the
        // delete does nothing.
        MainView = nullptr;
        delete view_;
        NumericEntryActive = false;
        ManipulatorMode = 0;
        // -1 means no axis is locked; 0, 1 and 2 stand for X, Y and Z.
        DragAxisLock = -1;
        while (CanUndoCommand()) UndoCommand();
        // This comes after the undo loop, which needs the recorded steps to take the test's edits
        // back. Resetting first would leave those edits in place for the next test.
        ResetEditHistory();
        line_->TimeUseTimeRemap.value = false;
        // The bindings go back before the bar is rebuilt, because the rebuild takes the
        // accelerators from this table. In the other order the bar would keep the keys of the last
        // test.
        map_->BuildShortcutTable(0);
        frame_->RebuildMenuBar();
        Pump();
    }
    // Makes the view and registers it as the frame's active one. Call it at most once in a test:
    // view_ holds a single pointer, and TearDown deletes just that one.
    RecordingView* InstallView() {
        view_ = new RecordingView(frame_->topHalf);
        MainView = view_;
        return view_;
    }
    // A key-down as the frame receives it.
    void KeyDown(int keyCode, int modifiers = wxMOD_NONE) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        // The key code has no setter in wxKeyEvent, so the public member is written directly.
        event.m_keyCode = keyCode;
        event.SetShiftDown(modifiers & wxMOD_SHIFT);
        // On macOS the toolkit keeps the Control key and the Command key apart, and "control"
        // there means Command. Setting both flags makes the event read as Ctrl whichever of them a
        // handler asks for.
        event.SetRawControlDown(modifiers & wxMOD_CONTROL);
        event.SetControlDown(modifiers & wxMOD_CONTROL);
        event.SetAltDown(modifiers & wxMOD_ALT);
        event.SetEventObject(frame_);
        // ProcessEvent runs the handlers before it returns, so direct effects can be checked at
        // once. What the frame merely queues on a view still needs a Pump.
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    // Asks the map directly, without the frame's key handler. The result is not whether the key
    // was bound: the drag keys return true because the views must be redrawn, while Ctrl+Z returns
    // false even when it has undone a step.
    bool Dispatch(int keyCode, int modifiers = wxMOD_NONE) {
        return map_->Dispatch(keyCode, modifiers & wxMOD_SHIFT, modifiers & wxMOD_CONTROL, modifiers & wxMOD_ALT);
    }
    void ReadBlock(const std::string& block) {
        std::istringstream in(block);
        std::string first;
        // ReadShortcuts takes the block's opening line as a separate argument and the stream just
        // behind it, so the first line is split off here.
        std::getline(in, first);
        // ASSERT leaves this helper only; the calling test goes on and has to check the effect of
        // the block itself.
        ASSERT_TRUE(map_->ReadShortcuts(in, first));
    }
    // FindItem searches the submenus too and gives null for an id the bar does not hold, which is
    // how a command that has keys but no menu item is recognised.
    wxMenuItem* MenuBarItem(int id) { return frame_->menuBar->FindItem(id); }
    // The item's accelerator equals the binding of the command's first entry.
    void ExpectAcceleratorOfBinding(int id) {
        SCOPED_TRACE(id);
        wxMenuItem* item = MenuBarItem(id);
        ASSERT_NE(item, nullptr);
        // The path goes from menu id to command and from command to its first row in the table. A
        // command may have several rows, and it is the first whose key the menu shows.
        const int position = map_->FirstEntryOfCommand(map_->CommandOfMenuId(id));
        // A negative position means the command has no row. Stopping here keeps it from being used
        // as an index.
        ASSERT_GE(position, 0);
        const ShortcutEntry& entry = map_->entries[position];
        // GetItemLabelText drops the mnemonic and the key text, so this compares the bare label
        // with the one in the table.
        EXPECT_EQ(item->GetItemLabelText(), wxString::FromUTF8(entry.label));
        // GetAccel returns a new object that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        // Key code 0 marks an unbound entry. Its item must have no accelerator at all, not one
        // with an empty key.
        if (entry.keyCode == 0) {
            EXPECT_EQ(accel, nullptr);
            return;
        }
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetKeyCode(), entry.keyCode);
        // The three flags of the entry are combined into the toolkit's bit mask: an entry with
        // ctrl and alt set but not shift must give exactly wxACCEL_ALT | wxACCEL_CTRL. A surplus
        // flag fails as well as a lacking one.
        const int flags = (entry.alt ? wxACCEL_ALT : 0) | (entry.shift ? wxACCEL_SHIFT : 0) |
                          (entry.ctrl ? wxACCEL_CTRL : 0);
        EXPECT_EQ(accel->GetFlags(), flags);
    }

    ShortcutMap_cls* map_ = nullptr;
    TimeLine_cls* line_ = nullptr;
    // Stays null until InstallView is called. The fixture owns the view and deletes it in
    // TearDown.
    RecordingView* view_ = nullptr;
};

// One line per item: its label without the key, "-" for a separator, a submenu's items
// indented.
void Describe(const wxMenu* menu, std::vector<std::string>& lines, const std::string& indent = "") {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            lines.push_back(indent + "-");
            continue;
        }
        // The label still holds the key text behind a tab, as in "Undo\tCtrl+Z"; cutting at the
        // tab keeps the expected lists independent of the bindings. A label without a tab is kept
        // whole, and mnemonics such as "(&R)" stay in.
        lines.push_back(indent + item->GetItemLabel().BeforeFirst('\t').utf8_string());
        // The submenu's own title is already in the list, so its items follow it two spaces
        // deeper, as "  empty..." follows "Recent Project(&R)".
        if (item->IsSubMenu()) Describe(item->GetSubMenu(), lines, indent + "  ");
    }
}

TEST_F(FrameCommandsTest, MenuBarHasEightMenusWithTheirItemsInOrder) {
    wxMenuBar* bar = frame_->menuBar;
    ASSERT_NE(bar, nullptr);
    // The frame keeps its own pointer to the bar. It must be the bar the window really shows, or
    // the checks below would look at a menu no user sees.
    ASSERT_EQ(frame_->GetMenuBar(), bar);
    const std::vector<std::string> titles = {"File(&F)",    "Edit(&E)",   "Filter(&L)",     "Pov-Ray(&P)",
                                             "View(&V)",    "Dialog(&D)", "Lua Script(&U)", "Help(&H)"};
    // The loops below index the bar by the number of titles, so a wrong count ends the test here.
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]) << i;

    const std::vector<std::vector<std::string>> items = {
        {"Open Project", "Save Project", "Save Project As", "Recent Project(&R)", "  empty...", "-",
         "Load Particle Data", "-", "Save Snapshot", "Copy Snapshot", "Save Image Sequence", "Export(&E)",
         "  Export Particle Data", "  Export Path to Clipboard (.pov)", "-", "Close Particle Data", "-", "Quit"},
        {"Undo", "Redo", "-", "Copy", "Paste", "Cut", "-", "Select All", "Deselect All", "-", "Move Frame",
         "Time Remap(&R)", "-", "Remove Cache(&D)", "  Snapshot", "  All Cache"},
        {"Filtering(&F)", "  Boolean(&B)", "  Filtering(&T)", "  Periodic(&P)", "  Box Culling(&C)", "  Information(&I)",
         "Object(&O)", "  Object(&O)", "  Text(&T)", "  Stick(&S)", "  Grid(&G)", "  Locus(&L)", "World(&W)",
         "  DataBox(&D)", "  CopyBox(&C)", "  Fog(&F)", "  BG(&B)", "  Overlay(&O)", "  Analytics(&A)"},
        {"Pov-Ray Rendering Configure", "-", "Export (Snapshot)", "Export (Animation)", "Render (Snapshot)",
         "Render (Animation)"},
        {"1 panel", "2 panels (vertical)", "2 panels (horizontal)", "4 panelsA", "4 panelsB", "-", "Extra Panel"},
        {"View and Camera Config", "Light Source Editor", "Color Curve Editor", "Graph Editor", "Texture Editor",
         "Stereogram Config", "Periodic Boundary", "-", "Scene Config", "Preference", "-", "Log Dialog"},
        {"Tables for Lua"},
        {"Help", "About", "About Open GL", "About Networtk", "Unlock (for Debug)(&U)", "Special (for Debug)(&S)"},
    };
    // The recent projects come from the core's list and would change the File menu's lines. The
    // list is emptied for the comparison, which leaves the single "empty..." item, and is put back
    // afterwards.
    const auto savedPlaces = core_->recentList.places;
    core_->recentList.places = {};
    frame_->UpdateRecentMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<std::string> lines;
        Describe(bar->GetMenu(i), lines);
        EXPECT_EQ(lines, items[i]) << titles[i];
    }
    core_->recentList.places = savedPlaces;
    frame_->UpdateRecentMenu();

    // Every item from the map carries the key of its command; help texts are the plain
    // labels except Quit's.
    for (int id : {ID_OPEN_PROJECT, ID_SAVE_PROJECT_AS, ID_LOAD_PARTICLE_DATA, ID_SAVE_SNAPSHOT, ID_QUIT, ID_UNDO,
                   ID_REMOVE_CACHE_ALL, ID_SPLIT_4B, ID_EXTRA_PANEL, ID_LOG_DIALOG, ID_LUA_TABLES, ID_ABOUT,
                   ID_ABOUT_NETWORK, ID_EXPORT_PATH_TO_CLIPBOARD}) {
        ExpectAcceleratorOfBinding(id);
    }
    EXPECT_EQ(MenuBarItem(ID_SAVE_PROJECT_AS)->GetHelp(), "Save Project As");
    EXPECT_EQ(MenuBarItem(ID_QUIT)->GetHelp(), "Quit this application");
    EXPECT_EQ(MenuBarItem(ID_POV_EXPORT_ANIMATION)->GetHelp(), "Export Pov-Ray scene file");
    EXPECT_EQ(MenuBarItem(ID_POV_RENDER_SNAPSHOT)->GetHelp(), "Render scene using Pov-Ray");
    // The remap item shows no key, although Ctrl+Alt+T does reach its command through the map. Its
    // state is shown by the check mark instead.
    wxMenuItem* remap = MenuBarItem(ID_TIME_REMAP);
    EXPECT_TRUE(remap->IsCheckable());
    EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(remap->GetAccel()), nullptr) << "no key text from the map";
    // The frame keeps direct pointers to the four Pov-Ray items. The first and the last are
    // compared with what the bar finds by id, so a pointer to an item of another bar would fail.
    EXPECT_EQ(frame_->povRayItems[0], MenuBarItem(ID_POV_EXPORT_SNAPSHOT));
    EXPECT_EQ(frame_->povRayItems[3], MenuBarItem(ID_POV_RENDER_ANIMATION));
    EXPECT_EQ(MenuBarItem(ID_FULL_SCREEN), nullptr) << "keys only";

    // The popup menus.
    std::vector<std::string> lines;
    Describe(frame_->addFilterMenus[2].get(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"DataBox(&D)", "CopyBox(&C)", "Fog(&F)", "BG(&B)", "Overlay(&O)",
                                               "Analytics(&A)", "-", "Paste(&V)"}));
    // Describe appends to the list it is given, so the lines of the previous menu have to go
    // first.
    lines.clear();
    Describe(frame_->filterMenu.get(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Up(&U)", "Down(&D)", "Copy To Clipboard(&C)", "-", "Delete(&X)"}));
}

// Bindings read from a block show in the rebuilt bar at once: a key the toolkit cannot
// read from a label (NUM5) is an accelerator all the same; "0 0 0 0" leaves no key, no
// accelerator and nothing to dispatch.
TEST_F(FrameCommandsTest, RebuiltMenuBarShowsTheNewKeysAndKeepsRecentAndRemapCheck) {
    // In the block a command's name is followed by a line of three modifier flags and a key code.
    // Redo gets code 329, the keypad's 5, without modifiers; Undo gets four zeros and so no key;
    // Open Project gets two modifiers and code 79, the letter O.
    ReadBlock("-ShortcutBegin\nRedo\n0 0 0 329\nUndo\n0 0 0 0\nOpen Project\n1 1 0 79\n-ShortcutEnd\n");
    const auto savedPlaces = core_->recentList.places;
    // Two of the places are filled, with a gap between them. The menu must then show two items,
    // and the second must carry the first recent id plus 3: the id follows the place in the list,
    // not the position in the menu.
    core_->recentList.places = {};
    core_->recentList.places[0] = "/data/a.kvp";
    core_->recentList.places[3] = "/data/d.kvp";
    // The value is written directly, with no command that would update the check mark. The rebuilt
    // menu therefore has to take its check from the time line.
    line_->TimeUseTimeRemap.value = true;

    frame_->RebuildMenuBar();

    // Save Project is not named in the block. It is checked along with the others to show that a
    // command the block leaves out still agrees with its entry.
    for (int id : {ID_REDO, ID_UNDO, ID_OPEN_PROJECT, ID_SAVE_PROJECT}) ExpectAcceleratorOfBinding(id);
    EXPECT_EQ(MenuBarItem(ID_UNDO)->GetItemLabel(), "Undo");
    EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(MenuBarItem(ID_REDO)->GetAccel())->GetKeyCode(), WXK_NUMPAD5);
    EXPECT_EQ(frame_->recentMenu->GetMenuItemCount(), 2u);
    EXPECT_NE(frame_->recentMenu->FindItem(ID_RECENT_PROJECT_FIRST + 3), nullptr);
    EXPECT_TRUE(frame_->editMenu->IsChecked(ID_TIME_REMAP));
    // The rebuild makes new menus, so the frame's editMenu must point into the new bar. An old
    // pointer would make later check updates go to a menu nobody sees.
    EXPECT_EQ(frame_->menuBar->FindItem(ID_TIME_REMAP)->GetMenu(), frame_->editMenu);

    // Nothing dispatches the unbound Undo.
    line_->SetValue(TIMECTRL_FRAME, 7, line_->currentFrame);
    ASSERT_TRUE(CanUndoCommand());
    EXPECT_FALSE(Dispatch('Z', wxMOD_CONTROL));
    EXPECT_EQ(line_->currentFrame, 7);
    EXPECT_TRUE(CanUndoCommand());

    line_->TimeUseTimeRemap.value = false;
    frame_->RebuildMenuBar();
    EXPECT_FALSE(frame_->editMenu->IsChecked(ID_TIME_REMAP));
    core_->recentList.places = savedPlaces;
}

TEST_F(FrameCommandsTest, AltEnterAndEscSwitchTheShownExtraViewToAndFromFullScreen) {
    GLExtraFrame_cls* extra = frame_->extraFrame;
    ASSERT_NE(extra, nullptr);
    // The window is hidden first, so the result does not depend on whether an earlier test left it
    // open.
    extra->Hide();
    EXPECT_FALSE(Dispatch(WXK_RETURN, wxMOD_ALT));
    EXPECT_FALSE(extra->IsFullScreen()) << "only a shown window goes full screen";

    // The call returns false although the command opens the window; the visible effect is checked
    // on the next line.
    EXPECT_FALSE(Dispatch('0', wxMOD_ALT));  // "Extra Panel"
    ASSERT_TRUE(extra->IsShown());
    Dispatch(WXK_RETURN, wxMOD_ALT);
    EXPECT_TRUE(extra->IsFullScreen());
    Dispatch(WXK_RETURN, wxMOD_ALT);
    EXPECT_FALSE(extra->IsFullScreen()) << "a second Alt+ENTER leaves full screen";
    Dispatch(WXK_RETURN, wxMOD_ALT);
    EXPECT_TRUE(extra->IsFullScreen());
    Dispatch(WXK_ESCAPE);
    EXPECT_FALSE(extra->IsFullScreen());
    extra->Hide();
    Pump();
}

TEST_F(FrameCommandsTest, DragKeysRestrictToOneAxisOrLiftTheRestriction) {
    // Each key locks its own axis, and the key of the axis already locked lifts the lock. Z, Y, Y
    // goes from -1 to 2, then to 1, then back to -1, while X, Y ends at 1 because a different axis
    // replaces the first.
    const struct {
        std::vector<int> keys;
        int lock;
    } cases[] = {{{'X'}, 0}, {{'X', 'X'}, -1}, {{'X', 'Y'}, 1}, {{'Z', 'Y', 'Y'}, -1}, {{'Y', 'Z'}, 2}};
    for (const auto& c : cases) {
        // The lock is a global that outlives a case, so it is cleared before each sequence.
        DragAxisLock = -1;
        for (int key : c.keys) EXPECT_TRUE(Dispatch(key)) << "the views are redrawn";
        EXPECT_EQ(DragAxisLock, c.lock);
    }
}

TEST_F(FrameCommandsTest, ModeKeysTurnTheEntryOnSoDigitsReachTheActiveView) {
    RecordingView* view = InstallView();
    KeyDown('1');
    EXPECT_EQ(view->direction, 1) << "before R, '1' chooses a view direction";

    // R selects mode 2, switches the numeric entry on and clears what was typed before. From here
    // the digits of the top row belong to the entry, no longer to the view directions.
    KeyDown('R');
    EXPECT_EQ(ManipulatorMode, 2);
    EXPECT_TRUE(NumericEntryActive);
    EXPECT_EQ(view->entryResets, 1);
    // Direction was set to 1 by the key before R. Back at -1, it shows whether one of the
    // following keys still chooses a direction.
    view->direction = -1;
    KeyDown('1');
    KeyDown('-');
    KeyDown('5', wxMOD_SHIFT);  // the same key code: the entry's too
    KeyDown(WXK_BACK);
    // The frame passes these keys on as queued events, so they reach the view only when the event
    // loop runs.
    Pump();
    EXPECT_EQ(view->queuedKeys, (std::vector<int>{'1', '-', '5', WXK_BACK}));
    EXPECT_EQ(view->direction, -1);

    // The numeric keypad still chooses directions; a key a form forwarded takes the same
    // way as one typed on the frame.
    KeyDown(WXK_NUMPAD1);
    EXPECT_EQ(view->direction, 1);
    EXPECT_EQ(view->projection, 1);
    // A control that forwards a key leaves the code and the modifiers in these two globals and
    // then sends ID_KEY_SHORTCUT, which carries neither. With the entry on, the '7' arrives
    // through the direct call HandleEntryKey, not in the queue.
    LastKeyCode = '7';
    LastKeyModifiers = 0;
    wxCommandEvent forwarded(wxEVT_MENU, ID_KEY_SHORTCUT);
    frame_->GetEventHandler()->ProcessEvent(forwarded);
    EXPECT_EQ(view->entryKeys, (std::vector<int>{'7'}));

    KeyDown('S');
    EXPECT_EQ(ManipulatorMode, 1);
    KeyDown('T');
    EXPECT_EQ(ManipulatorMode, 0);
    // R, S and T have each reset the entry once, so a number typed in one mode does not carry over
    // into the next.
    EXPECT_EQ(view->entryResets, 3);
}

TEST_F(FrameCommandsTest, DirectionKeysSetTheViewAndItsProjection) {
    RecordingView* view = InstallView();
    // Directions 1 to 6 turn projection 0 into 1 and leave others alone: keypad 1 gives 1 from 0,
    // but 2 stays 2. Direction 0 works the other way and turns 1 into 0, while 0 and 5 stay as
    // they are. Ctrl picks the next direction, so '1' gives 1 and Ctrl+1 gives 2.
    const struct {
        int key;
        int modifiers;
        int startProjection;
        int direction;
        int projection;
    } cases[] = {
        {WXK_NUMPAD1, 0, 0, 1, 1},  {'1', wxMOD_CONTROL, 0, 2, 1}, {WXK_NUMPAD3, 0, 1, 3, 1},
        {'3', wxMOD_CONTROL, 0, 4, 1}, {WXK_NUMPAD7, wxMOD_CONTROL, 0, 5, 1}, {'7', 0, 0, 6, 1},
        {'0', 0, 1, 0, 0},          {WXK_NUMPAD0, 0, 0, 0, 0},      {WXK_NUMPAD1, 0, 2, 1, 2},
        {'0', 0, 5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        view->projection = c.startProjection;
        // False here does not mean that the key was ignored; the recorded direction and projection
        // show that the command ran.
        EXPECT_FALSE(Dispatch(c.key, c.modifiers));
        EXPECT_EQ(view->direction, c.direction);
        EXPECT_EQ(view->projection, c.projection);
    }
    // "Toggle Perspective" is the view's own command, passed on to it.
    Dispatch('5');
    // The command is queued on the view, so it appears in the list only after the loop has run.
    Pump();
    EXPECT_EQ(view->commands, (std::vector<int>{ID_TOGGLE_PERSPECTIVE}));
}

TEST_F(FrameCommandsTest, TimeLineKeysMoveTheTimeLine) {
    // Scene, work area and step are fixed, so every expected frame below follows from the keys
    // alone and not from what an earlier test left.
    line_->SetSceneLength(100);
    line_->TimeWorkAreaMin.value = 0;
    line_->TimeWorkAreaMax.value = 100;
    line_->TimeAnimStep.value = 1;
    line_->SetCurrentFrame(10, 0);

    Dispatch('K');
    EXPECT_EQ(line_->currentFrame, 100) << "no key ahead: the scene end";
    Dispatch('J');
    EXPECT_EQ(line_->currentFrame, 0);
    line_->SetCurrentFrame(40, 0);
    Dispatch('B');
    // B and N set the start and the end of the work area to the current frame. The range is now 40
    // to 60, which the arrow keys below have to respect.
    EXPECT_EQ(line_->TimeWorkAreaMin.value, 40);
    line_->SetCurrentFrame(60, 0);
    Dispatch('N');
    EXPECT_EQ(line_->TimeWorkAreaMax.value, 60);
    Dispatch(WXK_LEFT);
    EXPECT_EQ(line_->currentFrame, 59);
    Dispatch(WXK_RIGHT);
    // The first press goes from 59 to 60, the end of the work area; the second has nowhere to go.
    Dispatch(WXK_RIGHT);
    EXPECT_EQ(line_->currentFrame, 60) << "the play range ends the step";
    const size_t steps = EditHistoryPosition();
    // One undo leads back to 59. The press that was stopped at 60 has therefore recorded nothing,
    // since otherwise this undo would have left the frame at 60.
    UndoCommand();
    EXPECT_EQ(line_->currentFrame, 59) << "each step is one undo";
    EXPECT_EQ(EditHistoryPosition(), steps - 1);

    // The visible range starts 100 frames wide. Only the direction of each zoom is checked,
    // narrower and then wider, so the zoom factor may change without breaking the test.
    line_->TimeActiveAreaMin.value = 0;
    line_->TImeActiveAreaMax.value = 100;
    Dispatch('\'');
    const int zoomedIn = line_->TImeActiveAreaMax.value - line_->TimeActiveAreaMin.value;
    EXPECT_LT(zoomedIn, 100);
    Dispatch('-');
    EXPECT_GT(line_->TImeActiveAreaMax.value - line_->TimeActiveAreaMin.value, zoomedIn);

    Dispatch(WXK_SPACE);
    EXPECT_TRUE(line_->playing);
    Dispatch(WXK_SPACE);
    EXPECT_FALSE(line_->playing);

    // These two modes are switched by the same key in both directions. Pressing it twice tests
    // that and leaves the time line as it was found.
    EXPECT_FALSE(line_->shyMode);
    Dispatch('S', wxMOD_ALT);
    EXPECT_TRUE(line_->shyMode);
    Dispatch('S', wxMOD_ALT);
    EXPECT_FALSE(line_->shyMode);
    Dispatch('U');
    EXPECT_TRUE(line_->timeDependentOnly);
    Dispatch('U');
    EXPECT_FALSE(line_->timeDependentOnly);
}

// The key switches remapping over, whatever the item showed; a click sets it from the
// item's new state. The check follows both.
TEST_F(FrameCommandsTest, TimeRemapKeyTogglesAndTheCheckFollows) {
    // A direct write to the value does not move the check mark, so the item is brought into line
    // by hand before the key is tried.
    line_->TimeUseTimeRemap.value = false;
    frame_->UpdateTimeRemapCheck();
    Dispatch('T', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_TRUE(line_->TimeUseTimeRemap.value);
    EXPECT_TRUE(frame_->editMenu->IsChecked(ID_TIME_REMAP));
    Dispatch('T', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_FALSE(line_->TimeUseTimeRemap.value);
    EXPECT_FALSE(frame_->editMenu->IsChecked(ID_TIME_REMAP));

    frame_->editMenu->Check(ID_TIME_REMAP, true);
    // Check changes the item without sending a command. SendEvent then delivers the command with
    // the new state, which together is what a user's click does.
    frame_->editMenu->SendEvent(ID_TIME_REMAP, 1);
    EXPECT_TRUE(line_->TimeUseTimeRemap.value);
    frame_->editMenu->Check(ID_TIME_REMAP, false);
    frame_->editMenu->SendEvent(ID_TIME_REMAP, 0);
    EXPECT_FALSE(line_->TimeUseTimeRemap.value);
}

TEST_F(FrameCommandsTest, UndoRedoMoveFrameAndUnlock) {
    line_->SetSceneLength(100);
    // Two separate steps are recorded, to frame 5 and then to frame 9. One undo must stop at 5 and
    // one redo must return to 9.
    line_->SetValue(TIMECTRL_FRAME, 5, line_->currentFrame);
    line_->SetValue(TIMECTRL_FRAME, 9, line_->currentFrame);
    EXPECT_FALSE(Dispatch('Z', wxMOD_CONTROL));
    EXPECT_EQ(line_->currentFrame, 5);
    Dispatch('Y', wxMOD_CONTROL);
    EXPECT_EQ(line_->currentFrame, 9);

    // Move Frame: the entry offers 0 .. scene length; cancelled it changes nothing.
    int shown = 0;
    // -1 remains if the dialog holds no spin control, so the comparison with 100 below also fails
    // when the field is not found.
    long offeredMax = -1;
    {
        widgettest::ModalAnswer answer([&](wxDialog* dialog) {
            ++shown;
            for (wxWindow* child : dialog->GetChildren()) {
                if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) offeredMax = spin->GetMax();
            }
            // The returned id is the dialog's answer, so the user's Cancel is played without the
            // dialog waiting for input.
            return static_cast<int>(wxID_CANCEL);
        });
        // The count before the command is kept, because a cancelled dialog must add no step to the
        // history, not even one that changes nothing.
        const size_t steps = EditHistoryCount();
        Dispatch('G', wxMOD_CONTROL);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(line_->currentFrame, 9);
        EXPECT_EQ(EditHistoryCount(), steps);
    }
    EXPECT_EQ(offeredMax, 100);
    {
        // The user types 42 and presses OK.
        widgettest::ModalAnswer answer([&](wxDialog* dialog) {
            // The call is deferred until the dialog's own event loop is running. Only then is the
            // number entered and OK pressed, so the dialog closes by its normal route.
            dialog->CallAfter([dialog] {
                for (wxWindow* child : dialog->GetChildren()) {
                    if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) spin->SetValue(42);
                }
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog);
                dialog->GetEventHandler()->ProcessEvent(ok);
            });
            // wxID_NONE is no answer: the dialog really opens and waits for the deferred OK.
            return static_cast<int>(wxID_NONE);
        });
        Dispatch('G', wxMOD_CONTROL);
        EXPECT_EQ(line_->currentFrame, 42);
        UndoCommand();
        EXPECT_EQ(line_->currentFrame, 9) << "one undoable step";
    }

    // The flag is set by hand, as if a paint had begun and not ended. The Unlock command has to
    // clear it.
    PaintInProgress = true;
    wxCommandEvent unlock(wxEVT_MENU, ID_UNLOCK);
    frame_->GetEventHandler()->ProcessEvent(unlock);
    EXPECT_FALSE(PaintInProgress);
}

// The menus the frame shows, as a user opens them: each title of the bar by its mnemonic,
// the popups by the commands others post. Escape closes each again.
TEST_F(FrameCommandsTest, MenusOpenWithRealKeysAndThePopupsAtTheCommands) {
    formtest::InputLock lock;
    std::vector<wxMenu*> opened;
    // A popup blocks until it is closed: Escape comes from a timer once it has opened (sent
    // earlier, on a slow machine, it would be lost and the popup would wait for ever).
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
    });
    // Records each menu as it opens. The timer starts for popups alone, since the bar's menus are
    // closed by the Escape the loop sends. The event is skipped so that the frame's own handling
    // still takes place.
    auto onOpen = [&](wxMenuEvent& event) {
        opened.push_back(event.GetMenu());
        if (event.IsPopup()) closer.StartOnce(150);
        event.Skip();
    };
    // The handler refers to local variables of this test, so it is taken off again at the end with
    // the same object. Left bound, it would run on variables that no longer exist.
    frame_->Bind(wxEVT_MENU_OPEN, onOpen);
    // A notebook's tabs take the focus and leave the mnemonics to the menu bar (the views
    // and the forwarding controls pass every key to the frame's shortcuts).
    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->filterNotebook));

    const char mnemonics[] = {'F', 'E', 'L', 'P', 'V', 'D', 'U', 'H'};
    // The array is a plain list of characters without a closing zero, so its size in bytes is the
    // number of menus, 8.
    for (size_t i = 0; i < sizeof mnemonics; ++i) {
        SCOPED_TRACE(mnemonics[i]);
        opened.clear();
        formtest::PressKey(mnemonics[i], wxMOD_ALT);
        EXPECT_TRUE(formtest::PumpUntil([&] { return !opened.empty(); }));
        // EXPECT does not stop the test when no menu opened in time, so the list is checked again
        // before front() is used.
        EXPECT_TRUE(!opened.empty() && opened.front() == frame_->menuBar->GetMenu(i));
        // An open menu takes the keyboard, so it has to be closed before the next Alt key can
        // reach the bar.
        formtest::PressKey(WXK_ESCAPE);
        formtest::Pump();
    }

    // The number sent with the add command picks one of the three lists, 0 to 2. With 3 and -1,
    // just outside that range, no menu may open.
    const struct {
        int id;
        int number;
        wxMenu* expected;
    } popups[] = {
        {ID_POPUP_FILTER_ADD_MENU, 1, frame_->addFilterMenus[1].get()},
        {ID_POPUP_FILTER_ADD_MENU, 2, frame_->addFilterMenus[2].get()},
        {ID_POPUP_FILTER_MENU, 0, frame_->filterMenu.get()},
        {ID_POPUP_FILTER_ADD_MENU, 3, nullptr},
        {ID_POPUP_FILTER_ADD_MENU, -1, nullptr},
    };
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.number);
        opened.clear();
        wxCommandEvent event(wxEVT_MENU, popup.id);
        event.SetInt(popup.number);
        // For a popup this call returns only when the menu is closed again, which the timer
        // started in onOpen brings about.
        frame_->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
        if (popup.expected) {
            EXPECT_EQ(opened, std::vector<wxMenu*>{popup.expected});
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    frame_->Unbind(wxEVT_MENU_OPEN, onOpen);
}

// Each add-filter menu offers the kinds of its own list, each item with its kind's id.
TEST_F(FrameCommandsTest, AddFilterMenusHoldTheKindsOfTheirList) {
    for (int list = 0; list < 3; ++list) {
        std::vector<int> shown, expected;
        for (const wxMenuItem* item : frame_->addFilterMenus[list]->GetMenuItems()) {
            // Separators and Paste are not filter kinds, so they are left out of the comparison.
            if (!item->IsSeparator() && item->GetId() != ID_FILTER_PASTE) shown.push_back(item->GetId());
        }
        // The array has room for every kind there is, so the kinds of one list always fit. The
        // returned count tells how many places were filled; the rest must not be read.
        FilterKind kinds[kFilterKindCount];
        const int count = AddFilterMenuKinds(list, kinds);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(FilterListOfKind(kinds[i]), list);
            expected.push_back(FilterKindInfoOf(kinds[i])->addMenuId);
        }
        EXPECT_EQ(shown, expected) << "list " << list;
        // Fixed counts are needed too: if a kind dropped out of the shared list, menu and
        // expectation would shrink together and still agree.
        EXPECT_EQ(count, list == 2 ? 6 : 5);
    }
}

// A track's key strip: the window the Edit commands post the key commands to.
class RecordingStrip : public wxWindow, public ParamTrackView {
public:
    explicit RecordingStrip(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
        // The command is not skipped, so it stops at the strip and does not climb to the frame,
        // where it could be taken for one of the filter commands recorded there.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    // The other members of the interface are empty, with -1 for no key. The Edit commands need the
    // strip only as a window to post to.
    int KeyIndex() const override { return -1; }
    void SetKeyIndex(int) override {}
    void ShowTimeDepend(bool) override {}
    std::vector<int> commands;
};

TEST_F(FrameCommandsTest, EditCommandsActOnTheFiltersOrTheNamedTrack) {
    Parameter_cls& track = core_->anchorPath->translateGroup->tracks[0];
    // The Edit commands find their track by its name. This makes sure the name leads to this very
    // track and not to another that is called the same.
    ASSERT_EQ(core_->FindParameter(track.name), &track);
    auto* strip = new RecordingStrip(frame_->topHalf);
    track.keyStrip = strip;
    std::vector<int> toFrame;
    auto record = [&](wxCommandEvent& event) {
        toFrame.push_back(event.GetId());
        // The event is skipped, so the frame's real handler still runs after the id has been
        // noted.
        event.Skip();
    };
    for (int id : {ID_FILTER_DELETE, ID_FILTER_COPY, ID_FILTER_PASTE}) frame_->Bind(wxEVT_MENU, record, id);

    // The active item decides where a key goes: "Filter" sends copy, cut and paste to the frame, a
    // track's name sends its commands to the key strip. With an unknown name, paste still goes to
    // the filters but copy does nothing. A null item in the table stands for the track's real
    // name.
    const struct {
        const char* item;
        int key;
        int modifiers;
        std::vector<int> frame;
        std::vector<int> strip;
    } cases[] = {
        {"Filter", 'C', wxMOD_CONTROL, {ID_FILTER_COPY}, {}},
        {"Filter", 'X', wxMOD_CONTROL, {ID_FILTER_DELETE}, {}},
        {"Filter", 'V', wxMOD_CONTROL, {ID_FILTER_PASTE}, {}},
        {"Filter", 'A', wxMOD_CONTROL, {}, {}},
        {"no such track", 'V', wxMOD_CONTROL, {ID_FILTER_PASTE}, {}},
        {"no such track", 'C', wxMOD_CONTROL, {}, {}},
        {nullptr, 'C', wxMOD_CONTROL, {}, {ID_KEYS_COPY}},
        {nullptr, 'V', wxMOD_CONTROL, {}, {ID_KEYS_PASTE}},
        {nullptr, 'X', wxMOD_CONTROL, {}, {ID_KEYS_CUT}},
        {nullptr, 'A', wxMOD_CONTROL, {}, {ID_KEYS_SELECT_ALL}},
        {nullptr, 'D', wxMOD_CONTROL, {}, {ID_KEYS_DESELECT_ALL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item ? c.item : "the track");
        SCOPED_TRACE(c.key);
        frame_->activeItemName = c.item ? wxString(c.item) : wxString::FromUTF8(track.name);
        toFrame.clear();
        strip->commands.clear();
        Dispatch(c.key, c.modifiers);
        // The strip gets its commands by post, so they count only once the loop has run.
        Pump();
        EXPECT_EQ(toFrame, c.frame);
        EXPECT_EQ(strip->commands, c.strip);
    }
    // The recorder refers to a local list, so it must be unbound before the test ends, with the
    // same object and ids it was bound with.
    for (int id : {ID_FILTER_DELETE, ID_FILTER_COPY, ID_FILTER_PASTE}) frame_->Unbind(wxEVT_MENU, record, id);
    // The track must let go of the strip before the window is destroyed, or the core's parameter
    // would keep a pointer to a dead window.
    track.keyStrip = nullptr;
    strip->Destroy();
}

TEST_F(FrameCommandsTest, CloseParticleDataIsOneUndoableStepAndTheCacheKeepsTheNames) {
    tv3test::TempDir dir;
    const std::string path = dir.File("d_0000.dat");
    ASSERT_TRUE(tv3test::WriteAll(path, ""));
    core_->OpenDataFile(path);
    // With a single file the pattern is simply its path. The rest of the test compares against
    // that.
    ASSERT_EQ(core_->CurrentDataPattern(), path);

    Dispatch(WXK_F5, wxMOD_CONTROL | wxMOD_ALT);  // "All Cache"
    EXPECT_EQ(core_->CurrentDataPattern(), path);
    Dispatch(WXK_F5);  // "Snapshot"
    EXPECT_EQ(core_->CurrentDataPattern(), path);

    Dispatch('W', wxMOD_CONTROL);
    EXPECT_EQ(core_->CurrentDataPattern(), "");
    UndoCommand();
    EXPECT_EQ(core_->CurrentDataPattern(), path);
    // Closing was one step and opening the file recorded none, so after a single undo the history
    // is used up.
    EXPECT_FALSE(CanUndoCommand());
    core_->CloseParticleData();
}

// Preset 1 applies the template next to the executable; a template that cannot be read
// is reported and changes nothing.
TEST_F(FrameCommandsTest, TemplatePresetAndItsWarning) {
    const int translation = map_->FindBinding('T', false, false, false);
    ASSERT_GE(translation, 0);
    EXPECT_EQ(map_->entries[translation].englishName, "Mode Translation");
    map_->BuildShortcutTable(1);
    // The same table entry is found, now under G: a preset changes the keys of entries and leaves
    // their positions as they are.
    EXPECT_EQ(map_->FindBinding('G', false, false, false), translation);

    // The whole table is written out as text, so comparing two strings shows a change in any
    // binding, not just in the one looked up above.
    std::string before;
    map_->WriteShortcuts(before);
    std::vector<std::pair<wxString, wxString>> boxes;
    {
        widgettest::ModalAnswer answer([&](wxDialog* dialog) {
            // Only message boxes are noted, with title and text. The answer is OK in any case, so
            // no dialog can hold up the test.
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) boxes.push_back({box->GetTitle(), box->GetMessage()});
            return static_cast<int>(wxID_OK);
        });
        map_->ApplyTemplateFile("/nonexistent/SCTemplateBlender.txt");
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Warning");
    EXPECT_EQ(boxes[0].second, "Read Configure Fails\n/nonexistent/SCTemplateBlender.txt");
    std::string after;
    map_->WriteShortcuts(after);
    EXPECT_EQ(after, before);

    map_->BuildShortcutTable(2);
    // The string is emptied in the call itself, so the text written earlier cannot mix with the
    // new one.
    map_->WriteShortcuts(after = "");
    EXPECT_EQ(after, before) << "other presets change nothing";
}

// Shown the first time (here without a window manager), the log window is over the main
// window's centre, not in the screen's corner over the menu bar.
TEST_F(FrameCommandsTest, LogDialogKeyShowsTheLogWindowOverTheFramesCentre) {
    ASSERT_NE(frame_->logWindow, nullptr);
    wxFrame* log = frame_->logWindow->GetFrame();
    ASSERT_NE(log, nullptr);
    log->Hide();
    frame_->logWindowPlaced = false;  // as made at start-up
    // The corner is the place the window must not stay in. Moving it there first makes the
    // command, not its earlier position, the reason for the centred result.
    log->Move(0, 0);
    Dispatch(WXK_F9);
    EXPECT_TRUE(log->IsShown());
    Pump();
    const wxRect main = frame_->GetScreenRect();
    const wxRect shown = log->GetScreenRect();
    const wxPoint mainCentre = main.GetPosition() + main.GetSize() / 2;
    const wxPoint shownCentre = shown.GetPosition() + shown.GetSize() / 2;
    // Halving odd sizes rounds, so the two centres may differ by a pixel or so.
    EXPECT_NEAR(shownCentre.x, mainCentre.x, 2) << "log at " << shown.x << "," << shown.y;
    EXPECT_NEAR(shownCentre.y, mainCentre.y, 2) << "log at " << shown.x << "," << shown.y;
    // The client area's origin plus the frame's position gives the screen height at which the area
    // below the menu bar begins. The log's top edge has to lie lower than that.
    EXPECT_GT(shown.y, frame_->GetClientAreaOrigin().y + frame_->GetScreenPosition().y) << "over the menu bar";
    log->Hide();
}

// The two camera commands open one dialog: Stereogram Config on its stereo page, View and
// Camera Config where the user left it.
TEST_F(FrameCommandsTest, StereogramConfigOpensTheCameraDialogOnItsStereoPage) {
    ASSERT_NE(core_->cameraPathCtrl, nullptr);
    auto* dialog = dynamic_cast<CameraPathGUI_cls*>(core_->cameraPathCtrl->EnsureDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->Hide();
    // The first page is chosen so that the next two commands can be told apart: View and Camera
    // Config must leave it alone, and Stereogram Config must change it.
    dialog->lowerNotebook->SetSelection(0);
    auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
        Pump();
    };
    command(ID_VIEW_CAMERA_CONFIG);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->lowerNotebook->GetSelection(), 0);
    dialog->Hide();
    command(ID_STEREOGRAM_CONFIG);
    EXPECT_TRUE(dialog->IsShown());
    const int page = dialog->lowerNotebook->GetSelection();
    // wxNOT_FOUND is -1 and would turn into a huge page number in the cast below.
    ASSERT_NE(page, wxNOT_FOUND);
    // The page is recognised by its title, so the pages may be reordered without breaking the
    // test.
    EXPECT_EQ(dialog->lowerNotebook->GetPageText(static_cast<size_t>(page)), "Stereogram");
    dialog->Hide();
    Pump();
}

// The text the log window shows; null without one.
wxTextCtrl* LogTextOf(const FrameMain_cls& frame) {
    if (!frame.logWindow) return nullptr;
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : frame.logWindow->GetFrame()->GetChildren()) {
        // Only direct children of the log's frame are looked at, and if there were several text
        // fields the last one would be returned.
        if (auto* control = dynamic_cast<wxTextCtrl*>(child)) text = control;
    }
    return text;
}

// A posted log line carries the time it was logged, not midnight.
TEST_F(FrameCommandsTest, LogLinesShowTheTimeTheyWereLogged) {
    wxTextCtrl* text = LogTextOf(*frame_);
    ASSERT_NE(text, nullptr);
    // A time becomes one number that can be compared: 14:05:09 gives 50400 + 300 + 9 = 50709.
    const auto secondsOfDay = [](const wxDateTime& time) {
        return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
    };
    // The clock is read before and after the command, so the time in the log has to lie between
    // two known values and no tolerance is needed.
    const int before = secondsOfDay(wxDateTime::Now());
    wxCommandEvent event(wxEVT_MENU, ID_LOG_MESSAGE);
    event.SetString("time check");
    frame_->GetEventHandler()->ProcessEvent(event);
    const int after = secondsOfDay(wxDateTime::Now());

    const wxString all = text->GetValue();
    const int at = all.Find("Log::time check");
    ASSERT_NE(at, wxNOT_FOUND) << all;
    // The time stands between the line's start and the message. Cutting behind the last line break
    // leaves just that, and with no line break, as on the first line, the whole text is kept.
    const wxString lineStart = all.Left(at).AfterLast('\n');
    wxDateTime shown;
    wxString::const_iterator end;
    ASSERT_TRUE(shown.ParseFormat(lineStart, "%H:%M:%S", &end)) << lineStart;
    const int logged = secondsOfDay(shown);
    EXPECT_TRUE(logged >= before && logged <= after) << lineStart << " not within " << before << ".." << after;
}

// The toolkit's own debug lines (its focus bookkeeping without a window manager) stay out of
// the user's Log; its warnings, and the program's lines of every level, still reach it.
// The toolkit logs under the component "wx" and its sub-components.
TEST_F(FrameCommandsTest, TheToolkitsDebugLinesStayOutOfTheLog) {
    wxTextCtrl* text = LogTextOf(*frame_);
    ASSERT_NE(text, nullptr);
    // A Log command sets the levels again: they must hold after it too.
    for (const bool afterLogCommand : {false, true}) {
        SCOPED_TRACE(afterLogCommand ? "after a Log command" : "as started");
        if (afterLogCommand) {
            wxCommandEvent event(wxEVT_MENU, ID_LOG_MESSAGE);
            event.SetString("levels");
            frame_->GetEventHandler()->ProcessEvent(event);
        }
        // A sub-component such as "wx/gtk/win" takes its level from "wx" unless it has one of its
        // own. An empty component stands for the program's own lines, which must show down to
        // debug level.
        const struct {
            const char* component;
            wxLogLevel level;
            const char* line;
            bool shown;
        } cases[] = {
            {"wx", wxLOG_Debug, "window lost focus even though it didn't have it", false},
            {"wx/gtk/win", wxLOG_Debug, "a sub-component's debug line", false},
            {"wx", wxLOG_Warning, "a toolkit warning", true},
            {"", wxLOG_Debug, "a debug line of the program", true},
            {"", wxLOG_Message, "a line of the program", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            // The second pass adds a suffix. The text of the first pass is still in the window,
            // and without the suffix the search would find the old line.
            const wxString line = wxString(c.line) + (afterLogCommand ? " (again)" : "");
            // As the toolkit's logging macros do: the level is asked with the component first.
            if (wxLog::IsLevelEnabled(c.level, c.component)) {
                wxLogRecordInfo info(__FILE__, __LINE__, __func__, c.component);
                // OnLog does not ask whether the level is enabled for the component; the condition
                // above does. Calling it without that check would let the debug lines through.
                wxLog::OnLog(c.level, line, info);
            }
            // Flushing writes out what the log has held back, so the text can be read straight
            // away.
            frame_->logWindow->Flush();
            EXPECT_EQ(text->GetValue().Find(line) != wxNOT_FOUND, c.shown) << text->GetValue();
        }
    }
}

// ---- the filter commands ----

class FilterCommandsFrameTest : public FrameCommandsTest {
protected:
    void TearDown() override {
        // The history goes first, then the filters. Otherwise the base class would undo steps that
        // belong to filters already deleted.
        ClearEditHistory();
        for (auto& list : core_->filterLists) list->DeleteAll();
        Pump();
        // The base TearDown comes last, because it resets the frame the filters and their panels
        // were part of.
        FrameCommandsTest::TearDown();
    }
    FilterCtrl& List0() { return *core_->filterLists[0]; }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    FilterPanelPain_cls& Page0() { return *frame_->topHalf->filterPages[0]; }
    // The filter must have a panel of this type: the cast's result is used without a check.
    FilterGUI_cls& PanelOf(FilterBase_cls& filter) { return *dynamic_cast<FilterGUI_cls*>(filter.panel.get()); }
    bool HasRows(const FilterBase_cls& filter) {
        const auto& groups = frame_->bottomHalf->paramList->groups;
        // The rows are found by the address of the filter's root group, so a group with the same
        // name from another filter does not count.
        return std::find(groups.begin(), groups.end(), filter.GetData()->rootGroup.get()) != groups.end();
    }
};

TEST_F(FilterCommandsFrameTest, AddIsOneUndoStepWithItsScaleKeyAndSelectsTheFilter) {
    // The history starts empty, so the count of four below belongs to this one addition.
    ClearEditHistory();
    frame_->AddFilter(0, FILTER_BOOLEAN);
    ASSERT_EQ(List0().Count(), 1);
    FilterBase_cls& added = *List0().At(0);
    EXPECT_EQ(added.GetData()->FilterName.valueText, "Boolean00");
    for (const Parameter_cls& track : added.GetData()->scaleGroup->tracks) EXPECT_EQ(track.keys[0].value, 1.0);
    EXPECT_TRUE(added.GetData()->selected);
    EXPECT_EQ(PanelOf(added).form->GetBackgroundColour(), wxColour(240, 230, 180));
    EXPECT_EQ(Page0().sizer->GetItemCount(), 1u);
    EXPECT_TRUE(HasRows(added));
    EXPECT_EQ(EditHistoryCount(), 4u);  // block open, make, key, block close

    // A single undo takes back all four entries, because the opening and closing marks hold them
    // together as one step.
    UndoCommand();
    EXPECT_EQ(List0().Count(), 0);
    EXPECT_EQ(Page0().sizer->GetItemCount(), 0u);
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    ASSERT_EQ(List0().Count(), 1);
    // The filter is fetched from the list again, since undo removed the one `added` refers to.
    // Redo must bring back the scale keys along with the filter.
    for (const Parameter_cls& track : List0().At(0)->GetData()->scaleGroup->tracks) EXPECT_EQ(track.keys[0].value, 1.0);
}

// The add-filter menu's command brings the page of the list the new filter joined to the
// front, whichever page was shown.
TEST_F(FilterCommandsFrameTest, AddShowsThePageOfTheNewFiltersList) {
    wxNotebook& book = *frame_->topHalf->filterNotebook;
    // The first three cases start on a page other than the one expected, for example page 1 before
    // a BG filter that joins list 2. The last starts on the right page, which must then stay in
    // front.
    const struct {
        FilterKind kind;
        size_t shownBefore;
    } adds[] = {{FILTER_BG, 1}, {FILTER_OBJECT, 0}, {FILTER_BOOLEAN, 2}, {FILTER_FOG, 2}};
    for (const auto& add : adds) {
        book.SetSelection(add.shownBefore);
        Command(FilterKindInfoOf(add.kind)->addMenuId);
        Pump();
        EXPECT_EQ(book.GetSelection(), FilterListOfKind(add.kind)) << "kind " << add.kind;
    }
}

// Each add-filter command id adds a filter of its own kind to the end of that kind's list.
TEST_F(FilterCommandsFrameTest, EachAddCommandAddsItsKindToItsList) {
    // The command ids are written as numbers, so renumbering one in the header makes this test
    // fail instead of passing unnoticed.
    const int kindOfCommand[][2] = {
        {6094, FILTER_BOOLEAN},   {6095, FILTER_DATABOX},  {6096, FILTER_OBJECT},    {6097, FILTER_GRID},
        {6098, FILTER_TEXT},      {6099, FILTER_FOG},      {6100, FILTER_FILTERING}, {6101, FILTER_PERIODIC},
        {6102, FILTER_BOX_CULLING}, {6103, FILTER_ANALYTICS}, {6104, FILTER_LOCUS}, {6105, FILTER_INFO},
        {6106, FILTER_COPY},      {6107, FILTER_STICK},    {6108, FILTER_BG},        {6109, FILTER_OVERLAY},
    };
    for (const auto& [command, kind] : kindOfCommand) {
        FilterCtrl& list = *core_->filterLists[static_cast<std::size_t>(FilterListOfKind(kind))];
        // The lists keep growing through the loop, so each round compares with its own starting
        // count. The new filter must then stand at index `before`, the end of the list.
        const int before = list.Count();
        Command(command);
        Pump();
        ASSERT_EQ(list.Count(), before + 1) << command;
        EXPECT_EQ(list.At(before)->Kind(), kind) << command;
    }
}

TEST_F(FilterCommandsFrameTest, DeleteMoveAndPasteGoThroughTheHistoryAndThePage) {
    frame_->AddFilter(0, FILTER_BOOLEAN);
    frame_->AddFilter(0, FILTER_PERIODIC);
    frame_->AddFilter(0, FILTER_INFO);
    // The three additions are dropped from the history, so each undo below takes back exactly the
    // command before it.
    ClearEditHistory();
    FilterBase_cls* periodic = List0().At(1);
    // The form's address is kept to show that moving a filter moves its existing form on the page
    // and does not build a new one.
    wxWindow* periodicForm = PanelOf(*periodic).form;
    core_->SelectFilter(periodic, true);
    EXPECT_FALSE(List0().At(0)->GetData()->selected);

    Command(ID_FILTER_DOWN);
    EXPECT_EQ(List0().At(2), periodic);
    EXPECT_EQ(Page0().sizer->GetItem(2)->GetWindow(), periodicForm);
    UndoCommand();
    EXPECT_EQ(List0().At(1), periodic);
    EXPECT_EQ(Page0().sizer->GetItem(1)->GetWindow(), periodicForm);

    // Delete copies the filter to the clipboard first; undo brings it back in place.
    Command(ID_FILTER_DELETE);
    ASSERT_EQ(List0().Count(), 2);
    EXPECT_EQ(List0().FindByName("Periodic00"), nullptr);
    UndoCommand();
    ASSERT_EQ(List0().Count(), 3);
    // The filter is looked up by its position and name. The pointer `periodic` is not used after
    // the deletion, since undo may have made a new object.
    EXPECT_EQ(List0().At(1)->GetData()->FilterName.valueText, "Periodic00");
    EXPECT_EQ(Page0().sizer->GetItemCount(), 3u);

    Command(ID_FILTER_PASTE);
    ASSERT_EQ(List0().Count(), 4);
    FilterBase_cls& pasted = *List0().At(3);
    // The clipboard still holds the deleted filter, but the name Periodic00 is taken again after
    // the undo, so the pasted one gets the next number and goes to the end of the list.
    EXPECT_EQ(pasted.GetData()->FilterName.valueText, "Periodic01");
    EXPECT_TRUE(pasted.GetData()->selected);
    UndoCommand();
    EXPECT_EQ(List0().Count(), 3);
}

TEST_F(FilterCommandsFrameTest, TheHeaderCheckBoxRecordsAFilterValueStepAndUndoRefreshesIt) {
    frame_->AddFilter(2, FILTER_FOG);
    ClearEditHistory();
    FilterBase_cls& fog = *core_->filterLists[2]->At(0);
    FilterGUI_cls& panel = PanelOf(fog);
    auto* box = dynamic_cast<wxCheckBox*>(panel.form->Item(3).control);
    ASSERT_NE(box, nullptr);
    box->SetValue(false);
    // SetValue changes the box without sending an event, so the change is passed on by hand, as
    // the form does after a click.
    panel.form->ApplyItem(3, false);
    EXPECT_FALSE(fog.GetData()->FilterValid.value);
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_TRUE(fog.GetData()->FilterValid.value);
    EXPECT_TRUE(box->GetValue());
}

TEST_F(FilterCommandsFrameTest, AFoldedFilterComesBackFolded) {
    // The section's opening line is not part of the text; ReadText receives it as an argument and
    // the stream starts right behind it. FilterGUIOpen=0 is what asks for the folded panel.
    std::istringstream section(
        "-FilterBegin\nFilterType=10\nFilterName=Cell\nFilterGUIOpen=0\n-FilterEnd\n---FilterCtrl0End\n");
    ASSERT_TRUE(List0().ReadText(section, "---FilterCtrl0Begin", 0));
    ASSERT_EQ(List0().Count(), 1);
    FilterGUI_cls& panel = PanelOf(*List0().At(0));
    EXPECT_FALSE(panel.form->shown);
    EXPECT_EQ(panel.FoldButton->state, 1u);
    auto* label = dynamic_cast<wxStaticText*>(panel.form->Item(2).control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Cell");
    // Pressing the fold button opens the panel again, and the new state has to reach the filter's
    // data, since that is where the folded state is read from on loading.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    EXPECT_TRUE(List0().At(0)->GetData()->FilterGUIOpen.value);
}

}  // namespace
