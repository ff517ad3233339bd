/*
 * Computes up to six numbers from a frame's particles, as a mean position, a weighted mean or the
 * return values of a Lua script. Analyze chooses by AnalyticsType and returns the array in the
 * filter's data by reference, so a skipped or failed computation leaves the earlier numbers
 * standing. The two means remember frame, time stamp and type through AlreadyComputed, while the
 * script runs at each call. After new results the panel, if there is one, is refreshed.
 */
#include "filters/FilterAnalytics.h"
#include "filters/FilterKind.h"

#include <lua.h>

#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"

namespace {

// The plain mean written as a script. It returns three values, so results 4 to 6 become 0.
const char* const kDefaultScript =
    "x,y,z = 0, 0, 0\n"
    "for i=0, PNum-1 do\n"
    "lx,ly,lz = C.GetDataPosition(i)\n"
    "\tx = x + lx\n"
    "\ty = y + ly\n"
    "\tz = z + lz\n"
    "end\n"
    "x,y,z = x/PNum, y/PNum, z/PNum\n"
    "return x,y,z";

}  // namespace

FilterAnalyticsData_cls::FilterAnalyticsData_cls() : FilterData_cls(FILTER_ANALYTICS) {
    config.Add(AnalyticsType, "AnalyticsType=", "1");
    config.Add(Expression, "Expression=", kDefaultScript);
}

FilterAnalytics_cls::FilterAnalytics_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_ANALYTICS, std::make_unique<FilterAnalyticsData_cls>()) {}

// Records the new frame before anything is computed, so a caller that gets false must go on and
// compute. Comparing the stamp as well as the pointer means that the same frame object with a new
// TimeStamp is computed again.
bool FilterAnalytics_cls::AlreadyComputed(const SnapFrame_cls* frame, std::uint32_t type) {
    if (computed && frame == lastFrame && frame->TimeStamp == lastStamp && type == lastType) return true;
    computed = true;
    lastFrame = frame;
    lastStamp = frame->TimeStamp;
    lastType = type;
    return false;
}

void FilterAnalytics_cls::ShowResults() {
    if (panel) panel->RefreshEntries();
}

void FilterAnalytics_cls::ComputeCenter(const SnapFrame_cls* frame) {
    if (!frame || AlreadyComputed(frame, FilterAnalyticsData_cls::CENTER)) return;
    double m[3] = {0, 0, 0};
    const float* p = frame->Positions;
    for (std::int32_t k = 0; p && k < frame->Count; ++k) {
        // A running mean, which avoids a large sum. For x values 2, 4 and 9 it goes 2, then 0.5 *
        // 2 + 2 = 3, then 2/3 * 3 + 3 = 5. A frame without particles or positions gives 0, 0, 0.
        const double ratio = static_cast<double>(k) / (k + 1);
        for (int axis = 0; axis < 3; ++axis) {
            m[axis] = ratio * m[axis] + p[3 * k + axis] / static_cast<float>(k + 1);
        }
    }
    std::array<float, 6>& results = AnalyticsData()->AnalyticsResults;
    for (int axis = 0; axis < 3; ++axis) results[axis] = static_cast<float>(m[axis]);
    ShowResults();
}

void FilterAnalytics_cls::ComputeWeightedCenter(const SnapFrame_cls* frame) {
    if (!frame) return;
    if (!frame->Value1) {
        ComputeCenter(frame);
        return;
    }
    if (AlreadyComputed(frame, FilterAnalyticsData_cls::WEIGHTED_CENTER)) return;
    double sums[3] = {0, 0, 0};
    double weights = 0;
    const float* p = frame->Positions;
    const float* w = frame->Value1;
    for (std::int32_t k = 0; p && k < frame->Count; ++k) {
        weights += w[k];
        // Weights 1 and 3 at x = 0 and x = 4 give a sum of 12 over a weight of 4, so x = 3.
        for (int axis = 0; axis < 3; ++axis) sums[axis] += w[k] * p[3 * k + axis];
    }
    if (weights == 0) {
        // No weight to divide by: the plain mean.
        computed = false;
        ComputeCenter(frame);
        // ComputeCenter has just recorded its own type. Putting the weighted type back lets the
        // next call for this frame stop at the check above instead of summing again.
        lastType = FilterAnalyticsData_cls::WEIGHTED_CENTER;
        return;
    }
    std::array<float, 6>& results = AnalyticsData()->AnalyticsResults;
    for (int axis = 0; axis < 3; ++axis) results[axis] = static_cast<float>(sums[axis] / weights);
    ShowResults();
}

// Works on CurrentSnapFrame, not on the frame passed to Analyze. Once there is a Lua state, it is
// closed on success and on failure alike.
void FilterAnalytics_cls::RunScript() {
    const SnapFrame_cls* frame = CurrentSnapFrame.load();
    if (!frame) return;
    const std::string text =
        ScriptFunctionText("PNum, time, nt, frame", AnalyticsData()->Expression.valueText);
    const int status = lua.RunChunk(text, ExpressionFunctionsFor(text));
    lua_State* L = lua.State();
    if (!L) return;
    // A text that does not compile, or one an abort stopped before, is reported with its
    // own message.
    if (status != LUA_OK) {
        LogLuaError(L, "FilterAnalysis::");
        lua.CloseState();
        return;
    }
    // The stack is emptied so that the results later sit at indexes 1 to 6. The four arguments
    // must be pushed in the order of the parameter list given to ScriptFunctionText.
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    lua_pushnumber(L, frame->Count);
    lua_pushnumber(L, frame->Time);
    lua_pushnumber(L, frame->NormalizedTime);
    lua_pushnumber(L, frame->Frame);
    if (lua_pcall(L, 4, 6, 0) != LUA_OK) {
        LogLuaError(L, "FilterAnalysis::");
        lua.CloseState();
        return;
    }
    std::array<float, 6>& results = AnalyticsData()->AnalyticsResults;
    // The call asked for six values, so Lua has filled missing ones with nil and dropped extra
    // ones. Nil and other non-numbers become 0, while a string such as "2" is converted.
    for (int i = 0; i < 6; ++i) {
        int isNumber = 0;
        const lua_Number value = lua_tonumberx(L, i + 1, &isNumber);
        results[i] = isNumber ? static_cast<float>(value) : 0.0f;
    }
    lua_settop(L, 0);
    lua.CloseState();
    ShowResults();
}

const std::array<float, 6>& FilterAnalytics_cls::Analyze(const SnapFrame_cls* displayedFrame) {
    switch (AnalyticsData()->AnalyticsType.value) {
        case FilterAnalyticsData_cls::CUSTOM: RunScript(); break;
        case FilterAnalyticsData_cls::CENTER: ComputeCenter(displayedFrame); break;
        case FilterAnalyticsData_cls::WEIGHTED_CENTER: ComputeWeightedCenter(displayedFrame); break;
        default: break;
    }
    return AnalyticsData()->AnalyticsResults;
}

FilterKindJobs AnalyticsKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterAnalyticsData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterAnalytics_cls>(owner)); };
    // The written return type keeps the reference; without it the lambda would return a copy. The
    // cast is unchecked, so the filter must be an Analytics one.
    jobs.analyze = [](FilterBase_cls& filter, const SnapFrame_cls& frame) -> const std::array<float, 6>& {
        return static_cast<FilterAnalytics_cls&>(filter).Analyze(&frame);
    };
    return jobs;
}
