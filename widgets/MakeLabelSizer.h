#pragma once
// A caption centred vertically: a vertical box with the text between two stretching
// spacers, for rows whose other controls are taller than the text.
class wxSizer;
class wxString;
class wxWindow;

wxSizer* MakeLabelSizer(wxWindow* parent, const wxString& label);
