// The shared file and colour dialogs: what each show starts from, the style reset after
// every show, the refused second show, the image wildcards, and the colour conversions.
#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"

namespace {

using widgettest::ModalAnswer;
using widgettest::PumpEvents;

class SharedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "main");
        FileDialogEX::Create(frame);
        ColourDialogEX::Create(frame);
    }
    void TearDown() override {
        delete frame;
        PumpEvents();
    }
    // Made before the frame and removed after it: the file chooser reports a folder that
    // vanishes under it with a modal error box.
    tv3test::TempDir first, second;
    wxFrame* frame = nullptr;
};

// What the file dialog looked like when it was shown.
struct FileShow {
    long style = 0;
    wxString message, wildcard, folder, name;
};

FileShow Describe(wxDialog* dialog) {
    FileShow show;
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (files == nullptr) return show;
    show.style = files->GetWindowStyleFlag();
    show.message = files->GetMessage();
    show.wildcard = files->GetWildcard();
    show.folder = files->GetDirectory();
    show.name = files->GetFilename();
    return show;
}

// Answers every dialog with Cancel and keeps how each file dialog looked when shown.
// With `readNativeNames` it also keeps the name the toolkit's own chooser held: a save
// chooser's name field, which the wrapper's GetFilename need not match.
class ShowRecorder {
    using CurrentName = char* (*)(void*);
    using Free = void (*)(void*);

public:
    explicit ShowRecorder(bool readNativeNames = false)
        : readNativeNames_(readNativeNames),
          currentName_(reinterpret_cast<CurrentName>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_name"))),
          release_(reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"))),
          answer_([this](wxDialog* dialog) {
              Record(dialog);
              return wxID_CANCEL;
          }) {}

    // False when this toolkit build lacks the calls that read the chooser's own name.
    bool CanReadNativeNames() const { return currentName_ != nullptr && release_ != nullptr; }
    void Clear() {
        shows.clear();
        nativeNames.clear();
    }

    std::vector<FileShow> shows;
    std::vector<std::string> nativeNames;

private:
    void Record(wxDialog* dialog) {
        shows.push_back(Describe(dialog));
        if (!readNativeNames_ || !CanReadNativeNames()) return;
        char* name = currentName_(dialog->GetHandle());
        nativeNames.push_back(name ? name : "");
        release_(name);
    }

    bool readNativeNames_;
    CurrentName currentName_;
    Free release_;
    ModalAnswer answer_;
};

TEST_F(SharedDialogsTest, FileDialogStartsAsAnOpenDialogForAnyFile) {
    wxFileDialog* dialog = FileDialogEX::Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMessage(), "FileDialogEX");
    EXPECT_EQ(dialog->GetWildcard(), "*.*");
    EXPECT_EQ(dialog->GetName(), "filedlg");
    EXPECT_TRUE(dialog->HasFlag(wxFD_OPEN));
    EXPECT_FALSE(dialog->HasFlag(wxFD_SAVE));
}

TEST_F(SharedDialogsTest, WildcardsTable) {
    struct Case {
        const char* spec;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"IMAGE",
         "image (*.png, *.jpg, *.tiff, *.tga, *.bmp)|"
         "*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tga;*.TGA;*.bmp;*.BMP;|"
         "png (*.png)|*.png;*.PNG|"
         "jpg (*.jpg)|*.jpg;*.JPG;*.jpeg;*.JPEG|"
         "tiff (*.tiff)|*.tif;*.TIF;*.tiff;*.TIFF|"
         "tga (*.tga)|*.tga;*.TGA|"
         "bmp (*.bmp)|*.bmp;*.BMP|"
         "all|*"},
        {"IMAGE|EXR",
         "image (*.png, *.jpg, *.tiff, *.tga, *.bmp, *.exr)|"
         "*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tga;*.TGA;*.bmp;*.BMP;*.exr;*.EXR;|"
         "png (*.png)|*.png;*.PNG|"
         "jpg (*.jpg)|*.jpg;*.JPG;*.jpeg;*.JPEG|"
         "tiff (*.tiff)|*.tif;*.TIF;*.tiff;*.TIFF|"
         "tga (*.tga)|*.tga;*.TGA|"
         "bmp (*.bmp)|*.bmp;*.BMP|"
         "exr (*.exr)|*.exr;*.EXR|"
         "all|*"},
        {"Text file (*.txt)|*.txt|all|*", "Text file (*.txt)|*.txt|all|*"},
        {"image", "image"},  // only the exact words select the lists
        {"EXR", "EXR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        FileDialogEX::SetWildcard(c.spec);
        EXPECT_EQ(FileDialogEX::Dialog()->GetWildcard(), c.expected);
    }
}

TEST_F(SharedDialogsTest, FolderAndNameCarryOverBetweenShows) {
    for (const char* name : {"scene.kvp", "other.kvp"}) {
        ASSERT_TRUE(tv3test::WriteAll(first.File(name), "x"));
        ASSERT_TRUE(tv3test::WriteAll(second.File(name), "x"));
    }
    ShowRecorder recorder;
    struct Step {
        const char* what;
        std::function<void()> set;
        wxString folder, name;
    };
    const wxString firstFolder = first.Path(), secondFolder = second.Path();
    const std::vector<Step> steps = {
        {"full path", [&] { FileDialogEX::SetPath(first.File("scene.kvp")); }, firstFolder,
         "scene.kvp"},
        {"None keeps both", [] { FileDialogEX::SetPath("None"); }, firstFolder, "scene.kvp"},
        {"name only", [] { FileDialogEX::SetDirAndName("", "other.kvp"); }, firstFolder,
         "other.kvp"},
        {"folder only", [&] { FileDialogEX::SetDirAndName(secondFolder, ""); }, secondFolder,
         "other.kvp"},
        {"nothing", [] { FileDialogEX::SetDirAndName("", ""); }, secondFolder, "other.kvp"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        recorder.Clear();
        step.set();
        EXPECT_EQ(FileDialogEX::ShowModal(), wxID_CANCEL);
        ASSERT_EQ(recorder.shows.size(), 1u);
        EXPECT_EQ(recorder.shows[0].folder, step.folder);
        EXPECT_EQ(recorder.shows[0].name, step.name);
    }
}

TEST_F(SharedDialogsTest, EveryShowEndsInOpenStyleAndKeepsWhatWasSet) {
    tv3test::TempDir& folder = first;
    ShowRecorder recorder;
    FileDialogEX::SetMessage("Save Project");
    FileDialogEX::SetWildcard("Project (*.kvp)|*.kvp");
    FileDialogEX::SetDirAndName(folder.Path(), "new.kvp");

    FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    FileDialogEX::ShowModal();
    FileDialogEX::ShowModal();  // no style set: open again
    FileDialogEX::Dialog()->SetWindowStyleFlag(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    FileDialogEX::ShowModal();
    FileDialogEX::ShowModal();

    ASSERT_EQ(recorder.shows.size(), 4u);
    EXPECT_EQ(recorder.shows[0].style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
              wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_FALSE(recorder.shows[1].style & wxFD_SAVE);
    EXPECT_TRUE(recorder.shows[1].style & wxFD_OPEN);
    EXPECT_TRUE(recorder.shows[2].style & wxFD_FILE_MUST_EXIST);
    EXPECT_FALSE(recorder.shows[3].style & wxFD_FILE_MUST_EXIST);
    for (const FileShow& show : recorder.shows) {
        EXPECT_EQ(show.message, "Save Project");
        EXPECT_EQ(show.wildcard, "Project (*.kvp)|*.kvp");
        EXPECT_EQ(show.folder, folder.Path());
    }
    EXPECT_EQ(recorder.shows[0].name, "new.kvp");
    EXPECT_TRUE(FileDialogEX::Dialog()->HasFlag(wxFD_OPEN));

    // Shows without a style change reuse the one native dialog, which keeps the folder
    // the user last browsed to.
    wxFileDialog* before = FileDialogEX::Dialog();
    FileDialogEX::ShowModal();
    FileDialogEX::ShowModal();
    EXPECT_EQ(FileDialogEX::Dialog(), before);
}

// Commands that save set the style first and the name after it, while the native dialog
// is still the open one: the name waits for the save dialog, and the toolkit is never
// handed a name it refuses in open mode.
TEST_F(SharedDialogsTest, NameSetAfterASaveStyleReachesTheSaveDialog) {
    struct Step {
        const char* what;
        std::function<void()> set;
        wxString folder, name;
    };
    const wxString folder = first.Path();
    const std::vector<Step> steps = {
        {"full path", [&] { FileDialogEX::SetPath(first.File("frame%04d.png")); }, folder, "frame%04d.png"},
        {"name only", [] { FileDialogEX::SetDirAndName("", "snapshot.png"); }, folder, "snapshot.png"},
        {"folder and name", [&] { FileDialogEX::SetDirAndName(second.Path(), "scene.kvp"); }, second.Path(),
         "scene.kvp"},
    };
    ShowRecorder recorder(true);
    ASSERT_TRUE(recorder.CanReadNativeNames());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        recorder.Clear();
        tv3test::StderrCapture console;
        FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        step.set();
        EXPECT_EQ(FileDialogEX::ShowModal(), wxID_CANCEL);
        const std::string printed = console.Text();
        EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
        ASSERT_EQ(recorder.shows.size(), 1u);
        EXPECT_TRUE(recorder.shows[0].style & wxFD_SAVE);
        EXPECT_EQ(recorder.shows[0].folder, step.folder);
        EXPECT_EQ(recorder.shows[0].name, step.name);
        EXPECT_EQ(recorder.nativeNames[0], step.name.utf8_string());
    }
}

// A save proposing only the extension (a project or grammar not named yet) shows an
// empty name in the folder, never the toolkit's doubled ".kvp.kvp"; names set before and
// after the save style alike.
TEST_F(SharedDialogsTest, AnExtensionAloneIsProposedAsNoName) {
    ShowRecorder recorder(true);
    ASSERT_TRUE(recorder.CanReadNativeNames());
    const struct {
        const char* wildcard;
        const char* name;
        bool nameFirst;
        const char* shown;
    } cases[] = {
        {"Project file (*.kvp)|*.kvp", ".kvp", true, ""},
        {"Project file (*.kvp)|*.kvp", ".kvp", false, ""},
        {"Grammer file (*.grm)|*.grm", ".grm", true, ""},
        {"Grammer file (*.grm)|*.grm", "mine.grm", true, "mine.grm"},
        {"Project file (*.kvp)|*.kvp", "scene.kvp", false, "scene.kvp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.nameFirst ? " before the style" : " after the style"));
        recorder.Clear();
        FileDialogEX::SetWildcard(c.wildcard);
        if (c.nameFirst) FileDialogEX::SetDirAndName(first.Path(), c.name);
        FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (!c.nameFirst) FileDialogEX::SetDirAndName(first.Path(), c.name);
        EXPECT_EQ(FileDialogEX::ShowModal(), wxID_CANCEL);
        ASSERT_EQ(recorder.shows.size(), 1u);
        EXPECT_EQ(recorder.shows[0].folder, first.Path());
        EXPECT_EQ(recorder.nativeNames[0], c.shown);
    }
}

TEST_F(SharedDialogsTest, FileDialogRefusesASecondShow) {
    int nestedResult = -1;
    bool inUseDuringShow = false;
    ModalAnswer answer([&](wxDialog*) {
        inUseDuringShow = FileDialogEX::InUse();
        nestedResult = FileDialogEX::ShowModal();
        return wxID_OK;
    });
    tv3test::TempDir& folder = first;
    ASSERT_TRUE(tv3test::WriteAll(folder.File("chosen.kvp"), "x"));
    FileDialogEX::SetPath(folder.File("chosen.kvp"));
    EXPECT_EQ(FileDialogEX::ShowModal(), wxID_OK);
    EXPECT_EQ(answer.calls, 1) << "the nested show reached the dialog";
    EXPECT_EQ(nestedResult, 0);
    EXPECT_TRUE(inUseDuringShow);
    EXPECT_FALSE(FileDialogEX::InUse());
}

// Shows the shared dialogs for real and notes where each stood on screen once mapped and,
// for the file dialog, the file-type entry chosen then; gives the user's pick of entry, if
// any, and cancels it (after 10 s it is cancelled as it is). No window manager runs on the
// tests' display: the place is the program's own doing.
class RealShows {
    using WidgetFn = void* (*)(void*);
    using MappedFn = int (*)(void*);
    using OriginFn = void (*)(void*, int*, int*);
    using SizeFn = void (*)(void*, int*, int*);
    using RespondFn = void (*)(void*, int);
    using FilterFn = void* (*)(void*);
    using NameFn = const char* (*)(void*);

public:
    RealShows()
        : windowOf_(Find<WidgetFn>("gtk_widget_get_window")),
          mapped_(Find<MappedFn>("gtk_widget_get_mapped")),
          origin_(Find<OriginFn>("gdk_window_get_root_origin")),
          size_(Find<SizeFn>("gtk_window_get_size")),
          respond_(Find<RespondFn>("gtk_dialog_response")),
          currentFilter_(Find<FilterFn>("gtk_file_chooser_get_filter")),
          filterName_(Find<NameFn>("gtk_file_filter_get_name")),
          answer_([this](wxDialog* dialog) {
              shown_ = dialog;
              tries_ = 0;
              timer_.StartOnce(50);
              return static_cast<int>(wxID_NONE);
          }) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    }
    bool Usable() const {
        return windowOf_ && mapped_ && origin_ && size_ && respond_ && currentFilter_ && filterName_;
    }
    std::vector<wxRect> places;
    std::vector<std::string> filters;  // the chosen entry's description, "(none)"
    int userChoice = -1;

private:
    template <class Fn>
    static Fn Find(const char* name) {
        return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
    }
    void Poll() {
        if (!shown_) return;
        void* handle = shown_->GetHandle();
        if (!mapped_(handle) && ++tries_ < 200) {
            timer_.StartOnce(50);
            return;
        }
        wxRect place(-1, -1, 0, 0);
        if (void* window = windowOf_(handle)) origin_(window, &place.x, &place.y);
        size_(handle, &place.width, &place.height);
        places.push_back(place);
        if (auto* files = dynamic_cast<wxFileDialog*>(shown_)) {
            void* filter = currentFilter_(handle);
            const char* name = filter ? filterName_(filter) : nullptr;
            filters.push_back(name ? name : "(none)");
            if (userChoice >= 0) files->SetFilterIndex(userChoice);
        }
        shown_ = nullptr;
        constexpr int kCancel = -6;  // GTK_RESPONSE_CANCEL
        respond_(handle, kCancel);
    }

    WidgetFn windowOf_;
    MappedFn mapped_;
    OriginFn origin_;
    SizeFn size_;
    RespondFn respond_;
    FilterFn currentFilter_;
    NameFn filterName_;
    wxTimer timer_;
    wxDialog* shown_ = nullptr;
    int tries_ = 0;
    ModalAnswer answer_;
};

// Each show of a shared chooser stands where the first one did, centred on the frame: shown
// again, the toolkit would leave it in the screen's corner, over the frame's menu bar.
TEST_F(SharedDialogsTest, EveryShowOfASharedChooserIsCentredOnTheFrame) {
    frame->SetSize(40, 60, 1200, 940);
    frame->Show();
    PumpEvents();
    const wxRect around = frame->GetScreenRect();
    FileDialogEX::SetFolderOnly(first.Path());
    const struct {
        const char* what;
        std::function<int()> show;
    } shows[] = {
        {"file, first show", [] { return FileDialogEX::ShowModal(); }},
        {"file, shown again", [] { return FileDialogEX::ShowModal(); }},
        {"file, a third time", [] { return FileDialogEX::ShowModal(); }},
        {"file, rebuilt for saving",
         [] {
             FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
             return FileDialogEX::ShowModal();
         }},
        {"file, the rebuilt one again", [] { return FileDialogEX::ShowModal(); }},
        {"colour, first show", [] { return ColourDialogEX::ShowModal(); }},
        {"colour, shown again", [] { return ColourDialogEX::ShowModal(); }},
        {"colour, a third time", [] { return ColourDialogEX::ShowModal(); }},
    };
    RealShows placement;
    ASSERT_TRUE(placement.Usable());
    for (const auto& show : shows) {
        SCOPED_TRACE(show.what);
        placement.places.clear();
        EXPECT_EQ(show.show(), wxID_CANCEL);
        ASSERT_EQ(placement.places.size(), 1u);
        const wxRect& place = placement.places[0];
        EXPECT_TRUE(around.Contains(place)) << place.x << "," << place.y << " " << place.width << "x" << place.height;
        EXPECT_NEAR(place.x + place.width / 2, around.x + around.width / 2, 1);
        EXPECT_NEAR(place.y + place.height / 2, around.y + around.height / 2, 1);
    }
}

// Every show has an entry of the wildcard chosen: the first of a wildcard just set, even
// where the last file proposed is one the wildcard hides and the native dialog is rebuilt
// for another style (there the toolkit drops the entry and lists every file).
TEST_F(SharedDialogsTest, EveryShowHasAFileTypeChosen) {
    frame->SetSize(40, 60, 1200, 940);
    frame->Show();
    PumpEvents();
    RealShows shows;
    ASSERT_TRUE(shows.Usable());
    ASSERT_TRUE(tv3test::WriteAll(first.File("data0000.bin"), "x"));
    const char* hdf5 = "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5";
    // In order, as the user's commands follow each other.
    const struct {
        const char* what;
        const char* wildcard;
        long style;
        int userChoice;  // the entry the user picks in that show, -1 none
        const char* chosen;
    } cases[] = {
        {"first show", hdf5, wxFD_OPEN, -1, "HDF5(.h5, .hdf5)"},
        {"a table file, the user picks all", "Text file (*.txt)|*.txt|all|*", wxFD_OPEN, 1, "Text file (*.txt)"},
        {"one entry after the second was picked", hdf5, wxFD_OPEN, -1, "HDF5(.h5, .hdf5)"},
        {"a save", "data(*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, -1, "data(*.*)"},
        {"an open after a save", hdf5, wxFD_OPEN, -1, "HDF5(.h5, .hdf5)"},
        {"images, the user picks bmp", "IMAGE", wxFD_OPEN, 5, "image (*.png, *.jpg, *.tiff, *.tga, *.bmp)"},
        {"a save after a pick", "Project file (*.kvp)|*.kvp", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, -1,
         "Project file (*.kvp)"},
        {"pdc after a save", "Maya pdc(.pdc)|*.pdc;*.PDC", wxFD_OPEN, -1, "Maya pdc(.pdc)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogEX::SetStyle(c.style);
        FileDialogEX::SetPath(first.File("data0000.bin"));
        FileDialogEX::SetWildcard(c.wildcard);
        shows.userChoice = c.userChoice;
        shows.filters.clear();
        EXPECT_EQ(FileDialogEX::ShowModal(), wxID_CANCEL);
        ASSERT_EQ(shows.filters.size(), 1u);
        EXPECT_EQ(shows.filters[0], c.chosen);
    }
}

// The file dialog is made on first use: one never used must not come back without its
// frame either.
TEST_F(SharedDialogsTest, DialogsGoWithTheFrame) {
    for (const bool usedFirst : {false, true}) {
        SCOPED_TRACE(usedFirst ? "used before the frame went" : "never used");
        if (usedFirst) {
            frame = new wxFrame(nullptr, wxID_ANY, "used");
            FileDialogEX::Create(frame);
            ColourDialogEX::Create(frame);
            ASSERT_NE(FileDialogEX::Dialog(), nullptr);
        }
        delete frame;
        frame = nullptr;
        EXPECT_EQ(FileDialogEX::Dialog(), nullptr);
        EXPECT_EQ(ColourDialogEX::Dialog(), nullptr);
        EXPECT_EQ(FileDialogEX::ShowModal(), 0);
        EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_CANCEL);
        FileDialogEX::SetPath("/tmp/x.kvp");  // no effect, no crash
    }
    frame = new wxFrame(nullptr, wxID_ANY, "again");
}

wxColour ColourOf(wxDialog* dialog) {
    auto* colours = dynamic_cast<wxColourDialog*>(dialog);
    return colours ? colours->GetColourData().GetColour() : wxColour();
}

TEST_F(SharedDialogsTest, ColourFloatsBecomeTruncatedBytes) {
    struct Case {
        const char* what;
        float r, g, b;
        wxColour expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"half", 1.0f, 0.5f, 0.0f, wxColour(255, 127, 0)},
        {"just below one", 0.999f, 0.004f, 0.2f, wxColour(254, 1, 51)},
        {"out of range clamps", 2.0f, -1.0f, nan, wxColour(255, 0, 0)},
    };
    std::vector<wxColour> shown;
    std::vector<bool> full;
    ModalAnswer answer([&](wxDialog* d) {
        shown.push_back(ColourOf(d));
        full.push_back(dynamic_cast<wxColourDialog*>(d)->GetColourData().GetChooseFull());
        return wxID_CANCEL;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        ColourDialogEX::SetColour(c.r, c.g, c.b);
        EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_CANCEL);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.expected);
        EXPECT_EQ(shown[0].Alpha(), 255);
        EXPECT_TRUE(full.back());
    }
}

// Create (here before the frame is on screen) only names the parent: the dialog is made at
// the first show, on the frame then on screen (the toolkit parents a dialog only to such a
// frame), starting from the colour set before; later shows reuse it.
TEST_F(SharedDialogsTest, TheColourDialogIsMadeOnTheFrameAtItsFirstShow) {
    frame->Show();
    ColourDialogEX::SetColour(0.0f, 1.0f, 0.0f);
    std::vector<wxColour> shown;
    std::vector<wxDialog*> dialogs;
    ModalAnswer answer([&](wxDialog* d) {
        shown.push_back(ColourOf(d));
        dialogs.push_back(d);
        return wxID_CANCEL;
    });
    EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_CANCEL);
    ColourDialogEX::SetColour(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_CANCEL);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]->GetParent(), frame);
    EXPECT_EQ(dialogs[1], dialogs[0]);
    EXPECT_EQ(shown, (std::vector<wxColour>{wxColour(0, 255, 0), wxColour(0, 0, 255)}));
}

// The real colour dialog, with a stand-in user who picks a colour (or not) and answers
// through the dialog's own buttons.
struct ColourUser {
    struct Rgba {
        double red, green, blue, alpha;
    };
    // This toolkit build shows a GtkColorSelectionDialog.
    using SelectionOf = void* (*)(void*);
    using SetRgba = void (*)(void*, const Rgba*);
    using Respond = void (*)(void*, int);
    static constexpr int kOk = -5;      // GTK_RESPONSE_OK
    static constexpr int kCancel = -6;  // GTK_RESPONSE_CANCEL

    ColourUser()
        : selectionOf(reinterpret_cast<SelectionOf>(
              dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"))),
          setRgba(reinterpret_cast<SetRgba>(
              dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"))),
          respond(reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"))),
          answer([this](wxDialog* dialog) {
              timer.Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) {
                  if (pick) setRgba(selectionOf(dialog->GetHandle()), &picked);
                  respond(dialog->GetHandle(), pick ? kOk : kCancel);
              });
              timer.StartOnce(50);
              return static_cast<int>(wxID_NONE);  // really show it
          }) {}

    SelectionOf selectionOf;
    SetRgba setRgba;
    Respond respond;
    bool pick = true;
    Rgba picked{0.2, 0.4, 0.8, 1.0};
    wxTimer timer;
    ModalAnswer answer;
};

TEST_F(SharedDialogsTest, GetColourGivesTheChosenColourOrTheOneSetBefore) {
    ColourUser user;
    ASSERT_NE(user.selectionOf, nullptr);
    ASSERT_NE(user.setRgba, nullptr);
    ASSERT_NE(user.respond, nullptr);

    ColourDialogEX::SetColour(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_OK);
    const float* rgb = ColourDialogEX::GetColour();
    EXPECT_FLOAT_EQ(rgb[0], 0.2f);
    EXPECT_FLOAT_EQ(rgb[1], 0.4f);
    EXPECT_FLOAT_EQ(rgb[2], 0.8f);

    user.pick = false;
    ColourDialogEX::SetColour(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(ColourDialogEX::ShowModal(), wxID_CANCEL);
    rgb = ColourDialogEX::GetColour();
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0.0f);
}

TEST_F(SharedDialogsTest, ColourDialogRefusesASecondShowAndKeepsCustomColours) {
    int nestedResult = -1;
    wxColour nestedSawColour;
    std::vector<wxColour> customSeen;
    ModalAnswer answer([&](wxDialog* d) {
        auto* colours = dynamic_cast<wxColourDialog*>(d);
        customSeen.push_back(colours->GetColourData().GetCustomColour(3));
        if (customSeen.size() == 1) {
            colours->GetColourData().SetCustomColour(3, wxColour(1, 2, 3));
            ColourDialogEX::SetColour(0.0f, 1.0f, 0.0f);
            nestedResult = ColourDialogEX::ShowModal();
            nestedSawColour = colours->GetColourData().GetColour();
        }
        return static_cast<int>(wxID_CANCEL);
    });
    ColourDialogEX::SetColour(0.0f, 0.0f, 1.0f);
    ColourDialogEX::ShowModal();
    EXPECT_EQ(nestedResult, wxID_CANCEL);
    EXPECT_EQ(nestedSawColour, wxColour(0, 0, 255)) << "the refused show changed the dialog";
    EXPECT_FALSE(ColourDialogEX::InUse());
    ColourDialogEX::ShowModal();
    ASSERT_EQ(customSeen.size(), 2u);
    EXPECT_EQ(customSeen[1], wxColour(1, 2, 3));
}

}  // namespace
