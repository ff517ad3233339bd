#pragma once
// The "Overlay" page: where and how the time label and the legends are drawn.
//
// Still missing: its rows and the overlays themselves; the page builds an empty form.
#include "widgets/FormPage.h"

class OverlaySettings;

class OverlayGUI_cls : public FormPage_cls {
public:
    OverlayGUI_cls(OverlaySettings* edited, wxWindow* notebook) : FormPage_cls(notebook), settings(edited) {}

    OverlaySettings* settings = nullptr;
};

void BuildOverlayPage(OverlayGUI_cls& page);
