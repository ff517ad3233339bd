#include "widgets/CommandEvents.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "core/CommandPost.h"

wxWindow* TheFrameMain = nullptr;

namespace {

// The target's current handler (top of its pushed chain) gets a heap copy; QueueEvent is
// the toolkit's thread-safe queue.
void QueueCopy(wxWindow* target, const wxEvent& event) {
    if (target == nullptr) return;
    target->GetEventHandler()->QueueEvent(event.Clone());
}

wxWindow* TopLevelOf(wxWindow* window) {
    return window ? wxGetTopLevelParent(window) : nullptr;
}

}  // namespace

void SendMenuEvent(wxWindow* window, int commandId) {
    QueueCopy(window, wxCommandEvent(wxEVT_MENU, commandId));
}

void SendButtonEvent(wxWindow* window, int id) {
    QueueCopy(window, wxCommandEvent(wxEVT_BUTTON, id));
}

void SendMouseEvent(wxWindow* window, wxEventType mouseEventType, int id) {
    wxMouseEvent event(mouseEventType);
    event.SetId(id);
    QueueCopy(window, event);
}

void SendMenuEventToTop(wxWindow* window, int commandId) {
    QueueCopy(TopLevelOf(window), wxCommandEvent(wxEVT_MENU, commandId));
}

void SendCommandEventToTop(wxWindow* window, wxEventType commandEventType, int id) {
    QueueCopy(TopLevelOf(window), wxCommandEvent(commandEventType, id));
}

void SendMenuEventToOwner(wxWindow* window, int commandId) {
    wxWindow* top = TopLevelOf(window);
    QueueCopy(top ? top->GetParent() : nullptr, wxCommandEvent(wxEVT_MENU, commandId));
}

void ForwardEventToTop(wxWindow* window, wxEvent& event) {
    wxWindow* top = TopLevelOf(window);
    if (top == nullptr) return;
    event.SetId(top->GetId());
    QueueCopy(top, event);
}

namespace {

// A named type, so that the frame can tell its own poster from one installed later.
struct FrameCommandPoster {
    wxWindow* frame;
    void operator()(const commandpost::PostedCommand& command) const {
        wxCommandEvent event(wxEVT_MENU, command.id);
        event.SetInt(static_cast<int>(command.number));
        event.SetExtraLong(command.number);
        if (!command.text.empty()) event.SetString(wxString::FromUTF8(command.text));
        QueueCopy(frame, event);
    }
};

}  // namespace

void InstallFrameCommandPoster(wxWindow* frame) {
    if (frame == nullptr) return;
    commandpost::SetPoster(FrameCommandPoster{frame});
    // Posts run under the poster's lock, so once the poster is replaced no worker touches
    // the frame any more. A poster installed after this one stays.
    frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != frame) return;
        commandpost::Poster current = commandpost::SetPoster(nullptr);
        const auto* ours = current.target<FrameCommandPoster>();
        if (ours == nullptr || ours->frame != frame) commandpost::SetPoster(std::move(current));
    });
}
