#pragma once
// Helpers of the form tests: a shown frame to host controls, event pumping, and key
// presses typed through the toolkit's input simulator.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandItem.h"
#include "tests/support/EventPump.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiInputPanel.h"

namespace formtest {

// The pointer and the keyboard focus belong to the whole X display, and ctest runs test
// cases as parallel processes on one display: a test that shows windows or drives input
// holds this lock (one file per display) for its whole run.
class InputLock {
public:
    InputLock() {
        const char* tmp = std::getenv("TMPDIR");
        std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "none";
        for (char& c : display) {
            if (c == '/' || c == ':') c = '_';
        }
        const std::string path =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3-gui-input" + display + ".lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~InputLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    int fd_ = -1;
};

inline void Pump(int rounds = 6) { tv3test::PumpEvents(rounds); }
using tv3test::PumpUntil;

// Gives the window the keyboard focus for real: its frame raised, the focus set, and
// the toolkit's focus change delivered.
inline bool FocusForReal(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (top) top->Raise();
    window->SetFocus();
    return PumpUntil([window] { return wxWindow::FindFocus() == window; });
}

// Types a text (letters, digits and the characters the simulator knows).
inline void TypeText(const char* text) {
    wxUIActionSimulator sim;
    sim.Text(text);
    Pump();
}

// Moves the pointer to the screen point and clicks the button there.
inline void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Pump();
    sim.MouseClick(button);
    Pump();
}

// Selects the entry of a form's choice and sends the choice event its user would.
inline void SelectChoice(wxWindow* control, int selection) {
    auto* combo = static_cast<AtoiComboCtrl_cls*>(control);
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
    Pump();
}

// Sets a form's check box and sends the event its click would.
inline void SetCheckBox(wxWindow* control, bool on) {
    auto* box = static_cast<wxCheckBox*>(control);
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    Pump();
}

// Presses a button as its click would. Its handler runs at once and nothing is pumped, so
// a test sees the state a handler that starts a run leaves before the run goes on.
inline void PressButton(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline void PressKey(int keyCode, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    Pump();
}

// The form item bound to the variable (an entry, not the slider beside it); -1 when none.
inline int ItemOf(const MultiInputPanel_cls& form, const void* variable, bool slider = false) {
    for (int i = 0; i < form.ItemCount(); ++i) {
        const MultiInputItem& item = form.Item(i);
        const bool isSlider = item.kind == KindIntSlider || item.kind == KindFloatSlider || item.kind == KindDoubleSlider;
        if (item.variable == variable && isSlider == slider) return i;
    }
    return -1;
}

// A top-level frame standing in for the main frame: records the menu commands and the
// key-down events it receives.
class RecordingFrame : public wxFrame {
public:
    RecordingFrame() : wxFrame(nullptr, wxID_ANY, "forms test", wxPoint(50, 50), wxSize(640, 480)) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    std::vector<int> commands;
};

// A panel of class `Panel` (which records what reaches it) in a shown recording frame:
// the fixture of the control tests. Add lays a control into the panel, one under another.
template <class Panel>
class ShownPanelTest : public ::testing::Test {
protected:
    InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        frame = new RecordingFrame();
        panel = new Panel(frame);
        panel->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Show();
        Pump();
    }
    void TearDown() override {
        frame->Destroy();
        Pump();
    }
    template <class T>
    T* Add(T* window, int proportion = 0) {
        panel->GetSizer()->Add(window, proportion, wxEXPAND);
        panel->Layout();
        Pump();
        return window;
    }

    RecordingFrame* frame = nullptr;
    Panel* panel = nullptr;
};

// A form in a shown frame, with a fresh edit history: the fixture of the form tests.
// Set the frame's size and the form's fields, add items, then BuildAndShow.
class ShownFormTest : public ::testing::Test {
protected:
    InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        ResetEditHistory();
        frame = new RecordingFrame();
        form = new MultiInputPanel_cls(frame);
    }
    void TearDown() override {
        frame->Destroy();
        Pump();
        ResetEditHistory();
    }
    void BuildAndShow() {
        auto* column = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(column);
        form->Build();
        column->Add(form, 1, wxEXPAND);
        frame->Layout();
        frame->Show();
        PumpUntil([this] { return form->IsShownOnScreen(); });
        Pump();
    }

    RecordingFrame* frame = nullptr;
    MultiInputPanel_cls* form = nullptr;
};

}  // namespace formtest
