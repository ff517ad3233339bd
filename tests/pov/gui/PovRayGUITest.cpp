// The POV-Ray dialog on a shown frame: its rows and notebooks, the path fields' colours,
// the buttons following the controller (labels, colours, enabled states), the actions
// reaching the owner only past the path warning, the choosers re-checking when cancelled,
// and "Set to Defalt".
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

#include "core/MainMenuId.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "pov/PovScene.h"
#include "pov/gui/PovPages.h"
#include "pov/gui/PovRayGUI.h"
#include "tests/pov/gui/PovPageRows.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"

namespace {

// The path fields are compared with this exact colour, so a change of shade in the dialog has to
// be made here too.
const wxColour kPink(255, 128, 128);

// Each test gets its own controller, a shown frame that records the commands reaching it, and the
// dialog between them. Tests change either the widgets or the controller's settings and then look
// at the other side.
class PovRayGUITest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    // The order matters: the work folder exists and is set before the dialog is created, so the
    // work field starts out filled and valid. The button hook comes only after the null check,
    // because it uses the dialog pointer.
    void SetUp() override {
        ResetEditHistory();
        work = dir.File("work");
        std::filesystem::create_directories(work);
        ctrl.PathPovWork.valueText = work;
        frame = new formtest::RecordingFrame();
        frame->Show();
        owner = std::make_unique<PovRayDialogCtrl_cls>(&ctrl);
        owner->CreateDialog(frame);
        gui = owner->Dialog();
        ASSERT_NE(gui, nullptr);
        // The controller has no pointer to the dialog; it refreshes the buttons through this
        // callback, which takes a new set of button states at each call.
        ctrl.updateDialogButtons = [this] { gui->UpdateButtons(ctrl.ButtonStates()); };
        owner->ShowDialog();
        formtest::Pump();
    }
    void TearDown() override {
        // The callback uses the dialog obtained from the owner, so it is cleared before the owner
        // goes; a later call would reach a dead window.
        ctrl.updateDialogButtons = nullptr;
        owner.reset();
        // Destroying a wxWidgets top-level window is deferred, so events are pumped once more to
        // let it finish inside this test.
        frame->Destroy();
        formtest::Pump();
    }
    // Sends the button event straight to the dialog, without a mouse and whether or not the button
    // is enabled. A modal dialog opened by the handler runs inside this call, so a ModalAnswer has
    // to exist before it.
    void Click(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(gui->FindWindow(id));
        gui->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    // Sums a button up in one string: "E" or "-" for enabled or disabled, "!" only when it is
    // white on red, then the label. An enabled red Abort button gives "E! Abort", a disabled plain
    // one "- ExportSnap".
    static std::string Shown(const wxButton* button) {
        std::string text = button->IsEnabled() ? "E" : "-";
        if (button->GetBackgroundColour() == *wxRED && button->GetForegroundColour() == *wxWHITE) text += "!";
        return text + " " + button->GetLabel().utf8_string();
    }

    tv3test::TempDir dir;
    std::string work;
    // Declared before the owner, which keeps its address, so that it is destroyed after it.
    PovRayCtrl_cls ctrl;
    // Not held by a smart pointer: TearDown ends it with Destroy, as wxWidgets wants for windows.
    formtest::RecordingFrame* frame = nullptr;
    std::unique_ptr<PovRayDialogCtrl_cls> owner;
    // Borrowed from the owner and valid only as long as the owner is.
    PovRayGUI_cls* gui = nullptr;
};

TEST_F(PovRayGUITest, RowsNotebooksAndFit) {
    EXPECT_EQ(gui->GetTitle(), "Pov-Ray Rendering Configure");
    EXPECT_EQ(ThePovRayDialog, gui);
    EXPECT_EQ(gui->exePath->GetId(), 6568);
    EXPECT_EQ(gui->workPath->GetId(), 6569);
    for (int id = 6559; id <= 6567; ++id) {
        // This id is left out of the button check, which leaves eight ids that must belong to
        // buttons.
        if (id == 6565) continue;
        EXPECT_NE(dynamic_cast<wxButton*>(gui->FindWindow(id)), nullptr) << id;
    }
    EXPECT_EQ(gui->upperNotebook->GetPageCount(), 3u);
    EXPECT_EQ(gui->upperNotebook->GetPageText(2), "Focal Blur");
    EXPECT_EQ(gui->lowerNotebook->GetPageCount(), 2u);
    EXPECT_EQ(gui->lowerNotebook->GetPageText(1), "RenderType");
    // Each notebook tall enough that every page, shown, gets its best height below the tabs.
    for (wxNotebook* notebook : {gui->upperNotebook, gui->lowerNotebook}) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            // A page is measured only after it has been selected and the events have run, since a
            // hidden page may not have its final size yet.
            notebook->SetSelection(i);
            formtest::Pump();
            wxWindow* page = notebook->GetPage(i);
            EXPECT_GE(page->GetSize().y, page->GetBestSize().y) << notebook->GetPageText(i);
        }
        notebook->SetSelection(0);
    }
    EXPECT_EQ(gui->workPath->GetValue().utf8_string(), work);
    const wxSize size = gui->GetSize();
    EXPECT_LE(size.x, 1280);
    EXPECT_LE(size.y, 1024);
}

TEST_F(PovRayGUITest, PathFieldsWhiteWhenFoundElsePink) {
    struct Case {
        std::string text;
        bool found;
    };
    // A bare program name passes, while an existing folder, a missing path and an empty text all
    // fail: for the executable it is not enough that something exists at the path.
    const Case exe[] = {{"povray", true}, {work, false}, {dir.File("none"), false}, {"", false}};
    for (const Case& c : exe) {
        gui->exePath->SetValue(wxString::FromUTF8(c.text));  // an edit: the field checks itself
        EXPECT_EQ(gui->exePath->GetBackgroundColour(), c.found ? *wxWHITE : kPink) << c.text;
        // Asked after the colour was compared, so the colour above can only come from the edit
        // itself and not from this call.
        EXPECT_EQ(gui->CheckExePath(), c.found) << c.text;
    }
    // The last path goes through ".." and back to the same folder; it must count as found although
    // its text differs.
    const Case folders[] = {{work, true}, {dir.File("none"), false}, {dir.File("work/../work"), true}};
    for (const Case& c : folders) {
        gui->workPath->SetValue(wxString::FromUTF8(c.text));
        EXPECT_EQ(gui->workPath->GetBackgroundColour(), c.found ? *wxWHITE : kPink) << c.text;
    }
}

TEST_F(PovRayGUITest, ButtonsFollowTheController) {
    // The three flags and the animation type are put into the controller; the strings are what
    // Shown must give for the four action buttons, in the order of actionButtons.
    struct Row {
        int exporting, renderAfter, idle, type;
        const char* buttons[4];
    };
    // The rows run on one dialog, so each must also undo the one before, and the last repeats the
    // first to prove a full return. With exporting 1 and renderAfter 0 the Abort label sits on the
    // second button; with renderAfter 1 it moves to the fourth and the second reads
    // "Exporting...". With idle 0, type 1 also disables both animation buttons.
    const Row rows[] = {
        {0, 0, 1, 0, {"E ExportSnap", "E ExportAnim", "E RenderSnap", "E RenderAnim"}},
        {1, 0, 1, 0, {"- ExportSnap", "E! Abort", "- RenderSnap", "- RenderAnim"}},
        {1, 1, 1, 0, {"- ExportSnap", "- Exporting...", "- RenderSnap", "E! Abort"}},
        {0, 0, 0, 0, {"E ExportSnap", "E ExportAnim", "E! Rendering..", "E RenderAnim"}},
        {0, 0, 0, 1, {"E ExportSnap", "- ExportAnim", "E! Rendering..", "- RenderAnim"}},
        {0, 0, 1, 0, {"E ExportSnap", "E ExportAnim", "E RenderSnap", "E RenderAnim"}},
    };
    for (const Row& row : rows) {
        ctrl.PovExporting = static_cast<std::uint8_t>(row.exporting);
        ctrl.PovRenderAfterExport = static_cast<std::uint8_t>(row.renderAfter);
        ctrl.RenderIdle = static_cast<std::uint8_t>(row.idle);
        ctrl.render->PovAnimationType.value = static_cast<std::uint32_t>(row.type);
        ctrl.updateDialogButtons();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Shown(gui->actionButtons[static_cast<std::size_t>(i)]), row.buttons[i])
                << row.exporting << row.renderAfter << row.idle << row.type;
        }
        // Only an export locks these controls; while a render runs (idle 0) they stay enabled.
        const bool others = !row.exporting;
        EXPECT_EQ(gui->advanced->IsEnabled(), others);
        EXPECT_EQ(gui->chooseWork->IsEnabled(), others);
        EXPECT_EQ(gui->pages[0]->IsEnabled(), others) << "Format page";
        EXPECT_TRUE(gui->pages[4]->IsEnabled()) << "Focal Blur stays on";
    }
    // A renderer's end (6132 through the frame) gives "RenderSnap" back in default colours.
    EXPECT_EQ(Shown(gui->actionButtons[2]), "E RenderSnap");
    // Shown drops the "!" as soon as one of the two colours differs, so the background is checked
    // by itself here.
    EXPECT_NE(gui->actionButtons[2]->GetBackgroundColour(), *wxRED);
}

TEST_F(PovRayGUITest, ActionsGoToTheOwnerPastThePathWarning) {
    // With a program that passes the check no warning comes up, so both clicks must reach the
    // frame, in the order they were made.
    gui->exePath->SetValue("povray");
    Click(PovRayGUI_cls::kRenderSnapId);
    Click(PovRayGUI_cls::kExportAnimId);
    EXPECT_EQ(frame->commands, (std::vector<int>{ID_POV_RENDER_SNAPSHOT, ID_POV_EXPORT_ANIMATION}));

    // Emptied so that the later comparisons see only what gets past the warning.
    frame->commands.clear();
    gui->exePath->SetValue(wxString::FromUTF8(dir.File("none")));
    std::string asked;
    std::string message;
    tv3test::PostRecorder posts;
    {
        // The title and message are copied while the dialog is open, because it is gone once the
        // click returns. The enclosing block removes this answer before the one saying yes is
        // installed.
        widgettest::ModalAnswer no([&asked, &message](wxDialog* dialog) {
            asked = dialog->GetTitle().utf8_string();
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) message = box->GetMessage().utf8_string();
            return wxID_NO;
        });
        Click(PovRayGUI_cls::kExportSnapId);
        EXPECT_EQ(no.calls, 1);
    }
    EXPECT_EQ(asked, "Warning");
    // The warning and the Log name the program that is missing.
    EXPECT_EQ(message, "Path discrepancy.\nThe POV-Ray program \"" + dir.File("none") +
                           "\" was not found.\nAbove warnings detected. Continue?\n");
    ASSERT_EQ(posts.LogLines().size(), 1u);
    EXPECT_NE(posts.LogLines()[0].find("\"" + dir.File("none") + "\""), std::string::npos) << posts.LogLines()[0];
    // Answering No must keep the command from the frame altogether, even though the warning was
    // logged.
    EXPECT_TRUE(frame->commands.empty());
    {
        widgettest::ModalAnswer yes([](wxDialog*) { return wxID_YES; });
        Click(PovRayGUI_cls::kExportSnapId);
    }
    EXPECT_EQ(frame->commands, (std::vector<int>{ID_POV_EXPORT_SNAPSHOT}));
    EXPECT_EQ(ctrl.PathPovRay.valueText, dir.File("none")) << "the fields are stored first";
}

TEST_F(PovRayGUITest, CancelledChoosersStillCheckTheirFields) {
    ctrl.PathPovWork.valueText = dir.File("gone");
    // ChangeValue sends no text event, so the field does not check itself. Together with the white
    // set by hand, this means that pink can only come from the chooser's handler.
    gui->workPath->ChangeValue(wxString::FromUTF8(dir.File("gone")));
    gui->workPath->SetBackgroundColour(*wxWHITE);
    {
        widgettest::ModalAnswer cancel([](wxDialog*) { return wxID_CANCEL; });
        Click(PovRayGUI_cls::kChooseWorkId);
    }
    // Cancelling must leave the setting alone, even when it names a folder that does not exist.
    EXPECT_EQ(ctrl.PathPovWork.valueText, dir.File("gone"));
    EXPECT_EQ(gui->workPath->GetBackgroundColour(), kPink);

    ctrl.PathPovRay.valueText = dir.File("none");
    gui->exePath->ChangeValue(wxString::FromUTF8(dir.File("none")));
    gui->exePath->SetBackgroundColour(*wxWHITE);
    {
        widgettest::ModalAnswer cancel([](wxDialog*) { return wxID_CANCEL; });
        Click(PovRayGUI_cls::kChooseExeId);
    }
    EXPECT_EQ(ctrl.PathPovRay.valueText, dir.File("none"));
    EXPECT_EQ(gui->exePath->GetBackgroundColour(), kPink);
}

TEST_F(PovRayGUITest, WorkFieldTurnsWhiteWhenAnExportMakesTheDefaultFolder) {
    // A first start: the default folder beside the program does not exist yet.
    const std::filesystem::path before = std::filesystem::current_path();
    // The default folder depends on the current folder, so moving into the temporary one makes it
    // start out missing and keeps the export's output there.
    std::filesystem::current_path(dir.Path());
    ctrl.PathPovWork.valueText = PovRayCtrl_cls::DefaultPovWorkFolder();
    owner->UpdateDialog(false);
    EXPECT_EQ(gui->workPath->GetBackgroundColour(), kPink);

    PovSceneSource source;
    source.ctrl = &ctrl;
    PovSceneWriter writer(source);
    const bool exported = writer.ExportPovSnapshot(false);
    // The current folder belongs to the whole process. It is put back before the assertions,
    // because a failing one leaves the test at once and would strand later tests in a deleted
    // folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(exported);
    ASSERT_TRUE(std::filesystem::is_directory(dir.File("POV")));
    // Nothing in the test refreshes the dialog after the export, so the export itself must have
    // brought the field up to date.
    EXPECT_EQ(gui->workPath->GetBackgroundColour(), *wxWHITE);
}

// Typed for real: the edits are the settings at once, so a chooser, closing the dialog
// and opening it again keep them, the names are built from them while it is closed, and
// only a setting replaced behind the dialog (a project read) changes a field.
TEST_F(PovRayGUITest, TypedFieldsStayThroughChoosersClosingAndReopening) {
    const std::string typed = dir.File("typed");
    std::filesystem::create_directories(typed);
    // Ctrl+A selects the old content so that the typed text replaces it instead of being added. A
    // failed assertion in here leaves only the lambda, not the test.
    const auto type = [](wxWindow* field, const std::string& text) {
        ASSERT_TRUE(formtest::FocusForReal(field));
        formtest::PressKey('A', wxMOD_CONTROL);
        formtest::TypeText(text.c_str());
    };
    type(gui->workPath, typed);
    type(gui->snapFile, "shot");
    type(gui->animFile, "film");
    type(gui->current, "7");
    const auto expectTyped = [&](const char* when) {
        EXPECT_EQ(gui->workPath->GetValue().utf8_string(), typed) << when;
        EXPECT_EQ(gui->snapFile->GetValue(), "shot") << when;
        EXPECT_EQ(gui->animFile->GetValue(), "film") << when;
        EXPECT_EQ(gui->current->GetValue(), 7) << when;
    };
    expectTyped("typed");
    for (const int chooser : {PovRayGUI_cls::kChooseExeId, PovRayGUI_cls::kChooseWorkId}) {
        widgettest::ModalAnswer cancel([](wxDialog*) { return wxID_CANCEL; });
        Click(chooser);
        expectTyped(chooser == PovRayGUI_cls::kChooseExeId ? "after the executable chooser" : "after the folder chooser");
    }

    gui->Hide();
    formtest::Pump();
    // The name "shot" has no number pattern, so the snapshot number 7 does not show up in the file
    // name.
    EXPECT_EQ(ctrl.MakeFileName(0, 0, -1), typed + "/shot") << "the menu commands name what was typed";
    EXPECT_EQ(ctrl.FilePovAnim.valueText, "film");
    EXPECT_EQ(ctrl.PovSnapshotNumber, 7);
    owner->ShowDialog();
    formtest::Pump();
    expectTyped("reopened");

    // A project read replaces what it carries, and only that.
    ASSERT_TRUE(ctrl.ReadConfig("FilePovSnap=proj%02d"));
    // The text read holds only the snapshot name, so the other fields must keep what was typed.
    owner->UpdateDialog(true);
    EXPECT_EQ(gui->snapFile->GetValue(), "proj%02d");
    EXPECT_EQ(gui->animFile->GetValue(), "film");
    EXPECT_EQ(gui->workPath->GetValue().utf8_string(), typed);
}

// A project that turns the options on shows their rows, read with the dialog open or
// closed and opened again.
TEST_F(PovRayGUITest, OptionRowsFollowAProjectReadOpenOrReopened) {
    // The index into the dialog's pages, the settings that turn its option on and off, and the
    // number of rows shown in each state.
    struct Page {
        int page;
        const char* on;
        const char* off;
        int rowsOff, rowsOn;
    };
    const Page pages[] = {
        {2, "PovRadiosityType=2", "PovRadiosityType=0", 1, 1 + 6},
        {3, "PovPhotonsType=1", "PovPhotonsType=0", 1, 3},
        {4, "PovFocalBlur=1", "PovFocalBlur=0", 1, 4},
        {1, "PovRenderRegion=2", "PovRenderRegion=0", 3, 4},
    };
    // Brings the page to the front before counting, as rows on an unselected page are not on
    // screen. The pages array spans both notebooks, so the tab is looked up in the page's own
    // parent.
    const auto rows = [this](int index) {
        auto* page = static_cast<PovOptionsPanel_cls*>(gui->pages[static_cast<std::size_t>(index)]);
        auto* notebook = static_cast<wxNotebook*>(page->GetParent());
        notebook->SetSelection(static_cast<std::size_t>(notebook->FindPage(page)));
        formtest::Pump();
        return povtest::ShownRows(*page);
    };
    for (const bool reopened : {false, true}) {
        // Both passes begin with everything off; otherwise the second would find the rows already
        // opened by the first.
        for (const Page& p : pages) ASSERT_TRUE(ctrl.ReadConfig(p.off));
        owner->UpdateDialog(true);
        for (const Page& p : pages) EXPECT_EQ(rows(p.page), p.rowsOff) << p.off;
        if (reopened) {
            gui->Hide();
            formtest::Pump();
        }
        for (const Page& p : pages) ASSERT_TRUE(ctrl.ReadConfig(p.on));
        // When reopening, no update is asked for: ShowDialog alone has to pick up what was read
        // while the dialog was hidden.
        if (reopened) owner->ShowDialog();
        else owner->UpdateDialog(true);
        formtest::Pump();
        for (const Page& p : pages) EXPECT_EQ(rows(p.page), p.rowsOn) << p.on << (reopened ? " reopened" : " open");
    }
}

TEST_F(PovRayGUITest, SetToDefaltRestoresTheSixSettingsAndTheNumberNotThePages) {
    gui->snapFile->SetValue("shot%03d");
    gui->current->SetValue(17);
    // Moves the field values into the controller, so the two checks below prove that the reset
    // starts from changed settings.
    gui->StoreFields();
    ctrl.PovTweaks.value = 1;
    ctrl.UseCommonSceneFile.value = false;
    // This one belongs to an option page and not to the main dialog, so it must still be 333 after
    // the reset.
    ctrl.format->PovCameraWidth.value = 333;
    EXPECT_EQ(ctrl.FilePovSnap.valueText, "shot%03d");
    EXPECT_EQ(ctrl.PovSnapshotNumber, 17);
    Click(PovRayGUI_cls::kDefaultsId);
    EXPECT_EQ(ctrl.FilePovSnap.valueText, "povsnap%04d");
    EXPECT_EQ(ctrl.PovSnapshotNumber, 0);
    EXPECT_EQ(ctrl.PovTweaks.value, 0u);
    EXPECT_TRUE(ctrl.UseCommonSceneFile.value);
    EXPECT_EQ(ctrl.PathPovRay.valueText, "povray");
    EXPECT_EQ(ctrl.PathPovWork.valueText, PovRayCtrl_cls::DefaultPovWorkFolder());
    EXPECT_EQ(gui->snapFile->GetValue(), "povsnap%04d");
    EXPECT_EQ(gui->current->GetValue(), 0);
    EXPECT_EQ(ctrl.format->PovCameraWidth.value, 333) << "the option pages keep theirs";
}

}  // namespace
