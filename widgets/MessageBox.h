#pragma once
// The modal boxes through which the program talks to the user, and the exit for a
// resource the program cannot do without.
#include <string>

class wxString;
class wxWindow;

// OK box with the information icon. Note the order: message before caption.
void ShowInfoBox(wxWindow* parent, const wxString& message, const wxString& caption);

// Yes/No question; true when the user chose Yes. Caption before message; a null
// C string passed for either shows as empty.
bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& message);

// Save / Don't Save / Cancel question, caption before message: wxID_YES for Save, wxID_NO
// for Don't Save, wxID_CANCEL for Cancel (and for a box closed any other way).
int AskSaveChanges(wxWindow* parent, const wxString& caption, const wxString& message);

// A numbered-file run with a blank file name would write its files into whatever folder
// the program runs in (or, for a pattern cleared after a run, where the last one pointed):
// true when the name is blank, after a box that names the button choosing a file.
bool RefuseBlankFileName(wxWindow* parent, const std::string& fileName, const wxString& chooseButton);

// OK box without parent for byte strings (UTF-8, else the locale's encoding). Null is empty.
void ShowByteTextBox(const char* caption, const char* message);

// Shows the box, then ends the process at once with a failure status (no exit handlers or
// static destructors: other threads may still be running). Callable from any thread:
// a worker hands the box to the GUI thread and waits; should the GUI thread not take it
// up in time (it may itself be waiting for that worker), the worker ends the process
// with the message on standard error only.
[[noreturn]] void FatalErrorExit(const char* caption, const char* message);
