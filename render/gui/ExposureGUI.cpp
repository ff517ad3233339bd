/*
 * Builds a form bound to the exposure settings and enables or disables it through a callback
 * placed in those settings. The page that installed the callback removes it again in its
 * destructor. The Default button leads through OnHook0 to ResetDefaults, which changes the
 * settings first and then refreshes the form to show them.
 */
#include "render/gui/ExposureGUI.h"

#include <wx/intl.h>

#include "render/ExposureSettings.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SliderEX.h"

ExposureGUI_cls::~ExposureGUI_cls() {
    // The callback captures this page, so leaving it behind would let the settings call into a
    // destroyed object. The flag keeps a page from clearing a callback it did not install.
    if (settings && followsReady) settings->readyChanged = nullptr;
}

void ExposureGUI_cls::BuildPage() {
    MultiInputPanel_cls* page = MakeForm();
    if (!settings) {
        page->Build();
        return;
    }
    page->refreshFlags = REFRESH_REDRAW_VIEWS;
    page->labelWidth = 70;
    page->controlWidth = -1;
    page->AddItem(KindRange, settings->ExposureLevel.values, wxGetTranslation("Level"));
    page->SetItemRange(-1, 0, 200, 100);
    // Each row: caption, entry, slider.
    const int gammaRow =
        page->AddValueSlider(KindFloatText, &settings->ExposureGamma.value, wxGetTranslation("Gamma"), 50, -1);
    page->SetItemRange(-1, 10, 300, 100);
    const int hueRow =
        page->AddValueSlider(KindIntText, &settings->ExposureHueOffset.value, wxGetTranslation("Hue"), 50, -1);
    page->SetItemRange(-1, -180, 180, 1);
    const int saturationRow = page->AddValueSlider(KindIntText, &settings->ExposureSaturation.value,
                                                   wxGetTranslation("Saturation"), 50, -1);
    page->SetItemRange(-1, -100, 100, 1);
    page->controlWidth = 80;
    defaultButton = page->AddButton(kDefaultButtonId, wxGetTranslation("Default"));
    page->Item(defaultButton).alignment = 1;
    page->Build();
    // The returned index is the caption's; the entry is one further and the slider two, so a row
    // at 4 has its slider at 6.
    for (const int row : {gammaRow, hueRow, saturationRow}) {
        // The views follow the thumb while it is dragged.
        if (auto* slider = dynamic_cast<SliderInt_cls*>(page->Item(row + 2).GetControl())) slider->liveUpdate = true;
    }
    page->AddHook(this, &HookItem_cls::OnHook0, HookButton, defaultButton);
    // There is one callback slot: a page that finds it taken leaves it alone and gets only the
    // state set below.
    if (!settings->readyChanged) {
        followsReady = true;
        settings->readyChanged = [this](bool ready) {
            if (form) form->Enable(ready);
        };
    }
    // Until the first view's GL initialisation says the program runs.
    page->Enable(settings->ready);
}

void ExposureGUI_cls::OnHook0(std::int32_t, void*) { ResetDefaults(); }

void ExposureGUI_cls::ResetDefaults() {
    if (!settings) return;
    ResetExposureDefaults(*settings);
    RefreshForm();
}
