#pragma once
// The POV-Ray settings without a page, edited in the modal "Pov-Ray Advanced Settings"
// dialog (pov/gui/PovAdvancedDialog): trace depth, texture gamma, line width and type,
// and three settings of the output format. The dialog edits copies (AdvancedValues) and
// stores all seven at once on "OK" only.
#include <cstdint>

#include "core/ConfItem.h"
#include "pov/PovOptions.h"

class PovFormat_cls;

// The seven values the dialog shows, in its row order.
struct AdvancedValues {
    std::int32_t maxTraceLevel = 0;
    float textureGamma = 0;
    float antiAliasThreshold = 0;
    std::int32_t antiAliasDepth = 0;
    float lineWidthBase = 0;
    std::uint32_t lineType = 0;
    std::uint32_t boundingMethod = 0;
};

class PovAdvanced_cls : public PovOptions_cls {
public:
    explicit PovAdvanced_cls(PovFormat_cls* format);

    // The four keys with their defaults.
    void InitConfig();
    // Copies of the seven values, and all seven stored back.
    AdvancedValues Values() const;
    void StoreValues(const AdvancedValues& values);

    PovFormat_cls* format;
    ConfItemINT_cls PovMaxTraceLevel;
    ConfItemFLOAT_cls PovTextureGamma;
    ConfItemFLOAT_cls PovLineWidthBase;
    ConfItemUINT_cls PovLineType;  // 0 "Jointed", 1 "Open"
};
