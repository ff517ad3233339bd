#pragma once
// The Fog filter: depth fog in the views and in the POV-Ray scene. Its colour comes from
// the "FogColor" curve, its density and opacity from two key-framed tracks. The view takes
// the first valid Fog filter of the World list; without one fog is off.
#include <memory>
#include <string>

#include "filters/FilterBase.h"

class FilterFogData_cls : public FilterData_cls {
public:
    FilterFogData_cls();
    ~FilterFogData_cls() override;

    // The parameter group from `extra` (or the source's), then the common copy.
    void CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t = nullptr, const ParamGroup_cls* r = nullptr,
                  const ParamGroup_cls* s = nullptr, const ParamGroup_cls* extra = nullptr) override;

    // The curve's colour for the value 0 when it is on, else its constant colour.
    void FogColor(float rgba[4]) const;

    // "Filter Parameter": "deinsity" (as spelled in files) and "alpha"; it stands in the
    // value group in place of the transform groups.
    std::unique_ptr<ParamGroup_cls> parameterGroup;
    ConfItemUINT_cls FogType;      // "FogType=": 0 exponential, 1 squared, 2 linear
    ConfItemFLOAT_cls FogStart;    // "FogStart="
    ConfItemBOOL_cls FogEffectBG;  // "FogEffectBG=": the view's background follows the fog
    ConfItemFLOAT_cls FogEnd;      // "FogEnd="
};

// The GL fog state of a filter at a time (GL enum values, so the model needs no GL).
struct FogGLState {
    float color[4] = {0, 0, 0, 0};
    std::uint32_t mode = 0;  // GL_EXP, GL_EXP2, GL_LINEAR; 0 sets no mode
    float density = 0;
    float start = 0, end = 1;
};

class FilterFog_cls : public FilterBase_cls {
public:
    static constexpr std::uint32_t kGLExp = 0x0800, kGLExp2 = 0x0801, kGLLinear = 0x2601;

    explicit FilterFog_cls(FilterCtrl* ownerList);
    FilterFogData_cls* FogData() const { return static_cast<FilterFogData_cls*>(data.get()); }

    // The state the views' fog pass sets at normalised time t (filters/gui/FilterFogGL.cpp);
    // false for an invalid filter.
    bool GLFogAt(double t, FogGLState& state) const;
    // The views' clear colour: the fog colour weighted by alpha over the background,
    // alpha 1. False, `colour` unchanged, for an invalid filter or with "FogEffectBG=" off.
    bool BlendBackground(double t, float colour[4]) const;
    // "background {...}" and "fog {...}" at t; empty for an invalid filter and for
    // exponential fog of density 0 (filters/FilterFogPov.cpp).
    std::string WritePov(double t) const;
};
