// The main frame's project files and keys on the frame the program builds: opening by
// keys, the recent list and dropped files; Save and Save As with their dialogs and
// failures; a project that cannot be read after one that could; real keys reaching each
// command exactly once.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "app/BtmHalfPanel.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/FileUtil.h"
#include "core/SettingsOwner.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/IdleLoopState.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParamGroupGUI.h"
#include "params/gui/ParametersPanel.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "render/gui/GLAttributeGUI.h"
#include "scene/CameraPath.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"
#include "filters/FilterKind.h"
#include "scene/LightSRCCtrl.h"
#include "params/TimeLine.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "widgets/CommandEvents.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "viewmodel/Pose.h"
#include "widgets/EventForward.h"

namespace {

using widgettest::ModalAnswer;

// A project holding a memo and, when given, a filter section of list 1.
std::string ProjectText(const std::string& memo, const std::string& filters = "") {
    std::string text = "-BeginConfItemFrameMainConfList\nMemoString=" + memo + "\n-EndConfItem\n";
    if (!filters.empty()) text += "---FilterCtrl1Begin\n" + filters + "---FilterCtrl1End\n";
    return text;
}

// What a box showed, and where a file dialog started.
struct Box {
    wxString caption;
    wxString message;
    wxString buttons;  // the labels, "|" between them
};

wxString ButtonLabels(const wxMessageDialog& box) {
    const long style = box.GetMessageDialogStyle();
    wxString labels = (style & wxYES_NO) ? box.GetYesLabel() + "|" + box.GetNoLabel() : box.GetOKLabel();
    if (style & wxCANCEL) labels += "|" + box.GetCancelLabel();
    return labels;
}
struct FileShow {
    wxString folder;
    wxString name;
};

class FrameProjectTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        savedPlaces_ = core_->recentList.places;
        savedPath_ = frame_->LastFileKVP.valueText;
        savedBound_ = frame_->projectBound;
        savedTitle_ = frame_->GetTitle();
    }
    void TearDown() override {
        core_->RegisterSettingsOwners();
        core_->recentList.places = savedPlaces_;
        frame_->LastFileKVP.valueText = savedPath_;
        frame_->projectBound = savedBound_;
        frame_->SetTitle(savedTitle_);
        frame_->UpdateRecentMenu();
        for (auto& list : core_->filterLists) list->DeleteAll();
        core_->CloseParticleData();
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
        FrameBusy = false;
        Pump();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteFileFromString(path, text));
        return path;
    }
    std::string Memo() const { return frame_->MemoString.valueText; }
    std::string SavedProjectText() {
        const std::string path = dir_.File("saved.kvp");
        EXPECT_TRUE(core_->WriteProject(path));
        return tv3test::ReadAll(path);
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    // A stand-in user: every file dialog is cancelled at once when `chosen` is empty,
    // otherwise really shown, given the path and accepted; every message box is answered
    // with `boxAnswer`. What they showed is recorded.
    class DialogUser {
    public:
        DialogUser(FrameProjectTest* test, std::string chosen, int boxAnswer)
            : answer_([this, test, chosen, boxAnswer](wxDialog* dialog) {
                  if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                      // The file dialog's show passes the hook twice.
                      if (accept_.Accepting(files)) return static_cast<int>(wxID_NONE);
                      test->fileShows_.push_back({files->GetDirectory(), files->GetFilename()});
                      test->fileStyles_.push_back(files->GetWindowStyleFlag());
                      if (chosen.empty()) return static_cast<int>(wxID_CANCEL);
                      accept_.Accept(files, wxString::FromUTF8(chosen));
                      return static_cast<int>(wxID_NONE);
                  }
                  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                      test->boxes_.push_back({box->GetTitle(), box->GetMessage(), ButtonLabels(*box)});
                      return boxAnswer;
                  }
                  return static_cast<int>(wxID_CANCEL);
              }) {}

    private:
        tv3test::FileChooserAccept accept_;
        ModalAnswer answer_;
    };
    std::unique_ptr<DialogUser> AnswerDialogs(const std::string& chosen, int boxAnswer = wxID_OK) {
        return std::make_unique<DialogUser>(this, chosen, boxAnswer);
    }

    tv3test::TempDir dir_;
    std::vector<FileShow> fileShows_;
    std::vector<long> fileStyles_;
    std::vector<Box> boxes_;
    std::array<std::string, AppCore::kRecentCount> savedPlaces_;
    std::string savedPath_;
    bool savedBound_ = false;
    wxString savedTitle_;
};

// Status field 3 as the settings owners see it while the project is read.
class StatusProbe : public SettingsOwner {
public:
    explicit StatusProbe(FrameMain_cls* frame) : frame_(frame) {}
    bool ReadSettingsLine(SettingsReadPlace, SettingsFileKind, std::istream&, const std::string&) override {
        if (seen.empty()) seen = frame_->GetStatusBar()->GetStatusText(3);
        return false;
    }
    wxString seen;

private:
    FrameMain_cls* frame_;
};

TEST_F(FrameProjectTest, CtrlOOpensAProjectShowingReadingThenTheTitle) {
    formtest::InputLock lock;
    const std::string path = Write("scene.kvp", ProjectText("opened"));
    StatusProbe probe(frame_);
    core_->settings.AddReader(SettingsReadPlace::FrameMainConfList, &probe);
    auto answer = AnswerDialogs(path);

    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
    formtest::PressKey('O', wxMOD_CONTROL);
    ASSERT_TRUE(formtest::PumpUntil([&] { return Memo() == "opened"; }));

    EXPECT_EQ(probe.seen, "Reading Project...");
    EXPECT_EQ(frame_->GetStatusBar()->GetStatusText(3), "");
    EXPECT_EQ(frame_->GetTitle(), "Tessevar3 - " + wxString::FromUTF8(path));
    EXPECT_TRUE(frame_->projectBound);
    EXPECT_EQ(frame_->LastFileKVP.valueText, path);
    EXPECT_EQ(core_->recentList.Place(0), path);
    EXPECT_EQ(fileShows_.size(), 1u);
    EXPECT_FALSE(fileStyles_.at(0) & wxFD_SAVE);
}

TEST_F(FrameProjectTest, ShiftCtrlAltPOpensTheNewestRecentProject) {
    formtest::InputLock lock;
    const std::string path = Write("recent.kvp", ProjectText("recent"));
    core_->recentList.places = {};
    core_->recentList.places[0] = path;
    frame_->UpdateRecentMenu();

    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
    formtest::PressKey('P', wxMOD_SHIFT | wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return Memo() == "recent"; }));
    EXPECT_EQ(frame_->GetTitle(), "Tessevar3 - " + wxString::FromUTF8(path));

    // An empty place opens nothing.
    frame_->MemoString.valueText = "kept";
    core_->recentList.places = {};
    core_->recentList.places[1] = path;
    Command(ID_RECENT_PROJECT_FIRST);
    EXPECT_EQ(Memo(), "kept");
}

// However a key reaches the frame (the menu bar's accelerator, or a control that forwards
// its keys to the frame's key handler), it runs its command once.
TEST_F(FrameProjectTest, OneCtrlZUndoesExactlyOneStep) {
    formtest::InputLock lock;
    TimeLine_cls* line = core_->timeLine.get();
    line->SetSceneLength(100);
    for (int frame : {10, 20, 30, 40}) line->SetValue(TIMECTRL_FRAME, frame, line->currentFrame);

    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
    formtest::PressKey('Z', wxMOD_CONTROL);
    formtest::Pump();
    EXPECT_EQ(line->currentFrame, 30) << "through the accelerator";

    auto* forwarding = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(20, 20));
    BindKeyForwarding(forwarding);
    ASSERT_TRUE(formtest::FocusForReal(forwarding));
    formtest::PressKey('Z', wxMOD_CONTROL);
    formtest::Pump();
    EXPECT_EQ(line->currentFrame, 20) << "through the frame's key handler";

    // The frame's own handler with a key the toolkit has no accelerator for.
    formtest::PressKey('J');
    formtest::Pump();
    EXPECT_EQ(line->currentFrame, 0) << "Prev Key: no key before, frame 0";
    forwarding->Destroy();
}

// An unbound project proposes its folder and no name (".kvp" alone, which the toolkit
// would show as ".kvp.kvp").
TEST_F(FrameProjectTest, UnboundSaveProposesTheFolderAndOpenProposesTheCurrentName) {
    frame_->projectBound = false;
    frame_->LastFileKVP.valueText = dir_.File("old.kvp");
    {
        auto answer = AnswerDialogs("");
        Command(ID_SAVE_PROJECT);
        Command(ID_OPEN_PROJECT);
    }
    ASSERT_EQ(fileShows_.size(), 2u);
    EXPECT_EQ(fileShows_[0].name, "") << "Save acts as Save As";
    EXPECT_EQ(fileShows_[0].folder, wxString::FromUTF8(dir_.Path()));
    EXPECT_TRUE(fileStyles_[0] & wxFD_SAVE);
    EXPECT_TRUE(fileStyles_[0] & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(fileShows_[1].name, "old.kvp");
    EXPECT_EQ(fileShows_[1].folder, wxString::FromUTF8(dir_.Path()));
    EXPECT_FALSE(fileStyles_[1] & wxFD_SAVE);
    EXPECT_FALSE(frame_->projectBound) << "cancelled: nothing bound";
}

TEST_F(FrameProjectTest, SaveAsAndSaveWriteTheProjectAndBindIt) {
    frame_->projectBound = false;
    frame_->MemoString.valueText = "saved memo";
    const std::string path = dir_.File("new.kvp");
    {
        auto answer = AnswerDialogs(path);
        Command(ID_SAVE_PROJECT_AS);
    }
    EXPECT_NE(tv3test::ReadAll(path).find("MemoString=saved memo\n"), std::string::npos);
    EXPECT_TRUE(frame_->projectBound);
    EXPECT_EQ(frame_->GetTitle(), "Tessevar3 - " + wxString::FromUTF8(path));
    EXPECT_EQ(core_->recentList.Place(0), path);
    EXPECT_EQ(frame_->recentMenu->FindItem(ID_RECENT_PROJECT_FIRST)->GetItemLabelText(), "new.kvp");

    // Bound: Save writes there without a dialog.
    fileShows_.clear();
    frame_->MemoString.valueText = "second";
    {
        auto answer = AnswerDialogs("");
        Command(ID_SAVE_PROJECT);
    }
    EXPECT_TRUE(fileShows_.empty());
    EXPECT_NE(tv3test::ReadAll(path).find("MemoString=second\n"), std::string::npos);
    EXPECT_FALSE(FrameBusy);
}

// Root may write into any folder with its permission bits off; /proc takes no new file
// from anybody.
TEST_F(FrameProjectTest, FailedWritesAreReportedAndBindNothing) {
    const std::string bound = dir_.File("bound.kvp");
    frame_->projectBound = false;
    {
        auto answer = AnswerDialogs(bound);
        Command(ID_SAVE_PROJECT_AS);
    }
    ASSERT_TRUE(frame_->projectBound);
    const wxString title = frame_->GetTitle();
    const auto places = core_->recentList.places;

    {
        auto answer = AnswerDialogs("/proc/tessevar-test.kvp");
        Command(ID_SAVE_PROJECT_AS);
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].message, "Error");
    EXPECT_EQ(boxes_[0].caption, "File writing failed.");
    EXPECT_EQ(frame_->GetTitle(), title);
    EXPECT_EQ(frame_->LastFileKVP.valueText, bound);
    EXPECT_EQ(core_->recentList.places, places);

    // Save to a bound path that can no longer be written: the same box.
    frame_->LastFileKVP.valueText = "/proc/tessevar-test.kvp";
    boxes_.clear();
    {
        auto answer = AnswerDialogs("");
        Command(ID_SAVE_PROJECT);
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "File writing failed.");
    EXPECT_EQ(frame_->LastFileKVP.valueText, "/proc/tessevar-test.kvp");
    EXPECT_EQ(core_->recentList.places, places);
    EXPECT_FALSE(FrameBusy);
}

TEST_F(FrameProjectTest, DroppedFilesOpenOnlyAFirstProjectFile) {
    const std::string gz = Write("a.kvp.gz", ProjectText("from gz"));
    const std::string upper = Write("A.KVP", ProjectText("upper case"));
    const std::string second = Write("b.kvp", ProjectText("second"));
    const std::string text = Write("notes.txt", ProjectText("text"));
    const struct {
        const char* what;
        std::vector<std::string> files;
        const char* memo;
    } cases[] = {
        {"gzip project", {gz}, "from gz"},
        {"upper-case extension", {upper}, "before"},
        {"not a project", {text}, "before"},
        {"missing file", {dir_.File("gone.kvp")}, "before"},
        {"two projects: the first", {second, gz}, "second"},
        {"a project second", {text, second}, "before"},
        {"nothing", {}, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame_->MemoString.valueText = "before";
        // The event owns the array.
        auto* files = new wxString[c.files.size() + 1];
        for (size_t i = 0; i < c.files.size(); ++i) files[i] = wxString::FromUTF8(c.files[i]);
        wxDropFilesEvent drop(wxEVT_DROP_FILES, static_cast<int>(c.files.size()), files);
        frame_->GetEventHandler()->ProcessEvent(drop);
        EXPECT_EQ(Memo(), c.memo);
    }
}

// A project that cannot be read changes nothing: not the data, not the filters, not the
// title. Opening a project clears what the one before left, filters included.
TEST_F(FrameProjectTest, UnreadableProjectLeavesTheSceneAndOpeningClearsTheFilters) {
    const std::string filters = "-FilterBegin\nFilterType=2\n-FilterEnd\n";
    const std::string good = Write("good.kvp", ProjectText("good", filters));
    frame_->LoadProject(wxString::FromUTF8(good));
    ASSERT_EQ(Memo(), "good");
    const std::string data = Write("data_0000.dat", "");
    core_->OpenDataFile(data);
    ASSERT_EQ(core_->CurrentDataPattern(), data);
    const wxString title = frame_->GetTitle();

    const std::string damaged = Write("damaged.kvp.gz", "");
    ASSERT_TRUE(tv3test::WriteAll(damaged, "\x1f\x8b\x08\x00 not really gzip"));
    {
        auto answer = AnswerDialogs("");
        frame_->LoadProject(wxString::FromUTF8(damaged));
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Warning");
    EXPECT_EQ(boxes_[0].message, "Read Configure Fails " + wxString::FromUTF8(damaged));
    EXPECT_EQ(Memo(), "good");
    EXPECT_EQ(core_->CurrentDataPattern(), data);
    EXPECT_EQ(frame_->GetTitle(), title);
    EXPECT_EQ(frame_->LastFileKVP.valueText, good);
    EXPECT_NE(SavedProjectText().find("---FilterCtrl1Begin\n-FilterBegin\nFilterType=2\n"), std::string::npos);
    EXPECT_EQ(core_->filterLists[1]->Count(), 1);
    EXPECT_EQ(frame_->GetStatusBar()->GetStatusText(3), "");

    const std::string plain = Write("plain.kvp", ProjectText("plain"));
    frame_->LoadProject(wxString::FromUTF8(plain));
    EXPECT_EQ(Memo(), "plain");
    EXPECT_EQ(core_->CurrentDataPattern(), "") << "the data goes with the old scene";
    const std::string saved = SavedProjectText();
    EXPECT_NE(saved.find("---FilterCtrl1Begin\n---FilterCtrl1End\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("FilterType="), std::string::npos);
    EXPECT_EQ(core_->filterLists[1]->Count(), 0);
}

// A project of new objects reads back as it was written: a filter of every kind and a
// new light, saved, opened and saved again, give the same bytes.
TEST_F(FrameProjectTest, NewFiltersAndLightSaveOpenSaveGiveTheSameBytes) {
    for (int kind = 0; kind < kFilterKindCount; ++kind) frame_->AddFilter(FilterListOfKind(kind), kind);
    const int lights = core_->lightSources->LightNumber.value;
    core_->lightSources->AddLight();
    ASSERT_EQ(core_->lightSources->LightNumber.value, lights + 1);
    const std::string first = SavedProjectText();
    const std::string path = Write("first.kvp", first);
    frame_->LoadProject(wxString::FromUTF8(path));
    Pump();
    const std::string second = SavedProjectText();
    EXPECT_EQ(second, first);
    // The first line that differs, to read the failure.
    std::istringstream a(first), b(second);
    std::string lineA, lineB;
    for (int line = 1; std::getline(a, lineA) && std::getline(b, lineB); ++line) {
        if (lineA != lineB) {
            ADD_FAILURE() << "line " << line << ": \"" << lineA << "\" read back as \"" << lineB << "\"";
            break;
        }
    }
    core_->lightSources->selectedLight = lights;
    core_->lightSources->DeleteSelectedLight();
}

// A view aims its free camera at the pivot whenever it paints. A project saved before the
// view painted its pose, or after, opens with that pose, keeps it through the paints that
// follow and saves it back with the same digits, whatever ran before.
TEST_F(FrameProjectTest, AViewsPoseSavesBackAsItWasReadAfterTheViewPaintsIt) {
    auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
    ASSERT_NE(view, nullptr);
    const Pose pose = view->freeCamera;
    double pivot[9];
    std::copy(PivotBlock, PivotBlock + 9, pivot);
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        view->freeCamera = pose;
        std::copy(pivot, pivot + 9, PivotBlock);
    }};
    const auto paint = [view] {
        const int painted = view->paintCounter;
        view->Redraw(true);
        return tv3test::PumpUntil([view, painted] { return view->paintCounter > painted; });
    };
    const auto savesBackAsRead = [&](int paintsBeforeSave) {
        for (int i = 0; i < paintsBeforeSave; ++i) ASSERT_TRUE(paint());
        const std::string first = SavedProjectText();
        const std::string read = ReadProjectAndSaveSettled(dir_.File("saved.kvp"), [] {});
        ASSERT_FALSE(read.empty());
        ASSERT_TRUE(paint());
        EXPECT_EQ(tv3test::FirstDifferingLine(read, first), "");
        EXPECT_EQ(tv3test::FirstDifferingLine(SavedProjectText(), first), "");
    };
    std::fill(PivotBlock, PivotBlock + 3, 0.0);
    {
        SCOPED_TRACE("the view's first pose, saved before the view painted it");
        view->ResetCamera();
        savesBackAsRead(0);
    }
    {
        // Normalising this frame again and again moves up by a rounding step each time.
        SCOPED_TRACE("a pose looking at the pivot from (-9, -8, 3), saved after two paints");
        Pose& free = view->freeCamera;
        const double position[3] = {-9, -8, 3};
        for (int i = 0; i < 3; ++i) {
            free.position[i] = position[i];
            free.orientation.direction[i] = -position[i];
            free.orientation.up[i] = i == 2 ? 1 : 0;
        }
        free.orientation.Normalize();
        savesBackAsRead(2);
    }
}

// A light's Strength expression that mentions the lights' block marker is text: the saved
// project opens with the sections after the lights (stereo, the shader's texts, a filter)
// and saves them as they were.
TEST_F(FrameProjectTest, AStrengthExpressionMentioningALightMarkerKeepsTheSectionsAfterIt) {
    LightSRCCtrl_cls& lights = *core_->lightSources;
    ParamGroup_cls& strength = *lights.lights[static_cast<std::size_t>(lights.Count() - 1)]->strengthGroup;
    StereoSettings& stereo = *core_->stereoSettings;
    ConfItemSTR_cls& shader = core_->shaderCtrl->CustomShaderString[0];
    const std::string expression = strength.strExpression.valueText;
    const double toeIn = stereo.StereoGramToeInAngle.value;
    const std::string shaderText = shader.valueText;
    const std::string kShader = "// ---FilterCtrl0Begin\nvoid main() { gl_FragColor = vec4(1.0); }";
    // The next tests of this process meet the settings as they were, whatever fails here.
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        strength.strExpression.valueText = expression;
        stereo.StereoGramToeInAngle.value = toeIn;
        shader.valueText = shaderText;
    }};

    strength.strExpression.valueText = "return Strength -- ---LightSRC note";
    stereo.StereoGramToeInAngle.value = 1.25;
    // A shader that compiles: a project's own is compiled when it is read.
    shader.valueText = kShader;
    frame_->AddFilter(FilterListOfKind(FILTER_FOG), FILTER_FOG);
    const std::string first = SavedProjectText();
    const std::string path = Write("marker.kvp", first);
    restore.run();
    for (auto& list : core_->filterLists) list->DeleteAll();

    frame_->LoadProject(wxString::FromUTF8(path));
    Pump();
    EXPECT_EQ(strength.strExpression.valueText, "return Strength -- ---LightSRC note");
    EXPECT_EQ(stereo.StereoGramToeInAngle.value, 1.25);
    EXPECT_EQ(shader.valueText, kShader);
    const FilterCtrl& fogs = *core_->filterLists[static_cast<std::size_t>(FilterListOfKind(FILTER_FOG))];
    ASSERT_EQ(fogs.Count(), 1);
    EXPECT_EQ(fogs.At(0)->Kind(), FILTER_FOG);
    EXPECT_EQ(tv3test::FirstDifferingLine(SavedProjectText(), first), "");
}

// Opening a project evaluates its filters at frame 0, where the project opens, whatever
// time the views drew last: the filters' poses and panels show the frame-0 values.
TEST_F(FrameProjectTest, OpenEvaluatesTheFiltersAtFrameZero) {
    frame_->AddFilter(1, FILTER_OBJECT);
    FilterData_cls& keyed = *core_->filterLists[1]->At(0)->GetData();
    keyed.translateGroup->SetTimeDependent(true);
    keyed.translateGroup->SetKeyFrame({2, 0, 0}, 0.0);
    keyed.translateGroup->SetKeyFrame({8, 0, 0}, 1.0);
    const std::string path = Write("keyed.kvp", SavedProjectText());
    core_->timeLine->currentFrame = core_->timeLine->SceneLength() / 2;
    CurrentNormalizedTime = 0.5;
    for (auto& list : core_->filterLists) list->EvaluateAll(0.5);

    frame_->LoadProject(wxString::FromUTF8(path));
    Pump();
    ASSERT_EQ(core_->filterLists[1]->Count(), 1);
    FilterData_cls& opened = *core_->filterLists[1]->At(0)->GetData();
    EXPECT_EQ(core_->timeLine->currentFrame, 0);
    EXPECT_DOUBLE_EQ(opened.worldPose.position[0], 2.0);
    EXPECT_DOUBLE_EQ(opened.translateGroup->tracks[0].currentValue, 2.0);
    // The posted filter update evaluates at the time line's time too.
    CurrentNormalizedTime = 0.5;
    SendMenuEvent(frame_, ID_UPDATE_FILTERS);
    Pump();
    EXPECT_DOUBLE_EQ(opened.worldPose.position[0], 2.0);
    CurrentNormalizedTime = 0.0;
}

// A snapshot chosen in Open Project is refused with a box: the scene, the title, the bound
// path and the recent list stay, and Save then writes the bound project, never the
// snapshot.
TEST_F(FrameProjectTest, OpenProjectRefusesAFileThatIsNotAProjectAndSaveLeavesIt) {
    const std::string good = Write("good.kvp", ProjectText("good"));
    frame_->LoadProject(wxString::FromUTF8(good));
    ASSERT_EQ(Memo(), "good");
    const wxString title = frame_->GetTitle();
    const auto places = core_->recentList.places;

    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
    const std::string snapshot = dir_.File("snap_0000.dat");
    ASSERT_TRUE(tv3test::WriteAll(snapshot, binary));
    const std::string ascii = Write("snap_0001.txt", "0.5 2\n1 2 3 10\n4 5 6 11\n");
    for (const std::string& path : {snapshot, ascii}) {
        SCOPED_TRACE(path);
        boxes_.clear();
        {
            auto answer = AnswerDialogs(path);
            Command(ID_OPEN_PROJECT);
        }
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, "Warning");
        EXPECT_EQ(boxes_[0].message, "Not a Project File " + wxString::FromUTF8(path));
        EXPECT_EQ(Memo(), "good");
        EXPECT_EQ(frame_->GetTitle(), title);
        EXPECT_EQ(frame_->LastFileKVP.valueText, good);
        EXPECT_TRUE(frame_->projectBound);
        EXPECT_EQ(core_->recentList.places, places);
        EXPECT_EQ(frame_->GetStatusBar()->GetStatusText(3), "");
    }

    frame_->MemoString.valueText = "saved";
    {
        auto answer = AnswerDialogs("");
        Command(ID_SAVE_PROJECT);
    }
    EXPECT_EQ(tv3test::ReadAll(snapshot), binary);
    EXPECT_NE(tv3test::ReadAll(good).find("MemoString=saved\n"), std::string::npos);
}

// A project that opens with problems says so in a box and in the title: a data file it
// names that cannot be read, a block it ends inside. Saving it clears the title's note.
TEST_F(FrameProjectTest, ProblemsOfAnOpenedProjectAreShownInABoxAndTheTitle) {
    const std::string gone = dir_.File("gone_0000.dat");
    const struct {
        const char* what;
        std::string text;
        std::string memo;
        std::string message;
    } cases[] = {
        {"data file missing", ProjectText("missing") + "DataSequence0=\n" + gone + "\n", "missing",
         "Can't read the data file " + gone + ": there is no such file"},
        {"cut inside a block", "-BeginConfItemFrameMainConfList\nMemoString=cut\n", "cut",
         "The project ends inside the block FrameMainConfList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("problem.kvp", c.text);
        boxes_.clear();
        {
            auto answer = AnswerDialogs("");
            frame_->LoadProject(wxString::FromUTF8(path));
        }
        EXPECT_EQ(Memo(), c.memo);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, "Warning");
        EXPECT_EQ(boxes_[0].message, wxString::FromUTF8(c.message));
        EXPECT_EQ(frame_->GetTitle(), "Tessevar3 - " + wxString::FromUTF8(path) + " (read with problems)");
        EXPECT_EQ(core_->recentList.Place(0), path);
    }
    {
        auto answer = AnswerDialogs("");
        Command(ID_SAVE_PROJECT);
    }
    EXPECT_EQ(frame_->GetTitle(), "Tessevar3 - " + wxString::FromUTF8(dir_.File("problem.kvp")));
    core_->CloseParticleData();
}

// A data file whose Linux name holds a backslash, saved in a project by the program, opens
// again with its data: no Warning box, no "(read with problems)" in the title, the five
// particles read from that file, and the project saves back the same text.
TEST_F(FrameProjectTest, AProjectNamingDataWithABackslashOpensWithItsData) {
    const std::string written = apptest::WriteFiveParticleFile(dir_);
    ASSERT_FALSE(written.empty());
    const std::string data = dir_.File("run\\five.bin");
    std::filesystem::rename(written, data);
    DataLoader_cls& loader = *core_->dataLoader;
    const LoaderWorkingSettings saved = loader.Working;
    apptest::ReadTimeCountPositionRadius(loader);
    core_->LoadParticleData(data);
    ASSERT_EQ(core_->CurrentDataPattern(), data);
    const std::string project = dir_.File("backslash.kvp");
    frame_->LastFileKVP.valueText = project;
    ASSERT_TRUE(core_->WriteProject(project));
    const std::string text = tv3test::ReadAll(project);
    core_->CloseParticleData();

    {
        auto answer = AnswerDialogs("");
        frame_->LoadProject(wxString::FromUTF8(project));
    }
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().message;
    EXPECT_EQ(frame_->GetTitle().utf8_string(), "Tessevar3 - " + project);
    EXPECT_EQ(core_->CurrentDataPattern(), data);
    DataSequenceList_cls* store = core_->dataSequences;
    ASSERT_TRUE(formtest::PumpUntil([&] {
        store->Current()->PrepareSnap(0, 0.0, false, true);
        return store->IsSnapReady(0, 0.0, false);
    }));
    const SnapData_cls& snapshot = *store->Current()->Slot(0).Snapshot;
    ASSERT_EQ(snapshot.Count, static_cast<std::int64_t>(apptest::kFiveParticles.size()));
    for (std::size_t n = 0; n < apptest::kFiveParticles.size(); ++n) {
        for (std::size_t a = 0; a < 3; ++a) EXPECT_EQ(snapshot.Positions[3 * n + a], apptest::kFiveParticles[n][a]);
    }
    ASSERT_TRUE(core_->WriteProject(project));
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(project), text), "");
    loader.Working = saved;
}

TEST_F(FrameProjectTest, QuitAnsweredNoKeepsRunningAndASecondQuitOrSaveWaits) {
    int questions = 0;
    ModalAnswer answer([&](wxDialog* dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return static_cast<int>(wxID_CANCEL);
        ++questions;
        boxes_.push_back({box->GetTitle(), box->GetMessage()});
        EXPECT_TRUE(FrameBusy);
        // While the question is open, Quit and Save do nothing.
        Command(ID_QUIT);
        frame_->projectBound = true;
        frame_->LastFileKVP.valueText = dir_.File("busy.kvp");
        Command(ID_SAVE_PROJECT);
        return static_cast<int>(wxID_NO);
    });
    Command(ID_QUIT);
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Query");
    EXPECT_EQ(boxes_[0].message, "Really Quit ?");
    EXPECT_FALSE(FrameBusy);
    EXPECT_FALSE(frame_->IsBeingDeleted());
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_FALSE(tv3test::ReadAll(dir_.File("busy.kvp")).size() > 0) << "Save waited";
}

// Stands in for the frame's own close while alive: a close (forced or not) is counted and
// goes no further, so the frame the tests share stays.
class CloseCatcher {
public:
    explicit CloseCatcher(wxWindow* frame) : frame_(frame) { frame_->Bind(wxEVT_CLOSE_WINDOW, &CloseCatcher::OnClose, this); }
    ~CloseCatcher() { frame_->Unbind(wxEVT_CLOSE_WINDOW, &CloseCatcher::OnClose, this); }
    int closes = 0;

private:
    void OnClose(wxCloseEvent&) { ++closes; }
    wxWindow* frame_;
};

const wxString kChangedQuestion = "The scene has changed since it was opened or saved.\nSave it ?";

// A filter added to an opened project, then Open Project, Open Recent or Quit, with each
// answer to the question that comes first: Save writes the project and goes on, Don't Save
// goes on, Cancel leaves everything as it was, the filter still undoable.
TEST_F(FrameProjectTest, AChangedSceneIsOfferedForSavingBeforeOpenRecentAndQuit) {
    const std::string other = Write("other.kvp", ProjectText("other"));
    const std::string filterSection = "---FilterCtrl1Begin\n-FilterBegin\n";
    enum class Way { Open, Recent, Quit };
    const struct {
        const char* what;
        Way way;
        int answer;
        bool goesOn;
    } cases[] = {
        {"Open, Save", Way::Open, wxID_YES, true},         {"Open, Don't Save", Way::Open, wxID_NO, true},
        {"Open, Cancel", Way::Open, wxID_CANCEL, false},   {"Recent, Save", Way::Recent, wxID_YES, true},
        {"Recent, Don't Save", Way::Recent, wxID_NO, true}, {"Recent, Cancel", Way::Recent, wxID_CANCEL, false},
        {"Quit, Save", Way::Quit, wxID_YES, true},         {"Quit, Don't Save", Way::Quit, wxID_NO, true},
        {"Quit, Cancel", Way::Quit, wxID_CANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string scene = Write("scene.kvp", ProjectText("scene"));
        frame_->LoadProject(wxString::FromUTF8(scene));
        Pump();
        ASSERT_FALSE(EditHistoryChangedSinceSaved()) << "changed by opening";
        frame_->AddFilter(1, FILTER_OBJECT);
        Pump();
        ASSERT_EQ(core_->filterLists[1]->Count(), 1);
        core_->recentList.places = {};
        core_->recentList.places[0] = other;
        frame_->UpdateRecentMenu();
        boxes_.clear();
        fileShows_.clear();

        CloseCatcher closing(frame_);
        {
            auto answer = AnswerDialogs(other, c.answer);
            Command(c.way == Way::Open ? ID_OPEN_PROJECT : c.way == Way::Recent ? ID_RECENT_PROJECT_FIRST : ID_QUIT);
        }
        ASSERT_EQ(boxes_.size(), 1u) << "one question, and no \"Really Quit ?\" after it";
        EXPECT_EQ(boxes_[0].caption, "Query");
        EXPECT_EQ(boxes_[0].message, kChangedQuestion);
        EXPECT_EQ(boxes_[0].buttons, "Save|Don't Save|Cancel");
        EXPECT_FALSE(FrameBusy);

        const bool saved = c.answer == wxID_YES;
        EXPECT_EQ(tv3test::ReadAll(scene).find(filterSection) != std::string::npos, saved);
        EXPECT_EQ(fileShows_.size(), c.way == Way::Open && c.goesOn ? 1u : 0u) << "the file dialog after the question";
        if (c.way == Way::Quit) {
            EXPECT_EQ(closing.closes, c.goesOn ? 1 : 0);
        } else {
            EXPECT_EQ(Memo(), c.goesOn ? "other" : "scene");
        }
        if (!c.goesOn) {
            EXPECT_EQ(core_->filterLists[1]->Count(), 1);
            EXPECT_TRUE(EditHistoryChangedSinceSaved());
            UndoCommand();
            Pump();
            EXPECT_EQ(core_->filterLists[1]->Count(), 0) << "the filter is still undoable";
        }
        // Only a scene quit without saving is still the changed one.
        EXPECT_EQ(EditHistoryChangedSinceSaved(), c.way == Way::Quit && c.answer == wxID_NO);
    }
}

// The window's own close (its title bar's button) asks the same for a changed scene, and
// Cancel keeps the program running with the scene as it was.
TEST_F(FrameProjectTest, ClosingTheWindowOfAChangedSceneAsksAndCancelKeepsIt) {
    frame_->LoadProject(wxString::FromUTF8(Write("scene.kvp", ProjectText("scene"))));
    Pump();
    frame_->AddFilter(1, FILTER_OBJECT);
    {
        auto answer = AnswerDialogs("", wxID_CANCEL);
        EXPECT_FALSE(frame_->Close(false));
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].message, kChangedQuestion);
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_FALSE(frame_->IsBeingDeleted());
    EXPECT_FALSE(AppQuitting);
    EXPECT_EQ(core_->filterLists[1]->Count(), 1);
}

// Save of a scene never saved under a name goes through Save As; a cancelled or failed
// save cancels the Quit. An unchanged scene, or one undone back to how it was opened, asks
// only "Really Quit ?", and Open shows its dialog at once.
TEST_F(FrameProjectTest, QuitAfterAFailedSaveStaysAndAnUnchangedSceneAsksAsBefore) {
    const std::string named = dir_.File("named.kvp");
    const struct {
        const char* what;
        bool bound;
        bool change;
        std::string chosen;  // the Save As dialog's answer ("": cancelled)
        int answer;          // to every box
        std::vector<wxString> messages;
        int closes;
    } cases[] = {
        {"unnamed, Save As cancelled", false, true, "", wxID_YES, {kChangedQuestion}, 0},
        {"unnamed, Save As fails", false, true, "/proc/tessevar-test.kvp", wxID_YES, {kChangedQuestion, "Error"}, 0},
        {"unnamed, Save As writes", false, true, named, wxID_YES, {kChangedQuestion}, 1},
        {"bound, the write fails", true, true, "", wxID_YES, {kChangedQuestion, "Error"}, 0},
        {"unchanged, Yes", true, false, "", wxID_YES, {"Really Quit ?"}, 1},
        {"unchanged, No", true, false, "", wxID_NO, {"Really Quit ?"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame_->LoadProject(wxString::FromUTF8(Write("scene.kvp", ProjectText("scene"))));
        Pump();
        frame_->AddFilter(1, FILTER_OBJECT);
        if (!c.change) UndoCommand();  // back to the scene as opened
        Pump();
        frame_->projectBound = c.bound;
        if (c.bound) frame_->LastFileKVP.valueText = "/proc/tessevar-test.kvp";
        boxes_.clear();
        fileShows_.clear();
        CloseCatcher closing(frame_);
        {
            auto answer = AnswerDialogs(c.chosen, c.answer);
            Command(ID_QUIT);
        }
        std::vector<wxString> messages;
        for (const Box& box : boxes_) messages.push_back(box.message);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(fileShows_.size(), c.bound ? 0u : 1u);
        EXPECT_EQ(closing.closes, c.closes);
        EXPECT_EQ(EditHistoryChangedSinceSaved(), c.change && c.closes == 0);
        EXPECT_FALSE(FrameBusy);
    }
    EXPECT_NE(tv3test::ReadAll(named).find("---FilterCtrl1Begin\n-FilterBegin\n"), std::string::npos);

    // Unchanged: Open asks nothing before its dialog.
    boxes_.clear();
    fileShows_.clear();
    {
        auto answer = AnswerDialogs("");
        Command(ID_OPEN_PROJECT);
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(fileShows_.size(), 1u);
}

// A project read before an attribute page or the camera's rows were first shown: the page
// and the rows are made when first shown, and show the project's values. Its own core, on
// which nothing was shown before.
class ProjectBeforeFirstShowTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    // A click on the row's fold toggle, with the row scrolled to the top of the list.
    void ClickFold(ParamGroup_cls& group) {
        auto* row = dynamic_cast<ParamGroupGUI_cls*>(group.guiRow);
        ASSERT_NE(row, nullptr);
        frame_->bottomHalf->scrollBar->Scroll(0, row->GetPosition().y + frame_->bottomHalf->paramList->ScrollPosition());
        Pump();
        formtest::ClickAt(row->foldIcon->GetScreenRect().GetPosition() + row->foldIcon->GetSize() / 2);
        Pump();
    }
};

TEST_F(ProjectBeforeFirstShowTest, APageAndRowsFirstShownAfterAProjectReadShowItsValues) {
    GLAttributeGUI_cls& page = *frame_->topHalf->attribPages[2];
    ParamGroup_cls& root = *core_->cameraPath->rootGroup;
    ParamGroup_cls& translate = *core_->cameraPath->translateGroup;
    ASSERT_FALSE(page.Built());
    ASSERT_EQ(translate.guiRow, nullptr);

    GLAttribute_cls& a = (*core_->renderAttributes)[2];
    tv3test::TempDir dir;
    const std::string path = dir.File("first-show.kvp");
    a.DrawType.value = DRAW_BILLBOARD;
    a.RadiusFactor.value = 2.5f;
    translate.link.value = false;
    translate.tracks[1].timeDepend.value = !translate.tracks[1].timeDepend.value;
    const std::vector<bool> timeDepend = {translate.tracks[0].timeDepend.value, translate.tracks[1].timeDepend.value,
                                          translate.tracks[2].timeDepend.value};
    ASSERT_TRUE(core_->WriteProject(path));
    a.DrawType.value = DRAW_POINT;
    a.RadiusFactor.value = 1.0f;
    translate.link.value = true;
    for (Parameter_cls& track : translate.tracks) track.timeDepend.value = !track.timeDepend.value;
    frame_->LoadProject(wxString::FromUTF8(path));
    ASSERT_EQ(a.DrawType.value, static_cast<std::uint32_t>(DRAW_BILLBOARD));
    EXPECT_FALSE(page.Built()) << "a project read shows no page";

    frame_->Raise();
    // The toolkit switches the page as a click on its tab does.
    frame_->topHalf->attribNotebook->SetSelection(2);
    ASSERT_TRUE(formtest::PumpUntil([&] { return page.Built() && page.form->IsShownOnScreen(); }));
    MultiInputPanel_cls& form = *page.form;
    wxChoice* drawType = nullptr;
    for (int i = 0; i < form.ItemCount(); ++i) {
        if (form.Item(i).variable == &a.DrawType.value) drawType = dynamic_cast<wxChoice*>(form.Item(i).control);
    }
    ASSERT_NE(drawType, nullptr);
    EXPECT_EQ(drawType->GetSelection(), DRAW_BILLBOARD);
    EXPECT_FALSE(form.Item(page.pointSizeRow).control && form.Item(page.pointSizeRow).control->IsShown());
    auto* radius = dynamic_cast<wxTextCtrl*>(form.Item(page.radiusFactorItem).control);
    ASSERT_NE(radius, nullptr);
    EXPECT_TRUE(radius->IsShownOnScreen());
    EXPECT_EQ(radius->GetValue(), "2.5");

    ClickFold(root);
    ASSERT_TRUE(formtest::PumpUntil([&] { return translate.guiRow != nullptr; }));
    ClickFold(translate);
    ASSERT_TRUE(formtest::PumpUntil([&] { return translate.trackRows.size() == 3; }));
    EXPECT_EQ(dynamic_cast<ParamGroupGUI_cls*>(translate.guiRow)->linkIcon->state, 1u) << "unlinked";
    for (std::size_t i = 0; i < 3; ++i) {
        auto* row = dynamic_cast<ParametersPanel_cls*>(translate.trackRows[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->IsShownOnScreen()) << i;
        EXPECT_EQ(row->timeIcon->state, timeDepend[i] ? 1u : 0u) << i;
    }
    frame_->bottomHalf->scrollBar->Scroll(0, 0);
}

}  // namespace
