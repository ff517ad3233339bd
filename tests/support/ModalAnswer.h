#pragma once
// A stand-in user for modal dialogs: the toolkit's modal hook answers a dialog before it
// is shown, and message boxes answered by their text.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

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

}  // namespace tv3test
