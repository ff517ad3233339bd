#pragma once
// Passing events from a child control to the window around it, so that shortcuts,
// context menus and form applies work wherever the focus sits. Every function queues a
// copy: the receiver runs after the sender has returned to the event loop.
class wxEvent;
class wxKeyEvent;
class wxWindow;

// The last key a form or a view forwarded as a shortcut (ID_KEY_SHORTCUT): its key code
// and its modifiers (1 Alt, 2 Ctrl, 4 Shift, 8 Meta). The main frame reads them when the
// command arrives.
extern int LastKeyCode;
extern int LastKeyModifiers;

// Modifier bits of a key event in the form above.
int KeyModifierBits(const wxKeyEvent& event);

// The key becomes the main frame's shortcut command (LastKeyCode, LastKeyModifiers, then
// ID_KEY_SHORTCUT posted to the frame).
void SendKeyShortcut(const wxKeyEvent& event);

// Queues a copy of the event, its id unchanged, on the parent of the event's window and
// lets the event continue. Captions and the extended buttons bind it to mouse presses.
void ForwardEventToParent(wxEvent& event);

// Gives the key event the parent's id and queues a copy on the parent of `window`, the
// window whose key-down runs it; the event does not continue, so the control's own key
// handling does not run. A key passed up this way visits each ancestor once and stops at
// the top-level window, whose own key handling has the last word (a top-level window
// forwards nothing: the key continues there).
void ForwardKeyToParent(wxWindow* window, wxKeyEvent& event);

// Binds ForwardKeyToParent to the window's key-down.
void BindKeyForwarding(wxWindow* window);

// What a bound entry does when it commits: a character event with the key code of Enter
// and the entry's id, queued on the entry's parent (a form panel applies that item).
void PostEnterToParent(wxWindow* entry);
