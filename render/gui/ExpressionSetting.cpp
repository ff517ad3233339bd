/*
 * Edits a string setting in a modal dialog, storing the result through an undoable command, and
 * supplies the opening and closing parts of such a dialog's help text.
 */
#include "render/gui/ExpressionSetting.h"

#include <wx/translation.h>

#include <memory>

#include "core/CommandSetValue.h"
#include "core/ExpressionHelp.h"
#include "core/TextUtil.h"
#include "scripting/gui/TextEntryDialogEX.h"

bool EditExpressionSetting(wxWindow* parent, const wxString& helpText, std::string& setting, int snippetMask,
                           std::int32_t refreshFlags) {
    TextEntryDialogEX_cls dialog(parent, helpText, wxGetTranslation("Expression Editor"),
                                 wxString::FromUTF8(setting), 1, snippetMask);
    if (dialog.ShowModal() != wxID_OK) return false;
    const std::string edited = TrimRight(dialog.GetText().utf8_string());
    // The first command carries the new text, the second the present one for undo. Both are given
    // the setting's address, so the string must outlive them. RedoCommand then applies the edit.
    PushCommand(std::make_unique<CommandSetValue_cls>(&setting, edited, refreshFlags),
                std::make_unique<CommandSetValue_cls>(&setting, setting, refreshFlags));
    RedoCommand();
    return true;
}

wxString ExpressionHelpHead() {
    return "-----" + wxGetTranslation("Predefined Variables") + "\n" + wxString::FromUTF8(TimeVariablesText);
}

wxString ExpressionHelpTail(const char* returned) {
    return "-----" + wxGetTranslation("Return Value") + "\n" + returned + "\n";
}
