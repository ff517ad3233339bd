#pragma once
// Base of the objects that own one modeless tool dialog: the dialog is created once,
// hidden, and brought up on demand, refreshed from the model first when it was hidden.
class wxWindow;

class DialogControl_cls {
public:
    virtual ~DialogControl_cls() = default;

    // Creates the dialog on the parent (normally hidden), stores it in `dialog` and
    // returns it.
    virtual wxWindow* CreateDialog(wxWindow* parent) = 0;
    // Refreshes the dialog's forms and enabled states from the model.
    virtual void UpdateDialog(bool refreshAll) = 0;
    // Refreshes and shows a hidden dialog, then raises it. Nothing before creation.
    virtual void ShowDialog();

    wxWindow* GetDialog() const { return dialog; }

protected:
    // Owned through the window tree: the dialog is a child of the main frame.
    wxWindow* dialog = nullptr;
};
