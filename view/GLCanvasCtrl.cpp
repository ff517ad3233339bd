#include "view/GLCanvasCtrl.h"

#include <wx/sizer.h>

#include "view/MainGLCanvas.h"

GLCanvasCtrl_cls::GLCanvasCtrl_cls(wxWindow* parent, wxWindow* frame, const wxString& name, int number,
                                   int initialDirection)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, name), viewNumber(number) {
    view = new MainGLCanvas_cls(this, frame, name, number, initialDirection);
    barPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kBarHeight), wxNO_BORDER | wxTAB_TRAVERSAL,
                           "panel");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(barPanel, 0, wxEXPAND);
    column->Add(view, 1, wxEXPAND);
    SetSizer(column);
}

void GLCanvasCtrl_cls::ShowControlBar(bool show) {
    barPanel->Show(show);
    Layout();
}

bool GLCanvasCtrl_cls::IsControlBarShown() const { return barPanel->IsShown(); }
