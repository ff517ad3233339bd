#pragma once
// Asking a window to handle a command later. Every function queues a copy of the event
// on the target's event handler and returns; the command runs when the GUI thread's
// event loop reaches it, in posting order. All of them may be called from worker
// threads. A null window (no main frame yet, or already gone) drops the event.

class wxEvent;
typedef int wxEventType;  // as the toolkit declares it; spares <wx/event.h> here
class wxWindow;

// The main frame, set by its constructor and cleared by its destructor, on the GUI thread
// before worker threads start and after they end. Most posts go here.
extern wxWindow* TheFrameMain;

// Menu command with the id, to the window's own event handler.
void SendMenuEvent(wxWindow* window, int commandId);
// Button click with the id, to the window's own event handler.
void SendButtonEvent(wxWindow* window, int id);
// Mouse event of the type (no position, no buttons) with the id, to the window itself.
void SendMouseEvent(wxWindow* window, wxEventType mouseEventType, int id);
// Menu command to the top-level window (frame or dialog) that contains the window.
void SendMenuEventToTop(wxWindow* window, int commandId);
// Command event of the type to the top-level window that contains the window.
void SendCommandEventToTop(wxWindow* window, wxEventType commandEventType, int id);
// Menu command to the parent of the top-level window that contains the window (a tool
// dialog's owner, the main frame). Dropped when that top-level window has no parent.
void SendMenuEventToOwner(wxWindow* window, int commandId);
// Re-addresses the event (the caller's object too) to the top-level window's id and
// queues a copy there.
void ForwardEventToTop(wxWindow* window, wxEvent& event);

// Makes commandpost::Post (display-free code, worker threads) queue a menu command on the
// frame, with the post's number as the event's integer and its text (UTF-8) as the
// event's string. The poster is removed when the frame is destroyed.
void InstallFrameCommandPoster(wxWindow* frame);
