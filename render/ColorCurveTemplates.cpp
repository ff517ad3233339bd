/*
 * Holds a fixed table of named key lists and turns an entry into a ready curve. A caller picks an
 * entry from the table and hands it to MakeTemplateCurve, which passes its keys to the curve's
 * constructor. The table is shared and read-only, while each curve made from it is a new object
 * owned by the caller.
 */
#include "render/ColorCurveTemplates.h"

namespace {

// Alpha is fixed at 1, so a table row lists only position and RGB.
ColorCurveKey Key(double position, double r, double g, double b) { return {position, r, g, b, 1.0}; }

}  // namespace

const std::vector<ColorCurveTemplateData>& ColorCurveTemplates() {
    // Built on the first call and kept until the program ends, so a reference to an entry stays
    // valid.
    static const std::vector<ColorCurveTemplateData> templates = {
        {"Red Yellow", {Key(0, 1, 0, 0), Key(1, 1, 1, 0)}},
        {"Green Red", {Key(0, 0, 1, 0), Key(1, 1, 0, 0)}},
        {"Black White", {Key(0, 0, 0, 0), Key(1, 1, 1, 1)}},
        {"Cold Color", {Key(0, 0, 0, 1), Key(1, 0, 1, 1)}},
        {"Moderate Gray", {Key(0, 0.5, 0.5, 0.5), Key(1, 0.75, 0.75, 0.75)}},
        {"Spectrum",
         {Key(0, 0.03, 0, 0.07), Key(0.167, 0.32, 0, 0.77), Key(0.333, 0, 0.31, 0.59), Key(0.5, 0, 0.78, 0),
          Key(0.666, 0.82, 0.56, 0), Key(0.833, 0.84, 0, 0), Key(1, 0.26, 0, 0)}},
        {"SpectrumRGB",
         {Key(0, 1, 0, 0), Key(0.25, 0.5, 0, 0.5), Key(0.5, 0, 0, 1), Key(0.75, 0, 0.5, 0.5), Key(1, 0, 1, 0)}},
        {"Incandescent",
         {Key(0, 0, 0, 0), Key(0.594, 0.73, 0, 0), Key(0.809, 1, 0.55, 0.2), Key(0.9, 0.97, 0.94, 0.07),
          Key(1, 0.97, 0.97, 0.83)}},
        {"ColdSteel", {Key(0, 1, 1, 1), Key(0.645, 0.05, 0.02, 0.14), Key(1, 0.36, 0.73, 0.76)}},
        {"Coldest Color", {Key(0, 0, 0, 1), Key(0.5, 0, 1, 1), Key(1, 1, 1, 1)}},
        {"Height Map", {Key(0, 0, 0, 1), Key(0.02, 0, 1, 0), Key(0.5, 0.66, 0.5, 0.15), Key(1, 1, 1, 1)}},
        {"Skyline",
         {Key(0, 0, 0, 0), Key(0.365, 0.11, 0.06, 0.56), Key(0.75, 0.92, 0.04, 0.04), Key(0.864, 1, 0.53, 0),
          Key(0.896, 0.94, 0.93, 0.22), Key(0.934, 0.53, 0.39, 0.03), Key(1, 0, 0, 0)}},
    };
    return templates;
}

std::unique_ptr<ColorCurve_cls> MakeTemplateCurve(const ColorCurveTemplateData& data) {
    auto curve = std::make_unique<ColorCurve_cls>("", data.name, "1 0.8 0.6 1", static_cast<int>(data.keys.size()),
                                                  data.keys.data());
    // The constructor leaves the curve off, where it would give only the constant colour and the
    // keys would not show.
    curve->UseColorCurve.value = true;
    return curve;
}
