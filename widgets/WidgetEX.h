#pragma once
// Mix-in of the program's extended controls: the keys pressed on such a control go to the
// window around it (its parent, or its top-level window), as if pressed there, so that
// shortcuts and panel key handling work wherever the focus sits.
class wxEvent;
class wxWindow;

class WidgetEX_cls {
public:
    virtual ~WidgetEX_cls() = default;

    // The control that holds this mix-in.
    virtual wxWindow* GetWindow() = 0;

    // Gives the event the target's id and queues a copy on the target. The event is not
    // skipped: a forwarded key-down produces no character event on the control.
    void ForwardEvent(wxEvent& event);
    void OnForwardEvent(wxEvent& event) { ForwardEvent(event); }

    // 1: the parent; 0: the top-level window; anything else: nothing is forwarded.
    int forwardMode = 1;
};
