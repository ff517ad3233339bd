// The "Data Exporter" dialog on a shown stand-in main frame: its buttons and texts, the
// lists following the data type, "Reference" as an undoable pattern change, "Calc. Auto",
// the questions of "Export Data" and the run commands it sends, "Copy From Loader" and
// "Grammer Load".
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/ConfItem.h"
#include "core/MainMenuId.h"
#include "data/DataLoader.h"
#include "dataio/DataExporter.h"
#include "dataio/gui/DataExporterCtrl.h"
#include "dataio/gui/DataExporterGUI.h"
#include "params/TimeLine.h"
#include "tests/dataio/gui/LoaderDialogTestSupport.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxListCtrlEX.h"

namespace {

using loaderdialogtest::DialogUser;
using Texts = std::vector<wxString>;

struct Box {
    wxString caption;
    wxString message;
};

// Answers message boxes in turn from `answers` (the last one repeats), recording them.
class BoxUser {
public:
    explicit BoxUser(std::vector<int> answers)
        : answers_(std::move(answers)), hook_([this](wxDialog* dialog) {
              auto* box = dynamic_cast<wxMessageDialog*>(dialog);
              if (!box) return static_cast<int>(wxID_CANCEL);
              boxes.push_back({box->GetTitle(), box->GetMessage()});
              const std::size_t at = std::min(boxes.size(), answers_.size()) - 1;
              return answers_[at];
          }) {}
    std::vector<Box> boxes;

private:
    std::vector<int> answers_;
    widgettest::ModalAnswer hook_;
};

class DataExporterGUITest : public tv3test::ProcessStateTest {
protected:
    formtest::InputLock inputLock;

    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(20, 20), wxSize(400, 300));
        // As the main frame does: a run it starts turns the button into "Abort Export".
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            if (event.GetId() == ID_RUN_DATA_EXPORT && frameStartsRuns) dialog->ShowExportRunning();
        });
        frame->Show();
        FileDialogEX::Create(frame);
        line.TimeAnimInterp.value = 1;
        line.TimeAnimStep.value = 1;
        line.TimeWorkAreaMin.value = 0;
        line.TimeWorkAreaSubMin.value = 0;
        ctrl.CreateDialog(frame);
        dialog = ctrl.Gui();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(exporter.Dialog, dialog);
        ctrl.ShowDialog();
        EXPECT_TRUE(formtest::PumpUntil([this] { return dialog->exportButton->IsShownOnScreen(); }));
        formtest::Pump();
    }
    void TearDown() override {
        if (DataExporterGUI_cls* gui = ctrl.Gui()) gui->Destroy();
        frame->Destroy();
        formtest::Pump();
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
        tv3test::ProcessStateTest::TearDown();
    }

    void Click(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    wxString PatternShown() const {
        auto* text = dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(dialog->patternItem).GetControl());
        return text ? text->GetValue() : wxString("?");
    }
    void TypePattern(const std::string& pattern) {
        auto* text = dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(dialog->patternItem).GetControl());
        ASSERT_NE(text, nullptr);
        text->ChangeValue(wxString::FromUTF8(pattern));
    }
    static Texts Column(wxListCtrl* list, int column) {
        Texts texts;
        for (long r = 0; r < list->GetItemCount(); ++r) texts.push_back(list->GetItemText(r, column));
        return texts;
    }
    std::vector<int> RunCommands() const {
        std::vector<int> found;
        for (int id : commands) {
            if (id == ID_RUN_DATA_EXPORT || id == ID_STOP_OUTPUT) found.push_back(id);
        }
        return found;
    }

    tv3test::TempDir dir;
    DataLoadEntry entry{256};
    DataExporter_cls exporter{entry.loader.get()};
    TimeLine_cls line;
    ConfItemSTR_cls lastGrammar;
    DataExporterCtrl_cls ctrl{&exporter, &line, &lastGrammar};
    wxFrame* frame = nullptr;
    DataExporterGUI_cls* dialog = nullptr;
    std::vector<int> commands;
    bool frameStartsRuns = true;
};

TEST_F(DataExporterGUITest, ButtonsTextsAndFocus) {
    EXPECT_EQ(dialog->GetTitle(), "Data Exporter");
    EXPECT_EQ(dialog->GetParent(), frame);
    const std::vector<std::pair<int, wxString>> buttons = {
        {6508, "Default"},           {6518, "Export Data"}, {6519, "Calc. Auto"},
        {6520, "Reference"},         {6521, "Copy From Loader"}, {6522, "Grammer Load"}};
    for (const auto& [id, label] : buttons) {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel(), label) << id;
        EXPECT_TRUE(button->IsShownOnScreen()) << id;
    }
    EXPECT_EQ(wxWindow::FindFocus(), dialog->exportButton);
    EXPECT_EQ(Column(dialog->HeadList(), 1), (Texts{"Time", "Number"}));
    EXPECT_EQ(Column(dialog->BodyList(), 1), (Texts{"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1"}));
}

// Switching to "Simple Ascii" shows "-" as type and size of every row; back to binary
// and to double precision shows the sizes again.
TEST_F(DataExporterGUITest, DataTypeAndPrecisionChoicesRewriteTheColumns) {
    EXPECT_EQ(Column(dialog->BodyList(), 3), (Texts{"12", "12", "4", "4", "4", "4"}));
    formtest::SelectChoice(dialog->mainForm->Item(1).GetControl(), 1);
    formtest::Pump();
    EXPECT_EQ(exporter.DataType.value, 1);
    EXPECT_EQ(Column(dialog->BodyList(), 2), Texts(6, "-"));
    EXPECT_EQ(Column(dialog->HeadList(), 3), Texts(2, "-"));
    formtest::SelectChoice(dialog->mainForm->Item(1).GetControl(), 0);
    formtest::SelectChoice(dialog->bodyLengthForm->Item(0).GetControl(), 1);
    formtest::Pump();
    EXPECT_EQ(exporter.BodyPrecision.value, 1u);
    EXPECT_EQ(Column(dialog->BodyList(), 3), (Texts{"24", "24", "8", "4", "4", "8"}));
}

// The sizes are the written ones: a colour or rate row adds no bytes to an exported
// record, whatever the loader's files hold for it.
TEST_F(DataExporterGUITest, ByteColumnShowsWhatTheExporterWrites) {
    exporter.SetBodyCodes({0, 9, 10, 11, 12, 13, 14, 15, 22});
    dialog->FillGrammarLists();
    EXPECT_EQ(Column(dialog->BodyList(), 3), (Texts{"12", "0", "0", "0", "0", "0", "0", "0", "8"}));
    formtest::SelectChoice(dialog->bodyLengthForm->Item(0).GetControl(), 1);
    formtest::Pump();
    EXPECT_EQ(Column(dialog->BodyList(), 3), (Texts{"24", "0", "0", "0", "0", "0", "0", "0", "8"}));
    EXPECT_EQ(Column(dialog->BodyList(), 2)[1], "uchar*3");
}

// "Reference" on run0012.dat: the pattern with its number field and 12 as initial number;
// Undo puts the path chosen before back and leaves the number.
TEST_F(DataExporterGUITest, ReferenceIsAnUndoablePatternChange) {
    const std::string before = dir.File("old.dat");
    exporter.Pattern.PatternText() = before;
    dialog->RefreshMainForm();
    const std::string chosen = dir.File("run0012.dat");
    {
        DialogUser user(chosen);
        Click(DataExporterGUI_cls::kReferenceId);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Select filename to export data");
        EXPECT_EQ(user.fileWildcards[0], "data(*.*)|*.*");
        EXPECT_EQ(user.fileNames[0], "old.dat");
    }
    EXPECT_EQ(exporter.Pattern.Pattern(), dir.File("run%04d.dat"));
    EXPECT_EQ(PatternShown(), wxString::FromUTF8(dir.File("run%04d.dat")));
    EXPECT_EQ(exporter.DataExportInitNum.value, 12);
    EXPECT_EQ(FileDialogEX::Dialog()->GetWindowStyle() & wxFD_SAVE, 0);

    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    formtest::Pump();
    EXPECT_EQ(exporter.Pattern.Pattern(), before);
    EXPECT_EQ(exporter.DataExportInitNum.value, 12);

    // A name without digits stays as chosen and leaves the number.
    dialog->ReferencePath(dir.File("plain.dat"));
    EXPECT_EQ(exporter.Pattern.Pattern(), dir.File("plain.dat"));
    EXPECT_EQ(exporter.DataExportInitNum.value, 12);
}

// Work area from frame 100, step 10, 4 sub-frames, starting at sub-frame 2: 42. A damaged
// step of 0 counts as 1.
TEST_F(DataExporterGUITest, CalcAutoCountsSubFramesFromTheWorkArea) {
    line.TimeWorkAreaMin.value = 100;
    line.TimeAnimStep.value = 10;
    line.TimeAnimInterp.value = 4;
    line.TimeWorkAreaSubMin.value = 2;
    Click(DataExporterGUI_cls::kCalcAutoId);
    EXPECT_EQ(exporter.DataExportInitNum.value, 42);
    auto* entry = dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(4).GetControl());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetValue(), "42");
    line.TimeAnimStep.value = 0;
    Click(DataExporterGUI_cls::kCalcAutoId);
    EXPECT_EQ(exporter.DataExportInitNum.value, 402);
    EXPECT_FALSE(CanUndoCommand());
}

// A run the pattern cannot serve is refused with one box and starts nothing: No to adding
// the missing number field, or no file name at all (a run would write 0000, 0001, ... into
// the folder the program runs in, or where a cleared pattern pointed before).
TEST_F(DataExporterGUITest, APatternRefusedBeforeTheRunStartsNothing) {
    const std::string noFileName = "No file name to write to.\nType one or choose it with \"Reference\".";
    const struct {
        const char* what;
        std::string typed;
        int answer;
        std::string message;
    } cases[] = {
        {"No to the number field", dir.File("out.dat"), wxID_NO, "Not Sequence. Append 4-digit tag ?"},
        {"empty", "", wxID_YES, noFileName},
        {"blanks", "   ", wxID_YES, noFileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exporter.Pattern.SetPattern(dir.File("run%04d.dat"), 0, 1);
        TypePattern(c.typed);
        BoxUser user({c.answer});
        Click(DataExporterGUI_cls::kExportId);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "Sequence Format error");
        EXPECT_EQ(user.boxes[0].message, c.message);
        EXPECT_TRUE(RunCommands().empty());
        EXPECT_FALSE(exporter.Exporting);
        EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");
    }
}

// Yes appends the number field; an initial number other than the recommended one is
// asked about (No keeps it); the run command goes to the frame and the button turns
// into "Abort Export", whose press stops the run.
TEST_F(DataExporterGUITest, ExportAsksStartsAndAborts) {
    line.TimeWorkAreaMin.value = 3;
    exporter.DataExportInitNum.value = 5;
    dialog->RefreshMainForm();
    TypePattern(dir.File("out.dat"));
    // Rows edited in the list reach the grammar when the run starts.
    dialog->currentList = 1;
    dialog->InsertGrammarRow(dialog->BodyList(), GRAMMAR_ITEM_DUMMY);
    {
        BoxUser user({wxID_YES, wxID_NO});
        Click(DataExporterGUI_cls::kExportId);
        ASSERT_EQ(user.boxes.size(), 2u);
        EXPECT_EQ(user.boxes[1].caption, "Confirmation");
        EXPECT_EQ(user.boxes[1].message,
                  "Initial Number is set to 5\nWorking area starts at 3\nRecommended Initial Number is 3\n"
                  "Change Initial Number ?");
    }
    EXPECT_EQ(exporter.Pattern.Pattern(), dir.File("out%04d.dat"));
    EXPECT_EQ(PatternShown(), wxString::FromUTF8(dir.File("out%04d.dat")));
    EXPECT_EQ(exporter.DataExportInitNum.value, 5);
    EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{0, 1, 5, 6, 7, 8, 2}));
    EXPECT_EQ(RunCommands(), (std::vector<int>{ID_RUN_DATA_EXPORT}));
    EXPECT_TRUE(exporter.Exporting);
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Abort Export");
    EXPECT_EQ(dialog->exportButton->GetBackgroundColour(), wxColour("RED"));

    {
        BoxUser user({wxID_YES});
        Click(DataExporterGUI_cls::kExportId);
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_EQ(RunCommands(), (std::vector<int>{ID_RUN_DATA_EXPORT, ID_STOP_OUTPUT}));
    EXPECT_FALSE(exporter.Exporting);
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");

    // The recommended number set: Yes to the question takes it, and no question follows.
    exporter.DataExportInitNum.value = 7;
    {
        BoxUser user({wxID_YES});
        Click(DataExporterGUI_cls::kExportId);
        ASSERT_EQ(user.boxes.size(), 1u);
    }
    EXPECT_EQ(exporter.DataExportInitNum.value, 3);
    dialog->ResetExportButton();
    {
        BoxUser user({wxID_NO});
        Click(DataExporterGUI_cls::kExportId);
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_TRUE(exporter.Exporting);
}

// A run the main frame does not start (it has nothing to export with) leaves the button
// idle: "Export Data" stays, and a second press sends the run again rather than a stop.
TEST_F(DataExporterGUITest, ARunTheFrameDoesNotStartLeavesTheButtonIdle) {
    frameStartsRuns = false;
    TypePattern(dir.File("run%04d.dat"));
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        BoxUser user({wxID_NO});
        Click(DataExporterGUI_cls::kExportId);
        EXPECT_EQ(RunCommands(), std::vector<int>(press, ID_RUN_DATA_EXPORT));
        EXPECT_FALSE(exporter.Exporting);
        EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");
        EXPECT_NE(dialog->exportButton->GetBackgroundColour(), wxColour("RED"));
    }
}

// The loader on "Maya PDC": binary; the loader's lists as its dialog shows them; the
// precisions and the order stay.
TEST_F(DataExporterGUITest, CopyFromLoaderTakesCodesAndBinaryForOtherTypes) {
    DataLoader_cls& loader = *entry.loader;
    loader.DataType.value = DATA_FORMAT_MAYA_PDC;
    loader.SetHeadCodes({1});
    loader.SetBodyCodes({16, 17, 18, 9});
    loader.BodyPrecision.value = 1;
    exporter.DataType.value = 1;
    exporter.Direction.value = 1;
    dialog->RefreshFromSettings();
    Click(DataExporterGUI_cls::kCopyFromLoaderId);
    EXPECT_EQ(exporter.DataType.value, 0);
    EXPECT_EQ(exporter.Direction.value, 1u);
    EXPECT_EQ(exporter.BodyPrecision.value, 0u);
    EXPECT_EQ(exporter.HeadCodeList(), (std::vector<int>{1}));
    EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{16, 17, 18, 9}));
    EXPECT_EQ(Column(dialog->BodyList(), 1), (Texts{"x", "y", "z", "Color RGB"}));
    auto* type = dynamic_cast<wxItemContainer*>(dialog->mainForm->Item(1).GetControl());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSelection(), 0);

    loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    Click(DataExporterGUI_cls::kCopyFromLoaderId);
    EXPECT_EQ(exporter.DataType.value, 1);
}

// A loader grammar file sets the lists, the data type and the order shown; a refused file
// gives the box naming it and changes nothing.
TEST_F(DataExporterGUITest, GrammarLoadReadsLoaderFilesAndRefusesBadOnes) {
    DataLoader_cls& loader = *entry.loader;
    loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    loader.Direction.value = 1;
    loader.SetHeadCodes({1, 0});
    loader.SetBodyCodes({16, 17, 18});
    const std::string path = dir.File("layout.grm");
    ASSERT_TRUE(loader.WriteGrammarFile(path));
    lastGrammar.valueText = dir.File("before.grm");
    {
        DialogUser user(path);
        Click(DataExporterGUI_cls::kGrammarLoadId);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Choose grammer file to load");
        EXPECT_EQ(user.fileWildcards[0], "Grammer file (*.grm)|*.grm");
        EXPECT_EQ(user.fileNames[0], "before.grm");
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_EQ(lastGrammar.valueText, path);
    EXPECT_EQ(Column(dialog->HeadList(), 1), (Texts{"Number", "Time"}));
    EXPECT_EQ(Column(dialog->BodyList(), 1), (Texts{"x", "y", "z"}));
    EXPECT_EQ(Column(dialog->BodyList(), 2), Texts(3, "-"));
    auto* order = dynamic_cast<wxItemContainer*>(dialog->mainForm->Item(2).GetControl());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetSelection(), 1);

    const std::string bad = dir.File("bad.grm");
    ASSERT_TRUE(tv3test::WriteAll(bad, "DataLoader\nDataLoadGrammerBody=0 99\nEnd_DataLoader\n"));
    {
        DialogUser user(bad);
        Click(DataExporterGUI_cls::kGrammarLoadId);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "File Open Failed");
        EXPECT_NE(user.boxes[0].message.Find(wxString::FromUTF8(bad)), wxNOT_FOUND);
    }
    EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{16, 17, 18}));
    EXPECT_EQ(lastGrammar.valueText, path);
}

// A loader file whose data script names the exporter's keys loads with the loader's grammar:
// a key inside a script is text.
TEST_F(DataExporterGUITest, GrammarLoadTakesNoKeyFromAScript) {
    DataLoader_cls& loader = *entry.loader;
    loader.LoaderPostProcessString.valueText = "-- DataExportGrammerHead=0 1\n-- DataLoadGrammerBody=99\nreturn";
    loader.SetHeadCodes({GRAMMAR_HEAD_NUMBER});
    loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_TYPE});
    const std::string path = dir.File("script.grm");
    ASSERT_TRUE(loader.WriteGrammarFile(path));
    {
        DialogUser user(path);
        Click(DataExporterGUI_cls::kGrammarLoadId);
        EXPECT_TRUE(user.boxes.empty()) << user.boxes[0].message;
    }
    EXPECT_EQ(lastGrammar.valueText, path);
    EXPECT_EQ(exporter.HeadCodeList(), (std::vector<int>{GRAMMAR_HEAD_NUMBER}));
    EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_TYPE}));
    EXPECT_EQ(Column(dialog->HeadList(), 1), (Texts{"Number"}));
    EXPECT_EQ(Column(dialog->BodyList(), 1), (Texts{"x y z", "Type"}));
}

}  // namespace
