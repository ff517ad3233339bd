// The Fog filter as POV-Ray text.
#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "filters/FilterFog.h"
#include "params/ParamGroup.h"

std::string FilterFog_cls::WritePov(double t) const {
    FilterFogData_cls& fog = *FogData();
    if (!fog.FilterValid.value) return std::string();
    float color[4];
    fog.FogColor(color);
    const std::vector<double> values = fog.parameterGroup->GetValues(t, -1, 0);
    const double density = values[0];
    const double alpha = values[1];
    double distance = 1;
    if (fog.FogType.value == 0 || fog.FogType.value == 1) {
        // Tested before the division below; density 4 gives distance 0.25.
        if (density == 0) return std::string();
        distance = 1 / density;
    } else if (fog.FogType.value == 2) {
        // Linear fog has no density here, so half of FogEnd serves as the distance: an end of 3
        // gives 1.5.
        distance = fog.FogEnd.value * 0.5;
    }
    const float fogTransmit = static_cast<float>(1 - alpha);
    // Any alpha below 1 makes the background fully transmitting, and only the fog carries the
    // partial value: alpha 0.25 gives fog 0.75 and background 1. At alpha 1 both are 0.
    const float backgroundTransmit = alpha < 1 ? 1.0f : fogTransmit;
    std::string text = "background {";
    text += PovVector4f("rgbt ", color[0], color[1], color[2], backgroundTransmit, 4) + "}\n";
    text += "fog { \n";
    text += "\tdistance " + numfmt::Float(distance) + "\n";
    text += "\tcolor " + PovVector4f("rgbt ", color[0], color[1], color[2], fogTransmit, 4) + "\n";
    text += "}\n";
    return text;
}
