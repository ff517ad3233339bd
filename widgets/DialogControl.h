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
    // Refreshes and shows a hidden dialog, then raises it. A dialog left to its first use
    // is created first; nothing before creation otherwise.
    virtual void ShowDialog();

    // The dialog is created on the parent when it is first shown (or EnsureDialog is
    // called), not now: a dialog nobody opens costs the start-up nothing. Until then
    // UpdateDialog has nothing to refresh; the first show refreshes everything.
    void CreateDialogOnFirstUse(wxWindow* parent) { firstUseParent_ = parent; }
    // The dialog, created now if it was left to its first use.
    wxWindow* EnsureDialog();

    wxWindow* GetDialog() const { return dialog; }

protected:
    // Owned through the window tree: the dialog is a child of the main frame.
    wxWindow* dialog = nullptr;

private:
    wxWindow* firstUseParent_ = nullptr;
};
