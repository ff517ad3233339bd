/*
 * Two spacers of equal stretch share the spare height, keeping the window midway.
 */
#include "widgets/VCenter.h"

VCenter_cls::VCenter_cls(wxWindow* window) : wxBoxSizer(wxVERTICAL) {
    AddStretchSpacer(1);
    Add(window, 0, wxEXPAND);
    AddStretchSpacer(1);
}
