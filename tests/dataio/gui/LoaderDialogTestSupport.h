#pragma once
// The "Data Loader" dialog on a shown stand-in main frame, with the program's load entry
// (its loads recorded instead of run, unless a test lets them through), and a stand-in
// user for its boxes and file dialogs.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ConfItem.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "dataio/DataLoaderDialogModel.h"
#include "dataio/gui/DataLoaderGUI.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxListCtrlEX.h"

namespace loaderdialogtest {

using Texts = std::vector<wxString>;

// Answers every modal dialog: message boxes with `boxAnswer` (recording caption and
// message), file dialogs by really showing them, setting `chosen` and accepting (or
// cancelling at once when `chosen` is empty), anything else through `other`.
class DialogUser {
public:
    struct Box {
        wxString caption;
        wxString message;
    };

    explicit DialogUser(std::string chosenPath = std::string(), int boxAnswer = wxID_OK,
                        std::function<int(wxDialog*)> other = nullptr)
        : chosen_(std::move(chosenPath)),
          answer_([this, boxAnswer, other](wxDialog* dialog) {
              if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                  // The file dialog's show passes the hook twice.
                  if (accept_.Accepting(files)) return static_cast<int>(wxID_NONE);
                  fileTitles.push_back(files->GetMessage());
                  fileWildcards.push_back(files->GetWildcard());
                  fileFolders.push_back(files->GetDirectory());
                  fileNames.push_back(files->GetFilename());
                  nativeFolders.push_back(NativeFolder(files));
                  if (chosen_.empty()) return static_cast<int>(wxID_CANCEL);
                  accept_.Accept(files, wxString::FromUTF8(chosen_));
                  return static_cast<int>(wxID_NONE);
              }
              if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                  boxes.push_back({box->GetTitle(), box->GetMessage()});
                  return boxAnswer;
              }
              ++others;
              return other ? other(dialog) : static_cast<int>(wxID_CANCEL);
          }) {}

    std::vector<Box> boxes;
    std::vector<wxString> fileTitles;
    std::vector<wxString> fileWildcards;
    std::vector<wxString> fileFolders;
    std::vector<wxString> fileNames;
    // The folder the toolkit's chooser itself shows (it can differ from what the dialog
    // object reports).
    std::vector<wxString> nativeFolders;
    int others = 0;

private:
    // Read once the chooser has settled: it moves to a folder it was given only after
    // asking the file system about it.
    static wxString NativeFolder(wxFileDialog* files) {
        using CurrentFolder = char* (*)(void*);
        using Free = void (*)(void*);
        using Iterate = int (*)(void*, int);
        static const auto currentFolder =
            reinterpret_cast<CurrentFolder>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));
        static const auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
        static const auto iterate = reinterpret_cast<Iterate>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
        if (!currentFolder || !release || !iterate) return "(no chooser)";
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
            if (!iterate(nullptr, 0)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        char* folder = currentFolder(files->GetHandle());
        const wxString text = wxString::FromUTF8(folder ? folder : "");
        release(folder);
        return text;
    }
    std::string chosen_;
    tv3test::FileChooserAccept accept_;
    widgettest::ModalAnswer answer_;
};

class LoaderDialogTest : public tv3test::ProcessStateTest {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(20, 20), wxSize(400, 300));
        frame->Show();
        FileDialogEX::Create(frame);
        // Loads are recorded; a test that wants them run puts the entry's own step back.
        loader.hooks.loadParticleData = [this](const std::string& path) { loads.push_back(path); };
        modifier.valueText = "return x,y,z";
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        frame->Destroy();
        formtest::Pump();
        entry.CloseParticleData();
        tv3test::ProcessStateTest::TearDown();
    }

    // The dialog made from the loader's settings as they are now, shown.
    DataLoaderGUI_cls& Open() {
        dialog = new DataLoaderGUI_cls(frame, entry, &modifier);
        dialog->Show();
        EXPECT_TRUE(formtest::PumpUntil([this] { return dialog->openButton->IsShownOnScreen(); }));
        formtest::Pump();
        return *dialog;
    }

    static Texts Column(wxListCtrl* list, int column) {
        Texts texts;
        for (long r = 0; r < list->GetItemCount(); ++r) texts.push_back(list->GetItemText(r, column));
        return texts;
    }
    static void Select(wxListCtrl* list, std::vector<long> rows) {
        for (long r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
        for (long r : rows) list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // A menu command of the dialog, as its popup sends it.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    // A click on one of the dialog's buttons.
    void Click(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    static wxWindow* Control(MultiInputPanel_cls* form, int index) { return form->Item(index).GetControl(); }
    // The choice of a form item picked as its user would.
    static void Choose(MultiInputPanel_cls* form, int index, int selection) {
        formtest::SelectChoice(Control(form, index), selection);
    }
    std::vector<std::int64_t> BodyCodes() const {
        return std::vector<std::int64_t>(loader.BodyCodes.values, loader.BodyCodes.values + loader.BodyCodes.ElementCount());
    }
    std::vector<std::int64_t> HeadCodes() const {
        return std::vector<std::int64_t>(loader.HeadCodes.values, loader.HeadCodes.values + loader.HeadCodes.ElementCount());
    }

    tv3test::TempDir dir;
    DataLoadEntry entry{256};
    DataLoader_cls& loader = *entry.loader;
    ConfItemSTR_cls modifier;
    wxFrame* frame = nullptr;
    DataLoaderGUI_cls* dialog = nullptr;
    std::vector<std::string> loads;
};

}  // namespace loaderdialogtest
