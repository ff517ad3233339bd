// The "Tables for Lua" dialog of the main frame: made and shown by the Lua menu's command
// (a project read before shows its paths), and refreshed while open when a project is read.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <string>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "core/SettingsFile.h"
#include "scripting/LuaTable.h"
#include "scripting/gui/LuaTableGUI.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

// Checks that the dialog's rows follow the paths held in core_->luaTables, whether the dialog is
// opened by the menu command or a project is loaded while it is open. This fixture makes the
// dialog beforehand, so its tests begin with a hidden window; the second fixture leaves it unmade
// to cover the first opening. Tests put paths straight into the table keys, and both TearDowns
// hide the dialog and set the keys back to "None".
class LuaTablesDialogTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(core_->luaTableDialog, nullptr);
        // Gui() is asked for only after the dialog has been made, and the pointer is kept for the
        // helpers below.
        core_->luaTableDialog->EnsureDialog();
        gui_ = core_->luaTableDialog->Gui();
        ASSERT_NE(gui_, nullptr);
    }
    void TearDown() override {
        // gui_ is still null when SetUp stopped early, and TearDown runs even then.
        if (gui_) gui_->Hide();
        for (auto& key : core_->luaTables->LuaTable) key.valueText = "None";
        Pump();
    }
    wxString Entry(int n) {
        // A row holds only the handle of its form item, so the control is looked up through the
        // form. The static cast relies on each entry item being an AtoSTextCtrl_cls.
        return static_cast<AtoSTextCtrl_cls*>(gui_->form->Item(gui_->rows[static_cast<size_t>(n)].entry).GetControl())
            ->GetValue();
    }
    wxWindow* Edit(int n) { return gui_->form->Item(gui_->rows[static_cast<size_t>(n)].edit).GetControl(); }

    LuaTableGUI_cls* gui_ = nullptr;
};

TEST_F(LuaTablesDialogTest, TheLuaMenuCommandShowsTheHiddenDialogOfTheMainFrame) {
    formtest::InputLock lock;
    EXPECT_FALSE(gui_->IsShown());
    EXPECT_EQ(gui_->GetParent(), frame_);
    tv3test::TempDir dir;
    const std::string path = dir.File("table.txt");
    // A real file is written because the Edit control is expected to be enabled for this path.
    ASSERT_TRUE(tv3test::WriteAll(path, "1\n"));
    // Set while hidden: showing reads the keys first.
    core_->luaTables->LuaTable[1].valueText = path;

    wxCommandEvent command(wxEVT_MENU, ID_LUA_TABLES);
    // The handler runs inside ProcessEvent, but the window may reach the screen later, hence the
    // wait that follows.
    frame_->GetEventHandler()->ProcessEvent(command);
    ASSERT_TRUE(formtest::PumpUntil([this] { return gui_->IsShownOnScreen(); }));
    EXPECT_EQ(gui_->GetTitle(), "Tables for Lua");
    EXPECT_EQ(Entry(1), wxString::FromUTF8(path));
    EXPECT_TRUE(Edit(1)->IsEnabled());
}

TEST_F(LuaTablesDialogTest, AProjectReadRefreshesTheOpenDialog) {
    formtest::InputLock lock;
    tv3test::TempDir dir;
    const std::string table = dir.File("sizes.txt");
    ASSERT_TRUE(tv3test::WriteAll(table, "0 2\n"));
    core_->luaTables->LuaTable[6].valueText = table;
    const std::string project = dir.File("tables.kvp");
    ASSERT_TRUE(core_->WriteProject(project));
    // The path now exists only in the project file, so finding it again after LoadProject proves
    // that it was read from there.
    core_->luaTables->LuaTable[6].valueText = "None";

    core_->luaTableDialog->ShowDialog();
    ASSERT_TRUE(formtest::PumpUntil([this] { return gui_->IsShownOnScreen(); }));
    // Pins the state before the load: with "None" the Edit control is disabled, so the checks at
    // the end show a real change.
    ASSERT_EQ(Entry(6), "None");
    ASSERT_FALSE(Edit(6)->IsEnabled());

    frame_->LoadProject(wxString::FromUTF8(project));
    Pump();
    EXPECT_EQ(core_->luaTables->LuaTable[6].valueText, table);
    EXPECT_EQ(Entry(6), wxString::FromUTF8(table));
    EXPECT_TRUE(Edit(6)->IsEnabled());
}

// Its own core, whose dialog nobody opened: none is made at start, and the first Lua menu
// command makes it showing the paths of a project read before.
class LuaTablesFirstOpenTest : public InProcessCoreTest {
protected:
    formtest::InputLock lock;
    void TearDown() override {
        // The dialog is null here if the test stopped before the menu command made it.
        if (wxWindow* dialog = core_->luaTableDialog->GetDialog()) dialog->Hide();
        for (auto& key : core_->luaTables->LuaTable) key.valueText = "None";
        Pump();
    }
};

TEST_F(LuaTablesFirstOpenTest, TheFirstCommandMakesTheDialogWithTheProjectsPaths) {
    // Has to come before anything that could make the dialog, as the rest of the test depends on
    // starting without one.
    ASSERT_EQ(core_->luaTableDialog->GetDialog(), nullptr) << "made at start";
    tv3test::TempDir dir;
    const std::string table = dir.File("sizes.txt");
    ASSERT_TRUE(tv3test::WriteAll(table, "0 2\n"));
    core_->luaTables->LuaTable[3].valueText = table;
    const std::string project = dir.File("tables.kvp");
    ASSERT_TRUE(core_->WriteProject(project));
    core_->luaTables->LuaTable[3].valueText = "None";
    frame_->LoadProject(wxString::FromUTF8(project));
    ASSERT_EQ(core_->luaTables->LuaTable[3].valueText, table);
    EXPECT_EQ(core_->luaTableDialog->GetDialog(), nullptr) << "a project read makes no dialog";

    wxCommandEvent command(wxEVT_MENU, ID_LUA_TABLES);
    frame_->GetEventHandler()->ProcessEvent(command);
    LuaTableGUI_cls* gui = core_->luaTableDialog->Gui();
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(formtest::PumpUntil([gui] { return gui->IsShownOnScreen(); }));
    EXPECT_EQ(gui->GetParent(), frame_);
    const auto* entry = static_cast<AtoSTextCtrl_cls*>(gui->form->Item(gui->rows[3].entry).GetControl());
    EXPECT_EQ(entry->GetValue(), wxString::FromUTF8(table));
    EXPECT_TRUE(gui->form->Item(gui->rows[3].edit).GetControl()->IsEnabled()) << "the file exists";
    // Row 4 was never given a path, so it shows that the enabled state is decided per row and not
    // for the whole dialog.
    EXPECT_FALSE(gui->form->Item(gui->rows[4].edit).GetControl()->IsEnabled()) << "no path";
}

}  // namespace
