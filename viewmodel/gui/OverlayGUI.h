#pragma once
// The "Overlay" page of the option notebook: where the time label and the colour legends
// sit, the label's tag and font, and what the legends show. Every edit is one undo step
// that rebuilds the views and refreshes the option pages.
#include <cstdint>

#include "core/HookItem.h"

class MultiInputPanel_cls;
class OverlaySettings;
class wxWindow;

class OverlayGUI_cls : public HookItem_cls {
public:
    // Without settings the page is an empty form.
    OverlayGUI_cls(OverlaySettings* settings, wxWindow* notebook);

    // After a choice of the page: "Custom" in the font family asks for the face, at every
    // event of that choice while it stays on "Custom".
    void OnHook0(std::int32_t id, void* data) override;

    OverlaySettings* settings = nullptr;
    wxWindow* parent = nullptr;             // the option notebook
    MultiInputPanel_cls* form = nullptr;    // the page window
    int familyItem = -1;                    // the font-family choice
};

// Builds the page's form (page.form) on the notebook, into the empty form page.form when
// there is one; the caller adds it as the "Overlay" page.
void BuildOverlayPage(OverlayGUI_cls& page);

// The font dialog for the label's custom face, preset with the current face and size;
// "OK" keeps the chosen face only. `parent`: the page's form (null: none).
void ChooseCustomFont(OverlaySettings& settings, wxWindow* parent);
