#include "widgets/wxDialogEXKey.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/bookctrl.h>
#include <wx/frame.h>  // wxFRAME_FLOAT_ON_PARENT
#include <wx/sizer.h>

#include <algorithm>

#include "widgets/CommandEvents.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"

wxBEGIN_EVENT_TABLE(wxDialogEXKey, wxDialog)
    EVT_CLOSE(wxDialogEXKey::OnClose)
wxEND_EVENT_TABLE()

wxDialogEXKey::wxDialogEXKey(wxWindow* parent, const wxString& title, const wxPoint& pos,
                             const wxSize& size, const wxBitmap& icon, long style,
                             const wxString& name)
    : wxDialog(parent, wxID_ANY, title, pos, size, style | wxFRAME_FLOAT_ON_PARENT, name) {
    SetBackgroundColour(wxColour("WHEAT"));
    if (UiFonts[0].IsOk()) SetFont(UiFonts[0]);  // empty until start-up sizes the fonts
    // The key hook sees every key pressed anywhere in the dialog, before the focused
    // control does; a plain key-down binding would miss keys typed into entries.
    Bind(wxEVT_CHAR_HOOK, &wxDialogEXKey::OnKeyDown, this);
    RefitWhenStyled(this);
    if (icon.IsOk()) {
        wxIcon dialogIcon;
        dialogIcon.CopyFromBitmap(icon);
        SetIcon(dialogIcon);
    }
}

wxDialogEXKey::~wxDialogEXKey() = default;

void wxDialogEXKey::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrlW = (key == 'W' || key == 'w') && event.GetModifiers() == wxMOD_CONTROL &&
                       escapeKeyId_ != wxID_NONE;
    if (key != WXK_ESCAPE && !ctrlW) {
        event.Skip();
        return;
    }
    // Posted, so the standard Cancel handling runs once, after the key is through. The
    // hook is not skipped: the toolkit's own Escape handling would close the dialog a
    // second time, or press its OK button when it has no Cancel button.
    SendButtonEvent(this, wxID_CANCEL);
    // A handled hook stops the key (this toolkit version ignores DoAllowNextEvent), so
    // the focused control gets its key-down from here.
    if (auto* focused = wxDynamicCast(event.GetEventObject(), wxWindow)) {
        wxKeyEvent keyDown(event);
        keyDown.SetEventType(wxEVT_KEY_DOWN);
        keyDown.SetId(focused->GetId());
        focused->GetEventHandler()->ProcessEvent(keyDown);
    }
}

bool wxDialogEXKey::Layout() {
    wxSizer* sizer = GetSizer();
    if (sizer == nullptr) return wxDialog::Layout();
    const wxSize client = GetClientSize();
    const wxSize needed = sizer->GetMinSize();
    sizer->SetDimension(wxPoint(0, 0), wxSize(std::max(client.x, needed.x), std::max(client.y, needed.y)));
    return true;
}

void wxDialogEXKey::RememberPosition() {
    if (rememberedPosition_ != nullptr) *rememberedPosition_ = GetPosition();
}

void wxDialogEXKey::OnClose(wxCloseEvent& event) {
    RememberPosition();
    event.Skip();
}

void wxDialogEXKey::CloseDialog() {
    RememberPosition();
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else if (hideOnClose_) {
        Hide();
    } else {
        Destroy();
    }
}
