// The core and its frame as the program builds them: the status bar and the refresh
// commands on the real frame, the undoable data load through the real data sequence, and
// the core's scene queries. Last, a started program that sits idle uses next to no CPU.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/ProblemCount.h"
#include "core/StatusBarText.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ExternalPositionFile.h"
#include "data/IdleLoopState.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "data/ThreadFileReader.h"
#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"
#include "render/ParticleDrawer.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scene/SceneObj.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/ImgSequence.h"
#include "view/ViewState.h"
#include "viewmodel/CameraView.h"
#include "widgets/CommandEvents.h"
#include "widgets/StatusGauge.h"

namespace fs = std::filesystem;

namespace {

class CountingView : public IdleView {
public:
    bool IsViewShown() const override { return true; }
    int DrawnFrame() const override { return drawnFrame; }
    int DrawnSubFrame() const override { return 0; }
    void SetDrawnFrame(int frame) override { drawnFrame = frame; }
    void SetDrawnTime(double time) override { drawnTime = time; }
    bool HasInertia() const override { return false; }
    bool ShowsParticleData() const override { return false; }
    void UpdateToggles() override {}
    void Redraw(bool) override { ++redraws; }
    void GyrateByInertia() override {}
    void QueuePaint() override {}
    void RepaintNoErase() override {}
    void RequestFullRebuild() override { ++rebuilds; }
    int drawnFrame = 0;
    double drawnTime = 0;
    int redraws = 0;
    int rebuilds = 0;
};

class FrameIdleTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(frame_->idleLoop, nullptr);
        line_ = core_->timeLine.get();
        ASSERT_NE(line_, nullptr);
    }
    void TearDown() override {
        frame_->idleLoop->views[0] = nullptr;
        UndoAllEdits();
        ResetEditHistory();
        RefreshSuspended = false;
    }
    static void UndoAllEdits() {
        while (CanUndoCommand()) UndoCommand();
    }
    wxString StatusField(int field) { return frame_->GetStatusBar()->GetStatusText(field); }

    TimeLine_cls* line_ = nullptr;
};


TEST_F(FrameIdleTest, StatusBarShowsPhasePassesEyeAndBlurSample) {
    RenderProgress.phase = 0;
    RenderProgress.percent = 40;
    RenderProgress.passIndex = 0;
    RenderProgress.passCount = 2;
    RenderProgress.eyeCount = 2;
    RenderProgress.eye = 0;
    RenderProgress.secondGauge = 30;
    line_->blurSampling = true;
    line_->blurSample = 2;
    line_->blurSamples = 4;
    // At once: a paint in between would end the draw's progress.
    wxCommandEvent update(wxEVT_MENU, ID_UPDATE_STATUS);
    frame_->GetEventHandler()->ProcessEvent(update);
    EXPECT_EQ(StatusField(2), "Drawing 40%(1/2)L(3/4)");
    EXPECT_EQ(frame_->gauge1->GetValue(), 40);
    EXPECT_EQ(frame_->gauge2->GetValue(), 30);

    // No percentage: the phase word goes and the bar shows full.
    RenderProgress.percent = -1;
    RenderProgress.secondGauge = -1;
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(2), "");
    EXPECT_EQ(frame_->gauge1->GetRange(), 100);
    EXPECT_EQ(frame_->gauge1->GetValue(), 100);
    EXPECT_EQ(frame_->gauge2->GetValue(), 30);

    line_->blurSampling = false;
    RenderProgress.percent = 100;
    RenderProgress.secondGauge = 100;
    RenderProgress.passCount = 1;
    RenderProgress.eyeCount = 1;
}

// Problems met while drawing or reading show on the status line, however hidden the Log,
// until the Log is shown.
TEST_F(FrameIdleTest, StatusLineShowsProblemsUntilTheLogIsShown) {
    problemcount::LogShown();
    frame_->UpdateStatusBar();
    const wxString before = StatusField(0);
    EXPECT_EQ(before.find("problem"), wxString::npos);
    commandpost::PostProblem("Stick: the bond file b.txt names particle 9, outside the frame's 5 particles");
    commandpost::PostProblem("Binary snapshot file a.bin states 8 particles but holds only 4; 4 are read");
    Pump();  // the posted status refresh
    EXPECT_EQ(StatusField(0),
              before + "    2 problems in the Log: Binary snapshot file a.bin states 8 particles but holds only 4; 4 are read");
    SendMenuEvent(frame_, ID_LOG_DIALOG);
    Pump();
    EXPECT_EQ(StatusField(0), before);
    EXPECT_EQ(problemcount::Count(), 0u);
    if (frame_->logWindow) frame_->logWindow->Show(false);
}

// A problem that arrives while the Log is on screen is read there, not counted; once the
// Log is closed, the count starts again.
TEST_F(FrameIdleTest, ProblemsThatLandInTheOpenLogAreNotCounted) {
    ASSERT_TRUE(frame_->logWindow);
    problemcount::LogShown();
    frame_->UpdateStatusBar();
    const wxString before = StatusField(0);
    SendMenuEvent(frame_, ID_LOG_DIALOG);
    Pump();
    ASSERT_TRUE(frame_->logWindow->GetFrame()->IsShown());
    commandpost::PostProblem("Lua table file t.txt: 1 of 2 lines hold no number and were dropped");
    Pump();
    EXPECT_EQ(StatusField(0), before);
    EXPECT_EQ(problemcount::Count(), 0u);

    frame_->logWindow->GetFrame()->Close();  // the Log's own close box hides it
    Pump();
    ASSERT_FALSE(frame_->logWindow->GetFrame()->IsShown());
    commandpost::PostProblem("BG: the star list s.txt cannot be read");
    Pump();
    EXPECT_EQ(StatusField(0), before + "    1 problem in the Log: BG: the star list s.txt cannot be read");
    EXPECT_EQ(problemcount::Count(), 1u);
    problemcount::LogShown();
}

// Field 3 says "Reading XYZ" while the external position file is read; between draws
// gauge 1 shows how far an image-sequence run has come, and a draw's own progress while it
// draws.
TEST_F(FrameIdleTest, StatusBarShowsTheXyzReadAndTheSequenceRunBetweenDraws) {
    ReadingExternalPositions = 1;
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(3), "Reading XYZ");
    ReadingExternalPositions = 0;
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(3), "");

    struct Case {
        int drawPercent, sequencePercent, gauge;
        const char* phase;
    };
    const Case cases[] = {
        {-1, 37, 37, ""},
        {55, 37, 55, "Drawing 55%"},
        {-1, 100, 100, ""},
        {-1, -1, 100, ""},
    };
    for (const Case& c : cases) {
        RenderProgress.percent = c.drawPercent;
        StatusGaugePercent = c.sequencePercent;
        frame_->UpdateStatusBar();
        EXPECT_EQ(frame_->gauge1->GetValue(), c.gauge) << c.drawPercent << " " << c.sequencePercent;
        EXPECT_EQ(StatusField(2), c.phase) << c.drawPercent << " " << c.sequencePercent;
    }
    RenderProgress.percent = 100;
    StatusGaugePercent = -1;
}

TEST_F(FrameIdleTest, StatusBarShowsBusyReadersAndTheCurrentFile) {
    ReaderSlotTable[1].Progress = 40;
    ReaderSlotTable[1].FileIndex = 12;
    ReaderSlotTable[3].Progress = 0;
    ReaderSlotTable[3].FileIndex = 7;
    tv3test::TempDir dir;
    const fs::path deep = fs::path(dir.Path()) / std::string(40, 'd');
    fs::create_directories(deep);
    const std::string first = (deep / "snap_0000.dat").string();
    std::ofstream(first) << "";
    core_->dataLoader->ReadAsSequence.value = 1;
    core_->OpenDataFile(first);
    line_->currentFrame = 0;
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(3), "12-Load40% 7-Load0% ");
    ASSERT_GT(first.size(), 50u);
    EXPECT_EQ(StatusField(0), wxString::FromUTF8(".." + first.substr(first.size() - 50)));

    core_->CloseParticleData();
    for (int entry : {1, 3}) {
        ReaderSlotTable[entry].Progress = 100;
        ReaderSlotTable[entry].FileIndex = -1;
    }
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(3), "");
}

TEST_F(FrameIdleTest, FrameTimerFreesAFinishedReaderSlot) {
    ReaderSlotEntry& entry = ReaderSlotTable[3];
    ASSERT_EQ(entry.Reader.load(), nullptr);
    entry.FileIndex = 5;
    entry.Reader = new ThreadFileReader_cls;  // never started: finished at once
    entry.Done = 1;
    EXPECT_TRUE(widgettest::PumpUntil([&] { return entry.Reader.load() == nullptr; },
                                      std::chrono::milliseconds(2000)));
    EXPECT_EQ(entry.FileIndex.load(), -1);
}

TEST_F(FrameIdleTest, RedrawCommandsAreDroppedWhileRefreshIsSuspended) {
    CountingView view;
    frame_->idleLoop->views[0] = &view;
    RefreshSuspended = true;
    SendMenuEvent(frame_, ID_REDRAW_VIEWS);
    Pump();
    EXPECT_EQ(view.redraws, 0);
    EXPECT_EQ(view.drawnFrame, 0);

    RefreshSuspended = false;
    SendMenuEvent(frame_, ID_REBUILD_VIEWS);  // rebuild, then a posted redraw
    Pump();
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(view.drawnFrame, -1);
    EXPECT_EQ(view.drawnTime, -1.0);
}

TEST_F(FrameIdleTest, StopOutputStopsPlaybackUnlessRepeatWrappedAround) {
    line_->playing = true;
    frame_->KeepPlayingOnStopOutput();
    SendMenuEvent(frame_, ID_STOP_OUTPUT);
    Pump();
    EXPECT_TRUE(line_->playing);
    EXPECT_FALSE(frame_->playbackRestarted);

    SendMenuEvent(frame_, ID_STOP_OUTPUT);
    Pump();
    EXPECT_FALSE(line_->playing);
}

// The program shows the extra view frame at start; the first idle pass hides it and
// centres it over the frame at 640 x 480, ready for "Extra Panel".
TEST_F(FrameIdleTest, FirstPassHidesTheExtraFrameAndCentresIt) {
    GLExtraFrame_cls* extra = frame_->extraFrame;
    ASSERT_NE(extra, nullptr);
    FirstIdleDone = false;
    extra->Show();
    ASSERT_TRUE(extra->IsShown());
    ASSERT_TRUE(tv3test::PumpUntil([] { return FirstIdleDone; }));
    Pump();
    EXPECT_FALSE(extra->IsShown());
    EXPECT_EQ(extra->GetSize(), wxSize(640, 480));
    const wxPoint centre = extra->GetRect().GetPosition() + extra->GetSize() / 2;
    const wxRect parent = frame_->GetRect();
    const wxPoint parentCentre = parent.GetPosition() + parent.GetSize() / 2;
    EXPECT_NEAR(centre.x, parentCentre.x, 1);
    EXPECT_NEAR(centre.y, parentCentre.y, 1);
}

TEST_F(FrameIdleTest, ActiveItemComesWithTheCommand) {
    wxCommandEvent event(wxEVT_MENU, ID_SET_ACTIVE_ITEM);
    event.SetString("Param");
    frame_->GetEventHandler()->AddPendingEvent(event);
    Pump();
    EXPECT_EQ(frame_->activeItemName, "Param");
    core_->SelectFilter(nullptr, true);
    EXPECT_EQ(frame_->activeItemName, "Filter");
}

// ---- the data load entry ----

class DataLoadTest : public FrameIdleTest {
protected:
    void SetUp() override {
        FrameIdleTest::SetUp();
        loader_ = core_->dataLoader;
        loader_->ReadAsSequence.value = 1;
        loader_->LoaderSequenceMax.value = -1;
        loader_->LoaderSequenceInit.value = 0;
        loader_->LoaderSequenceInterval.value = 1;
        line_->TimeUseTimeRemap.value = false;
        core_->CloseParticleData();
    }
    void TearDown() override {
        core_->CloseParticleData();
        loader_->LoaderSequenceMax.value = -1;
        FrameIdleTest::TearDown();
    }
    // `count` empty files "<stem>_0000.dat" ...; returns the first one's path.
    std::string MakeFiles(const std::string& stem, int count) {
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%04d.dat", stem.c_str(), i);
            std::ofstream(dir_.File(name)) << "";
        }
        return dir_.File(stem + "_0000.dat");
    }
    std::string Pattern() { return core_->CurrentDataPattern(); }

    DataLoader_cls* loader_ = nullptr;
    tv3test::TempDir dir_;
};

TEST_F(DataLoadTest, UndoGoesBackThroughEachLoadToNoData) {
    const std::string a = MakeFiles("a", 3);
    const std::string b = MakeFiles("b", 5);
    // Each load reads its empty first file at once and says so in a box; undo and redo
    // read nothing.
    widgettest::ModalAnswer boxes([](wxDialog*) { return wxID_OK; });
    core_->LoadParticleData(a);
    EXPECT_EQ(Pattern(), a);
    EXPECT_EQ(core_->dataSequences->Current()->FileCount(), 3);
    core_->LoadParticleData(b);
    EXPECT_EQ(Pattern(), b);
    EXPECT_EQ(core_->dataSequences->Current()->FileCount(), 5);
    EXPECT_EQ(EditHistoryCount(), 8u);  // per load: block open, close pair, open pair, block close

    UndoCommand();
    EXPECT_EQ(Pattern(), a);
    EXPECT_EQ(core_->dataSequences->Current()->FileCount(), 3);
    EXPECT_EQ(line_->SceneLength(), 2);
    UndoCommand();
    EXPECT_EQ(Pattern(), "");
    EXPECT_EQ(core_->dataSequences->Current()->FileCount(), 0);
    RedoCommand();
    RedoCommand();
    EXPECT_EQ(Pattern(), b);
    EXPECT_TRUE(widgettest::PumpUntil([&] { return boxes.calls >= 2; }));
    Pump();
    EXPECT_EQ(boxes.calls, 2);
    problemcount::LogShown();  // what the reads logged is not the next test's
}

TEST_F(DataLoadTest, SceneLengthFollowsTheFilesOpened) {
    struct Case {
        const char* what;
        int files;        // files made on disk
        int maxCount;     // LoaderSequenceMax=
        bool asSequence;
        int expectedLength;
        int expectedFiles;
        int expectedBoxes;
    };
    const Case cases[] = {
        {"one plain file", 1, -1, false, 100, 1, 0},
        {"fifty files", 50, -1, true, 49, 50, 0},
        {"nine thousand files stay whole", 0, 9000, true, 8999, 9000, 0},
        {"twelve thousand files are cut", 0, 12000, true, 7999, 8000, 1},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = MakeFiles("s" + std::to_string(made++), std::max(1, c.files));
        loader_->LoaderSequenceMax.value = c.maxCount;
        loader_->ReadAsSequence.value = c.asSequence ? 1 : 0;
        widgettest::ModalAnswer box([](wxDialog*) { return wxID_OK; });
        core_->OpenDataFile(first);
        EXPECT_EQ(line_->SceneLength(), c.expectedLength);
        EXPECT_EQ(core_->dataSequences->Current()->FileCount(), c.expectedFiles);
        EXPECT_EQ(box.calls, c.expectedBoxes);
    }
}

TEST_F(DataLoadTest, RequestingTheCurrentFrameWaitsUntilItIsReady) {
    core_->LoadParticleData("EmptyFile");
    EXPECT_EQ(Pattern(), "EmptyFile");
    line_->currentFrame = 0;
    line_->currentSubFrame = 0;
    frame_->RequestFrame(-1);
    EXPECT_TRUE(frame_->IsFrameReady(-1));
    EXPECT_FALSE(frame_->IsFrameLoading(-1));
    frame_->UpdateStatusBar();
    EXPECT_EQ(StatusField(0), "Data made by script");
}

// A view's paint reaches the sequence's drawer: the displayed frame of the snapshot at the
// data frame and offset; an empty snapshot prepares nothing; closing the data lets it go.
TEST_F(DataLoadTest, ViewsPrepareTheDisplayedFrameThroughTheSequencesDrawer) {
    ASSERT_TRUE(frame_->viewServices.prepareParticles);
    DataSequence_cls& sequence = *core_->dataSequences->Current();
    for (int i = 0; i < 2; ++i) {
        SnapSlot_cls& slot = sequence.Slot(i);
        ASSERT_TRUE(slot.Snapshot->Allocate(5 + i));
        slot.Time = 10.0 * i;
    }
    const ViewCameraRecord poses;
    frame_->viewServices.prepareParticles(0, 0.5, 0.0, 0, poses);
    ASSERT_NE(DisplayedFrame, nullptr);
    EXPECT_EQ(DisplayedFrame->Count, 5);
    EXPECT_EQ(DisplayedFrame->Time, 5.0);  // half-way to the next snapshot's time
    EXPECT_EQ(CurrentSnapFrame.load(), DisplayedFrame);
    frame_->viewServices.prepareParticles(1, 1.0, 0.01, 1, poses);
    EXPECT_EQ(DisplayedFrame->Count, 6);
    sequence.Slot(2).Snapshot->Allocate(0);
    frame_->viewServices.prepareParticles(2, 2.0, 0.02, 2, poses);
    EXPECT_EQ(DisplayedFrame->Count, 6) << "nothing to prepare from an empty snapshot";
    core_->CloseParticleData();
    EXPECT_EQ(DisplayedFrame, nullptr);
    EXPECT_EQ(CurrentSnapFrame.load(), nullptr);
}

TEST_F(DataLoadTest, TimeRemapKeepsTheSceneLength) {
    line_->SetSceneLength(333);
    line_->TimeUseTimeRemap.value = true;
    core_->OpenDataFile(MakeFiles("r", 4));
    EXPECT_EQ(line_->SceneLength(), 333);
    EXPECT_EQ(core_->dataSequences->Current()->FileCount(), 4);
    line_->TimeUseTimeRemap.value = false;
}

TEST_F(DataLoadTest, PasteOfTextThatIsNoFilterListAddsNothing) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("hello\n---FilterCtrl1Begin\n---FilterCtrl1End\n"));
    wxTheClipboard->Close();
    core_->PasteFiltersFromClipboard();
    for (const auto& list : core_->filterLists) EXPECT_EQ(list->Count(), 0);

    // Only the first section of the text is pasted.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(
        "---FilterCtrl2Begin\n-FilterBegin\nFilterType=5\n-FilterEnd\n---FilterCtrl2End\n"
        "---FilterCtrl0Begin\n-FilterBegin\nFilterType=0\n-FilterEnd\n---FilterCtrl0End\n"));
    wxTheClipboard->Close();
    core_->PasteFiltersFromClipboard();
    EXPECT_EQ(core_->filterLists[0]->Count(), 0);
    EXPECT_EQ(core_->filterLists[1]->Count(), 0);
    EXPECT_EQ(core_->filterLists[2]->Count(), 1);
    ClearEditHistory();
    core_->filterLists[2]->DeleteAll();
}

// ---- scene queries ----

TEST_F(FrameIdleTest, SceneObjectsInOrderWithTheirPoses) {
    const std::vector<std::string> names = core_->SceneObjectNames();
    const int lights = core_->lightSources->LightNumber.value;
    ASSERT_EQ(names.size(), 2u + lights);
    EXPECT_EQ(names[0], "Camera Path");
    EXPECT_EQ(names[1], "Anchor");
    const std::vector<Pose*> world = core_->CollectWorldPoses();
    const std::vector<Pose*> local = core_->CollectLocalPoses();
    ASSERT_EQ(world.size(), names.size());
    EXPECT_EQ(world[0], &core_->cameraPath->worldPose);
    EXPECT_EQ(local[1], &core_->anchorPath->localPose);
    EXPECT_EQ(local[2], &core_->lightSources->lights[0]->localPose);
    EXPECT_EQ(FindSceneObject("Anchor"), core_->anchorPath.get());
    EXPECT_EQ(FindSceneObject("anchor"), nullptr);
    EXPECT_EQ(FindSceneObject("NONE"), nullptr);
    EXPECT_EQ(core_->FindParameter("Camera Path::Nothing"), nullptr);
}

TEST_F(FrameIdleTest, MutualParentLoopIsFlaggedAndBreakingItClearsBoth) {
    CameraPath_cls& camera = *core_->cameraPath;
    AnchorPath_cls& anchor = *core_->anchorPath;
    camera.ParentObjectName.valueText = "Anchor";
    anchor.ParentObjectName.valueText = "Camera Path";
    core_->UpdateParentLinks();
    EXPECT_TRUE(camera.parentLoop);
    EXPECT_TRUE(anchor.parentLoop);

    anchor.ParentObjectName.valueText = "NONE";
    core_->UpdateParentLinks();
    EXPECT_FALSE(camera.parentLoop);
    EXPECT_FALSE(anchor.parentLoop);

    // A parent that names nobody: no parent, no flag.
    camera.ParentObjectName.valueText = "Nobody";
    core_->UpdateParentLinks();
    EXPECT_FALSE(camera.parentLoop);
    camera.ParentObjectName.valueText = "NONE";
}

// ---- a started program left alone ----

// Seconds of CPU the process has used, all its threads together, ended ones included;
// -1 when it cannot be read.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold blanks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Seconds each live thread of the process has waited for a processor while it could run,
// by thread id (the second field of the thread's schedstat).
std::map<std::string, double> RunQueueWaits(pid_t pid) {
    std::map<std::string, double> waits;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long ranNs = 0, waitedNs = 0;
        if (in >> ranNs >> waitedNs) waits[task.path().filename().string()] = static_cast<double>(waitedNs) * 1e-9;
    }
    return waits;
}

// How busy a process was over a window, as shares of the time that passed (1 = the whole
// window, or one processor through it).
struct Busyness {
    double cpu = -1;       // the CPU time its threads used, ended ones included
    double runnable = -1;  // that and the time its threads waited for a processor

    bool Read() const { return cpu >= 0 && runnable >= 0; }
};

// Measures the process over a window of `length`; shares of -1 when it cannot be read.
Busyness MeasureBusyness(pid_t pid, std::chrono::milliseconds length) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBefore = CpuSeconds(pid);
    const std::map<std::string, double> waitsBefore = RunQueueWaits(pid);
    std::this_thread::sleep_for(length);
    const double cpuAfter = CpuSeconds(pid);
    const std::map<std::string, double> waitsAfter = RunQueueWaits(pid);
    const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - begin;
    Busyness busyness;
    if (cpuBefore < 0 || cpuAfter < 0 || waitsAfter.empty()) return busyness;
    double waited = 0;
    for (const auto& [thread, seconds] : waitsAfter) {
        const auto before = waitsBefore.find(thread);
        // A thread started in the window (or a reused id) counts from zero.
        const bool sameThread = before != waitsBefore.end() && before->second <= seconds;
        waited += sameThread ? seconds - before->second : seconds;
    }
    busyness.cpu = (cpuAfter - cpuBefore) / passed.count();
    busyness.runnable = (cpuAfter - cpuBefore + waited) / passed.count();
    return busyness;
}

// The process named `name` among the children of `parent`, waited for up to 20 s; 0 if none.
pid_t ProgramUnder(pid_t parent, const std::string& name) {
    const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    for (int i = 0; i < 200; ++i) {
        std::ifstream list(children);
        for (long pid = 0; list >> pid;) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string command;
            if (std::getline(comm, command) && command == name) return static_cast<pid_t>(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

TEST(IdleProgram, UsesNoCpuWhileNothingHappens) {
    tv3test::TempDir dir;
    const fs::path bin(TV3_BIN_DIR);
    const fs::path folder(dir.Path());
    fs::copy_file(bin / "tessevar3", folder / "tessevar3");
    for (const char* resource : {"GL", "ICONS", "Texture", "Resource", "locale"}) {
        if (fs::exists(bin / resource)) fs::copy(bin / resource, folder / resource, fs::copy_options::recursive);
    }
    const std::string closeRequest = (folder / "close.request").string();
    // On an X server of its own: the windows this test process left on the shared one would
    // keep the program drawing.
    platform::ChildProcess child;
    const std::string privateDisplay = std::string(TV3_SOURCE_DIR) + "/tests/support/with-private-display.sh";
    ASSERT_TRUE(child.Start({privateDisplay, "/usr/bin/env", "TV3_CLOSE_WHEN_FILE=" + closeRequest,
                             (folder / "tessevar3").string()},
                            dir.Path()));
    const pid_t program = ProgramUnder(child.Pid(), "tessevar3");
    ASSERT_GT(program, 0) << "the program did not start under its display";
    // Quiet is judged on two counts. The CPU time of a sleeping program is its own work,
    // which other processes' load does not raise: a fifth of a processor is far above it.
    // A polling idle loop uses more than that on a free machine, but on a loaded one it
    // gets only its share of the processors; its thread then waits for one whenever it
    // does not run, so it stays runnable the whole window. A sleeping program is runnable
    // only at its wake-ups (about a third of the window with five busy threads on each
    // processor).
    constexpr double kQuietCpu = 0.2;
    constexpr double kQuietRunnable = 0.8;
    const auto quiet = [](const Busyness& busyness) {
        return busyness.cpu < kQuietCpu && busyness.runnable < kQuietRunnable;
    };
    // Start-up and the first idle passes (with the views' GL start-up) take several
    // seconds of CPU, and several times that on a loaded machine: after 4 s, windows are
    // measured until two in a row are quiet. A pause of start-up (all its threads waiting
    // for the X server) can make one window look quiet, never two.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::vector<Busyness> windows;
    int quietInARow = 0;
    while (quietInARow < 2 && std::chrono::steady_clock::now() < limit && child.IsRunning()) {
        windows.push_back(MeasureBusyness(program, std::chrono::seconds(2)));
        ASSERT_TRUE(windows.back().Read()) << "the program's CPU use cannot be read";
        quietInARow = quiet(windows.back()) ? quietInARow + 1 : 0;
    }
    ASSERT_TRUE(child.IsRunning());
    std::ostringstream shares;
    for (const Busyness& window : windows) shares << " " << window.cpu << "/" << window.runnable;
    EXPECT_EQ(quietInARow, 2) << "never quiet for two windows in a row; CPU/runnable shares:" << shares.str();

    tv3test::WriteAll(closeRequest, "close");
    const auto closeLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (child.IsRunning() && std::chrono::steady_clock::now() < closeLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (child.IsRunning()) child.Terminate(true);
    child.Wait();
}

}  // namespace
