#pragma once
// The twelve built-in colour curves the colour curve editor offers as templates: a name
// and keys (position, R, G, B, A). Positions are stored as written (0.167, not 1/6).
#include <memory>
#include <vector>

#include "render/ColorCurve.h"

struct ColorCurveTemplateData {
    const char* name;  // shown as it is, not translated
    std::vector<ColorCurveKey> keys;
};

// The twelve in the order the editor shows them.
const std::vector<ColorCurveTemplateData>& ColorCurveTemplates();

// A template as a curve: no key prefix (its group is " ColorCurve"), the name as label,
// constant colour "1 0.8 0.6 1", its keys, switched on.
std::unique_ptr<ColorCurve_cls> MakeTemplateCurve(const ColorCurveTemplateData& data);
