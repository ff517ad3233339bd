// The Analytics filter's Custom script with table "C" installed: the default script of a
// new filter runs without a log line and gives the mean position, and scripts read the
// results back through GetFilterInfo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "core/LuaBase.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterAnalytics.h"
#include "scripting/LuaReadFunctions.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PostRecorder.h"

namespace {

// Five particles go through a frame into a world analytics filter in custom mode, and the six
// numbers it yields are checked twice: in the filter list, then through a script. The function
// providers are installed first, because both scripts call through table "C". RunAnalytics must
// come before the reader script, which only fetches what that run stored.
class AnalyticsScriptTest : public filtertest::FilterListsTest {};

TEST_F(AnalyticsScriptTest, DefaultCustomScriptRunsAndScriptsReadItsResults) {
    InstallLuaFunctionProviders();
    tv3test::PostRecorder posts;
    frametest::Attributes attributes;
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(5));
    for (int i = 0; i < 5; ++i) {
        snap.Positions[3 * i] = static_cast<float>(i);
        snap.Positions[3 * i + 1] = static_cast<float>(2 * i);
        snap.Positions[3 * i + 2] = -1.0f;
    }
    SnapFrame_cls* frame = SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
    auto& analytics = static_cast<FilterAnalytics_cls&>(Add(FILTER_ANALYTICS));
    analytics.AnalyticsData()->AnalyticsType.value = FilterAnalyticsData_cls::CUSTOM;
    FilterCtrl& world = ListOf(FILTER_ANALYTICS);
    world.RunAnalytics(frame);
    // The streamed message is evaluated only on failure, so [0] is not read from an empty list.
    EXPECT_TRUE(posts.LogLines().empty()) << posts.LogLines()[0];
    // Means over i = 0..4: x is 10 / 5 = 2, y is 20 / 5 = 4, z is -1; the other three stay 0.
    EXPECT_EQ(world.AnalyticsValues, (std::array<float, 6>{2, 4, -1, 0, 0, 0}));

    LuaBase_cls reader;
    const std::string text = "return C.GetFilterInfo('analytics')";
    ASSERT_EQ(reader.RunChunk(text, ReadFunctionsFor(text)), LUA_OK);
    ASSERT_EQ(lua_gettop(reader.State()), 6);
    EXPECT_EQ(lua_tonumber(reader.State(), 1), 2);
    EXPECT_EQ(lua_tonumber(reader.State(), 2), 4);
    EXPECT_EQ(lua_tonumber(reader.State(), 3), -1);
    SnapFrame_cls::Release(frame);
}

}  // namespace
