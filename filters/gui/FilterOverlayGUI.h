#pragma once
// The Overlay filter's panel: alpha and fit, the image path with its ".." button, and the
// image sequence's settings.
#include "filters/gui/FilterGUI.h"

class FilterOverlayGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // "..": SelectTexture.
    void OnHook0(std::int32_t id, void* data) override;
    // The shared file dialog; the chosen path becomes "OverlayTecture=" as one undo step.
    void SelectTexture();

    int selectButton = -1;
};
