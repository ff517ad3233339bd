#pragma once
// The "Exposure" page: level range, gamma, hue and saturation (their sliders apply while
// dragged) and a Default button that restores all of them in one undo step. The form is
// disabled while the GL context cannot run the exposure program.
#include <cstdint>

#include "core/HookItem.h"
#include "widgets/FormPage.h"

class ExposureSettings;

class ExposureGUI_cls : public HookItem_cls, public FormPage_cls {
public:
    static constexpr int kDefaultButtonId = 6;

    ExposureGUI_cls(ExposureSettings* edited, wxWindow* notebook) : FormPage_cls(notebook), settings(edited) {}
    ~ExposureGUI_cls() override;

    void BuildPage();
    // Default button.
    void OnHook0(std::int32_t id, void* data) override;
    void ResetDefaults();

    ExposureSettings* settings = nullptr;
    int defaultButton = -1;
    // This page installed the settings' readyChanged.
    bool followsReady = false;
};
