#pragma once
// A colour curve's gradient painted on a device context: the swatch buttons, the editor
// and the legend all show a curve this way.
#include "render/ColorCurve.h"

class wxDC;

class DCGradientCanvas final : public GradientCanvas {
public:
    explicit DCGradientCanvas(wxDC& dc) : dc_(dc) {}

    void Clear() override;
    void DrawRectangle(const PixelRect& rect, const DisplayRGB* fill, bool outline) override;
    // The art provider's curve icons (on: wxART_GRAPH_P, off: wxART_GRAPH_N).
    void DrawIcon(bool curveOn) override;
    int IconHeight() const override;

private:
    wxDC& dc_;
};
