/*
 * Edits a depth expression in a modal text dialog and passes the text to SetEditedDepthExpression
 * only after OK, so cancelling changes nothing.
 */
#include "view/EditDepthExpression.h"

#include <wx/intl.h>

#include "scripting/gui/TextEntryDialogEX.h"
#include "viewmodel/GLDepthSettings.h"

namespace {

// Has the form of a callback, so DepthExpressionHelpText can translate its pieces.
std::string Translate(const char* text) { return wxGetTranslation(text).utf8_string(); }

}  // namespace

void EditDepthExpression(wxWindow* view, GLDepthSettings& settings) {
    TextEntryDialogEX_cls dialog(view, wxString::FromUTF8(DepthExpressionHelpText(Translate)),
                                 _("Expression Editor"), wxString::FromUTF8(settings.GLExpression.valueText),
                                 1, 7);
    if (dialog.ShowModal() != wxID_OK) return;
    SetEditedDepthExpression(settings, dialog.GetText().utf8_string());
}
