/*
 * Hosts a generated form in a wxPanel and turns the events of its controls into writes and hook
 * calls. Build creates the controls and sizes the panel; the Bind functions tie a control's events
 * to this panel under the control's id. The handlers then search the items for that windowId, hand
 * matches to ApplyItem and report through CallHooks, so an id must be the same in the control, the
 * binding and the item.
 */
#include "widgets/MultiInputPanel.h"

#include <algorithm>

#include <wx/sizer.h>

#include "core/MainMenuId.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/UiFonts.h"

// These entries serve events that arrive at the panel itself. Key and mouse events do not travel
// up from child windows as command events do, so clicks on a child need the binding made in
// BindWindow.
wxBEGIN_EVENT_TABLE(MultiInputPanel_cls, wxPanel)
    EVT_CHAR(MultiInputPanel_cls::OnChar)
    EVT_MOUSE_EVENTS(MultiInputPanel_cls::OnMouse)
    EVT_KEY_DOWN(MultiInputPanel_cls::OnKeyDown)
wxEND_EVENT_TABLE()

MultiInputPanel_cls::MultiInputPanel_cls(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxTAB_TRAVERSAL,
              "panel"),
      MultiInputBase_cls(parent) {
    SetBackgroundColour(wxColour(191, 216, 216));
    if (UiFonts[0].IsOk()) SetFont(UiFonts[0]);  // empty until start-up sizes the fonts
}

MultiInputPanel_cls::~MultiInputPanel_cls() = default;

// The order matters: the controls must be in the sizer before GetBestSize can measure them. A
// further call reuses the existing sizer, and SetSizer does nothing when given the sizer already
// set, so its delete flag does not free it.
void MultiInputPanel_cls::Build() {
    if (sizer == nullptr) sizer = new wxBoxSizer(wxVERTICAL);
    BuildControls(sizer, this);
    SetSizer(sizer, true);
    // A new form is a few pixels in size until its parent places it; laid out at that size
    // its rows would be squeezed below what GTK can draw, which GTK reports when it
    // allocates them before the parent's layout.
    const wxSize best = GetBestSize();
    const wxSize size = GetSize();
    // Only grows, each direction on its own: a panel of 500 x 20 with a best size of 300 x 150
    // becomes 500 x 150.
    if (size.x < best.x || size.y < best.y) SetSize(std::max(size.x, best.x), std::max(size.y, best.y));
}

// With a null outer sizer the form is built but not placed, and the caller has to position it. The
// result is always 0.
int MultiInputPanel_cls::BuildInto(wxSizer* outer) {
    Build();
    if (outer != nullptr) outer->Add(this, 0, wxALL, 2);
    return 0;
}

void MultiInputPanel_cls::BindButton(wxWindow* window, int id) {
    window->Bind(wxEVT_BUTTON, &MultiInputPanel_cls::OnButton, this, id);
}

void MultiInputPanel_cls::BindWindow(wxWindow* window, int id) {
    window->Bind(wxEVT_LEFT_DOWN, &MultiInputPanel_cls::OnWindowClick, this, id);
    window->Bind(wxEVT_RIGHT_DOWN, &MultiInputPanel_cls::OnWindowClick, this, id);
}

void MultiInputPanel_cls::BindCheckBox(wxWindow* window, int id) {
    window->Bind(wxEVT_CHECKBOX, &MultiInputPanel_cls::OnCheckBox, this, id);
}

void MultiInputPanel_cls::BindChoice(wxWindow* window, int id) {
    window->Bind(wxEVT_COMBOBOX, &MultiInputPanel_cls::OnChoice, this, id);
}

// Three separate reports are bound because a drag, its end and a click beside the thumb arrive as
// different events.
void MultiInputPanel_cls::BindSlider(wxWindow* window, int id) {
    window->Bind(wxEVT_SCROLL_THUMBTRACK, &MultiInputPanel_cls::OnSliderTrack, this, id);
    window->Bind(wxEVT_SCROLL_THUMBRELEASE, &MultiInputPanel_cls::OnSliderRelease, this, id);
    // A click beside the thumb ends in a scroll-changed report only: it must reach the
    // variable too.
    window->Bind(wxEVT_SCROLL_CHANGED, &MultiInputPanel_cls::OnSliderChanged, this, id);
}

void MultiInputPanel_cls::OnButton(wxCommandEvent& event) {
    for (int i = 0; i < ItemCount(); ++i) {
        const MultiInputItem& item = Item(i);
        if (item.kind == KindButton && item.windowId == event.GetId() && GetParent()) {
            // QueueEvent takes ownership of the clone and delivers it later from the event loop.
            // The handler does not skip the original itself, which would otherwise also climb to
            // the parent and arrive twice.
            GetParent()->GetEventHandler()->QueueEvent(event.Clone());
        }
    }
    // Runs even if no item matched the id.
    CallHooks(HookButton, &event, event.GetId());
}

void MultiInputPanel_cls::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_SPACE) return;
    for (int i = 0; i < ItemCount(); ++i) {
        if (Item(i).windowId == event.GetId()) ApplyItem(i, false);
    }
}

void MultiInputPanel_cls::OnKeyDown(wxKeyEvent& event) { SendKeyShortcut(event); }

// The variable is read before and after ApplyItem, so the hook hears of a real change only, not of
// a click whose value was never written. Without a variable both readings are false and the hook
// stays silent.
void MultiInputPanel_cls::OnCheckBox(wxCommandEvent& event) {
    bool changed = false;
    for (int i = 0; i < ItemCount(); ++i) {
        MultiInputItem& item = Item(i);
        if (item.kind != KindCheck || item.windowId != event.GetId()) continue;
        const bool before = item.variable ? *static_cast<bool*>(item.variable) : false;
        ApplyItem(i, false);
        const bool after = item.variable ? *static_cast<bool*>(item.variable) : false;
        if (after != before) changed = true;
    }
    if (changed) CallHooks(HookCheckChanged, &event, event.GetId());
    event.Skip();
}

void MultiInputPanel_cls::OnChoice(wxCommandEvent& event) { MultiInputBase_cls::OnChoice(event); }

void MultiInputPanel_cls::OnMouse(wxMouseEvent& event) {
    CallHooks(HookMouse, &event, event.GetId());
}

void MultiInputPanel_cls::OnWindowClick(wxMouseEvent& event) {
    CallHooks(HookWindowClick, &event, event.GetId());
}

// The kind is tested along with the id so that only slider items are applied. The force flag is
// handed on to ApplyItem unchanged.
void MultiInputPanel_cls::ApplySliders(int id, bool force) {
    for (int i = 0; i < ItemCount(); ++i) {
        const MultiInputKind kind = Item(i).kind;
        if ((kind == KindIntSlider || kind == KindFloatSlider || kind == KindDoubleSlider ||
             kind == KindRange) &&
            Item(i).windowId == id) {
            ApplyItem(i, force);
        }
    }
}

void MultiInputPanel_cls::OnSliderTrack(wxScrollEvent& event) {
    ApplySliders(event.GetId(), false);
    event.Skip();
}

// Of the three slider handlers only this one passes force, which sets the end of a drag apart from
// the positions passed on the way.
void MultiInputPanel_cls::OnSliderRelease(wxScrollEvent& event) {
    ApplySliders(event.GetId(), true);
    event.Skip();
}

// This report can also follow a release; the variable then normally holds the value already, and
// MultiInputItem::Apply writes nothing for an equal one.
void MultiInputPanel_cls::OnSliderChanged(wxScrollEvent& event) {
    ApplySliders(event.GetId(), false);
    event.Skip();
}
