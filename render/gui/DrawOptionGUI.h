#pragma once
// The "Option" page: the drawing options.
//
// Still missing: its rows (downsizing, sort order, classification and its expression,
// the shadow colour); the page builds an empty form.
#include "widgets/FormPage.h"

class DrawOptionSettings;

class DrawOptionGUI_cls : public FormPage_cls {
public:
    DrawOptionGUI_cls(DrawOptionSettings* edited, wxWindow* notebook) : FormPage_cls(notebook), settings(edited) {}

    void BuildPage();
    // Shows or hides rows by the settings.
    void UpdateRows() {}

    DrawOptionSettings* settings = nullptr;
};
