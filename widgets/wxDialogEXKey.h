#pragma once
// The base of the program's dialogs and tool windows: common look, Esc and Ctrl+W act as
// Cancel, and an optional record where the dialog leaves its position when closed.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxDialogEXKey : public wxDialog {
public:
    wxDialogEXKey(wxWindow* parent, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  const wxBitmap& icon = wxNullBitmap, long style = wxDEFAULT_DIALOG_STYLE,
                  const wxString& name = wxASCII_STR(wxDialogNameStr));
    ~wxDialogEXKey() override;

    // Closes from code: remembers the position; a modal dialog ends with wxID_CANCEL, a
    // modeless one is hidden, or destroyed when hide-on-close is off.
    void CloseDialog();

    // The record the dialog writes its position into when closed; null: none.
    void SetRememberedPosition(wxPoint* record) { rememberedPosition_ = record; }
    wxPoint* GetRememberedPosition() const { return rememberedPosition_; }

    // wxID_NONE turns Ctrl+W off (Esc still cancels).
    void SetEscapeKeyId(int id) { escapeKeyId_ = id; }
    int GetEscapeKeyId() const { return escapeKeyId_; }

    void SetHideOnClose(bool hide) { hideOnClose_ = hide; }
    bool GetHideOnClose() const { return hideOnClose_; }

    // Lays the sizer out over the client area, but never smaller than the sizer needs. A
    // window shown under a window manager keeps its outer size once the manager has told
    // the toolkit the size of its frame, so for a moment its client area is smaller than
    // it was fitted to (the refit after the show makes it whole again); squeezed into it
    // the controls would be given less room than the toolkit can draw them in.
    bool Layout() override;

protected:
    void OnKeyDown(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    void RememberPosition();

    wxPoint* rememberedPosition_ = nullptr;
    int escapeKeyId_ = wxID_CANCEL;
    bool hideOnClose_ = true;

    wxDECLARE_EVENT_TABLE();
};
