#pragma once
// A vertical box sizer that centres one window vertically, stretched across its width.
#include <wx/sizer.h>

class VCenter_cls : public wxBoxSizer {
public:
    explicit VCenter_cls(wxWindow* window);
};
