// Particle data exported as a user exports it: a five-file sequence loaded through the real
// loader, File > "Export Particle Data" opening the "Data Exporter" dialog, "Export Data"
// pressed with its questions answered, the run left to the program's own idle loop and
// paints. Each file of the run must hold its snapshot exactly (the files are written in
// the layout they were read in, so they equal the files read), in slot order from the
// initial number, once per snapshot however many frames show it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/SettingsOwner.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "dataio/DataExporter.h"
#include "dataio/gui/DataExporterCtrl.h"
#include "dataio/gui/DataExporterGUI.h"
#include "params/TimeLine.h"
#include "tests/app/BinarySequenceLoad.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxListCtrlEX.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSnapshots = 5;

class DataExportRunTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ResetEditHistory();
        view = frame_->topHalf->AllViews()[0]->view;
        MainView = view;
        // Snapshot i: i + 1 particles with values of their own, time 0.5 i, in the default
        // layout (time, number; x y z, velocity, radius, ID, type, value1).
        for (int i = 0; i < kSnapshots; ++i) {
            std::string bytes;
            tv3test::AppendBytes(bytes, 0.5f * static_cast<float>(i));
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(i + 1));
            for (int p = 0; p <= i; ++p) {
                const float base = static_cast<float>(10 * i + p);
                for (const float v : {base, base + 0.25f, -base, 0.5f, -0.5f, 1.5f, 0.1f}) tv3test::AppendBytes(bytes, v);
                tv3test::AppendBytes(bytes, static_cast<std::int32_t>(100 * i + p));
                tv3test::AppendBytes(bytes, static_cast<std::int32_t>(p % 4));
                tv3test::AppendBytes(bytes, base * 2.0f);
            }
            ASSERT_TRUE(tv3test::WriteAll(SnapName(i), bytes));
        }
        ASSERT_TRUE(apptest::LoadBinarySequence(*core_, SnapName(0), {0, 1}, {0, 1, 5, 6, 7, 8}, kSnapshots, savedLoader));

        line = core_->timeLine.get();
        // Frames 5 to 7 show the last snapshot again.
        line->TimeMaxFrame.value = 7;
        line->TimeWorkAreaMin.value = 0;
        line->TimeWorkAreaMax.value = 7;
        line->TimeWorkAreaSubMin.value = line->TimeWorkAreaSubMax.value = 0;
        line->TimeAnimInterp.value = 1;
        line->TimeAnimStep.value = 1;
        line->TimeRepeat.value = false;
        line->TimeUseMotionBlur.value = false;
        line->currentFrame = line->currentSubFrame = 0;

        exporter = core_->dataExporter.get();
        exporter->DataType.value = 0;
        exporter->Direction.value = 0;
        exporter->HeadPrecision.value = exporter->BodyPrecision.value = 0;
        exporter->SetHeadCodes({0, 1});
        exporter->SetBodyCodes({0, 1, 5, 6, 7, 8});
        exporter->DataExportInitNum.value = 5;

        // File > "Export Particle Data" (the first suite's opening makes the dialog).
        SendMenuEvent(frame_, ID_EXPORT_PARTICLE_DATA);
        DataExporterCtrl_cls& ctrl = *core_->dataExporterCtrl;
        ASSERT_TRUE(formtest::PumpUntil([&ctrl] { return ctrl.Gui() && ctrl.Gui()->IsShownOnScreen(); }));
        dialog = ctrl.Gui();
        ASSERT_EQ(exporter->Dialog, dialog);
        dialog->RefreshFromSettings();
    }
    void TearDown() override {
        if (exporter->Exporting) formtest::PressButton(dialog->exportButton);
        if (line->playing) line->StopPlaying();
        Pump();
        dialog->Hide();
        core_->CloseParticleData();
        core_->dataLoader->Working = savedLoader;
        exporter->DataExportInitNum.value = 0;
        exporter->Pattern.PatternText().clear();
        Pump();
        ResetEditHistory();
    }

    std::string SnapName(int i) const {
        char name[32];
        std::snprintf(name, sizeof name, "snap%04d.dat", i);
        return data.File(name);
    }
    std::string RunName(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "run%04d.dat", number);
        return out.File(name);
    }
    // The pattern typed into the dialog's text.
    void TypePattern(const std::string& pattern) {
        auto* text = dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(dialog->patternItem).GetControl());
        ASSERT_NE(text, nullptr);
        text->ChangeValue(wxString::FromUTF8(pattern));
    }
    // The number shown and used from now on (the form applies what it shows).
    void SetInitialNumber(int number) {
        exporter->DataExportInitNum.value = number;
        dialog->RefreshMainForm();
    }
    // Presses "Export Data" with every box answered `answer`; the boxes' texts.
    std::vector<std::string> PressExport(int answer) {
        return tv3test::AnsweringBoxes(answer, [this] { formtest::PressButton(dialog->exportButton); });
    }
    bool WaitForTheEnd() {
        return tv3test::PumpUntilRunEnds([this] { return !exporter->Exporting && !line->playing; },
                                         std::chrono::seconds(60));
    }

    MainGLCanvas_cls* view = nullptr;
    TimeLine_cls* line = nullptr;
    DataExporter_cls* exporter = nullptr;
    DataExporterGUI_cls* dialog = nullptr;
    tv3test::TempDir data;
    tv3test::TempDir out;
    LoaderWorkingSettings savedLoader;
};

// Initial number 5 kept (No to the question): run0005.dat to run0009.dat, each equal to the
// file its snapshot was read from; the three frames that show the last snapshot again add
// no file. The button is "Abort Export" on red during the run and "Export Data" after.
TEST_F(DataExportRunTest, ExportDataWritesOneFilePerSnapshotInSlotOrder) {
    TypePattern(out.File("run%04d.dat"));
    // The button as the frame leaves it once the run has started.
    bool redDuringRun = false;
    auto runStarted = [this, &redDuringRun](wxCommandEvent& event) {
        event.Skip();
        frame_->CallAfter([this, &redDuringRun] {
            redDuringRun = dialog->exportButton->GetLabel() == "Abort Export" &&
                           dialog->exportButton->GetBackgroundColour() == wxColour("RED");
        });
    };
    frame_->Bind(wxEVT_MENU, runStarted, ID_RUN_DATA_EXPORT);
    const std::vector<std::string> texts = PressExport(wxID_NO);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "Initial Number is set to 5\nWorking area starts at 0\nRecommended Initial Number is 0\n"
              "Change Initial Number ?");
    ASSERT_TRUE(WaitForTheEnd()) << "frame " << line->currentFrame;
    frame_->Unbind(wxEVT_MENU, runStarted, ID_RUN_DATA_EXPORT);
    EXPECT_TRUE(redDuringRun);
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");
    EXPECT_FALSE(view->exportDataRequest);
    EXPECT_EQ(exporter->FilesWritten, kSnapshots);
    for (int i = 0; i < kSnapshots; ++i) {
        ASSERT_TRUE(fs::exists(RunName(5 + i))) << RunName(5 + i);
        EXPECT_EQ(tv3test::ReadAll(RunName(5 + i)), tv3test::ReadAll(SnapName(i))) << RunName(5 + i);
    }
    EXPECT_FALSE(fs::exists(RunName(4)));
    EXPECT_FALSE(fs::exists(RunName(10)));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.Path())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, static_cast<std::size_t>(kSnapshots));
}

// "Abort Export" pressed after the first file stops the run: no more files, playback stops,
// the view exports no more.
TEST_F(DataExportRunTest, AbortExportStopsTheRun) {
    line->TimeMaxFrame.value = 400;
    line->TimeWorkAreaMax.value = 400;
    SetInitialNumber(0);
    TypePattern(out.File("run%04d.dat"));
    EXPECT_TRUE(PressExport(wxID_YES).empty());
    ASSERT_TRUE(formtest::PumpUntil([this] { return exporter->FilesWritten >= 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Abort Export");
    formtest::PressButton(dialog->exportButton);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_FALSE(view->exportDataRequest);
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");
    const int written = exporter->FilesWritten;
    EXPECT_LT(line->currentFrame, 400);
    formtest::Pump();
    EXPECT_EQ(exporter->FilesWritten, written);
}

// No to "Not Sequence. Append 4-digit tag ?" starts nothing.
TEST_F(DataExportRunTest, NoToTheNumberFieldStartsNothing) {
    TypePattern(out.File("plain.dat"));
    const std::vector<std::string> texts = PressExport(wxID_NO);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Not Sequence. Append 4-digit tag ?");
    formtest::Pump();
    EXPECT_FALSE(exporter->Exporting);
    EXPECT_FALSE(line->playing);
    EXPECT_FALSE(view->exportDataRequest);
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

// A run the frame cannot start (no main view to export through) shows no run: the
// button stays "Export Data" and nothing plays or is written.
TEST_F(DataExportRunTest, ARunThatCannotStartLeavesTheButtonIdle) {
    MainView = nullptr;
    SetInitialNumber(0);
    TypePattern(out.File("run%04d.dat"));
    EXPECT_TRUE(PressExport(wxID_YES).empty());
    formtest::Pump();
    MainView = view;
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");
    EXPECT_FALSE(exporter->Exporting);
    EXPECT_FALSE(line->playing);
    EXPECT_FALSE(view->exportDataRequest);
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

// Files that cannot be written (a folder that is not there) give a log line each, naming
// the file, and the number never advances: every snapshot tries the initial number's name.
TEST_F(DataExportRunTest, UnwritableFilesAreLoggedAndTheNumberStays) {
    const std::string folder = out.File("missing");
    SetInitialNumber(0);
    TypePattern(folder + "/run%04d.dat");
    tv3test::PostRecorder posts(nullptr, true);
    EXPECT_TRUE(PressExport(wxID_YES).empty());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(exporter->FilesWritten, 0);
    std::vector<std::string> lines;
    for (const std::string& text : posts.LogLines()) {
        if (text.find("Export") != std::string::npos) lines.push_back(text);
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSnapshots));
    for (const std::string& text : lines) EXPECT_NE(text.find(folder + "/run0000.dat"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(folder));
}

// The exporter's settings (the rows the dialog shows among them) are written with the
// configuration and shown again after it is read, as at the next start; the pattern is not.
TEST_F(DataExportRunTest, SettingsSurviveARestart) {
    formtest::SelectChoice(dialog->mainForm->Item(1).GetControl(), 1);
    dialog->currentList = 1;
    dialog->InsertGrammarRow(dialog->BodyList(), GRAMMAR_ITEM_DUMMY);
    exporter->DataExportInitNum.value = 17;
    TypePattern(out.File("run%04d.dat"));
    const std::string path = out.File("Tessevar3Configure.txt");
    dialog->CopyListsToGrammar();  // what quitting does first
    ASSERT_TRUE(core_->WriteConfiguration(path));
    const std::string text = tv3test::ReadAll(path);
    EXPECT_NE(text.find("\nDataExportDataType=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDataExportGrammerBody=0 1 5 6 7 8 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDataExportInitNum=17\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("run%04d"), std::string::npos);

    exporter->DataType.value = 0;
    exporter->SetBodyCodes({0});
    exporter->DataExportInitNum.value = 0;
    dialog->RefreshFromSettings();
    core_->ReadSettings(path);
    core_->ApplySettingsToGui();
    Pump();
    EXPECT_EQ(exporter->DataExportInitNum.value, 17);
    EXPECT_EQ(dialog->BodyList()->GetItemCount(), 7);
    auto* type = dynamic_cast<wxItemContainer*>(dialog->mainForm->Item(1).GetControl());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSelection(), 1);
    auto* number = dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(4).GetControl());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetValue(), "17");
}

// The dialog is made when first opened. Opened after a project was read, it shows the
// project's exporter settings (forms, precisions, the lists' rows), and the project saved
// after it is the one saved before. Its own core, whose dialog nobody opened.
class DataExporterFirstOpenTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void TearDown() override {
        if (wxWindow* dialog = core_->dataExporterCtrl->GetDialog()) dialog->Hide();
        Pump();
    }
    static int Selection(MultiInputPanel_cls* form, int item) {
        auto* choice = dynamic_cast<wxItemContainer*>(form->Item(item).GetControl());
        return choice ? choice->GetSelection() : -2;
    }
};

TEST_F(DataExporterFirstOpenTest, ADialogFirstOpenedAfterAProjectReadShowsItsSettings) {
    DataExporter_cls& exporter = *core_->dataExporter;
    ASSERT_EQ(core_->dataExporterCtrl->GetDialog(), nullptr) << "made at start";
    ASSERT_EQ(exporter.Dialog, nullptr);
    const auto setProjectValues = [&exporter](bool project) {
        exporter.DataType.value = project ? 1 : 0;
        exporter.Direction.value = project ? 1 : 0;
        exporter.HeadPrecision.value = project ? 1 : 0;
        exporter.BodyPrecision.value = project ? 2 : 0;
        exporter.SetHeadCodes(project ? std::vector<int>{GRAMMAR_HEAD_NUMBER, GRAMMAR_HEAD_TIME}
                                      : std::vector<int>{GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        exporter.SetBodyCodes(project
                                  ? std::vector<int>{GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_DUMMY, GRAMMAR_ITEM_LONG_ID}
                                  : std::vector<int>{GRAMMAR_ITEM_POSITION});
        exporter.DataExportInitNum.value = project ? 17 : 0;
    };
    tv3test::TempDir dir;
    const std::string path = dir.File("exporter.kvp");
    setProjectValues(true);
    ASSERT_TRUE(core_->WriteProject(path));
    setProjectValues(false);
    const std::string read = ReadProjectAndSaveSettled(path, [&] {
        ASSERT_EQ(exporter.DataExportInitNum.value, 17);
        EXPECT_EQ(exporter.Dialog, nullptr) << "a project read makes no dialog";
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(read.empty());

    SendMenuEvent(frame_, ID_EXPORT_PARTICLE_DATA);
    DataExporterCtrl_cls& ctrl = *core_->dataExporterCtrl;
    ASSERT_TRUE(formtest::PumpUntil([&ctrl] { return ctrl.Gui() && ctrl.Gui()->IsShownOnScreen(); }));
    DataExporterGUI_cls* dialog = ctrl.Gui();
    ASSERT_EQ(exporter.Dialog, dialog);
    EXPECT_EQ(dialog->GetParent(), frame_);
    EXPECT_EQ(Selection(dialog->mainForm, 1), 1) << "Simple Ascii";
    EXPECT_EQ(Selection(dialog->mainForm, 2), 1) << "Vertical";
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog->mainForm->Item(4).GetControl())->GetValue(), "17");
    EXPECT_EQ(Selection(dialog->headLengthForm, 0), 1) << "Double Base";
    EXPECT_EQ(Selection(dialog->bodyLengthForm, 0), 2) << "Half Float Base";
    EXPECT_EQ(GrammerBaseGUI_cls::GetListItemCodes(dialog->HeadList()),
              (std::vector<int>{GRAMMAR_HEAD_NUMBER, GRAMMAR_HEAD_TIME}));
    EXPECT_EQ(GrammerBaseGUI_cls::GetListItemCodes(dialog->BodyList()),
              (std::vector<int>{GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_DUMMY, GRAMMAR_ITEM_LONG_ID}));
    EXPECT_EQ(dialog->BodyList()->GetItemText(2, 1), "Long ID");
    EXPECT_EQ(dialog->exportButton->GetLabel(), "Export Data");

    // What quitting does first with a dialog made.
    dialog->CopyListsToGrammar();
    ASSERT_TRUE(core_->WriteProject(path));
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(path), read), "") << "the dialog changed a setting";
}

}  // namespace
