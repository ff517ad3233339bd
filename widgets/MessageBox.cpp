#include "widgets/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/string.h>
#include <wx/translation.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// How long a worker waits for the GUI thread to take up its fatal box. The GUI thread
// may be blocked waiting for that very worker; then the process ends without the box.
constexpr std::chrono::seconds kFatalBoxPickupLimit{10};

wxString FromBytes(const char* bytes) {
    if (bytes == nullptr) return wxString();
    return wxString(bytes, wxConvWhateverWorks);
}

// A worker's request to the GUI thread; shared, so neither side outlives it.
struct FatalBoxRequest {
    enum State { kWaiting, kTakenByGui, kAbandoned };
    std::mutex mutex;
    std::condition_variable changed;
    State state = kWaiting;
};

std::atomic<bool> fatalExitUnderWay{false};

// Other threads are still running: static destructors run by exit() would pull objects
// from under them (and a live std::thread aborts the process), so end at once.
[[noreturn]] void EndProcessWithFailure() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

[[noreturn]] void BlockForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void ShowInfoBox(wxWindow* parent, const wxString& message, const wxString& caption) {
    wxMessageDialog dialog(parent, message, caption, wxOK | wxICON_INFORMATION);
    dialog.ShowModal();
}

bool RefuseBlankFileName(wxWindow* parent, const std::string& fileName, const wxString& chooseButton) {
    if (fileName.find_first_not_of(" \t") != std::string::npos) return false;
    ShowInfoBox(parent,
                wxString::Format(wxGetTranslation("No file name to write to.\nType one or choose it with \"%s\"."),
                                 chooseButton),
                wxGetTranslation("Sequence Format error"));
    return true;
}

bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& message) {
    wxMessageDialog dialog(parent, message, caption, wxYES_NO | wxICON_QUESTION);
    return dialog.ShowModal() == wxID_YES;
}

int AskSaveChanges(wxWindow* parent, const wxString& caption, const wxString& message) {
    wxMessageDialog dialog(parent, message, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    dialog.SetYesNoCancelLabels(wxGetTranslation("Save"), wxGetTranslation("Don't Save"), wxGetTranslation("Cancel"));
    const int answer = dialog.ShowModal();
    return answer == wxID_YES || answer == wxID_NO ? answer : static_cast<int>(wxID_CANCEL);
}

void ShowByteTextBox(const char* caption, const char* message) {
    wxMessageDialog dialog(nullptr, FromBytes(message), FromBytes(caption),
                           wxOK | wxICON_INFORMATION);
    dialog.ShowModal();
}

void FatalErrorExit(const char* caption, const char* message) {
    const std::string captionCopy = caption ? caption : "";
    const std::string messageCopy = message ? message : "";
    // Also on standard error: the box may never be seen (no GUI thread, no display).
    std::fprintf(stderr, "%s: %s\n", captionCopy.c_str(), messageCopy.c_str());
    std::fflush(stderr);

    if (wxTheApp == nullptr) EndProcessWithFailure();

    if (wxIsMainThread()) {
        fatalExitUnderWay = true;
        ShowByteTextBox(captionCopy.c_str(), messageCopy.c_str());
        EndProcessWithFailure();
    }

    // Windows belong to the GUI thread: hand the box over and wait. A second worker
    // arriving while one box is under way just waits for the process to end.
    if (fatalExitUnderWay.exchange(true)) BlockForever();

    auto request = std::make_shared<FatalBoxRequest>();
    wxTheApp->CallAfter([request, captionCopy, messageCopy] {
        {
            std::lock_guard<std::mutex> lock(request->mutex);
            if (request->state != FatalBoxRequest::kWaiting) return;
            request->state = FatalBoxRequest::kTakenByGui;
        }
        request->changed.notify_all();
        ShowByteTextBox(captionCopy.c_str(), messageCopy.c_str());
        EndProcessWithFailure();
    });

    std::unique_lock<std::mutex> lock(request->mutex);
    const bool taken = request->changed.wait_for(lock, kFatalBoxPickupLimit, [&] {
        return request->state != FatalBoxRequest::kWaiting;
    });
    if (taken) {
        lock.unlock();
        BlockForever();  // the GUI thread ends the process once the box is closed
    }
    request->state = FatalBoxRequest::kAbandoned;
    lock.unlock();
    EndProcessWithFailure();
}
