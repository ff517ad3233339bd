#pragma once
// The page of the render attributes of one particle type ("Attrib 0".."3").
//
// Still missing: the page's rows (draw type, alpha, colour curves, texture); the data
// sequence does not hold its render attributes yet, so the page has nothing to edit and
// builds an empty form.
#include "widgets/FormPage.h"

class GLAttribute_cls;

class GLAttributeGUI_cls : public FormPage_cls {
public:
    GLAttributeGUI_cls(GLAttribute_cls* edited, wxWindow* notebook) : FormPage_cls(notebook), attribute(edited) {}

    void BuildPage();
    // Enables and shows the rows the settings call for.
    void UpdateRows() {}

    GLAttribute_cls* attribute = nullptr;
};
