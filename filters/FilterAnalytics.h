#pragma once
// The Analytics filter: six numbers computed from the particles of the displayed frame at
// every render (the mean position, the value1-weighted mean position, or what a Lua script
// returns), shown in its panel and copied into the World list's AnalyticsValues, where
// scripts read them. Only the first valid Analytics filter of the World list computes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/LuaBase.h"
#include "filters/FilterBase.h"

class SnapFrame_cls;

class FilterAnalyticsData_cls : public FilterData_cls {
public:
    enum Type : std::uint32_t { CUSTOM = 0, CENTER = 1, WEIGHTED_CENTER = 2 };

    FilterAnalyticsData_cls();

    ConfItemUINT_cls AnalyticsType;  // "AnalyticsType=": 0 Custom, 1 Center, 2 Weighted Center
    ConfItemSTR_cls Expression;      // "Expression=": body of script(PNum, time, nt, frame)
    // Not saved: 1 to 3 the computed point, 4 to 6 the Custom script's further results.
    std::array<float, 6> AnalyticsResults{};
};

class FilterAnalytics_cls : public FilterBase_cls {
public:
    explicit FilterAnalytics_cls(FilterCtrl* ownerList);
    FilterAnalyticsData_cls* AnalyticsData() const { return static_cast<FilterAnalyticsData_cls*>(data.get()); }

    // Results 1 to 3: the mean particle position of the frame. Skipped while the frame and
    // the type are those of this filter's last computation.
    void ComputeCenter(const SnapFrame_cls* frame);
    // Results 1 to 3: the value1-weighted mean position (divided by the sum of the weights;
    // a zero sum gives the plain mean, no value1 array the plain mean too).
    void ComputeWeightedCenter(const SnapFrame_cls* frame);
    // Results 1 to 6: the Custom script's return values on the current frame. A failing
    // script logs one "FilterAnalysis::" line and keeps the results.
    void RunScript();
    // By the type: the script, the centre or the weighted centre on the displayed frame
    // (another type computes nothing); the results as they then stand.
    const std::array<float, 6>& Analyze(const SnapFrame_cls* displayedFrame);

private:
    // True when this frame and type were computed last; otherwise remembers them.
    bool AlreadyComputed(const SnapFrame_cls* frame, std::uint32_t type);
    void ShowResults();

    LuaBase_cls lua;
    const SnapFrame_cls* lastFrame = nullptr;
    std::uint64_t lastStamp = 0;
    std::uint32_t lastType = 0;
    bool computed = false;
};
