#pragma once
// A stand-in user for modal dialogs: the toolkit's modal hook answers a dialog before it
// is shown, and message boxes answered by their text.
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tv3test {

// While alive, every modal dialog is answered by the function instead of the user: its
// result is what ShowModal returns (wxID_NONE lets the dialog really show).
class ModalAnswer : public wxModalDialogHook {
public:
    explicit ModalAnswer(std::function<int(wxDialog*)> answer) : answer_(std::move(answer)) {
        Register();
    }
    ~ModalAnswer() override { Unregister(); }
    int calls = 0;

protected:
    int Enter(wxDialog* dialog) override {
        ++calls;
        return answer_(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> answer_;
};

// Runs `action` with every message box answered by `answer`, which is given the box's
// message; the messages in the order shown. Any other modal dialog is cancelled.
inline std::vector<std::string> AnsweringBoxes(const std::function<int(const std::string&)>& answer,
                                               const std::function<void()>& action) {
    std::vector<std::string> messages;
    ModalAnswer hook([&](wxDialog* shown) {
        auto* box = dynamic_cast<wxMessageDialog*>(shown);
        if (!box) return static_cast<int>(wxID_CANCEL);
        messages.push_back(box->GetMessage().utf8_string());
        return answer(messages.back());
    });
    action();
    return messages;
}
inline std::vector<std::string> AnsweringBoxes(int answer, const std::function<void()>& action) {
    return AnsweringBoxes([answer](const std::string&) { return answer; }, action);
}

// Accepts a shown native file chooser with a path, as its OK button would. The path is set
// in the shown dialog, which is accepted once the chooser reports it: the chooser reads the
// folder first, which on a busy machine takes a while (after 5 s it is accepted as it is).
// A folder set before the show is read again when the chooser gets to it, and that read
// selects its first file in place of the path: the path is then set again.
class FileChooserAccept {
public:
    FileChooserAccept() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (accepting_->GetPath() != chosen_ && ++tries_ < 50) {
                accepting_->SetPath(chosen_);
                timer_.StartOnce(100);
                return;
            }
            using Respond = void (*)(void*, int);
            static const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
            constexpr int kAccept = -3;  // GTK_RESPONSE_ACCEPT
            wxFileDialog* const files = accepting_;
            accepting_ = nullptr;
            respond(files->GetHandle(), kAccept);
        });
    }
    // The modal hook sees a file dialog's show twice: the second pass is this one's.
    bool Accepting(const wxFileDialog* files) const { return files != nullptr && files == accepting_; }
    void Accept(wxFileDialog* files, const wxString& chosen) {
        accepting_ = files;
        chosen_ = chosen;
        tries_ = 0;
        files->CallAfter([this, files] {
            files->SetPath(chosen_);
            timer_.StartOnce(100);
        });
    }

private:
    wxTimer timer_;
    wxFileDialog* accepting_ = nullptr;
    wxString chosen_;
    int tries_ = 0;
};

}  // namespace tv3test
