#pragma once
// The "Exposure" page: the exposure settings.
//
// Still missing: its rows (level, gamma, hue, saturation with their live sliders); the
// page builds an empty form.
#include "widgets/FormPage.h"

class ExposureSettings;

class ExposureGUI_cls : public FormPage_cls {
public:
    ExposureGUI_cls(ExposureSettings* edited, wxWindow* notebook) : FormPage_cls(notebook), settings(edited) {}

    void BuildPage();

    ExposureSettings* settings = nullptr;
};
