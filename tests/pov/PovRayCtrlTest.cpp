// The POV-Ray controller without a display: scene names, the renderer's argument vectors,
// .ini texts, and the render flow driven against a stand-in renderer built with the tests
// (support/RecordingRenderer.cpp), which logs its arguments, folder, start and end.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/ProblemCount.h"
#include "core/StatusBarText.h"
#include "params/TimeLine.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Turns seconds and nanoseconds into one 64-bit count: 2 s and 5 ns give 2000000005. The cast
// comes before the multiplication so that the product is made in 64 bits. The stereo test compares
// these values with times from the renderer's log, so both must come from the same monotonic
// clock.
long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A folder name that a shell would split, quote, or run a command from.
const char* const kShellWordsFolder = "work dir ' ; $(touch x)";

// One start or end line of the stand-in renderer's log.
struct RenderEvent {
    bool start = false;
    // Nanoseconds as the renderer logged them, in a form that can be compared with NowNs().
    long long time = 0;
    std::string folder;             // start lines
    std::vector<std::string> argv;  // start lines; end lines hold the .ini argument alone
};

// The stand-in renderer as "PathPovRay=", its log, and how it behaves, for one test.
class RecordingRenderer {
public:
    // The log and work paths are made from dir_, which works because dir_ is declared before them
    // and so is initialised first. The settings travel through the environment, which belongs to
    // the whole process, so two of these objects must not be alive at once.
    explicit RecordingRenderer(int sleepMs = 0, const std::string& failWhenNamed = std::string())
        : log_(dir_.File("render.log")), work_(dir_.File(kShellWordsFolder)) {
        // The work folder lies beside the log, not around it, so the renderer's own log never
        // appears among the files of the work folder.
        fs::create_directories(work_);
        setenv("TV3_RENDER_LOG", log_.c_str(), 1);
        setenv("TV3_RENDER_SLEEP_MS", std::to_string(sleepMs).c_str(), 1);
        setenv("TV3_RENDER_FAIL", failWhenNamed.c_str(), 1);
    }
    // Clears the variables so that a later test does not inherit this one's log path, delay or
    // failure. The temporary folder goes after this body, when the members are destroyed.
    ~RecordingRenderer() {
        unsetenv("TV3_RENDER_LOG");
        unsetenv("TV3_RENDER_SLEEP_MS");
        unsetenv("TV3_RENDER_FAIL");
    }
    static std::string Executable() { return std::string(TV3_BIN_DIR) + "/tv3_recording_renderer"; }
    void Use(PovRayCtrl_cls& ctrl) const {
        ctrl.PathPovRay.valueText = Executable();
        ctrl.PathPovWork.valueText = work_;
    }
    const std::string& Work() const { return work_; }

    // Reads the log afresh at each call, so a test can call it repeatedly while a renderer is
    // still running. A line "start 5 /w<tab>povray<tab>./a.ini" becomes time 5, folder "/w" and
    // argv {"povray", "./a.ini"}.
    std::vector<RenderEvent> Events() const {
        std::vector<RenderEvent> events;
        std::istringstream in(tv3test::ReadAll(log_));
        for (std::string line; std::getline(in, line);) {
            RenderEvent event;
            std::istringstream fields(line);
            std::string word;
            fields >> word >> event.time;
            event.start = word == "start";
            // Drops the one separator after the time. The rest is then taken with getline, because
            // reading it with >> would cut the folder name at its first blank.
            fields.get();
            std::string rest;
            std::getline(fields, rest);
            if (event.start) {
                std::size_t tab = rest.find('\t');
                event.folder = rest.substr(0, tab);
                // Each turn takes the text between this tab and the next. For "/w<tab>p<tab>-P"
                // the tabs are at 2 and 4, which gives "p" and then "-P"; after the last piece
                // next is npos and the loop ends. With no tab at all, the whole rest is the folder
                // and argv stays empty.
                while (tab != std::string::npos) {
                    const std::size_t next = rest.find('\t', tab + 1);
                    event.argv.push_back(rest.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1));
                    tab = next;
                }
            } else {
                event.argv.push_back(rest);
            }
            events.push_back(event);
        }
        return events;
    }
    // The .ini arguments of the starts, in order.
    std::vector<std::string> StartedInis() const {
        std::vector<std::string> inis;
        for (const RenderEvent& event : Events()) {
            // argv[0] is the program itself, so the .ini is at index 1. The size check skips a
            // start that was logged without arguments.
            if (event.start && event.argv.size() > 1) inis.push_back(event.argv[1]);
        }
        return inis;
    }

private:
    tv3test::TempDir dir_;
    std::string log_;
    std::string work_;
};

// Runs the idle loop's poll until the render run has ended and its renderer exited.
bool PollUntilDone(PovRayCtrl_cls& ctrl, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // The poll comes before the test of the flags, since it is the poll that starts the next
        // command and notices that the list is finished. Waiting on the flags without polling
        // would run into the time limit.
        ctrl.PollRender();
        // RenderIdle alone would not do: it is also set while an exported run has yet to start its
        // first renderer. PovRenderAfterExport stays set until a poll has found the run finished.
        if (!ctrl.PovRenderAfterExport && !ctrl.PovExporting && ctrl.RenderIdle) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Waits on the flag without polling, which suits a StartRender list because its thread works
// through the commands by itself. Anything that PollRender does at the end of a run is still to be
// done when this returns. False means the time ran out.
bool WaitIdle(PovRayCtrl_cls& ctrl, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ctrl.RenderIdle) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// An animation export of `frames` frames as the view's paints make it: every exported
// scene moves the frame number on.
void ExportFrames(PovRayCtrl_cls& ctrl, int frames) {
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
    // gtest allows fatal assertions here because the function returns void.
    ASSERT_TRUE(ctrl.ExportAnimation(true));
    // The number of frames is taken from how far this counter has moved since the export began.
    // With a first number of 2 and three frames it ends at 5, and the commands are for 2, 3 and 4.
    ctrl.PovAnimationNumber += frames;
    // Ending the export is what builds PovRenderCommands; no renderer has to be polled for the
    // list to be there.
    ctrl.StopExport();
}

TEST(PovRayCtrlNames, PatternsEyesKindsAndRefusals) {
    // The eye tag, L for 1 and R for 2, goes directly before the number. In "100%_%d" the first
    // percent sign starts no conversion and stays as text, so eye 1 and number 4 give "100%_L4".
    // Path separators, dot names, quotes, line breaks and an empty pattern are refused.
    struct Case {
        const char* pattern;
        // Kind 0 uses the snapshot pattern and counter, kind 1 those of the animation. A number of
        // -1 asks for the controller's own counter, which the loop below sets to 3 for snapshots
        // and 12 for animations.
        int kind, eye, number;
        const char* expected;  // "" refused
    } cases[] = {
        {"povsnap%04d", 0, 0, 7, "povsnap0007"},
        {"povsnap%04d", 0, 1, 7, "povsnapL0007"},
        {"povsnap%04d", 0, 2, 7, "povsnapR0007"},
        {"povsnap%04d", 0, 0, -1, "povsnap0003"},  // the snapshot number
        {"povanim%04d", 1, 0, -1, "povanim0012"},  // the animation number
        {"still", 0, 1, 7, "still"},               // no number: no eye tag either
        {"still", 0, 2, 8, "still"},
        {"a%%b%03d", 0, 2, 5, "a%bR005"},          // the tag before the one conversion
        {"100%_%d", 1, 1, 4, "100%_L4"},
        {"../up%04d", 0, 0, 1, ""},
        {"sub/x%d", 1, 0, 1, ""},
        {"..", 0, 0, 1, ""},
        {".", 0, 0, 1, ""},
        {"", 0, 0, 1, ""},
        {"quo\"te%d", 0, 0, 1, ""},
        {"line\nbreak%d", 1, 0, 1, ""},
        {"cr\rx%d", 0, 0, 1, ""},
    };
    for (const Case& c : cases) {
        PovRayCtrl_cls ctrl;
        ctrl.PathPovWork.valueText = "/w/my POV";
        ctrl.PovSnapshotNumber = 3;
        ctrl.PovAnimationNumber = 12;
        (c.kind == 0 ? ctrl.FilePovSnap : ctrl.FilePovAnim).valueText = c.pattern;
        // Starts empty so that both outcomes can be checked: a good name must leave it untouched,
        // and a refusal must fill it in as well as return an empty name.
        std::string problem;
        const std::string name = ctrl.MakeFileName(c.kind, c.eye, c.number, &problem);
        if (*c.expected) {
            EXPECT_EQ(name, std::string("/w/my POV/") + c.expected) << c.pattern;
            EXPECT_EQ(problem, "") << c.pattern;
        } else {
            EXPECT_EQ(name, "") << c.pattern;
            EXPECT_NE(problem, "") << c.pattern;
        }
    }

    PovRayCtrl_cls ctrl;
    ctrl.PathPovWork.valueText = "/w/POV";
    // Kind 2 is the common scene file. Its name takes neither eye nor number, and it comes without
    // the folder unless PovFileAbsolute is set.
    EXPECT_EQ(ctrl.MakeFileName(2, 0, -1), "CommonScene.pov");
    ctrl.format->PovFileAbsolute.value = true;
    EXPECT_EQ(ctrl.MakeFileName(2, 1, 4), "/w/POV/CommonScene.pov");
    // PovFileAbsolute is still on from above, so the common scene's name contains the folder too.
    // A quote or line break in the folder therefore refuses kind 2 as well as kind 0, although
    // both file names are fine in themselves.
    for (const char* folder : {"/w/a\"b", "/w/a\nb"}) {
        ctrl.PathPovWork.valueText = folder;
        std::string problem;
        EXPECT_EQ(ctrl.MakeFileName(0, 0, 1, &problem), "") << folder;
        EXPECT_EQ(ctrl.MakeFileName(2, 0, 1, &problem), "") << folder;
        EXPECT_NE(problem, "");
    }
}

TEST(PovRayCtrlNames, TheDialogsFieldsAreStoredFirst) {
    PovRayCtrl_cls ctrl;
    // The hook changes the pattern and the folder while MakeFileName runs. The result
    // "/d/fromDialog09" shows that it is called before either of them is read.
    ctrl.hooks.storeFields = [&ctrl] {
        ctrl.FilePovSnap.valueText = "fromDialog%02d";
        ctrl.PathPovWork.valueText = "/d";
    };
    EXPECT_EQ(ctrl.MakeFileName(0, 0, 9), "/d/fromDialog09");
}

TEST(PovRayCtrlCommands, ArgumentVectorsByPauseKindAndDisplay) {
    for (bool pause : {false, true}) {
        for (bool display : {false, true}) {
            for (bool animation : {false, true}) {
                PovRayCtrl_cls ctrl;
                // The blanks here and in the work folder must come through unquoted and unsplit,
                // since each path is one element of the vector and not a piece of a command line.
                ctrl.PathPovRay.valueText = "/opt/pov ray/bin/povray";
                ctrl.PathPovWork.valueText = "/w/P O V";
                ctrl.format->PovPauseWhenDone.value = pause;
                ctrl.format->PovDisplay.value = display;
                PovCommand command;
                if (animation) {
                    // First number 4 with the counter at 5 stands for one exported frame, number
                    // 4, and so for one command. PovRenderAfterExport is set by hand because this
                    // calls StartAnimationRender without going through an export.
                    ctrl.render->PovRenderAnimNinit.value = 4;
                    ctrl.PovAnimationNumber = 5;
                    ctrl.PovRenderAfterExport = 1;
                    ctrl.StartAnimationRender();
                    ASSERT_EQ(ctrl.PovRenderCommands.size(), 1u);
                    command = ctrl.PovRenderCommands[0];
                    EXPECT_EQ(command.iniPath, "/w/P O V/povanim0004.ini");
                    // The setting itself is kept.
                    EXPECT_EQ(ctrl.format->PovPauseWhenDone.value, pause);
                } else {
                    command = ctrl.MakeCommandLine(ctrl.MakeFileName(0, 0, 2));
                    EXPECT_EQ(command.iniPath, "/w/P O V/povsnap0002.ini");
                }
                // The .ini is given relative to the work folder, in which the renderer runs, while
                // iniPath keeps the full path for messages and for writing the file.
                std::vector<std::string> expected = {"/opt/pov ray/bin/povray",
                                                     animation ? "./povanim0004.ini" : "./povsnap0002.ini"};
                // An animation's renderers always end by themselves.
                if (!pause || animation) expected.push_back("-P");
                if (!display) expected.push_back("-D");
                EXPECT_EQ(command.argv, expected) << pause << display << animation;
                EXPECT_EQ(command.workFolder, "/w/P O V");
            }
        }
    }
}

TEST(PovRayCtrlCommands, NameStartingWithASwitchCharacterStaysAFile) {
    PovRayCtrl_cls ctrl;
    ctrl.PathPovWork.valueText = "/w";
    ctrl.FilePovSnap.valueText = "+W9999%d";
    // The pattern gives the name "+W99991". POV-Ray reads an argument that begins with + or - as a
    // switch, so without "./" in front this would set an option instead of naming the .ini.
    EXPECT_EQ(ctrl.MakeCommandLine(ctrl.MakeFileName(0, 0, 1)).argv[1], "./+W99991.ini");
}

// The three regions take their limits from different places: 0 from the work area (10 to 50), 1
// from the whole scene (0 to 200), and 2 from the custom fields (7 to 9).
TEST(PovRayCtrlIni, FlythroughFrameLinesByRegion) {
    TimeLine_cls line;
    line.SetSceneLength(200);
    line.TimeWorkAreaMin.value = 10;
    line.TimeWorkAreaMax.value = 50;
    struct Case {
        unsigned region;
        const char* subset;
    } cases[] = {{0, "Subset_Start_Frame=10\nSubset_End_Frame=50\n"},
                 {1, "Subset_Start_Frame=0\nSubset_End_Frame=200\n"},
                 {2, "Subset_Start_Frame=7\nSubset_End_Frame=9\n"}};
    for (const Case& c : cases) {
        PovRayCtrl_cls ctrl;
        // The controller holds a plain pointer to the time line, so the time line is declared
        // outside the loop and outlives each controller.
        ctrl.timeLine = &line;
        ctrl.render->PovRegionCustomMin.value = 7;
        ctrl.render->PovRegionCustomMax.value = 9;
        ctrl.render->PovRenderRegion.value = c.region;
        const std::string sequential = ctrl.IniText("/w/a.ini", 0);
        EXPECT_EQ(sequential.find("Initial_Frame"), std::string::npos);
        ctrl.render->PovAnimationType.value = 1;
        const std::string text = ctrl.IniText("/w/a.ini", 0);
        // Initial_Frame and Final_Frame cover the whole scene in every region, and the Subset
        // lines choose the part to render. POV-Ray spreads its clock over the full range, so a
        // frame keeps its clock value whichever part is rendered.
        EXPECT_EQ(text, ctrl.format->WriteIni("/w/a.ini", 0) + "Initial_Frame=0\nFinal_Frame=200\n" + c.subset)
            << c.region;
    }
}

TEST(PovRayCtrlIni, WrittenWholeOrReported) {
    tv3test::TempDir dir;
    PovRayCtrl_cls ctrl;
    std::vector<std::string> reports;
    ctrl.hooks.report = [&reports](const std::string& text) { reports.push_back(text); };
    const std::string path = dir.File("a.ini");
    ASSERT_TRUE(ctrl.WriteIniFile(path, 0));
    EXPECT_EQ(tv3test::ReadAll(path), ctrl.IniText(path, 0));
    EXPECT_TRUE(reports.empty());
    // The folder "missing" does not exist and is not created for the .ini: the write fails, and
    // the one report must name the path.
    EXPECT_FALSE(ctrl.WriteIniFile(dir.File("missing/a.ini"), 0));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("missing/a.ini"), std::string::npos);
}

TEST(PovRayCtrlConfig, SetToDefaultKeepsTheOptionObjects) {
    PovRayCtrl_cls ctrl;
    ctrl.PathPovRay.valueText = "/x/povray";
    ctrl.FilePovSnap.valueText = "s%d";
    ctrl.UseCommonSceneFile.value = false;
    ctrl.PovSnapshotNumber = 5;
    ctrl.format->PovCameraWidth.value = 123;
    ctrl.InitConfig();
    EXPECT_EQ(ctrl.PathPovRay.valueText, "povray");
    EXPECT_EQ(ctrl.FilePovSnap.valueText, "povsnap%04d");
    EXPECT_TRUE(ctrl.UseCommonSceneFile.value);
    EXPECT_EQ(ctrl.PovSnapshotNumber, 0);
    // InitConfig puts the controller's own paths, patterns and counters back but leaves the format
    // options alone, so the width of 123 survives.
    EXPECT_EQ(ctrl.format->PovCameraWidth.value, 123);
    std::string text;
    ctrl.WriteConfig(text);
    EXPECT_EQ(tv3test::LinesStartingWith(text, "PathPovRay=").size(), 1u);
}

// The result is a half-open range of eyes. Setting 0 gives the single eye 0 whatever the output.
// Otherwise output 0, 1 or 2 picks that one eye, and 3 or more gives both, so {2, 7} becomes first
// 1 and end 3: left, then right.
TEST(PovStereoEyes, ByCameraSettingAndOutputType) {
    struct Case {
        unsigned setting, output;
        int first, end;
    } cases[] = {{0, 3, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 2}, {2, 2, 2, 3}, {1, 3, 1, 3}, {2, 7, 1, 3}};
    for (const Case& c : cases) {
        const PovEyeRange eyes = PovStereoEyes(c.setting, c.output);
        EXPECT_EQ(eyes.first, c.first) << c.setting << c.output;
        EXPECT_EQ(eyes.end, c.end) << c.setting << c.output;
    }
}

// ---------------------------------------------------------------------------------------
// The render flow against the stand-in renderer

TEST(PovRayCtrlRender, SnapshotEyesRunInTheWorkFolderFromArgumentVectors) {
    tv3test::PostRecorder posts;
    RecordingRenderer renderer;
    PovRayCtrl_cls ctrl;
    renderer.Use(ctrl);
    ctrl.format->PovDisplay.value = false;
    ctrl.PovSnapshotNumber = 7;
    int buttonUpdates = 0;
    ctrl.updateDialogButtons = [&buttonUpdates] { ++buttonUpdates; };

    // The range is half-open, so 1 and 3 mean eyes 1 and 2. With snapshot number 7 that makes the
    // commands for povsnapL0007 and povsnapR0007.
    ASSERT_TRUE(ctrl.StartRender(1, 3));
    EXPECT_EQ(buttonUpdates, 1);
    // One renderer list at a time.
    EXPECT_FALSE(ctrl.StartRender(0, 1));
    ASSERT_TRUE(WaitIdle(ctrl));
    // The flag says that the list is done, not that the thread has returned. Joining it first
    // means that nothing is still being posted while the checks below read the results.
    ctrl.rendererThread->Join();

    const std::vector<RenderEvent> events = renderer.Events();
    // Two commands with one start and one end line each. ASSERT is used because the checks below
    // index into the list.
    ASSERT_EQ(events.size(), 4u);
    const std::vector<std::string> left = {RecordingRenderer::Executable(), "./povsnapL0007.ini", "-P", "-D"};
    EXPECT_EQ(events[0].argv, left);
    EXPECT_EQ(events[2].argv[1], "./povsnapR0007.ini");
    EXPECT_EQ(events[0].folder, renderer.Work());
    EXPECT_FALSE(events[2].start && events[1].start);
    EXPECT_LE(events[1].time, events[2].time);
    // No shell ever saw the folder's name.
    EXPECT_FALSE(fs::exists(fs::path(renderer.Work()).parent_path() / "x"));
    EXPECT_FALSE(fs::exists(fs::path(renderer.Work()) / "x"));
    EXPECT_TRUE(posts.Saw(ID_POV_RENDER_DONE));
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST(PovRayCtrlRender, FailedAndUnstartableCommandsAreLoggedAndTheListGoesOn) {
    tv3test::PostRecorder posts;
    RecordingRenderer renderer(0, "L0001");
    PovRayCtrl_cls ctrl;
    renderer.Use(ctrl);
    ctrl.PovSnapshotNumber = 1;
    ASSERT_TRUE(ctrl.StartRender(1, 3));
    ASSERT_TRUE(WaitIdle(ctrl));
    ctrl.rendererThread->Join();
    EXPECT_EQ(renderer.StartedInis(), (std::vector<std::string>{"./povsnapL0001.ini", "./povsnapR0001.ini"}));
    std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("povsnapL0001.ini"), std::string::npos);
    EXPECT_NE(lines[0].find("status 3"), std::string::npos);

    ctrl.PathPovRay.valueText = renderer.Work() + "/no such renderer";
    // A program that cannot be started is found out by the thread, not here, so StartRender still
    // returns true. Eyes 0, 1 and 2 make three commands, and each logs its own line with status
    // -1.
    ASSERT_TRUE(ctrl.StartRender(0, 3));
    ASSERT_TRUE(WaitIdle(ctrl));
    ctrl.rendererThread->Join();
    lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("povsnap0001.ini"), std::string::npos);
    EXPECT_NE(lines[2].find("povsnapR0001.ini"), std::string::npos);
    EXPECT_NE(lines[2].find("status -1"), std::string::npos);
    EXPECT_TRUE(ctrl.RenderIdle);
}

// The real renderer on scenes it cannot parse, and a renderer that is not there: the time
// text ends the run as failed with the count, the .ini and the exit status (never "100%"),
// every failure has its Log line and its count on the status line, and the run ends once.
TEST(PovRayCtrlRender, FailedRendersEndTheRunAsFailedWithTheirStatus) {
    ASSERT_FALSE(platform::FindExecutable("povray").empty()) << "povray is needed";
    tv3test::TempDir dir;
    const std::string work = dir.File("work");
    fs::create_directories(work);
    const std::string missing = dir.File("no povray here");
    struct Case {
        const char* what;
        std::string program;
        bool animation;
        std::string failed;  // the run's last text starts with it
        std::string status;
    };
    const Case cases[] = {
        {"snapshot", "povray", false, "Failed: 1 of 1 renders; last: " + work + "/povsnap0000.ini ended with status 1",
         "status 1"},
        {"missing program", missing, false, "Failed: 1 of 1 renders; last: " + work + "/povsnap0000.ini", missing},
        {"animation", "povray", true, "Failed: 2 of 2 renders; last: " + work + "/povanim0001.ini ended with status 1",
         "status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv3test::PostRecorder posts;
        PovRayCtrl_cls ctrl;
        ctrl.PathPovRay.valueText = c.program;
        ctrl.PathPovWork.valueText = work;
        ctrl.format->PovDisplay.value = false;
        std::vector<std::string> texts;
        ctrl.hooks.setTimeText = [&texts](const std::string& text) { texts.push_back(text); };
        std::vector<std::string> runFailures;
        ctrl.hooks.runFailed = [&runFailures](const std::string& text) { runFailures.push_back(text); };
        // The problem count belongs to the whole process. Setting it back here lets the check
        // below compare it directly with this case's log lines.
        problemcount::LogShown();
        for (const std::string name : {"povsnap0000", "povanim0000", "povanim0001"}) {
            ASSERT_TRUE(ctrl.WriteIniFile(work + "/" + name + ".ini", 0));
            // The braces are left open on purpose, so the real renderer stops with a parse error.
            // The .ini and scene files are written for the three names in every case, though a
            // case uses just one or two of them.
            ASSERT_TRUE(tv3test::WriteAll(work + "/" + name + ".pov", "sphere { <0, 0, 0>, 1 pigment {\n"));
        }
        if (c.animation) {
            ExportFrames(ctrl, 2);
            ASSERT_TRUE(PollUntilDone(ctrl, 60000));
        } else {
            ASSERT_TRUE(ctrl.StartRender(0, 1));
            ASSERT_TRUE(WaitIdle(ctrl, 60000));
            // WaitIdle does not poll, and it is a poll that turns the ended list into the last
            // time text and the runFailed call.
            ctrl.PollRender();
        }
        ASSERT_FALSE(texts.empty());
        // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
        // with".
        EXPECT_EQ(texts.back().rfind(c.failed, 0), 0u) << texts.back();
        EXPECT_NE(texts.back().find(c.status), std::string::npos) << texts.back();
        for (const std::string& text : texts) EXPECT_NE(text.rfind("100%", 0), 0u) << text;
        // The last text but one belongs to the moment between the two renders, when one had failed
        // and the other was still to come.
        if (c.animation) EXPECT_NE(texts[texts.size() - 2].find(" : 1 failed"), std::string::npos) << texts[1];
        const std::vector<std::string> lines = posts.LogLines();
        EXPECT_EQ(lines.size(), c.animation ? 2u : 1u);
        for (const std::string& line : lines) EXPECT_NE(line.find(c.status), std::string::npos) << line;
        // Seen without the dialog or the Log: each failure on the status line's count, and
        // the run's end once for the frame to show.
        EXPECT_EQ(problemcount::Count(), lines.size());
        EXPECT_EQ(problemcount::LastText(), lines.empty() ? std::string() : lines.back());
        // One more poll after the end must not report the run again, so runFailures still has to
        // hold a single entry.
        ctrl.PollRender();
        EXPECT_EQ(runFailures, std::vector<std::string>{texts.back()});
        problemcount::LogShown();
    }
}

TEST(PovRayCtrlRender, RefusedNameStartsNoRenderer) {
    RecordingRenderer renderer;
    PovRayCtrl_cls ctrl;
    renderer.Use(ctrl);
    std::vector<std::string> reports;
    ctrl.hooks.report = [&reports](const std::string& text) { reports.push_back(text); };
    ctrl.FilePovSnap.valueText = "../escape%d";
    tv3test::PostRecorder posts;
    EXPECT_FALSE(ctrl.StartRender(0, 1));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(posts.LogLines(), reports) << "shown and logged";
    EXPECT_TRUE(ctrl.RenderIdle);
    // The thread object is made when a list really starts. The name is refused before that, so
    // there is nothing to join.
    EXPECT_FALSE(ctrl.rendererThread);
}

TEST(PovRayCtrlRender, StereoAnimationRunsEveryCommandInOrderOneAtATime) {
    RecordingRenderer renderer(30);
    PovRayCtrl_cls ctrl;
    renderer.Use(ctrl);
    ctrl.hooks.stereoEyes = [] { return PovStereoEyes(1, 3); };  // LINE BY LINE
    ctrl.render->PovRenderAnimNinit.value = 2;
    struct GaugeValue {
        long long time;
        int value;
    };
    std::vector<GaugeValue> gauge;
    // Runs on the polling thread and stamps each refresh, so the gauge's values can be set against
    // the renderers' logged times further down.
    ctrl.hooks.refreshStatusBar = [&gauge] { gauge.push_back({NowNs(), RenderProgress.secondGauge.load()}); };
    std::vector<int> dialogGauge;
    ctrl.hooks.setGauge = [&dialogGauge](int value) { dialogGauge.push_back(value); };
    std::vector<std::string> timeTexts;
    ctrl.hooks.setTimeText = [&timeTexts](const std::string& text) { timeTexts.push_back(text); };

    const int frames = 3;
    ExportFrames(ctrl, frames);
    // Three frames for two eyes give six commands, ordered frame by frame with left before right,
    // and the list is complete before the first poll.
    EXPECT_EQ(ctrl.PovRenderCommands.size(), 2u * frames);
    ASSERT_TRUE(PollUntilDone(ctrl));

    const std::vector<std::string> expected = {"./povanimL0002.ini", "./povanimR0002.ini", "./povanimL0003.ini",
                                               "./povanimR0003.ini", "./povanimL0004.ini", "./povanimR0004.ini"};
    EXPECT_EQ(renderer.StartedInis(), expected);
    const std::vector<RenderEvent> events = renderer.Events();
    ASSERT_EQ(events.size(), 2u * expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // With one renderer at a time, start and end lines alternate: even positions are starts
        // and odd ones ends. Two renderers at once would put two starts next to each other.
        EXPECT_EQ(events[i].start, i % 2 == 0) << "renderers overlapped at event " << i;
        if (i > 0) EXPECT_LE(events[i - 1].time, events[i].time);
    }
    // The output gauge shows 100 only once the last renderer has ended.
    const long long lastEnd = events.back().time;
    ASSERT_FALSE(gauge.empty());
    for (const GaugeValue& value : gauge) {
        // Values from before the last end must stay under 100. The final refresh, checked below,
        // shows 100 and is later than that end.
        if (value.time < lastEnd) EXPECT_LT(value.value, 100);
    }
    EXPECT_EQ(gauge.back().value, 100);
    EXPECT_GT(gauge.back().time, lastEnd);
    EXPECT_EQ(dialogGauge.back(), 0);
    // One text per command started, from the share of commands ended, and the finished run.
    std::vector<std::string> percents;
    for (const std::string& text : timeTexts) percents.push_back(text.substr(0, text.find(" : ")));
    // After k of 6 commands the share is cut down to a whole number: 1/6 is 16.67 and shows as
    // 16%, 4/6 as 66%. The seventh text is that of the finished run.
    EXPECT_EQ(percents, (std::vector<std::string>{"0%", "16%", "33%", "50%", "66%", "83%", "100%"}));
    EXPECT_NE(timeTexts.back().find(" : expected finish time = "), std::string::npos) << timeTexts.back();
}

TEST(PovRayCtrlRender, TheCommandAgainStopsOrAbortsTheRun) {
    // During an export only: the command stops the export (no render).
    {
        RecordingRenderer renderer;
        PovRayCtrl_cls ctrl;
        renderer.Use(ctrl);
        ASSERT_TRUE(ctrl.ExportAnimation(false));
        EXPECT_FALSE(ctrl.ExportAnimation(false));
        EXPECT_FALSE(ctrl.PovExporting);
        EXPECT_TRUE(ctrl.PovRenderCommands.empty());
    }
    // During the export part of a render run: aborted, nothing rendered.
    {
        RecordingRenderer renderer;
        PovRayCtrl_cls ctrl;
        renderer.Use(ctrl);
        ASSERT_TRUE(ctrl.ExportAnimation(true));
        // Three frames count as exported, so there would be work to render. The abort has to drop
        // them and not go on to the render part.
        ctrl.PovAnimationNumber += 3;
        EXPECT_FALSE(ctrl.ExportAnimation(true));
        EXPECT_FALSE(ctrl.PovExporting);
        EXPECT_FALSE(ctrl.PovRenderAfterExport);
        // A poll is what launches commands, so any command left over from the aborted run would
        // get its start here.
        for (int i = 0; i < 20; ++i) ctrl.PollRender();
        EXPECT_TRUE(renderer.Events().empty());
    }
    // During the render part: the running renderer finishes, no further one starts.
    {
        // The delay of 200 ms keeps the first renderer busy while the command is given again.
        RecordingRenderer renderer(200);
        PovRayCtrl_cls ctrl;
        renderer.Use(ctrl);
        ExportFrames(ctrl, 4);
        ctrl.PollRender();
        ASSERT_FALSE(ctrl.RenderIdle);
        int buttonUpdates = 0;
        ctrl.updateDialogButtons = [&buttonUpdates] { ++buttonUpdates; };
        EXPECT_FALSE(ctrl.ExportAnimation(true));
        EXPECT_EQ(buttonUpdates, 1);
        // The gauge jumps to 100 at the abort itself, although the renderer that was running has
        // not ended yet.
        EXPECT_EQ(RenderProgress.secondGauge.load(), 100);
        ASSERT_TRUE(WaitIdle(ctrl));
        for (int i = 0; i < 20; ++i) ctrl.PollRender();
        const std::vector<RenderEvent> events = renderer.Events();
        // One start and one end: the first of four commands was allowed to finish, and the polls
        // after it started none of the other three.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_FALSE(events[1].start);
    }
}

TEST(PovRayCtrlRender, NoFrameExportedFinishesAtTheNextPoll) {
    PovRayCtrl_cls ctrl;
    int buttonUpdates = 0;
    ctrl.updateDialogButtons = [&buttonUpdates] { ++buttonUpdates; };
    // Zero frames leave the command list empty. The run still counts as open after the export, and
    // it takes one poll to close it and set the gauge to 100, without ever making a thread.
    ExportFrames(ctrl, 0);
    EXPECT_TRUE(ctrl.PovRenderAfterExport);
    ctrl.PollRender();
    EXPECT_FALSE(ctrl.PovRenderAfterExport);
    EXPECT_EQ(RenderProgress.secondGauge.load(), 100);
    EXPECT_FALSE(ctrl.rendererThread);
}

TEST(PovRayCtrlRender, QuittingMidRenderReturnsAtOnceAndLeavesTheRendererRunning) {
    RecordingRenderer renderer(3000);
    // Held by pointer so that the test can destroy the controller at a chosen moment and time it.
    // Two frames are exported so that a second command is waiting when that happens.
    auto ctrl = std::make_unique<PovRayCtrl_cls>();
    renderer.Use(*ctrl);
    ExportFrames(*ctrl, 2);
    ctrl->PollRender();
    // The renderer has started.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (renderer.Events().empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(renderer.Events().size(), 1u);
    const long long before = NowNs();
    ctrl.reset();
    const long long after = NowNs();
    // Far less than the renderer's 3 s: the quit did not wait for it.
    EXPECT_LT(after - before, 1500LL * 1000000LL);
    EXPECT_EQ(renderer.Events().size(), 1u);
    // It was left to finish, and nothing started after it.
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the end line of the renderer that was left behind. This also keeps the temporary
    // folder in place until that process has written to its log.
    while (renderer.Events().size() < 2 && std::chrono::steady_clock::now() < later) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(renderer.StartedInis().size(), 1u);
    EXPECT_EQ(renderer.Events().size(), 2u);
}

TEST(PovRayCtrlRender, AnimationRangeFromTheRegion) {
    TimeLine_cls line;
    line.SetSceneLength(100);
    line.TimeWorkAreaMin.value = 20;
    line.TimeWorkAreaMax.value = 60;
    line.TimeRepeat.value = true;
    PovRayCtrl_cls ctrl;
    ctrl.render->PovRenderRegion.value = 2;
    ctrl.render->PovRegionCustomMin.value = 30;
    ctrl.render->PovRegionCustomMax.value = 40;
    // Region 2 takes the custom limits and region 1 the whole scene; the work area of 20 to 60
    // must show up in neither. Each call also moves the current frame to the start of the range,
    // and the second call replaces the override of the first.
    ctrl.PrepareAnimationRange(line);
    EXPECT_TRUE(line.rangeOverride);
    EXPECT_EQ(line.overrideStart, 30);
    EXPECT_EQ(line.overrideEnd, 40);
    EXPECT_EQ(line.currentFrame, 30);
    EXPECT_FALSE(line.TimeRepeat.value);

    ctrl.render->PovRenderRegion.value = 1;
    ctrl.PrepareAnimationRange(line);
    EXPECT_EQ(line.overrideStart, 0);
    EXPECT_EQ(line.overrideEnd, 100);
    EXPECT_EQ(line.currentFrame, 0);
}

// The dialog's buttons and the menu items by the controller's state: "E" enabled, "-"
// disabled, "!" white on red.
TEST(PovRayCtrlButtons, StateTable) {
    // The first four fields are written to the controller, the rest is the expected picture.
    // "others" stands for the remaining buttons and also for the option pages, which follow the
    // same rule.
    struct Row {
        int exporting, renderAfter, idle, animationType;
        const char* exportSnap;
        const char* exportAnim;
        const char* renderSnap;
        const char* renderAnim;
        bool others;
    };
    const Row rows[] = {
        {0, 0, 1, 0, "E ExportSnap", "E ExportAnim", "E RenderSnap", "E RenderAnim", true},
        {0, 0, 0, 0, "E ExportSnap", "E ExportAnim", "E! Rendering..", "E RenderAnim", true},
        {1, 0, 1, 0, "- ExportSnap", "E! Abort", "- RenderSnap", "- RenderAnim", false},
        {1, 1, 1, 0, "- ExportSnap", "- Exporting...", "- RenderSnap", "E! Abort", false},
        {0, 1, 0, 0, "E ExportSnap", "E ExportAnim", "E! Rendering..", "E! Abort", true},
        // Flythrough: the animation buttons stay off in every state.
        {0, 0, 1, 1, "E ExportSnap", "- ExportAnim", "E RenderSnap", "- RenderAnim", true},
        {0, 0, 0, 1, "E ExportSnap", "- ExportAnim", "E! Rendering..", "- RenderAnim", true},
        {1, 0, 1, 1, "- ExportSnap", "-! Abort", "- RenderSnap", "- RenderAnim", false},
        {1, 1, 1, 1, "- ExportSnap", "- Exporting...", "- RenderSnap", "-! Abort", false},
        {0, 1, 0, 1, "E ExportSnap", "- ExportAnim", "E! Rendering..", "-! Abort", true},
    };
    // Packs a button's state into one string for comparison: enabled, alarmed and labelled "Abort"
    // gives "E! Abort". A disabled button can carry the alarm too, which is how the flythrough
    // rows come to have "-! Abort".
    const auto shown = [](const PovButtonState& b) {
        return std::string(b.enabled ? "E" : "-") + (b.alarm ? "! " : " ") + b.label;
    };
    PovRayCtrl_cls ctrl;
    for (const Row& row : rows) {
        // One controller serves the whole table. Each row sets all four inputs, so no row depends
        // on the one before it.
        ctrl.PovExporting = static_cast<std::uint8_t>(row.exporting);
        ctrl.PovRenderAfterExport = static_cast<std::uint8_t>(row.renderAfter);
        ctrl.RenderIdle = static_cast<std::uint8_t>(row.idle);
        ctrl.render->PovAnimationType.value = static_cast<std::uint32_t>(row.animationType);
        const PovButtonStates states = ctrl.ButtonStates();
        const std::string at = std::to_string(row.exporting) + std::to_string(row.renderAfter) +
                               std::to_string(row.idle) + std::to_string(row.animationType);
        EXPECT_EQ(shown(states.exportSnap), row.exportSnap) << at;
        EXPECT_EQ(shown(states.exportAnim), row.exportAnim) << at;
        EXPECT_EQ(shown(states.renderSnap), row.renderSnap) << at;
        EXPECT_EQ(shown(states.renderAnim), row.renderAnim) << at;
        EXPECT_EQ(states.others, row.others) << at;
        EXPECT_EQ(states.optionPages, row.others) << at;
    }
    // The last row left the flag saying that a renderer is running, and there is none. It is set
    // back before the controller is destroyed.
    ctrl.RenderIdle = 1;
}

}  // namespace
