// Both programs started as child processes under the test's display: the title they show,
// the order of the start-up and shutdown steps, and the settings files they leave next to
// the executable when closed. Each run works on a copy of the program folder in a
// temporary folder, so build/bin stays clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include "core/Platform.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Variant {
    const char* program;
    const char* title;
    bool hasHdf5;
};

const Variant kVariants[] = {
    {"tessevar3", "Tessevar 3 ver 1.09", false},
    {"tessevar3-hdf5", "Tessevar 3 HDF5 ver 1.09", true},
};

std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What ProgramRun::WaitForWindow waits for: the window shown, gone from the screen, or
// made at all (shown once, perhaps hidden again since).
enum class WindowWait { Shown, Gone, Made };

// A copy of the program and its resource folders, run once: started, its window looked
// for, asked to close, awaited. It runs on the test's display, or on the one given.
class ProgramRun {
public:
    explicit ProgramRun(const Variant& variant, const std::string& display = std::string())
        : variant_(variant), display_(display) {
        const fs::path bin(TV3_BIN_DIR);
        fs::copy_file(bin / variant.program, Folder() / variant.program);
        for (const char* resource : {"GL", "ICONS", "Texture", "Resource", "locale"}) {
            if (fs::exists(bin / resource)) {
                fs::copy(bin / resource, Folder() / resource, fs::copy_options::recursive);
            }
        }
    }

    fs::path Folder() const { return fs::path(dir_.Path()); }
    std::string File(const std::string& name) const { return (Folder() / name).string(); }

    // Starts the program; true once a top-level window with the title exists.
    bool StartAndFindTitle(const std::vector<std::string>& extraEnvironment = {}) {
        const std::string closeRequest = File("close.request");
        std::vector<std::string> argv = {"/usr/bin/env", "TV3_CLOSE_WHEN_FILE=" + closeRequest,
                                         "TV3_STARTUP_STEPS=" + File("steps.txt")};
        if (!display_.empty()) argv.push_back("DISPLAY=" + display_);
        argv.insert(argv.end(), extraEnvironment.begin(), extraEnvironment.end());
        argv.push_back((Folder() / variant_.program).string());
        if (!child_.Start(argv, dir_.Path())) return false;
        return !WaitForWindow(variant_.title).empty();
    }

    // The X id of this run's shown window with the title, "" when there is none. With
    // `shownOnly` false, a window that was shown once and is hidden now counts too (the
    // toolkit makes a window's X window when it is first shown).
    std::string OwnWindow(const std::string& title, bool shownOnly = true) {
        const std::string quoted = " \"" + title + "\":";
        const std::string pidLine = "_NET_WM_PID(CARDINAL) = " + std::to_string(child_.Pid());
        for (const std::string& line : Lines(OnDisplay("xwininfo -root -tree 2>/dev/null"))) {
            if (line.find(quoted) == std::string::npos) continue;
            const size_t start = line.find("0x");
            if (start == std::string::npos) continue;
            const std::string id = line.substr(start, line.find(' ', start) - start);
            if (OnDisplay("xprop -id " + id + " _NET_WM_PID 2>/dev/null").find(pidLine) == std::string::npos) {
                continue;
            }
            if (!shownOnly ||
                OnDisplay("xwininfo -id " + id + " 2>/dev/null").find("Map State: IsViewable") !=
                    std::string::npos) {
                return id;
            }
        }
        return std::string();
    }

    // Waits while the program runs for this run's window with the title: its id, "gone"
    // when WindowWait::Gone is met, "" when the program ended or a minute passed first
    // (a loaded machine may take that long to start it).
    std::string WaitForWindow(const std::string& title, WindowWait until = WindowWait::Shown) {
        const bool shownOnly = until != WindowWait::Made;
        const bool wantFound = until != WindowWait::Gone;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit && child_.IsRunning()) {
            const std::string id = OwnWindow(title, shownOnly);
            if (id.empty() != wantFound) return id.empty() ? "gone" : id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::string();
    }

    bool IsRunning() { return child_.IsRunning(); }

    // Waits for the program to end by itself; its exit status, or -1 when it did not.
    int WaitForExit() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (child_.IsRunning()) {
            if (std::chrono::steady_clock::now() > limit) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const platform::ProgramResult result = child_.Wait();
        return result.exited ? result.exitCode : 128 + result.signal;
    }

    // Asks the frame to close as a user would and waits; the exit status, or -1 when it
    // did not end in time (it is then killed).
    int CloseAndWait() {
        tv3test::WriteAll(File("close.request"), "close");
        const int status = WaitForExit();
        if (status == -1) {
            child_.Terminate(true);
            child_.Wait();
        }
        return status;
    }

    ~ProgramRun() {
        if (child_.IsRunning()) {
            child_.Terminate(true);
            child_.Wait();
        }
    }

private:
    std::string OnDisplay(const std::string& command) const {
        return CommandOutput(display_.empty() ? command : "DISPLAY=" + display_ + " " + command);
    }

    Variant variant_;
    std::string display_;
    tv3test::TempDir dir_;
    platform::ChildProcess child_;
};

class ProgramRunTest : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        ASSERT_FALSE(CommandOutput("command -v xwininfo").empty())
            << "xwininfo (x11-utils) is needed to read window titles";
    }
};

// Start, exact title, close, exit status 0, configuration and recent list written next to
// the executable; the configuration file holds its sections in file order and none of the
// project-only ones.
TEST_P(ProgramRunTest, ShowsTitleAndWritesSettingsOnClose) {
    const Variant variant = GetParam();
    ProgramRun run(variant);
    ASSERT_TRUE(run.StartAndFindTitle()) << "no window titled " << variant.title;
    ASSERT_EQ(run.CloseAndWait(), 0);

    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    ASSERT_FALSE(config.empty());
    EXPECT_TRUE(fs::exists(run.File("Tessevar3Recent.txt")));

    const std::string hdf5Block =
        variant.hasHdf5 ? "-BeginConfItemReadHDF5\n" : "-BeginConfItem\n-EndConfItem\n";
    const std::vector<std::string> inOrder = {
        "-BeginConfItemDataLoader\n", "-BeginConfItemGrammerPDC\n", "-BeginConfItemGrammerHDF5\n",
        "-BeginConfItemReadPDC\n",    hdf5Block,                    "DataExportLastSavedFile=NONE\n",
        "-BeginConfItemFrameMainConfList\n", "VersionProject=1.09\n", "PathPovRay=",
        "PathPovWork=",               "ImageJpegQuality=95\n",      "PREF_USE_FBO=",
        "PREF_FORCE_REFRESH="};
    size_t position = 0;
    for (const std::string& piece : inOrder) {
        const size_t found = config.find(piece, position);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
        position = found + piece.size();
    }
    EXPECT_EQ(config.find("ReadHDF5TagXYZ=") != std::string::npos, variant.hasHdf5);
    for (const char* projectOnly : {"-BeginConfItemTimeLine", "---FilterCtrl", "LuaTables",
                                    "--StereoGram", "PREF_MOUSE", "SnapModifier",
                                    "GraphEditorPanel", "ShaderCtrl", "DownSizing="}) {
        EXPECT_EQ(config.find(projectOnly), std::string::npos) << projectOnly;
    }
}

// The steps run in the order the start-up and shutdown sequence gives; each start-up
// thread's steps lie between its start and the GUI thread's end of waiting.
TEST_P(ProgramRunTest, StartupAndShutdownStepsRunInOrder) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(run.StartAndFindTitle());
    ASSERT_EQ(run.CloseAndWait(), 0);
    const std::vector<std::string> steps = Lines(tv3test::ReadAll(run.File("steps.txt")));

    std::vector<std::string> guiSteps;
    std::vector<std::string> threadA;
    std::vector<std::string> threadB;
    for (const std::string& step : steps) {
        if (step.rfind("ThreadA:", 0) == 0) {
            threadA.push_back(step);
        } else if (step.rfind("ThreadB:", 0) == 0) {
            threadB.push_back(step);
        } else {
            guiSteps.push_back(step);
        }
    }
    const std::vector<std::string> expectedGui = {
        "App:OnInit", "App:Locale", "App:ImageHandlers",
        "Core:Start", "Core:ExecutableFolder", "Core:CreateThreadA", "Core:ArtProvider",
        "Core:FontCatalog", "Core:DrawOptions", "Core:FilterLists", "Core:Exposure",
        "Core:Information", "Core:Overlay",
        "Core:LuaTables", "Core:DisplayArea", "Frame:Constructed", "Core:CreateFrame",
        "Core:StartThreadA", "Core:ThreadADone", "Core:SharedFileDialog",
        "Core:SharedColourDialog", "Frame:BuildLayout", "Core:BuildLayout",
        "Core:RegisterSettingsOwners", "Core:TimeRemapRows", "Core:StartThreadB",
        "Core:CreateToolDialogs", "Core:ParameterRows", "Core:ThreadBDone", "Core:RemoteSessionCheck",
        "Core:CreatePreferenceDialog", "Core:CreatePeriodicBoundaryDialog", "Core:ViewsLinked",
        "Core:ApplySettingsToGui",
        "Core:UpdateRecentMenu", "Core:Done", "App:CoreCreated", "App:ShowFrames",
        "Frame:Closed", "Frame:Destroyed", "Core:Destroy", "Core:Destroyed", "App:OnExit"};
    EXPECT_EQ(guiSteps, expectedGui);

    const std::vector<std::string> expectedA = {
        "ThreadA:NetworkAdapters", "ThreadA:IpAddresses", "ThreadA:RandomTable",
        "ThreadA:CameraAnchorPaths", "ThreadA:ParticleData", "ThreadA:Exporter",
        "ThreadA:SceneAndOutputObjects", "ThreadA:TimeLineModifierShortcuts",
        "ThreadA:SceneConfigRecord", "ThreadA:ShaderCtrl", "ThreadA:HungAppTimeout"};
    EXPECT_EQ(threadA, expectedA);
    EXPECT_EQ(threadB, (std::vector<std::string>{"ThreadB:ReadSettings", "ThreadB:ReadRecentList"}));

    auto indexOf = [&steps](const std::string& step) {
        return std::find(steps.begin(), steps.end(), step) - steps.begin();
    };
    ASSERT_FALSE(threadA.empty());
    EXPECT_LT(indexOf("Core:StartThreadA"), indexOf(threadA.front()));
    EXPECT_LT(indexOf(threadA.back()), indexOf("Core:ThreadADone"));
    EXPECT_LT(indexOf("Core:StartThreadB"), indexOf("ThreadB:ReadSettings"));
    EXPECT_LT(indexOf("ThreadB:ReadRecentList"), indexOf("Core:ThreadBDone"));
}

// Settings read at start-up survive the run: values in the configuration file (Windows
// line ends and a backslash path included) come back, and the recent list keeps its
// paths in order with the empty place dropped.
TEST_P(ProgramRunTest, SettingsReadAtStartupAreWrittenBack) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Configure.txt"),
                                  "-BeginConfItemDataLoader\r\nLoaderJitter=0.25\r\n"
                                  "LoaderSequenceScript=return index*2\r\n-EndConfItem\r\n"
                                  "PathPovWork=/tmp/pov work\r\nImageJpegQuality=80\r\n"
                                  "-BeginConfItemFrameMainConfList\r\nMemoString=first\\nsecond\r\n"
                                  "-EndConfItem\r\n"));
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Recent.txt"),
                                  "/data/a.kvp\n\n/data/c.kvp.gz\n"));
    ASSERT_TRUE(run.StartAndFindTitle());
    ASSERT_EQ(run.CloseAndWait(), 0);

    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_NE(config.find("LoaderJitter=0.250000\n"), std::string::npos);
    EXPECT_NE(config.find("LoaderSequenceScript=return index*2\n"), std::string::npos);
    EXPECT_NE(config.find("PathPovWork=/tmp/pov work\n"), std::string::npos);
    EXPECT_NE(config.find("ImageJpegQuality=80\n"), std::string::npos);
    EXPECT_NE(config.find("MemoString=first\\nsecond\n"), std::string::npos);
    EXPECT_EQ(config.find('\r'), std::string::npos);
    EXPECT_EQ(tv3test::ReadAll(run.File("Tessevar3Recent.txt")), "/data/a.kvp\n/data/c.kvp.gz\n");
}

// A damaged configuration file (binary bytes, numbers that are not numbers, a very long
// line, a block that never ends) is read without harm and replaced by a sound one.
TEST_P(ProgramRunTest, DamagedConfigurationIsReadAndReplaced) {
    ProgramRun run(GetParam());
    std::string damaged = "\x01\x02\xff\xfe binary\n";
    damaged += "LoaderJitter=not a number\nImageJpegQuality=99999999999999999999\n";
    damaged += std::string(200000, 'x') + "\n";
    damaged += "PREF_GL_DEPTH_BIT=-7\n-BeginConfItemDataLoader\nLoaderScale=1 2\n";
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Configure.txt"), damaged));
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Recent.txt"), std::string("\x00\xff\n", 3)));
    ASSERT_TRUE(run.StartAndFindTitle());
    ASSERT_EQ(run.CloseAndWait(), 0);
    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_EQ(config.rfind("-BeginConfItemDataLoader\n", 0), 0u);
    EXPECT_NE(config.find("-BeginConfItemFrameMainConfList\n"), std::string::npos);
    EXPECT_EQ(config.find("binary"), std::string::npos);
}

// A configuration path that cannot be read or written (a folder stands there) is no
// reason to fail: the program starts, closes and ends normally, and the folder is intact.
TEST_P(ProgramRunTest, UnwritableConfigurationDoesNotStopTheProgram) {
    ProgramRun run(GetParam());
    fs::create_directory(run.File("Tessevar3Configure.txt"));
    ASSERT_TRUE(run.StartAndFindTitle());
    EXPECT_EQ(run.CloseAndWait(), 0);
    EXPECT_TRUE(fs::is_directory(run.File("Tessevar3Configure.txt")));
}

// The two preferences that choose the views' pixel format are read from the configuration
// before the views exist and written back; the other three preference lines are not read
// back and return to their defaults.
TEST_P(ProgramRunTest, OnlyThePixelFormatPreferencesAreReadBack) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Configure.txt"),
                                  "PREF_USE_FBO=0\nPREF_USE_QUADBUFFER=0\nPREF_GL_DEPTH_BIT=1\n"
                                  "PREF_IO_THREAD=3\nPREF_FORCE_REFRESH=1\n"));
    ASSERT_TRUE(run.StartAndFindTitle({"SSH_CONNECTION="}));  // a local display
    ASSERT_EQ(run.CloseAndWait(), 0);
    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_NE(config.find("PREF_USE_FBO=1\nPREF_USE_QUADBUFFER=0\nPREF_GL_DEPTH_BIT=1\n"
                          "PREF_IO_THREAD=1\nPREF_FORCE_REFRESH=0\n"),
              std::string::npos)
        << config;
}

// Displayed on another machine, the program redraws by invalidating and draws without
// frame-buffer objects from the start.
TEST_P(ProgramRunTest, RemoteSessionForcesRefreshWithoutFrameBuffers) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(run.StartAndFindTitle({"SSH_CONNECTION=10.0.0.1 50000 10.0.0.2 22"}));
    ASSERT_EQ(run.CloseAndWait(), 0);
    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_NE(config.find("PREF_USE_FBO=0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("PREF_FORCE_REFRESH=1\n"), std::string::npos) << config;
}

// The override wins over a preference block saved in the configuration: it is applied
// once the second start-up thread has read the file, not while it reads.
TEST_P(ProgramRunTest, RemoteSessionOverridesASavedPreferenceBlock) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(tv3test::WriteAll(run.File("Tessevar3Configure.txt"),
                                  "-BeginConfItemPREF_PARAM\nPREF_USE_FBO=1\nPREF_FORCE_REFRESH=0\nPREF_IO_THREAD=3\n"
                                  "-EndConfItem\n"));
    ASSERT_TRUE(run.StartAndFindTitle({"SSH_CONNECTION=10.0.0.1 50000 10.0.0.2 22"}));
    ASSERT_EQ(run.CloseAndWait(), 0);
    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_NE(config.find("PREF_USE_FBO=0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("PREF_FORCE_REFRESH=1\n"), std::string::npos) << config;
    EXPECT_NE(config.find("PREF_IO_THREAD=3\n"), std::string::npos) << config;  // the block was read
}

// A language the system does not have leaves the texts untranslated; no box stops the
// start-up, and the frame still closes on request.
TEST_P(ProgramRunTest, UnavailableLanguageDoesNotStopTheStartup) {
    ProgramRun run(GetParam());
    ASSERT_TRUE(run.StartAndFindTitle({"LANG=xx_YY.UTF-8", "LC_ALL=xx_YY.UTF-8"}));
    EXPECT_EQ(run.CloseAndWait(), 0);
    EXPECT_TRUE(fs::exists(run.File("Tessevar3Configure.txt")));
}

// The centre of a window on the screen, from xwininfo.
wxPoint WindowCentre(const std::string& id) {
    int x = 0, y = 0, width = 0, height = 0;
    for (const std::string& line : Lines(CommandOutput("xwininfo -id " + id + " 2>/dev/null"))) {
        std::sscanf(line.c_str(), " Absolute upper-left X: %d", &x);
        std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &y);
        std::sscanf(line.c_str(), " Width: %d", &width);
        std::sscanf(line.c_str(), " Height: %d", &height);
    }
    return wxPoint(x + width / 2, y + height / 2);
}

// Keys typed into the window under the pointer (no window manager gives the focus).
void TypeInto(const std::string& window, int keyCode, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator input;
    input.MouseMove(WindowCentre(window));
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    input.Char(keyCode, modifiers);
    wxYield();
}

// Ctrl+Q typed into the program asks "Really Quit ?"; No keeps it running, Yes ends it
// with status 0 after it wrote its configuration.
TEST_P(ProgramRunTest, CtrlQAsksAndEndsTheProgramOnlyOnYes) {
    const Variant variant = GetParam();
    ProgramRun run(variant);
    ASSERT_TRUE(run.StartAndFindTitle());
    const std::string frame = run.OwnWindow(variant.title);
    ASSERT_FALSE(frame.empty());

    TypeInto(frame, 'Q', wxMOD_CONTROL);
    std::string question = run.WaitForWindow("Query");
    ASSERT_FALSE(question.empty()) << "no question";
    TypeInto(question, WXK_ESCAPE);
    ASSERT_EQ(run.WaitForWindow("Query", WindowWait::Gone), "gone");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(run.IsRunning());
    EXPECT_FALSE(fs::exists(run.File("Tessevar3Configure.txt")));

    TypeInto(frame, 'Q', wxMOD_CONTROL);
    question = run.WaitForWindow("Query");
    ASSERT_FALSE(question.empty()) << "no second question";
    TypeInto(question, WXK_RETURN);
    EXPECT_EQ(run.WaitForExit(), 0);
    const std::string config = tv3test::ReadAll(run.File("Tessevar3Configure.txt"));
    EXPECT_NE(config.find("-ShortcutBegin\nOpen Project\n0 1 0 79\n"), std::string::npos);
}

// On a desktop with a window manager, which shows each window late (once it has told the
// toolkit the size of the window's frame): the program starts, closes and prints no
// complaint of the toolkit, neither at start-up (when the extra view's window is shown and
// put away again) nor when the log window and the extra view's window are first shown.
TEST_P(ProgramRunTest, RunsUnderAWindowManagerWithoutToolkitComplaints) {
    const Variant variant = GetParam();
    tv3test::PrivateDesktop desktop;
    if (!desktop.Ready()) GTEST_SKIP() << "no desktop with a window manager: " << desktop.Missing();
    ProgramRun run(variant, desktop.Display());
    tv3test::StderrCapture console;  // the program writes to the standard error it inherits
    ASSERT_TRUE(run.StartAndFindTitle()) << "no window titled " << variant.title;
    const std::string frame = run.OwnWindow(variant.title);
    ASSERT_FALSE(frame.empty());
    // The frame is on screen while it is built; start-up ends by showing the extra view's
    // window once, and keys typed before that would go to whichever window it focuses.
    ASSERT_FALSE(run.WaitForWindow("Extra", WindowWait::Made).empty()) << "the extra view's window was never shown";
    // Put away by the first idle pass, and not shown again by a late answer of the manager.
    EXPECT_EQ(run.WaitForWindow("Extra", WindowWait::Gone), "gone") << "the extra view's window stayed on screen";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(run.OwnWindow("Extra").empty()) << "the extra view's window came back";

    desktop.Type(frame, "F9");  // "Log Dialog"
    EXPECT_FALSE(run.WaitForWindow("Log").empty()) << "no log window";
    desktop.Type(frame, "alt+0");  // "Extra Panel"
    EXPECT_FALSE(run.WaitForWindow("Extra").empty()) << "no extra view window";

    desktop.Type(frame, "ctrl+q");
    const std::string question = run.WaitForWindow("Query");
    ASSERT_FALSE(question.empty()) << "no question";
    desktop.Type(question, "Return");
    EXPECT_EQ(run.WaitForExit(), 0);
    const std::string printed = console.Text();
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramRunTest, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.hasHdf5 ? "Hdf5" : "Plain");
                         });

}  // namespace
