// Every tool dialog and every page of it opened once, as a user would open them: no control
// may be given less room than its text needs (the toolkit's best size against the size it
// got, once the window has settled) or run past the edge of a window holding it, and the
// toolkit may print no complaint while the windows are shown and laid out.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/anybutton.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/TimeCtrlGUI.h"
#include "render/gui/ColorCurveBtn.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/CommandEvents.h"
#include "widgets/WindowPlacement.h"

namespace {

std::string Describe(wxWindow* control) {
    std::ostringstream text;
    auto* top = wxDynamicCast(wxGetTopLevelParent(control), wxTopLevelWindow);
    text << (top ? top->GetTitle().ToStdString(wxConvUTF8) : std::string("?")) << ": "
         << wxString(control->GetClassInfo()->GetClassName()).ToStdString() << " \"";
    if (auto* entry = wxDynamicCast(control, wxTextCtrl)) {
        text << entry->GetValue().ToStdString(wxConvUTF8);
    } else if (auto* combo = wxDynamicCast(control, wxComboBox)) {
        text << combo->GetValue().ToStdString(wxConvUTF8);
    } else {
        text << control->GetLabel().ToStdString(wxConvUTF8);
    }
    text << "\" " << control->GetSize().x << " wide, needs ";
    return text.str();
}

// The width the control's text needs; 0 for controls without text of their own.
int NeededWidth(wxWindow* control) {
    if (auto* entry = wxDynamicCast(control, wxTextCtrl)) {
        if (entry->IsMultiLine() || !entry->IsEditable()) return 0;
        // The text and GTK's entry padding on both sides.
        return entry->GetTextExtent(entry->GetValue()).x + 2 * 8;
    }
    if (wxDynamicCast(control, wxChoice) || wxDynamicCast(control, wxComboBox) ||
        wxDynamicCast(control, wxCheckBox) || wxDynamicCast(control, wxToggleButton) ||
        wxDynamicCast(control, wxStaticText)) {
        return control->GetBestSize().x;
    }
    if (auto* button = wxDynamicCast(control, wxButton)) {
        if (button->GetLabel().empty()) return 0;
        // Its text and GTK's padding, without the toolkit's default button width.
        const long style = button->GetWindowStyleFlag();
        button->SetWindowStyleFlag(style | wxBU_EXACTFIT);
        button->InvalidateBestSize();
        const int needed = button->GetBestSize().x;
        button->SetWindowStyleFlag(style);
        button->InvalidateBestSize();
        return needed;
    }
    return 0;
}

// The name of the window inside its top-level window that shows only part of the control
// (the control runs past its edge); empty when every one shows it whole. Past a window that
// scrolls in a direction, what lies beyond in that direction is the user's to scroll to, as
// far as the scrolling window itself is shown: from there on its visible area stands for the
// control. GTK's combo boxes stand one pixel taller than the rows the forms give them: a
// pixel is let pass. Controls a user reads or presses: those with a text, buttons and colour
// swatches.
std::string CutBy(wxWindow* control) {
    if (NeededWidth(control) == 0 && !wxDynamicCast(control, wxAnyButton) &&
        dynamic_cast<ColorCurveBtn_cls*>(control) == nullptr) {
        return std::string();
    }
    constexpr int kLetPass = 1;
    wxRect own = control->GetScreenRect();
    for (wxWindow* holder = control->GetParent(); holder != nullptr && !holder->IsTopLevel();
         holder = holder->GetParent()) {
        bool scrolledX = false;
        bool scrolledY = false;
        if (auto* scrolled = dynamic_cast<wxScrollHelperBase*>(holder)) {
            int unitX = 0;
            int unitY = 0;
            scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            scrolledX = unitX > 0 && holder->HasFlag(wxHSCROLL);
            scrolledY = unitY > 0 && holder->HasFlag(wxVSCROLL);
        }
        // The parameter rows scroll by the bar beside them.
        scrolledY = scrolledY || dynamic_cast<ParamGUICtrl_cls*>(holder) != nullptr;
        const wxRect shown(holder->ClientToScreen(wxPoint(0, 0)), holder->GetClientSize());
        const bool cutX = own.GetLeft() < shown.GetLeft() - kLetPass || own.GetRight() > shown.GetRight() + kLetPass;
        const bool cutY = own.GetTop() < shown.GetTop() - kLetPass || own.GetBottom() > shown.GetBottom() + kLetPass;
        if ((cutX && !scrolledX) || (cutY && !scrolledY)) {
            return wxString(holder->GetClassInfo()->GetClassName()).ToStdString() + " \"" +
                   holder->GetName().ToStdString() + "\" (" + std::to_string(shown.x) + "," +
                   std::to_string(shown.y) + ", " + std::to_string(shown.width) + "x" +
                   std::to_string(shown.height) + ")";
        }
        if (scrolledX && cutX) {
            own.x = shown.x;
            own.width = std::min(own.width, shown.width);
        }
        if (scrolledY && cutY) {
            own.y = shown.y;
            own.height = std::min(own.height, shown.height);
        }
    }
    return std::string();
}

// A colour swatch paints its colours in whatever it is given beside its on/off icon: below
// this on either side the user can neither see nor hit them.
constexpr int kLeastSwatchSide = 8;

// The window shows what does not fit by scrolling.
bool Scrolls(wxWindow* window) {
    if (auto* scrolled = dynamic_cast<wxScrollHelperBase*>(window)) {
        int unitX = 0;
        int unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        if (unitX > 0 || unitY > 0) return true;
    }
    return dynamic_cast<ParamGUICtrl_cls*>(window) != nullptr;
}

void CollectNarrow(wxWindow* window, std::set<std::string>& narrow) {
    // GTK's combo boxes stand one pixel taller than the rows the forms give them.
    constexpr int kLetPass = 1;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
        const wxSize given = child->GetSize();
        const int needed = NeededWidth(child);
        if (needed > given.x) narrow.insert(Describe(child) + std::to_string(needed));
        // A notebook lower than its page needs squeezes the page's rows, and the toolkit clips
        // each control below the height it draws at.
        wxSizer* rows = child->GetSizer();
        if (rows != nullptr && wxDynamicCast(window, wxBookCtrlBase) != nullptr && !Scrolls(child)) {
            const wxSize least = rows->GetMinSize();
            const wxSize got = child->GetClientSize();
            if (least.x > got.x + kLetPass || least.y > got.y + kLetPass) {
                narrow.insert(Describe(child) + std::to_string(least.x) + "x" + std::to_string(least.y) +
                              " for its rows, got " + std::to_string(got.x) + "x" + std::to_string(got.y));
            }
        }
        if (auto* swatch = dynamic_cast<ColorCurveBtn_cls*>(child)) {
            const int icon = swatch->clickable && swatch->toggleArea ? ColorCurveBtn_cls::kToggleWidth : 0;
            if (given.x - icon < kLeastSwatchSide || given.y < kLeastSwatchSide) {
                narrow.insert(Describe(child) + "room for its colours beside its " + std::to_string(icon) +
                              " pixel icon: " + std::to_string(given.x) + "x" + std::to_string(given.y));
            }
        }
        const std::string holder = CutBy(child);
        if (!holder.empty()) {
            const wxRect own = child->GetScreenRect();
            narrow.insert(Describe(child) + "to lie whole in its " + holder + " at " + std::to_string(own.x) + "," +
                          std::to_string(own.y) + ", " + std::to_string(own.width) + "x" +
                          std::to_string(own.height));
        }
        CollectNarrow(child, narrow);
    }
}

// Controls of one form shown on top of each other: every pair of shown children of the
// window (a form's rows lay their controls out side by side and one under another).
void CollectOverlaps(wxWindow* window, std::set<std::string>& overlaps) {
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel() && child->IsShown()) shown.push_back(child);
    }
    for (size_t a = 0; a < shown.size(); ++a) {
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const wxRect common = shown[a]->GetRect().Intersect(shown[b]->GetRect());
            if (common.width > 1 && common.height > 1) {
                overlaps.insert(Describe(shown[a]) + "a place not under " + Describe(shown[b]) + "none");
            }
        }
    }
    for (wxWindow* child : shown) CollectOverlaps(child, overlaps);
}

// The toolkit's own word that the window is on screen (asked without its headers).
bool MappedByToolkit(wxWindow* top) {
    using Mapped = int (*)(void*);
    static const auto mapped = reinterpret_cast<Mapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    return mapped == nullptr || mapped(top->GetHandle()) != 0;
}

// Where every window below the window lies and how large it is, as one text.
std::string Geometry(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    std::string text = std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) +
                       "," + std::to_string(rect.height) + (window->IsShown() ? "+" : "-") + ";";
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel()) text += Geometry(child);
    }
    return text;
}

void CollectBooks(wxWindow* window, std::vector<wxBookCtrlBase*>& books) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto* book = wxDynamicCast(child, wxBookCtrlBase)) books.push_back(book);
        CollectBooks(child, books);
    }
}

// Standard error of the whole suite, the main window's start included, goes to a file, so
// the test can show every line the toolkit printed.
class StderrCapture {
public:
    void Start() {
        if (saved_ >= 0) return;
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* file = std::fopen(path_.c_str(), "w");
        if (file == nullptr) return;
        dup2(fileno(file), 2);
        std::fclose(file);
    }
    // What was written since Start; standard error goes back where it went before.
    std::string Stop() {
        if (saved_ < 0) return std::string();
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        std::ifstream in(path_);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path_.c_str());
        std::fputs(text.c_str(), stderr);  // still shown in the test's log
        return text;
    }

private:
    std::string path_ = "/tmp/tv3-dialog-stderr-" + std::to_string(getpid()) + ".txt";
    int saved_ = -1;
};

// Standard error gets a line of this kind before each window is opened, so a complaint
// can be told by the window that caused it.
constexpr char kOpeningMark[] = "-- opening ";

void MarkOpening(const std::string& what) {
    std::fprintf(stderr, "%s%s\n", kOpeningMark, what.c_str());
    std::fflush(stderr);
}

// The toolkit's own complaints (allocations below a widget's minimum and the like), each
// under the mark of the window opened last before it ("start-up" before any).
std::string ToolkitLines(const std::string& text) {
    std::map<std::string, std::string> byWindow;
    std::vector<std::string> order;
    std::string window = "start-up";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kOpeningMark, 0) == 0) {
            window = line.substr(sizeof kOpeningMark - 1);
        } else if (line.find("Gtk-") != std::string::npos || line.find("GLib-") != std::string::npos) {
            if (byWindow.count(window) == 0) order.push_back(window);
            byWindow[window] += "  " + line + "\n";
        }
    }
    std::string lines;
    for (const std::string& each : order) lines += each + ":\n" + byWindow[each];
    return lines;
}

// A modal dialog shown for real; the check runs once it is on screen, then it is cancelled.
class ModalCheck : public wxModalDialogHook {
public:
    explicit ModalCheck(std::function<void(wxDialog*)> check) : check_(std::move(check)) { Register(); }
    ~ModalCheck() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override {
        ++shown;
        timer_.Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) {
            check_(dialog);
            dialog->EndModal(wxID_CANCEL);
        });
        timer_.StartOnce(50);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog*)> check_;
    wxTimer timer_;
};

class DialogLayoutTest : public InProcessCoreTest {
protected:
    static void SetUpTestSuite() {
        capture_.Start();
        InProcessCoreTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        InProcessCoreTest::TearDownTestSuite();
        capture_.Stop();
    }
    static inline StderrCapture capture_;

    formtest::InputLock inputLock;

    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        frame_->Raise();
        Pump();
    }
    void TearDown() override {
        ClearEditHistory();
        Pump();
    }

    // Every page of every notebook of the window shown in turn, each checked.
    void CheckEveryPage(wxWindow* window) {
        Check(window);
        std::vector<wxBookCtrlBase*> books;
        CollectBooks(window, books);
        for (wxBookCtrlBase* book : books) {
            const int shown = book->GetSelection();
            for (size_t page = 0; page < book->GetPageCount(); ++page) {
                book->SetSelection(page);
                Pump();
                Check(window);
            }
            if (shown >= 0) book->SetSelection(static_cast<size_t>(shown));
        }
    }
    // Each page of the filter notebook shown in turn, the main window checked.
    void CheckFilterPages() {
        wxNotebook* book = frame_->topHalf->filterNotebook;
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            Pump();
            Check(frame_);
        }
    }
    // Under a window manager the toolkit puts a window on screen only once the manager has
    // answered, which takes its time on a busy machine. Then the toolkit styles what came on
    // screen at its next frames, and the program lays the window out again (a user sees the
    // window a moment later): the window is measured once its layout holds still over
    // several times that delay.
    static void Settle(wxWindow* window) {
        wxWindow* top = wxGetTopLevelParent(window);
        EXPECT_TRUE(formtest::PumpUntil([top] { return MappedByToolkit(top); }, std::chrono::seconds(30)))
            << "never came on screen";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string before;
        while (std::chrono::steady_clock::now() < limit) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kStylingDelayMs);
            while (std::chrono::steady_clock::now() < until) formtest::Pump(2);
            const std::string now = Geometry(top);
            if (now == before) return;
            before = now;
        }
        ADD_FAILURE() << "the layout never held still";
    }
    void Check(wxWindow* window) {
        Settle(window);
        if (window->IsShownOnScreen()) CollectNarrow(window, narrow_);
    }
    // The top-level windows shown now besides the frame.
    std::vector<wxWindow*> ShownTools() const {
        std::vector<wxWindow*> shown;
        for (wxWindow* top : wxTopLevelWindows) {
            if (top != frame_ && top->IsShown()) shown.push_back(top);
        }
        return shown;
    }
    std::string NarrowList() const {
        std::string list;
        for (const std::string& line : narrow_) list += line + "\n";
        return list;
    }

    std::set<std::string> narrow_;
};

TEST_F(DialogLayoutTest, EveryToolDialogAndPageGivesItsControlsRoomForTheirTexts) {
    const std::pair<int, const char*> commands[] = {
        {ID_VIEW_CAMERA_CONFIG, "View and Camera Config"},
        {ID_LIGHT_EDITOR, "Light Source Editor"},
        {ID_COLOR_CURVE_EDITOR, "Color Curve Editor"},
        {ID_GRAPH_EDITOR, "Graph Editor"},
        {ID_TEXTURE_EDITOR, "Texture Editor"},
        {ID_STEREOGRAM_CONFIG, "Stereogram Config"},
        {ID_PERIODIC_BOUNDARY, "Periodic Boundary"},
        {ID_PREFERENCE, "Preference"},
        {ID_LOG_DIALOG, "Log Dialog"},
        {ID_SAVE_IMAGE_SEQUENCE, "Save Image Sequence"},
        {ID_EXTRA_PANEL, "Extra Panel"},
        {ID_LOAD_PARTICLE_DATA, "Load Particle Data"},
        {ID_POVRAY_CONFIG, "Pov-Ray Rendering Configure"},
        {ID_LUA_TABLES, "Tables for Lua"},
    };
    // The main window with one filter of every kind, so each filter's page is shown too.
    MarkOpening("filters of every kind");
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        SendMenuEvent(frame_, FilterKindInfoOf(kind)->addMenuId);
        Pump();
    }
    CheckEveryPage(frame_);
    for (const auto& [command, name] : commands) {
        SCOPED_TRACE(name);
        MarkOpening(name);
        SendMenuEvent(frame_, command);
        EXPECT_TRUE(formtest::PumpUntil([&] { return !ShownTools().empty(); })) << "nothing opened";
        for (wxWindow* tool : ShownTools()) {
            CheckEveryPage(tool);
            tool->Hide();
        }
        Pump();
    }
    {
        // A modal dialog, checked while it is shown.
        MarkOpening("Scene Config");
        ModalCheck check([this](wxDialog* dialog) { CheckEveryPage(dialog); });
        SendMenuEvent(frame_, ID_SCENE_CONFIG);
        Pump();
        EXPECT_EQ(check.shown, 1) << "Scene Config did not open";
    }
    EXPECT_TRUE(narrow_.empty()) << NarrowList();
    // Complaints printed so far: the main window's start and every dialog opened above.
    const std::string complaints = ToolkitLines(capture_.Stop());
    EXPECT_TRUE(complaints.empty()) << complaints;
}


// The filter pages in the main window as it opens: a filter of every kind added, deleted and
// brought back by undo, then the rows that follow the filters' choices shown (a second filter
// of a kind where its choices show different rows), and the project saved and opened again.
// Every row and button lies inside its page or where the page scrolls to, the page inside the
// window, no two controls of a form on each other, and the toolkit complains about nothing.
TEST_F(DialogLayoutTest, EveryFilterPageWithItsDependentRowsFitsTheMainWindow) {
    capture_.Stop();
    capture_.Start();
    MarkOpening("filters added, deleted and undone");
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        SendMenuEvent(frame_, FilterKindInfoOf(kind)->addMenuId);
        Pump();
        SendMenuEvent(frame_, ID_FILTER_DELETE);
        Pump();
        UndoCommand();
        Pump();
    }
    // Values by "Key=" that show a kind's dependent rows; each entry is one more filter.
    const std::vector<std::pair<int, std::vector<std::pair<const char*, int>>>> shows = {
        {FILTER_OBJECT, {{"ObjectType=", 6}}},
        {FILTER_STICK, {{"CalcType=", 1}, {"SpecType=", 1}}},
        {FILTER_BG, {{"StarType=", 1}}},
        {FILTER_BG, {{"BGType=", 1}, {"BGMappingType=", 0}, {"BGUseImgSeq=", 1}}},
        {FILTER_BG, {{"BGType=", 2}}},
        {FILTER_FOG, {{"FogType=", 2}}},
        {FILTER_BOOLEAN, {{"RegionType=", 4}}},
        {FILTER_LOCUS, {{"LocusListType=", 1}}},
        {FILTER_GRID, {{"GridAxis=", 1}}},
        {FILTER_GRID, {{"GridUseString=", 1}}},
        {FILTER_TEXT, {{"TextImportList=", 1}, {"PaintBG=", 1}}},
    };
    MarkOpening("filters showing their dependent rows");
    for (const auto& [kind, values] : shows) {
        FilterCtrl& list = *core_->filterLists[FilterListOfKind(kind)];
        frame_->AddFilter(FilterListOfKind(kind), kind);
        Pump();
        const std::string name = list.At(list.Count() - 1)->GetData()->FilterName.valueText;
        for (const auto& [key, value] : values) list.SetValueByKey(name + "::" + key, value, value, std::string());
        Pump();
    }
    CheckFilterPages();
    std::set<std::string> overlaps;
    for (wxWindow* page : frame_->topHalf->filterPages) CollectOverlaps(page, overlaps);
    for (const std::string& overlap : overlaps) narrow_.insert(overlap);

    MarkOpening("the project opened again");
    tv3test::TempDir folder;
    const std::string project = folder.File("filters.tv3");
    ASSERT_TRUE(core_->WriteProject(project));
    frame_->LoadProject(wxString::FromUTF8(project));
    Pump();
    CheckFilterPages();

    MarkOpening("the lists emptied");
    for (auto& list : core_->filterLists) list->DeleteAll();
    Pump();
    Settle(frame_);

    EXPECT_TRUE(narrow_.empty()) << NarrowList();
    const std::string complaints = ToolkitLines(capture_.Stop());
    EXPECT_TRUE(complaints.empty()) << complaints;
}

void CollectLabels(wxWindow* window, std::vector<wxStaticText*>& labels) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown()) continue;
        auto* label = wxDynamicCast(child, wxStaticText);
        if (label && !label->GetLabel().empty()) labels.push_back(label);
        CollectLabels(child, labels);
    }
}

// The parameter rows of the main window as it opens: every name (the lights' among them)
// gets the height its font draws at and lies whole in its row.
TEST_F(DialogLayoutTest, TheParameterRowsShowTheirNamesWhole) {
    Settle(frame_);
    std::vector<wxStaticText*> labels;
    CollectLabels(frame_->bottomHalf->paramList, labels);
    ASSERT_FALSE(labels.empty()) << "no parameter row shows a name";
    for (wxStaticText* label : labels) {
        if (label->GetSize().y < label->GetBestSize().y) {
            narrow_.insert(Describe(label) + "height " + std::to_string(label->GetBestSize().y) + ", got " +
                           std::to_string(label->GetSize().y));
        }
    }
    CollectNarrow(frame_->bottomHalf->paramList, narrow_);
    EXPECT_TRUE(narrow_.empty()) << NarrowList();
}

// The main slider of the main window as it opens: its status line, wherever the current
// frame stands, lies inside the slider and on neither the current-frame thumb nor a
// work-area handle.
TEST_F(DialogLayoutTest, TheSliderStatusLineKeepsClearOfItsMarks) {
    Settle(frame_);
    TimeCtrlGUI_cls* slider = frame_->bottomHalf->timeControls.slider;
    TimeLine_cls& line = *core_->timeLine;
    const int before = line.currentFrame;
    const int length = line.SceneLength();
    ASSERT_GT(length, 0);
    // Steps shorter than the status line is wide, so the thumb passes under all of it.
    for (int step = 0; step <= 16; ++step) {
        const int frame = static_cast<int>(static_cast<long long>(length) * step / 16);
        line.SetCurrentFrame(frame, REFRESH_TIME_CONTROLS);
        slider->Refresh();
        slider->Update();
        Pump();
        const wxRect text = slider->statusTextRect;
        ASSERT_FALSE(text.IsEmpty()) << "frame " << frame << ": no status line drawn";
        EXPECT_TRUE(wxRect(slider->GetClientSize()).Contains(text))
            << "frame " << frame << ": status at " << text.x << "," << text.y << " " << text.width << "x"
            << text.height << " in a slider of " << slider->GetClientSize().x;
        for (const wxRect& mark : slider->markRects) {
            EXPECT_FALSE(text.Intersects(mark))
                << "frame " << frame << ": status at " << text.x << ".." << text.GetRight() << " on a mark at "
                << mark.x << ".." << mark.GetRight();
        }
    }
    line.SetCurrentFrame(before, REFRESH_TIME_CONTROLS);
    Pump();
}

// The same on a desktop with a window manager, as users have it: there the toolkit shows
// each window late, once the manager has answered, and windows come out a few pixels
// tighter than on the bare server the other tests of this program share. The test program
// runs the tests above once more there, in a process of its own.
TEST(DialogLayoutUnderWindowManagerTest, EveryToolDialogAndPageGivesItsControlsRoomForTheirTexts) {
    tv3test::PrivateDesktop desktop;
    if (!desktop.Ready()) GTEST_SKIP() << "no desktop with a window manager: " << desktop.Missing();
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    // Its report with its standard error, where the toolkit complains; it reports to no batch.
    const std::string report =
        desktop.Run({"/bin/sh", "-c", "unset TV3_BATCH_REPORT; exec \"$0\" \"$@\" 2>&1", self,
                     "--gtest_filter=DialogLayoutTest.*"});
    EXPECT_NE(report.find("[  PASSED  ] 4 tests."), std::string::npos) << report;
}

}  // namespace
