/*
 * Keeps the fog settings and turns them into GL fog state or a blended background colour for a
 * given time. Density and alpha come from the key-framed parameter group, the colour from the
 * first entry of colorParams. GLFogAt and BlendBackground evaluate both afresh on each call and
 * keep no result, so they need no order between them. FogKindJobs offers the background blend and
 * the POV-Ray text to callers that know only the filter's base class.
 */
#include "filters/FilterFog.h"
#include "filters/FilterKind.h"

#include "core/CommandItem.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"

namespace {

// Track refresh flags of the fog's tracks: views, filters, time controls.
constexpr RefreshFlags kFogTrackRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS;

}  // namespace

FilterFogData_cls::FilterFogData_cls() : FilterData_cls(FILTER_FOG) {
    // The order of the names fixes the value indices: the readers take values[0] as density and
    // values[1] as alpha.
    parameterGroup = std::make_unique<ParamGroup_cls>("Filter Parameter", 2, std::vector<std::string>{"deinsity", "alpha"},
                                                      kFogTrackRefreshFlags, false);
    {
        // A new filter's first key is part of the filter, not an edit of its own.
        const bool recording = RecordEditHistory;
        RecordEditHistory = false;
        parameterGroup->SetKeyFrame({0, 1}, -1, -1);
        // The saved value is put back, not a plain true, so that making a filter while recording
        // is already off doesn't turn it on.
        RecordEditHistory = recording;
    }
    // rootGroup gets a bare pointer, while parameterGroup stays the owner; the destructor has to
    // undo this link.
    rootGroup->childGroups = {parameterGroup.get()};
    colorParams.push_back(std::make_unique<ColorCurve_cls>("FogColor", "FogColor", "0.5 0.5 0.5 1"));
    config.Add(FogType, "FogType=", "0");
    config.Add(FogStart, "FogStart=", "0");
    config.Add(FogEffectBG, "FogEffectBG=", "1");
    config.Add(FogEnd, "FogEnd=", "1");
}

FilterFogData_cls::~FilterFogData_cls() {
    // parameterGroup is destroyed before the base class part, so its pointer must leave rootGroup
    // first or the base would be left with a dangling child.
    if (rootGroup) rootGroup->childGroups.clear();
}

void FilterFogData_cls::CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t, const ParamGroup_cls* r,
                                 const ParamGroup_cls* s, const ParamGroup_cls* extra) {
    if (&source == this) return;
    // A given `extra` wins over the source's own group. With no `extra` and a source of another
    // kind, the density and alpha keys here stay as they are.
    if (extra) {
        parameterGroup->CopyFromP(*extra);
    } else if (const auto* fog = dynamic_cast<const FilterFogData_cls*>(&source)) {
        parameterGroup->CopyFromP(*fog->parameterGroup);
    }
    FilterData_cls::CopyFrom(source, t, r, s, extra);
}

void FilterFogData_cls::FogColor(float rgba[4]) const {
    const ColorCurve_cls* curve = colorParams.empty() ? nullptr : colorParams.front().get();
    if (!curve) {
        rgba[0] = rgba[1] = rgba[2] = 0.5f, rgba[3] = 1.0f;
        return;
    }
    curve->GetColor(rgba, 0.0f);
}

FilterFog_cls::FilterFog_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_FOG, std::make_unique<FilterFogData_cls>()) {}

bool FilterFog_cls::GLFogAt(double t, FogGLState& state) const {
    FilterFogData_cls& fog = *FogData();
    if (!fog.FilterValid.value) return false;
    fog.FogColor(state.color);
    const std::vector<double> values = fog.parameterGroup->GetValues(t, -1, 0);
    const float density = static_cast<float>(values[0]);
    const float alpha = static_cast<float>(values[1]);
    // The alpha track replaces the alpha that came with the curve's colour.
    state.color[3] = alpha;
    state.mode = 0;
    switch (fog.FogType.value) {
        // Both exponential types scale density by alpha, so density 2 at alpha 0.5 gives 1, and
        // alpha 0 gives no fog. Linear fog takes only its two distances, and alpha reaches it
        // through the colour alone.
        case 0: state.mode = kGLExp, state.density = alpha * density; break;
        case 1: state.mode = kGLExp2, state.density = alpha * density; break;
        case 2: state.mode = kGLLinear, state.start = fog.FogStart.value, state.end = fog.FogEnd.value; break;
        default: break;
    }
    return true;
}

bool FilterFog_cls::BlendBackground(double t, float colour[4]) const {
    FilterFogData_cls& fog = *FogData();
    if (!fog.FilterValid.value || !fog.FogEffectBG.value) return false;
    float fogColour[4];
    fog.FogColor(fogColour);
    const std::vector<double> values = fog.parameterGroup->GetValues(t, -1, 0);
    const float f = static_cast<float>(values[1]);
    // With fog 0.5, background 0.1 and alpha 0.25 a channel becomes 0.125 + 0.075 = 0.2.
    for (int c = 0; c < 3; ++c) colour[c] = fogColour[c] * f + colour[c] * (1 - f);
    colour[3] = 1;
    return true;
}

FilterKindJobs FogKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterFogData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterFog_cls>(owner)); };
    jobs.blendClearColour = [](const FilterBase_cls& filter, double t, float colour[4]) {
        return static_cast<const FilterFog_cls&>(filter).BlendBackground(t, colour);
    };
    jobs.writePovFog = [](const FilterBase_cls& filter, double t) {
        return static_cast<const FilterFog_cls&>(filter).WritePov(t);
    };
    return jobs;
}
