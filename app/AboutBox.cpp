/*
 * Stacks a text, a coloured link and a centred OK button in one column with fixed margins. The
 * constructor does all the work; wxWidgets deletes the controls and sizers along with the dialog.
 */
#include "app/AboutBox.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

AboutBox_cls::AboutBox_cls(wxWindow* parent, const wxString& title, const wxString& body, const wxString& linkTarget)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
    bodyText = new wxStaticText(this, wxID_ANY, body, wxDefaultPosition, wxSize(520, -1));
    link = new wxHyperlinkCtrl(this, wxID_ANY, linkTarget, linkTarget, wxDefaultPosition, wxSize(480, -1));
    link->SetNormalColour(wxColour(255, 32, 32));
    link->SetVisitedColour(wxColour(32, 32, 255));
    auto* ok = new wxButton(this, wxID_OK, "OK");

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(ok);
    buttonRow->AddStretchSpacer();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(30);
    column->Add(bodyText, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(link, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(buttonRow, 0, wxEXPAND);
    column->AddSpacer(10);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->AddSpacer(50);
    outer->Add(column, 1);
    outer->AddSpacer(50);
    // Has to come last: it sizes the dialog to what the sizers hold by now and makes that the
    // minimum size.
    SetSizerAndFit(outer);
}
