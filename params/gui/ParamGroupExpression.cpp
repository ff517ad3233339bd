// The group's expression editor: the script editor over the group's row.
#include <wx/intl.h>
#include <wx/window.h>

#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"
#include "scripting/gui/TextEntryDialogEX.h"

namespace {

std::string Translate(const char* text) { return wxGetTranslation(text).utf8_string(); }

}  // namespace

void ParamGroup_cls::EditExpression() {
    auto* row = dynamic_cast<wxWindow*>(guiRow);
    TextEntryDialogEX_cls dialog(row, wxString::FromUTF8(ExpressionHelpText(&Translate)), _("Expression Editor"),
                                 wxString::FromUTF8(strExpression.valueText), 1, 15);
    // The step redraws the views when it runs.
    if (dialog.ShowModal() == wxID_OK) SetEditedExpression(dialog.GetText().utf8_string());
}
