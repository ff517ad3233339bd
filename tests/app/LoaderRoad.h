// The road of a user who opens data through File > "Load Particle Data", on the real main
// frame: Ctrl+Alt+O typed, the dialog's open button clicked, the file dialog answered with
// the first file of a three-file sequence; the dialog goes, the main view shows the
// particle of the first file and, a frame on, that of the second, whose name the status
// bar shows; a Locus filter added then trails the particle as the frames play. Settings
// changed in the dialog are written with the configuration and come back when it is read
// again. Both programs' app tests run these.
#pragma once
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <wx/button.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/ProblemCount.h"
#include "core/MainMenuId.h"
#include "core/SettingsOwner.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/SnapSlot.h"
#include "dataio/DataExporter.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterLocus.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/dataio/gui/LoaderDialogTestSupport.h"
#include "tests/support/ColourItem.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ScreenCapture.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"

namespace loaderroad {

using loaderdialogtest::DialogUser;
using loaderdialogtest::Texts;

// Where the one particle is in the first file and in the two after it.
constexpr std::array<float, 3> kCentre = {0.0f, 0.0f, 0.0f};
constexpr std::array<float, 3> kCorner = {0.6f, 0.6f, 0.0f};

class LoaderRoadTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        loader = core_->dataLoader;
        saved = loader->Working;
        // The loader as a first start leaves it: the default grammar, sequences read.
        loader->DataType.value = 0;
        loader->ReadAsSequence.value = 1;
        loader->SetHeadCodes({0, 1});
        loader->SetBodyCodes({0, 1, 5, 6, 7, 8});
        loader->LastOpenedFile.valueText = "NONE";
        FileDialogEX::Create(frame_);
    }
    void TearDown() override {
        if (DataLoaderGUI_cls* dialog = LoaderDialogOf(*loader)) dialog->Destroy();
        Pump();
        core_->CloseParticleData();
        loader->Working = saved;
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
    }

    // One particle of radius 0.1 per file, in the default grammar (head: time, count;
    // body: x y z, velocity, radius, ID, type, value1): at the centre in the first file,
    // at the corner in the second and third. The first file's path.
    std::string WriteSequence() {
        for (int file = 0; file < 3; ++file) {
            const std::array<float, 3>& at = file == 0 ? kCentre : kCorner;
            std::string bytes;
            tv3test::AppendBytes(bytes, static_cast<float>(file));
            tv3test::AppendBytes(bytes, std::int32_t{1});
            for (float v : {at[0], at[1], at[2], 0.0f, 0.0f, 0.0f, 0.1f}) tv3test::AppendBytes(bytes, v);
            tv3test::AppendBytes(bytes, std::int32_t{0});
            tv3test::AppendBytes(bytes, std::int32_t{0});
            tv3test::AppendBytes(bytes, 1.0f);
            if (!tv3test::WriteAll(SnapName(file), bytes)) return std::string();
        }
        return SnapName(0);
    }
    std::string SnapName(int file) const {
        char name[32];
        std::snprintf(name, sizeof name, "snap%04d.dat", file);
        return dir.File(name);
    }

    // View 0 drawn with the particles large and yellow on black, nothing else.
    wxImage PaintView(MainGLCanvas_cls* view) {
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = false;
        FrameRebuildPending = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        // The camera is taken as this view's paint left it: the other views paint after it.
        EXPECT_TRUE(widgettest::PumpUntil([&] {
            if (view->paintCounter == before) return false;
            drawnWith = TheManipulatorState;
            return true;
        }));
        widgettest::PumpEvents();
        return tv3test::CaptureWindow(view);
    }
    // What PaintView and the tests changed of the view put back as the program starts it,
    // on frame 0.
    void PutViewBack(MainGLCanvas_cls* view) {
        view->canvasSettings.ShowItems.value = true;
        view->canvasSettings.ShowGrid.value = true;
        view->canvasSettings.ShowNavigator.value = true;
        view->canvasSettings.ShowMessage.value = true;
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        core_->timeLine->SetCurrentFrame(0, 0);
    }
    // The window pixel (y downward) of a point: the eye is drawn into a square target of its
    // own, shown scaled to cover the window and centred on it.
    std::array<int, 2> Project(const std::array<float, 3>& p, int width, int height) const {
        double x = 0, y = 0, z = 0;
        gluProject(p[0], p[1], p[2], drawnWith.modelview, drawnWith.projection, drawnWith.viewport, &x, &y, &z);
        const int* viewport = drawnWith.viewport;
        if (viewport[2] <= 0 || viewport[3] <= 0) return {-1, -1};
        const double scale = std::max(static_cast<double>(width) / viewport[2], static_cast<double>(height) / viewport[3]);
        x = (x - viewport[0]) * scale - (viewport[2] * scale - width) / 2;
        y = (y - viewport[1]) * scale - (viewport[3] * scale - height) / 2;
        return {static_cast<int>(x), height - 1 - static_cast<int>(y)};
    }
    bool Drawn(const wxImage& image, const std::array<float, 3>& p) {
        const std::array<int, 2> at = Project(p, image.GetWidth(), image.GetHeight());
        if (at[0] < 0 || at[1] < 0 || at[0] >= image.GetWidth() || at[1] >= image.GetHeight()) return false;
        // Yellow on the black background.
        return image.GetRed(at[0], at[1]) > 40 || image.GetGreen(at[0], at[1]) > 40;
    }
    bool SnapshotReady(int slot) {
        DataSequenceList_cls* store = core_->dataSequences;
        return widgettest::PumpUntil([&] {
            store->Current()->PrepareSnap(slot, 0.0, false, true);
            return store->IsSnapReady(slot, 0.0, false);
        });
    }
    wxString StatusFile() { return frame_->GetStatusBar()->GetStatusText(0); }
    // The status bar shows the path, or its end after ".." when the field is too narrow.
    bool StatusNames(const std::string& path) {
        const wxString shown = StatusFile();
        const wxString full = wxString::FromUTF8(path);
        if (shown == full) return true;
        return shown.StartsWith("..") && shown.length() > 2 + std::string("snap0000.dat").size() &&
               full.EndsWith(shown.Mid(2));
    }

    DataLoader_cls* loader = nullptr;
    LoaderWorkingSettings saved;
    ManipulatorState drawnWith;
    tv3test::TempDir dir;
};

TEST_F(LoaderRoadTest, CtrlAltOThenTheOpenButtonLoadsTheSequenceIntoTheMainView) {
    formtest::InputLock lock;
    const std::string first = WriteSequence();
    ASSERT_FALSE(first.empty());
    MainGLCanvas_cls* view = frame_->topHalf->AllViews()[0]->view;
    view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
    GLAttribute_cls& attribute = (*core_->renderAttributes)[0];
    const std::array<float, 4> colour = tv3test::SwapColour(attribute.Curve(CURVE_COLOR).ConstantColor, {1, 1, 0, 1});
    const auto pointSize = attribute.PointSize.value;
    const auto radiusType = attribute.RadiusType.value;
    attribute.PointSize.value = 15;
    attribute.RadiusType.value = 1;  // PointSize= pixels across

    // Ctrl+Alt+O typed into the main window.
    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->filterNotebook));
    formtest::PressKey('O', wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return LoaderDialogOf(*loader) && LoaderDialogOf(*loader)->IsShownOnScreen(); }));
    DataLoaderGUI_cls* dialog = LoaderDialogOf(*loader);
    EXPECT_EQ(dialog->GetTitle(), "Data Loader");
    EXPECT_EQ(dialog->GetParent(), frame_);
    ASSERT_EQ(dialog->openButton->GetLabel(), "Open File Sequence");

    // The open button clicked; the file dialog answered with the first file.
    {
        DialogUser user(first);
        const wxRect button = dialog->openButton->GetScreenRect();
        formtest::ClickAt(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
        EXPECT_TRUE(formtest::PumpUntil([&] { return !dialog->IsShown(); }));
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Choose first file");
    }
    ASSERT_TRUE(SnapshotReady(0));
    EXPECT_EQ(core_->dataSequences->Current()->Slot(0).Snapshot->Count, 1);
    EXPECT_EQ(loader->LastOpenedFile.valueText, first);

    wxImage image = PaintView(view);
    EXPECT_TRUE(Drawn(image, kCentre));
    EXPECT_FALSE(Drawn(image, kCorner));
    EXPECT_TRUE(formtest::PumpUntil([&] { return StatusNames(first); })) << StatusFile();

    // A frame on: the second file.
    core_->timeLine->SetCurrentFrame(1, 0);
    ASSERT_TRUE(SnapshotReady(1));
    image = PaintView(view);
    EXPECT_FALSE(Drawn(image, kCentre));
    EXPECT_TRUE(Drawn(image, kCorner));
    frame_->UpdateStatusBar();
    EXPECT_TRUE(formtest::PumpUntil([&] { return StatusNames(SnapName(1)); })) << StatusFile();

    tv3test::SwapColour(attribute.Curve(CURVE_COLOR).ConstantColor, colour);
    attribute.PointSize.value = pointSize;
    attribute.RadiusType.value = radiusType;
    PutViewBack(view);
}

// A snapshot file the user picks in the dialog that cannot be used whole is named in a box
// with what is wrong, so nobody has to open the Log: a cut file (100000 of its 320008
// bytes), a text file read as "Simple Binary", and the first of four cut files picked with
// the time line at frame 3, where the view reads the fourth. The box comes once: a later
// read of the picked file, after the store let it go, shows none.
TEST_F(LoaderRoadTest, APickedFileThatCannotBeUsedWholeIsNamedInABox) {
    formtest::InputLock lock;
    std::string cut;
    tv3test::AppendBytes(cut, 0.0f);
    tv3test::AppendBytes(cut, std::int32_t{8000});
    cut.resize(100000, '\0');
    const std::string cutProblem = " states 8000 particles but holds only 2500; 2500 are read";
    const struct {
        const char* name;  // the picked file; a sequence's others follow its number
        int files;
        std::string bytes;
        std::string problem;
        int frame;  // the time line's when the file is picked
    } cases[] = {
        {"cut_0000.dat", 1, cut, cutProblem, 0},
        {"notes.txt", 1, "0.5 1 2 3\n4 5 6 7\n", " states 540155953 particles but holds no whole particle; nothing is read",
         0},
        {"late_0000.dat", 4, cut, cutProblem, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        for (int file = 0; file < c.files; ++file) {
            std::string name = path;
            if (file > 0) name.replace(name.rfind("0000"), 4, "000" + std::to_string(file));
            ASSERT_TRUE(tv3test::WriteAll(name, c.bytes));
        }
        core_->timeLine->SetCurrentFrame(c.frame, 0);
        SendMenuEvent(frame_, ID_LOAD_PARTICLE_DATA);
        ASSERT_TRUE(formtest::PumpUntil([&] { return LoaderDialogOf(*loader) && LoaderDialogOf(*loader)->IsShownOnScreen(); }));
        DataLoaderGUI_cls* dialog = LoaderDialogOf(*loader);
        DialogUser user(path);
        const wxRect button = dialog->openButton->GetScreenRect();
        formtest::ClickAt(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
        EXPECT_TRUE(formtest::PumpUntil([&] { return !dialog->IsShown(); }));
        ASSERT_EQ(core_->timeLine->currentFrame, c.frame) << "the load keeps the frame shown";
        ASSERT_TRUE(SnapshotReady(c.frame));
        ASSERT_TRUE(formtest::PumpUntil([&] { return !user.boxes.empty(); })) << "no box for " << path;
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "Data File");
        EXPECT_EQ(user.boxes[0].message.utf8_string().rfind("Binary snapshot file " + path + c.problem, 0), 0u)
            << user.boxes[0].message;

        core_->dataSequences->Current()->ResetSlots(0, false);
        core_->timeLine->SetCurrentFrame(0, 0);
        ASSERT_TRUE(SnapshotReady(0));
        formtest::PumpUntil([&] { return user.boxes.size() > 1; }, std::chrono::seconds(1));
        EXPECT_EQ(user.boxes.size(), 1u) << user.boxes.back().message;
        core_->CloseParticleData();
    }
}

// The sequence played with a Locus filter added from the Filter menu: its default list
// follows the particle of identifier 0, the view captures a sample at each frame it shows,
// and the trail from the centre to the corner appears once the second frame is drawn.
TEST_F(LoaderRoadTest, ALocusFilterTrailsTheParticleWhileTheFramesPlay) {
    const std::string first = WriteSequence();
    ASSERT_FALSE(first.empty());
    core_->LoadParticleData(first);
    ASSERT_TRUE(SnapshotReady(0));
    MainGLCanvas_cls* view = frame_->topHalf->AllViews()[0]->view;
    view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
    frame_->AddFilter(1, FILTER_LOCUS);
    FilterCtrl& objects = *core_->filterLists[1];
    auto* locus = dynamic_cast<FilterLocus_cls*>(objects.At(objects.Count() - 1));
    ASSERT_NE(locus, nullptr);
    // Half-way between the centre and the corner: only the trail can light it, in its grey.
    const std::array<float, 3> between = {0.3f, 0.3f, 0.0f};
    const auto trailAt = [this](const wxImage& image, const std::array<float, 3>& p) {
        const std::array<int, 2> at = Project(p, image.GetWidth(), image.GetHeight());
        if (at[0] < 0 || at[1] < 0 || at[0] >= image.GetWidth() || at[1] >= image.GetHeight()) return false;
        return image.GetBlue(at[0], at[1]) > 120 && image.GetRed(at[0], at[1]) > 120;
    };
    const std::array<float, 3> positions[3] = {kCentre, kCorner, kCorner};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        core_->timeLine->SetCurrentFrame(frame, 0);
        ASSERT_TRUE(SnapshotReady(frame));
        const wxImage image = PaintView(view);
        ASSERT_TRUE(image.IsOk());
        const LocusSample& sample = locus->Sample(frame);
        ASSERT_EQ(sample.count, 1) << "the frame's sample captured while it was shown";
        EXPECT_EQ(std::vector<float>(sample.positions.begin(), sample.positions.end()),
                  std::vector<float>(positions[frame].begin(), positions[frame].end()));
        EXPECT_EQ(trailAt(image, between), frame > 0);
        EXPECT_FALSE(trailAt(image, {-0.3f, 0.3f, 0.0f})) << "nothing off the path";
    }
    EXPECT_EQ(locus->ChosenList(), std::vector<std::int64_t>{0});
    objects.Remove(objects.Count() - 1);
    PutViewBack(view);
}

// What quitting writes (the dialog's rows taken over first) holds the dialog's edits, and
// reading it back, as the next start does, shows them in the dialog again.
TEST_F(LoaderRoadTest, DialogSettingsAreWrittenOnQuitAndShownAfterTheNextRead) {
    SendMenuEvent(frame_, ID_LOAD_PARTICLE_DATA);
    Pump();
    DataLoaderGUI_cls* dialog = LoaderDialogOf(*loader);
    ASSERT_NE(dialog, nullptr);
    // A "Dummy" row added to the body list (not applied) and "ID Search" at "Near 100".
    dialog->currentList = 1;
    for (long r = 0; r < dialog->BodyList()->GetItemCount(); ++r) {
        dialog->BodyList()->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    }
    wxCommandEvent add(wxEVT_MENU, ID_GRAMMAR_ADD_DUMMY);
    dialog->GetEventHandler()->ProcessEvent(add);
    dialog->notebook->SetSelection(1);
    formtest::SelectChoice(dialog->limitPage->Item(dialog->searchLimitItem).GetControl(), 1);

    const std::string path = dir.File("Tessevar3Configure.txt");
    loader->EnsureLoaderDialog();
    ASSERT_TRUE(core_->WriteConfiguration(path));
    const std::string text = tv3test::ReadAll(path);
    EXPECT_NE(text.find("DataLoadGrammerBody=0 1 5 6 7 8 2\n"), std::string::npos);
    EXPECT_NE(text.find("SearchLimit=1\n"), std::string::npos);

    loader->SetBodyCodes({0});
    loader->SearchLimit.value = 0;
    dialog->RefreshFromSettings();
    ASSERT_EQ(dialog->BodyList()->GetItemCount(), 1);
    core_->ReadSettings(path);
    core_->ApplySettingsToGui();
    Pump();
    Texts rows;
    for (long r = 0; r < dialog->BodyList()->GetItemCount(); ++r) rows.push_back(dialog->BodyList()->GetItemText(r, 1));
    EXPECT_EQ(rows, (Texts{"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1", "Dummy"}));
    auto* search = dynamic_cast<wxItemContainer*>(dialog->limitPage->Item(dialog->searchLimitItem).GetControl());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetSelection(), 1);
}

// A configuration written by an earlier build (or by hand) whose grammars hold values no
// reader knows is read as a project is: the unknown body code is left out of the dialog's
// list and named in the Log, an exporter type other than 0 becomes 1, and the grammar the
// dialog then saves loads again.
TEST_F(LoaderRoadTest, UnknownGrammarCodesOfTheConfigurationAreLeftOutAndNamed) {
    DataExporter_cls& exporter = *core_->dataExporter;
    const std::int32_t exporterType = exporter.DataType.value;
    const std::string path = dir.File("Tessevar3Configure.txt");
    ASSERT_TRUE(core_->WriteConfiguration(path));
    std::string text = tv3test::ReadAll(path);
    for (const std::string& line : {"DataLoadGrammerBody=0 6 99", "DataExportDataType=3"}) {
        const std::string key = line.substr(0, line.find('=') + 1);
        const std::size_t at = text.find("\n" + key);
        ASSERT_NE(at, std::string::npos) << key;
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
    }
    ASSERT_TRUE(tv3test::WriteAll(path, text));

    tv3test::PostRecorder posts(nullptr, true);
    core_->ReadSettings(path);
    core_->ApplySettingsToGui();
    Pump();
    EXPECT_EQ(loader->BodyCodeList(), (std::vector<int>{0, 6}));
    EXPECT_EQ(exporter.DataType.value, 1);
    const std::vector<std::string> logged = posts.LogLines();
    const auto names = [&logged](const std::string& part) {
        return std::any_of(logged.begin(), logged.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(names("DataLoadGrammerBody=0 6 99: 1 body code outside 0-22 left out (99)")) << testing::PrintToString(logged);
    EXPECT_TRUE(names("DataExportDataType=3: any data type but 0 writes text")) << testing::PrintToString(logged);

    SendMenuEvent(frame_, ID_LOAD_PARTICLE_DATA);
    Pump();
    DataLoaderGUI_cls* dialog = LoaderDialogOf(*loader);
    ASSERT_NE(dialog, nullptr);
    Texts rows;
    for (long r = 0; r < dialog->BodyList()->GetItemCount(); ++r) rows.push_back(dialog->BodyList()->GetItemText(r, 1));
    EXPECT_EQ(rows, (Texts{"x y z", "ID"}));
    loader->EnsureLoaderDialog();
    const std::string grammar = dir.File("saved.grm");
    std::string error;
    ASSERT_TRUE(loader->WriteGrammarFile(grammar, &error)) << error;
    loader->SetBodyCodes({0});
    EXPECT_TRUE(loader->ReadGrammarFile(grammar, &error)) << error;
    EXPECT_EQ(loader->BodyCodeList(), (std::vector<int>{0, 6}));
    exporter.DataType.value = exporterType;
    problemcount::LogShown();  // the status line of the tests after this one names their files alone
}

}  // namespace loaderroad
