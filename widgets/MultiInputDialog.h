#pragma once
// A small modal dialog made of one form and "OK" / "Calcel". Its items are bound to the
// caller's temporary copies (UndoDirect): "OK" writes every edited copy, "Calcel", Esc
// and Ctrl+W leave them as they were. The caller compares the copies with its model
// after OK and records its own edit steps.
#include <wx/font.h>

#include <utility>
#include <vector>

#include "widgets/MultiInputItem.h"

#include "widgets/wxDialogEXKey.h"

class MultiInputPanel_cls;
class wxButtonEX;

class MultiInputDialog_cls : public wxDialogEXKey {
public:
    // The id is not used: the dialog takes the automatic id.
    MultiInputDialog_cls(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, const wxFont& font = wxNullFont,
                         const wxBitmap& icon = wxNullBitmap);
    ~MultiInputDialog_cls() override;

    MultiInputPanel_cls* panel = nullptr;
    wxButtonEX* okButton = nullptr;
    wxButtonEX* cancelButton = nullptr;

    void OnOK(wxCommandEvent& event);

    // Runs the dialog; any result but OK puts every bound copy back as it was when the
    // dialog came up. (The form applies an entry when it commits, so a value confirmed
    // with Enter or Tab has reached its copy before the dialog is cancelled.)
    int ShowModal() override;

private:
    std::vector<std::pair<void*, FormValue>> SnapshotCopies() const;
    static void RestoreCopies(const std::vector<std::pair<void*, FormValue>>& saved);
};
