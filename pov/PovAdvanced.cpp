/*
 * Keeps four settings of its own and reaches three more through the output format, so that a
 * caller can copy all seven out, edit them and store them back together.
 */
#include "pov/PovAdvanced.h"

#include "pov/PovFormat.h"

PovAdvanced_cls::PovAdvanced_cls(PovFormat_cls* formatOptions) : format(formatOptions) { InitConfig(); }

void PovAdvanced_cls::InitConfig() {
    // Clearing first lets this run again without adding the keys twice.
    group.Clear();
    group.Add(PovMaxTraceLevel, "PovMaxTraceLevel=", "12");
    group.Add(PovTextureGamma, "PovTextureGamma=", "1");
    group.Add(PovLineWidthBase, "PovLineWidthBase=", "0.001");
    group.Add(PovLineType, "PovLineType=", "0");
}

AdvancedValues PovAdvanced_cls::Values() const {
    AdvancedValues v;
    v.maxTraceLevel = PovMaxTraceLevel.value;
    v.textureGamma = PovTextureGamma.value;
    v.lineWidthBase = PovLineWidthBase.value;
    v.lineType = PovLineType.value;
    // Without a format these three stay at the zeros of AdvancedValues.
    if (format) {
        v.antiAliasThreshold = format->PovAntiAliasThreshold.value;
        v.antiAliasDepth = format->PovAntiAliasDepth.value;
        v.boundingMethod = format->PovBoundingMethod.value;
    }
    return v;
}

void PovAdvanced_cls::StoreValues(const AdvancedValues& v) {
    PovMaxTraceLevel.value = v.maxTraceLevel;
    PovTextureGamma.value = v.textureGamma;
    PovLineWidthBase.value = v.lineWidthBase;
    PovLineType.value = v.lineType;
    // Without a format the three values that belong to it are dropped, and the four above are
    // still stored.
    if (format) {
        format->PovAntiAliasThreshold.value = v.antiAliasThreshold;
        format->PovAntiAliasDepth.value = v.antiAliasDepth;
        format->PovBoundingMethod.value = v.boundingMethod;
    }
}
