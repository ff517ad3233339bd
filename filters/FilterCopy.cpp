/*
 * Answers questions about a block of repeated cells: how many copies there are, where each sits,
 * whether it shows and in what order it is drawn. Most answers pass through Acts first, so an
 * invalid filter or a refused count falls back to the plain scene. A copy index becomes local
 * indices, then a cell coordinate, then optionally the script's x, y, z, and finally a world
 * offset along the cell vectors. SortCopiesByDepth stores an order that later calls with `sorted`
 * set read back. The Lua state opened by CompileScript serves both offsets and visibility until it
 * is closed or a call fails.
 */
#include "filters/FilterCopy.h"
#include "filters/FilterKind.h"

#include <lua.h>

#include <algorithm>
#include <cmath>

#include "core/CommandPost.h"
#include "core/LuaSandbox.h"
#include "core/NumberFormat.h"
#include "data/PeriodicBoundary.h"
#include "filters/FilterCtrl.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"

namespace {

// The names stand in the order in which PushScriptCall pushes the values; a change here needs the
// same change there and in the argument count 6 of both lua_pcall calls.
const char* const kScriptArguments = "index,nx,ny,nz,t,nt";

}  // namespace

// The default ranges 0 to 1 give one copy, the home cell, and the default script returns the cell
// coordinate unchanged with both visibility values true.
FilterCopyData_cls::FilterCopyData_cls() : FilterData_cls(FILTER_COPY) {
    for (int axis = 0; axis < 3; ++axis) {
        const std::string n = std::to_string(axis);
        config.Add(CopyArrayMin[axis], "CopyArrayMin" + n + "=", "0");
        config.Add(CopyArrayMax[axis], "CopyArrayMax" + n + "=", "1");
    }
    config.Add(UseBoxCulling, "UseBoxCulling=", "0");
    config.Add(UseExpression, "UseExpression=", "0");
    config.Add(Expression, "Expression=", "return nx,ny,nz,true,true");
}

FilterCopy_cls::FilterCopy_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_COPY, std::make_unique<FilterCopyData_cls>()) {}

FilterCopy_cls::~FilterCopy_cls() = default;

std::array<std::int32_t, 3> FilterCopy_cls::Ranges() const {
    const FilterCopyData_cls& copy = *CopyData();
    std::array<std::int32_t, 3> n{};
    for (int axis = 0; axis < 3; ++axis) {
        // Wraps as 32-bit arithmetic does, without the undefined overflow.
        n[axis] = static_cast<std::int32_t>(static_cast<std::uint32_t>(copy.CopyArrayMax[axis].value) -
                                            static_cast<std::uint32_t>(copy.CopyArrayMin[axis].value));
    }
    return n;
}

// The product is formed in 64 bits, so 2000 x 2000 x 2000 = 8,000,000,000 is seen as too many
// instead of wrapping to a small 32-bit number.
bool FilterCopy_cls::Acts() {
    if (!CopyData()->FilterValid.value) return false;
    const std::array<std::int32_t, 3> n = Ranges();
    const std::int64_t count = static_cast<std::int64_t>(n[0]) * n[1] * n[2];
    // A count of zero passes too: the filter then acts with no copies, and GetCopyCount returns 0
    // rather than the 1 of a filter that does not act.
    if (count <= kMaxCopies) {
        lastRefusedCount = 0;
        return true;
    }
    // Acts runs again for each copy and each query, so the message is tied to a change of the
    // count. An accepted count resets the memory, and a later refusal is logged again.
    if (count != lastRefusedCount) {
        commandpost::PostLog("FilterCopy:: " + numfmt::Count(count, "copy", "copies") + " refused (at most " +
                             numfmt::Int(kMaxCopies) + "); the scene is drawn once.");
        lastRefusedCount = count;
    }
    return false;
}

// The plain product without validity check or limit: ranges 2000, 1000 and 1 report 2,000,000
// here, while GetCopyCount gives 1 because that count is refused.
long long FilterCopy_cls::BlockCount() const {
    const FilterCopyData_cls& data = *CopyData();
    long long n = 1;
    for (int a = 0; a < 3; ++a) n *= static_cast<long long>(data.CopyArrayMax[a].value) - data.CopyArrayMin[a].value;
    return n;
}

CopyBlockGL* FilterCopy_cls::PlacementGL() { return dynamic_cast<CopyBlockGL*>(Drawing()); }

int FilterCopy_cls::GetCopyCount() {
    if (!Acts()) return 1;
    const std::array<std::int32_t, 3> n = Ranges();
    const std::int64_t count = static_cast<std::int64_t>(n[0]) * n[1] * n[2];
    return count < 1 ? 0 : static_cast<int>(count);
}

// Inverts i = ix + iy * nx + iz * nx * ny. With n = (2, 3, 2) and i = 9: ix = 9 % 2 = 1, iy = ((9
// - 1) / 2) % 3 = 1, iz = (9 - 2 - 1) / 6 = 1.
std::array<std::int32_t, 3> FilterCopy_cls::LocalIndices(int i, const std::array<std::int32_t, 3>& n) const {
    // Truncating 32-bit arithmetic; an empty range divides by nothing.
    const std::int32_t ix = n[0] != 0 ? i % n[0] : 0;
    const std::int32_t iy = n[0] != 0 && n[1] != 0 ? ((i - ix) / n[0]) % n[1] : 0;
    // Two ranges can exceed 32 bits together although the total is accepted, as in 100000 x 100000
    // x 0, hence the 64-bit product.
    const std::int64_t plane = static_cast<std::int64_t>(n[0]) * n[1];
    const std::int32_t iz = plane != 0 ? static_cast<std::int32_t>((i - static_cast<std::int64_t>(iy) * n[0] - ix) / plane) : 0;
    return {ix, iy, iz};
}

// With x from -1 to 2 and one cell along y and z, copies 0, 1 and 2 get x = -1, 0 and 1, so the
// home cell is copy 1, not copy 0.
std::array<std::int32_t, 3> FilterCopy_cls::GetCopyCoord(int index) {
    if (!Acts()) return {0, 0, 0};
    const FilterCopyData_cls& copy = *CopyData();
    const std::array<std::int32_t, 3> local = LocalIndices(index, Ranges());
    return {copy.CopyArrayMin[0].value + local[0], copy.CopyArrayMin[1].value + local[1],
            copy.CopyArrayMin[2].value + local[2]};
}

// The size scales by component, not by vector: size (10, 20, 30) and base vector (1, 0.5, 0) give
// (10, 10, 0). Without an owner or a periodic boundary the vectors stay zero, and so do all
// offsets.
std::array<std::array<float, 3>, 3> FilterCopy_cls::CellVectors() const {
    std::array<std::array<float, 3>, 3> v{};
    const PeriodicBoundary_cls* cell = owner ? owner->periodicBoundary : nullptr;
    if (!cell) return v;
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) v[k][c] = cell->PeriodicSize.values[c] * cell->PeriodicBaseVector[k].values[c];
    }
    return v;
}

// No value means that the filter does not act, which differs from a zero offset: GetPovTranslate
// writes no text for the first but a translation for the second.
std::optional<std::array<float, 3>> FilterCopy_cls::GetCopyOffset(int index, double time) {
    if (!Acts()) return std::nullopt;
    const std::array<std::int32_t, 3> c = GetCopyCoord(index);
    float a = static_cast<float>(c[0]), b = static_cast<float>(c[1]), d = static_cast<float>(c[2]);
    // The script may return fractions, so a copy can sit a part of a cell away from its
    // coordinate.
    if (CopyData()->UseExpression.value) EvalOffset(index, c[0], c[1], c[2], static_cast<float>(time), a, b, d);
    const std::array<std::array<float, 3>, 3> V = CellVectors();
    std::array<float, 3> offset{};
    for (int k = 0; k < 3; ++k) offset[k] = V[0][k] * a + V[1][k] * b + V[2][k] * d;
    return offset;
}

// With ranges (3, 1, 1) copy 0 gives mask 1, since only x has a further copy, and copy 2 gives 0.
// The block's layout decides, not the script's offsets.
int FilterCopy_cls::GetEdgeMask(int index) {
    if (!Acts()) return 0;
    const std::array<std::int32_t, 3> n = Ranges();
    const std::array<std::int32_t, 3> local = LocalIndices(index, n);
    int mask = 7;
    for (int k = 0; k < 3; ++k) {
        if (local[k] == n[k] - 1) mask &= ~(1 << k);
    }
    return mask;
}

// Positions outside the stored order are taken as copy indices, which also covers the time before
// the first sort.
int FilterCopy_cls::SortedToIndex(int position) const {
    if (position >= 0 && position < static_cast<int>(sortedCopies.size())) return sortedCopies[position].index;
    return position;
}

// Judged by the cell coordinate alone: the copy at (0, 0, 0) counts as unshifted even if the
// script moves it.
bool FilterCopy_cls::IsShiftedCopy(int index, bool sorted) {
    if (!Acts()) return false;
    if (sorted) index = SortedToIndex(index);
    const std::array<std::int32_t, 3> c = GetCopyCoord(index);
    return c[0] != 0 || c[1] != 0 || c[2] != 0;
}

bool FilterCopy_cls::IsCopyVisible(int index, double time, bool sorted, bool objects) {
    if (!CopyData()->UseExpression.value) return true;
    // The sorted position must become a copy index first, because both the coordinate and the
    // script's `index` argument are derived from it.
    if (sorted) index = SortedToIndex(index);
    const std::array<std::int32_t, 3> c = GetCopyCoord(index);
    return EvalVisibility(index, c[0], c[1], c[2], static_cast<float>(time), objects);
}

void FilterCopy_cls::CompileScript() {
    const std::string& body = CopyData()->Expression.valueText;
    const std::string wrapper = ScriptFunctionText(kScriptArguments, body);
    lua.CompileScript(body, kScriptArguments, ExpressionFunctionsFor(wrapper));
    // A text that does not compile leaves a state without "script": its first call reports.
    if (lua_State* L = lua.State()) lua_settop(L, 0);
}

void FilterCopy_cls::CloseScript() { lua.CloseState(); }

namespace {

// Pushes script and its six arguments; false when "script" is not a function.
void PushScriptCall(lua_State* L, int index, int cx, int cy, int cz, float time) {
    // lua_pcall expects the function below its arguments, so `script` is pushed before the six
    // numbers.
    luasandbox::BeginScript(L);
    lua_getglobal(L, "script");
    const double nt = static_cast<float>(std::min(static_cast<double>(CurrentNormalizedTime), 1.0));
    for (const double value : {static_cast<double>(index), static_cast<double>(cx), static_cast<double>(cy),
                               static_cast<double>(cz), static_cast<double>(time), nt}) {
        lua_pushnumber(L, value);
    }
}

}  // namespace

bool FilterCopy_cls::EvalVisibility(int index, int cx, int cy, int cz, float time, bool objects) {
    lua_State* L = lua.State();
    if (!L) return true;
    lua_settop(L, 0);
    PushScriptCall(L, index, cx, cy, cz, time);
    // All results are kept so that a missing value can be told from a false one. "return
    // nx,ny,nz,false" hides the copy when `objects` is false, but leaves it visible when `objects`
    // is true, as there is no fifth value.
    if (lua_pcall(L, 6, LUA_MULTRET, 0) != LUA_OK) {
        LogLuaError(L, "FilterCopy::");
        // With the state closed, later calls take the early return, so a failing script is not run
        // and logged again for each copy.
        lua.CloseState();
        return true;
    }
    const int returned = lua_gettop(L);
    const int wanted = objects ? 5 : 4;
    const bool visible = returned < wanted || lua_toboolean(L, wanted);
    lua_settop(L, 0);
    return visible;
}

void FilterCopy_cls::EvalOffset(int index, int cx, int cy, int cz, float time, float& x, float& y, float& z) {
    // Set before anything can fail, so both early returns leave the cell coordinate as the result.
    x = static_cast<float>(cx), y = static_cast<float>(cy), z = static_cast<float>(cz);
    lua_State* L = lua.State();
    if (!L) return;
    lua_settop(L, 0);
    PushScriptCall(L, index, cx, cy, cz, time);
    // Lua pads missing results with nil, which lua_tonumber reads as 0: "return nx" puts y and z
    // at 0.
    if (lua_pcall(L, 6, 5, 0) != LUA_OK) {
        LogLuaError(L, "Copy Filter");
        lua.CloseState();
        return;
    }
    x = static_cast<float>(lua_tonumber(L, 1));
    y = static_cast<float>(lua_tonumber(L, 2));
    z = static_cast<float>(lua_tonumber(L, 3));
    lua_settop(L, 0);
}

// The key is the negated projection on `d`, sorted ascending, so the largest projection comes
// first. For d = (0, 0, 1) and offsets with z = 0 and 10, the keys are 0 and -10, and copy 1
// precedes copy 0.
void FilterCopy_cls::SortCopiesByDepth(const double d[3], double time) {
    const int count = GetCopyCount();
    const bool acts = Acts();
    // An empty block leaves no records, whereas a filter that does not act goes on and stores a
    // single record for index 0.
    if (acts && count < 1) {
        sortedCopies.clear();
        return;
    }
    sortedCopies.assign(static_cast<std::size_t>(std::max(count, 1)), SortedCopy{});
    for (int i = 0; i < count; ++i) {
        SortedCopy& record = sortedCopies[static_cast<std::size_t>(i)];
        record.index = i;
        if (const auto offset = GetCopyOffset(i, time)) {
            record.key = static_cast<float>(-((*offset)[0] * d[0] + (*offset)[1] * d[1] + (*offset)[2] * d[2]));
        }
    }
    // A stable sort keeps copies of equal depth in index order.
    std::stable_sort(sortedCopies.begin(), sortedCopies.end(),
                     [](const SortedCopy& a, const SortedCopy& b) { return a.key < b.key; });
}

// Half the axis-aligned box around the cell: vectors (10, 0, 0), (5, 10, 0) and (0, 0, 10) give
// (7.5, 5, 5).
std::array<double, 3> FilterCopy_cls::BoxHalfExtents() const {
    const std::array<std::array<float, 3>, 3> V = CellVectors();
    std::array<double, 3> half{};
    for (int c = 0; c < 3; ++c) half[c] = (std::fabs(V[0][c]) + std::fabs(V[1][c]) + std::fabs(V[2][c])) / 2;
    return half;
}

// Rejects a box only when all eight corners lie beyond the same side. In a viewport 800 wide
// starting at 0, corners with x from 810 to 900 and depth 0.5 are rejected; a box whose corners
// are spread over different sides is kept, even if none of it shows.
bool FilterCopy_cls::BoxMayBeOnScreen(const double w[8][3], const int viewport[4]) {
    const double x0 = viewport[0], y0 = viewport[1];
    const double right = x0 + viewport[2], top = y0 + viewport[3];
    bool left = true, rightSide = true, bottom = true, topSide = true, nearSide = true, farSide = true;
    for (int i = 0; i < 8; ++i) {
        const double wx = w[i][0], wy = w[i][1], wz = w[i][2];
        if (wz < 1) {
            left = left && wx <= x0;
            rightSide = rightSide && wx >= right;
            bottom = bottom && wy <= y0;
            topSide = topSide && wy >= top;
        } else {
            // Behind the camera the projection is mirrored.
            left = left && wx >= -x0;
            rightSide = rightSide && wx <= -right;
            bottom = bottom && wy >= -y0;
            topSide = topSide && wy <= -top;
        }
        nearSide = nearSide && wz <= 0;
        farSide = farSide && wz >= 1;
    }
    return !(left || rightSide || bottom || topSide || nearSide || farSide);
}

// The static casts hold because FilterCtrl looks the jobs up by the filter's own kind.
FilterKindJobs CopyKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterCopyData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterCopy_cls>(owner)); };
    jobs.compileScripts = [](FilterBase_cls& filter) {
        auto& copy = static_cast<FilterCopy_cls&>(filter);
        if (copy.CopyData()->UseExpression.value) copy.CompileScript();
    };
    // Closes whatever the option says, so a script compiled before UseExpression was switched off
    // is closed too.
    jobs.closeScripts = [](FilterBase_cls& filter) { static_cast<FilterCopy_cls&>(filter).CloseScript(); };
    return jobs;
}
