#pragma once
// The expression editors of the render pages: the script editor opened on a text setting,
// whose OK stores the edited text as one undo step.
#include <cstdint>
#include <string>

class wxString;
class wxWindow;

// Opens the Lua expression editor ("Expression Editor") over the parent with the help text
// and the snippet groups of the mask, on the setting's text. OK stores the text without
// trailing white space as a CommandSetValue_cls pair with the refresh flags, pushed and
// redone; true then. Cancel changes nothing.
bool EditExpressionSetting(wxWindow* parent, const wxString& helpText, std::string& setting, int snippetMask,
                           std::int32_t refreshFlags);

// What the help texts of the render pages' editors start with: "-----", "Predefined
// Variables" and the time variables.
wxString ExpressionHelpHead();
// What they end with: "-----", "Return Value" and the returned names' line.
wxString ExpressionHelpTail(const char* returned);
