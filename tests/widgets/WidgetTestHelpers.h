#pragma once
// Helpers of the widget tests: turning the event loop, and a stand-in user for modal
// dialogs (the toolkit's modal hook answers a dialog before it is shown).
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/EventPump.h"

namespace widgettest {

using tv3test::PumpEvents;
using tv3test::PumpUntil;

// What the window's client area shows now (it must be shown).
inline wxImage GrabClientArea(wxWindow* window) {
    if (wxWindow* top = wxGetTopLevelParent(window)) {
        top->Raise();
        top->Refresh();
    }
    window->Refresh();
    window->Update();
    // The toolkit draws on its frame clock, and the X server shows it a moment later.
    for (int i = 0; i < 4; ++i) {
        PumpEvents();
        wxMilliSleep(30);
    }
    PumpEvents();
    const wxSize size = window->GetClientSize();
    // Read from the window itself: a screen context of this toolkit keeps showing what the
    // screen held when it first read it.
    wxBitmap grab(size.x, size.y, 24);
    {
        wxMemoryDC dc(grab);
        wxClientDC client(window);
        dc.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return grab.ConvertToImage();
}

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

}  // namespace widgettest
