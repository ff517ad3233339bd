// The table "C" of frame-reading scripts: which functions a text gets, the particle
// getters on the current and next frame, the object registries and the Analytics values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/LuaBase.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "render/ParticleExprStates.h"
#include "scripting/LuaObjectInfo.h"
#include "scripting/LuaReadFunctions.h"
#include "tests/data/FrameAttributesFixture.h"

namespace {

// Tests what a Lua script can read from the particle frames through its table C. The fixture fills
// a snap with values computable from the particle index and builds a frame from it, which becomes
// the current one; RunCurrent then picks the functions named in an expression, runs it in a new
// Lua state and returns the results as numbers. Frames are published through global pointers and
// are given back with Release, not delete. The object registries and filter lists are global as
// well, so the tests have to leave them empty.
struct ReadFrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using ReadFramePtr = std::unique_ptr<SnapFrame_cls, ReadFrameDeleter>;

// Particle i at (i, 10 i, 100 i), velocity (-i, 0, 1), type i % 4, radius 0.5 + i,
// value1 i / 4, id 1000 + i.
std::unique_ptr<SnapData_cls> MakeSnap(std::int64_t n, bool radii = true, bool ids = true) {
    auto snap = std::make_unique<SnapData_cls>();
    // The flags are set before Allocate, and the loop writes Radius and Ids only when the matching
    // flag is on.
    snap->HasRadius = radii ? 1 : 0;
    snap->HasId = ids ? 1 : 0;
    EXPECT_TRUE(snap->Allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        snap->Positions[3 * i] = f;
        snap->Positions[3 * i + 1] = 10 * f;
        snap->Positions[3 * i + 2] = 100 * f;
        // The y velocity is not written, yet the tests expect 0 there, so they count on Allocate
        // leaving it zero.
        snap->Velocities[3 * i] = -f;
        snap->Velocities[3 * i + 2] = 1;
        snap->Types[i] = static_cast<std::uint8_t>(i % 4);
        if (radii) snap->Radius[i] = 0.5f + f;
        // Quarters are exact in binary, so particle 5 gives exactly 1.25 and the tests can compare
        // with EXPECT_EQ.
        snap->Value1[i] = f / 4;
        if (ids) snap->Ids[i] = static_cast<std::int32_t>(1000 + i);
    }
    return snap;
}

// The results of `return <expression>` run with the list the expression owners get.
std::vector<double> RunWith(const std::string& expression, const luaL_Reg* functions) {
    // A new state for each call keeps globals and stack contents of one expression out of the
    // next.
    LuaBase_cls lua;
    const std::string text = "return " + expression;
    // After a failed run the message is read from the top of the stack; State() is checked first
    // because there may be no state to read from.
    EXPECT_EQ(lua.RunChunk(text, functions), LUA_OK) << expression << ": "
                                                       << (lua.State() ? lua_tostring(lua.State(), -1) : "");
    std::vector<double> results;
    lua_State* L = lua.State();
    for (int i = 1; i <= lua_gettop(L); ++i) {
        // Nil becomes NaN so that it differs from a real 0, while a function that returns nothing
        // adds no element. Strings that are not numbers come back as 0, as lua_tonumber has it.
        results.push_back(lua_isnil(L, i) ? std::nan("") : static_cast<double>(lua_tonumber(L, i)));
    }
    return results;
}

std::vector<double> RunCurrent(const std::string& expression) {
    // The list is chosen from the same text that RunWith will run, since only functions named in
    // it are registered.
    return RunWith(expression, ReadFunctionsFor("return " + expression));
}

class LuaReadFunctionsTest : public ::testing::Test {
protected:
    // The lower layers get their function lists through these providers, which
    // ProvidersReachTheLowerLayers depends on.
    void SetUp() override { InstallLuaFunctionProviders(); }
    // Without this, a pose published by one test would still answer in the next one of the same
    // process.
    void TearDown() override {
        ClearObjectInfo();
        ClearNextObjectInfo();
    }
    void Build(std::int64_t n, bool radii = true, bool ids = true) {
        snap = MakeSnap(n, radii, ids);
        // The argument true makes this the current frame; NextFormsReadTheNextFrame passes false
        // and gets the next one. reset() takes the new frame before it releases the old, and the
        // assert checks that this release leaves the new frame current.
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.5, 3, true, {}));
        ASSERT_EQ(CurrentSnapFrame.load(), frame.get());
    }

    // Members are destroyed in reverse order, so the frame is released before the snap and the
    // attributes it was built from. Keep frame last.
    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snap;
    ReadFramePtr frame;
};

// The lists end with an entry whose name is null, the usual form for luaL_Reg arrays. A null list
// gives no names.
std::vector<std::string> NamesIn(const luaL_Reg* list) {
    std::vector<std::string> names;
    for (; list && list->name; ++list) names.push_back(list->name);
    return names;
}

TEST(LuaReadFunctionsRegistration, OnlyTheNamesTheTextContains) {
    // Names are found as plain substrings, so one in a comment counts and GetDataIDs selects
    // GetDataID. Case matters, and the result follows a fixed order, not that of the text.
    // GetFilterInfo is offered for the current frame but not for the next.
    const struct {
        const char* text;
        std::vector<std::string> current;
        std::vector<std::string> next;
    } cases[] = {
        {"return 1", {}, {}},
        {"-- GetDataRadius\nreturn 1", {"GetDataRadius"}, {"GetDataRadius"}},
        {"return C.GetDataIDs", {"GetDataID"}, {"GetDataID"}},
        {"GetFilterInfo GetObjectInfo", {"GetObjectInfo", "GetFilterInfo"}, {"GetObjectInfo"}},
        {"GetDataID GetDataValue1 GetDataRadius GetDataType GetDataVelocity GetDataPosition",
         {"GetDataPosition", "GetDataVelocity", "GetDataType", "GetDataRadius", "GetDataValue1", "GetDataID"},
         {"GetDataPosition", "GetDataVelocity", "GetDataType", "GetDataRadius", "GetDataValue1", "GetDataID"}},
        {"getdataposition", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<luaL_Reg> current;
        AddLuaReadFunctions(current, c.text);
        std::vector<std::string> names;
        // The vectors are read without looking for an end marker, so the Add functions must not
        // append one: a std::string made from a null name is undefined behaviour.
        for (const luaL_Reg& entry : current) names.push_back(entry.name);
        EXPECT_EQ(names, c.current) << c.text;
        std::vector<luaL_Reg> next;
        AddLuaNextReadFunctions(next, c.text);
        names.clear();
        for (const luaL_Reg& entry : next) names.push_back(entry.name);
        EXPECT_EQ(names, c.next) << c.text;
    }
    // The closed lists add GetTableValue when named.
    EXPECT_EQ(NamesIn(ReadFunctionsFor("GetTableValue GetDataType")),
              (std::vector<std::string>{"GetTableValue", "GetDataType"}));
    // With false the next frame's list is used, which has no GetFilterInfo.
    EXPECT_EQ(NamesIn(ParticleReadFunctionsFor("GetFilterInfo", false)), std::vector<std::string>{});
    // This compares addresses, not contents: two texts naming the same functions must share one
    // list.
    EXPECT_EQ(ReadFunctionsFor("GetDataType x"), ReadFunctionsFor("y GetDataType")) << "one list per combination";
}

TEST_F(LuaReadFunctionsTest, ANameBuiltAtRunTimeFindsNil) {
    Build(3);
    // The joined name never appears in the text as a whole, so the function is not registered and
    // the lookup gives nil.
    EXPECT_TRUE(std::isnan(RunCurrent("C['GetData' .. 'Position']")[0]));
    EXPECT_EQ(RunCurrent("type(C), next(C) == nil")[0], 0) << "a table, with nothing in it";
    const std::vector<double> named = RunCurrent("C.GetDataType(2)");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], 2);
}

TEST_F(LuaReadFunctionsTest, IndicesAreTruncatedClampedAndChecked) {
    Build(4);
    // Fractions are cut toward zero, so -0.5 is particle 0 while -1 is out of range. NaN, nil and
    // text that is no number count as 0. Huge values must be caught before the conversion to an
    // integer, which would be undefined for 1e300.
    const struct {
        const char* argument;
        double x;  // NaN: no results
    } cases[] = {
        {"2.9", 2},  {"-0.5", 0},           {"'abc'", 0}, {"'3'", 3},       {"-1", NAN},    {"4", NAN},
        {"0/0", 0},  {"1e300", NAN},        {"-1e300", NAN}, {"nil", 0},    {"3.999", 3},   {"math.huge", NAN},
    };
    for (const auto& c : cases) {
        const std::vector<double> r = RunCurrent(std::string("C.GetDataPosition(") + c.argument + ")");
        if (std::isnan(c.x)) {
            EXPECT_TRUE(r.empty()) << c.argument;
            continue;
        }
        ASSERT_EQ(r.size(), 3u) << c.argument;
        EXPECT_EQ(r[0], c.x) << c.argument;
        EXPECT_EQ(r[1], 10 * c.x) << c.argument;
        EXPECT_EQ(r[2], 100 * c.x) << c.argument;
    }
}

TEST_F(LuaReadFunctionsTest, GettersReadTheCurrentFrameAndFillMissingArrays) {
    Build(6);
    EXPECT_EQ(RunCurrent("C.GetDataVelocity(5)"), (std::vector<double>{-5, 0, 1}));
    EXPECT_EQ(RunCurrent("C.GetDataType(5)"), std::vector<double>{1});
    EXPECT_EQ(RunCurrent("C.GetDataRadius(5)"), std::vector<double>{5.5});
    EXPECT_EQ(RunCurrent("C.GetDataValue1(5)"), std::vector<double>{1.25});
    EXPECT_EQ(RunCurrent("C.GetDataID(5)"), std::vector<double>{1005});

    Build(6, false, false);
    // A missing array gives a substitute, not an empty result: 0 for the radius and the particle's
    // own index for the id.
    EXPECT_EQ(RunCurrent("C.GetDataRadius(5)"), std::vector<double>{0}) << "no radii";
    EXPECT_EQ(RunCurrent("C.GetDataID(4)"), std::vector<double>{4}) << "no ids: the index";

    // Releasing the frame also clears the global pointer, after which a getter returns no values
    // at all.
    frame.reset();
    ASSERT_EQ(CurrentSnapFrame.load(), nullptr);
    for (const char* getter : {"GetDataPosition", "GetDataVelocity", "GetDataType", "GetDataRadius",
                               "GetDataValue1", "GetDataID"}) {
        EXPECT_TRUE(RunCurrent(std::string("C.") + getter + "(0)").empty()) << getter << " without a frame";
    }
}

TEST_F(LuaReadFunctionsTest, NextFormsReadTheNextFrame) {
    Build(3);
    auto nextSnap = MakeSnap(8);
    // The 7 replaces the usual 6 / 4 = 1.5, and index 6 exists only among the eight next
    // particles, so a read from the wrong frame cannot pass.
    for (std::int64_t i = 0; i < 8; ++i) nextSnap->Value1[i] = 7;
    ReadFramePtr next(SnapFrame_cls::Build(nextSnap.get(), attributes.pointers, 0.0f, 1, 0.5, 4, false, {}));
    ASSERT_EQ(NextSnapFrame.load(), next.get());
    const std::string text = "return C.GetDataValue1(6), C.GetObjectInfo('particle', 'value1', 1)";
    // RunWith adds "return " itself, so substr(7) takes off those seven characters.
    const std::vector<double> r = RunWith(text.substr(7), ParticleReadFunctionsFor(text, false));
    EXPECT_EQ(r, (std::vector<double>{7, 7}));
    EXPECT_TRUE(RunCurrent("C.GetDataValue1(6)").empty()) << "the current frame has three particles";
}

TEST_F(LuaReadFunctionsTest, ObjectInfoAnswersByNameAndField) {
    Build(8);
    Pose camera;
    camera.position[0] = 1;
    camera.position[1] = 2;
    camera.position[2] = 3;
    camera.orientation.YawPitchRoll(30, 0, 0);
    camera.orientation.Normalize();
    SetObjectInfo("camera", camera);
    // The same name goes into the next registry with another position, so the reads below would
    // give -4 if they used the wrong one.
    Pose other;
    other.position[0] = -4;
    SetNextObjectInfo("camera", other);

    EXPECT_EQ(RunCurrent("C.GetObjectInfo('camera', 'position')"), (std::vector<double>{1, 2, 3}));
    const std::vector<double> direction = RunCurrent("C.GetObjectInfo('camera', 'direction')");
    ASSERT_EQ(direction.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(direction[i], camera.orientation.direction[i]);
    EXPECT_EQ(RunCurrent("C.GetObjectInfo('camera', 'top')").size(), 3u);
    EXPECT_EQ(RunCurrent("C.GetObjectInfo('camera', 'right')").size(), 3u);
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo('camera', 'colour')").empty());
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo('Camera', 'position')").empty()) << "names compare exactly";
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo('nothing', 'position', 1)").empty());
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo()").empty());

    // Rotation reads agree within a frame and leave the registry as published.
    const std::vector<double> first = RunCurrent("C.GetObjectInfo('camera', 'rotation')");
    EXPECT_EQ(RunCurrent("C.GetObjectInfo('camera', 'rotation')"), first);
    // The angles are worked out on a copy, so camera stays as published and can be compared with
    // the registry afterwards. The results come in the order roll, pitch, heading.
    Orientation expected = camera.orientation;
    expected.UpdateAngles(true);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_DOUBLE_EQ(first[0], expected.roll);
    EXPECT_DOUBLE_EQ(first[1], expected.pitch);
    EXPECT_DOUBLE_EQ(first[2], expected.heading);
    EXPECT_EQ(GetObjectInfo("camera")->pose.orientation.previousHeading, camera.orientation.previousHeading);

    // The particle access by field, through the getters of the same frame.
    const struct {
        const char* call;
        std::vector<double> expected;
    } particles[] = {
        {"'particle', 'value1', 5", {1.25}},       {"'particle', 'position', 2", {2, 20, 200}},
        {"'particle', 'velocity', 1", {-1, 0, 1}}, {"'particle', 'type', 7", {3}},
        {"'particle', 'radius', 0", {0.5}},        {"'particle', 'id', 3.7", {1003}},
        {"'particle', 'value1', 8", {}},           {"'particle', 'mass', 1", {}},
        {"'particle', 'value1'", {0}},             {"'particle', 'value1', 5, 9", {1.25}},
    };
    for (const auto& c : particles) {
        EXPECT_EQ(RunCurrent(std::string("C.GetObjectInfo(") + c.call + ")"), c.expected) << c.call;
    }
    // A published object of that name hides the particles.
    SetObjectInfo("particle", other);
    // The published object wins even for a field it lacks; there is no falling back to the
    // particles.
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo('particle', 'value1', 5)").empty());
    EXPECT_EQ(RunCurrent("C.GetObjectInfo('particle', 'position', 5)"), (std::vector<double>{-4, 0, 0}));
    ClearObjectInfo();
    EXPECT_TRUE(RunCurrent("C.GetObjectInfo('camera', 'position')").empty());
}

TEST_F(LuaReadFunctionsTest, FilterInfoGivesSixValuesAlways) {
    SetFilterLists({});
    // A known name gives six numbers even with nothing to report, so a script can unpack them
    // unconditionally; an unknown name gives no values.
    EXPECT_EQ(RunCurrent("C.GetFilterInfo('analytics')"), std::vector<double>(6, 0.0)) << "no lists";
    EXPECT_TRUE(RunCurrent("C.GetFilterInfo('Analytics')").empty());
    EXPECT_TRUE(RunCurrent("C.GetFilterInfo()").empty());
    FilterCtrl lists[3] = {FilterCtrl(0), FilterCtrl(1), FilterCtrl(2)};
    SetFilterLists({&lists[0], &lists[1], &lists[2]});
    EXPECT_EQ(RunCurrent("C.GetFilterInfo('analytics')"), std::vector<double>(6, 0.0)) << "no Analytics filter";
    // The values are filled in first and then published, and the script reads them after that.
    lists[2].AnalyticsValues = {1, 2, 3, 4, 5, 6};
    lists[2].PublishAnalyticsValues();
    EXPECT_EQ(RunCurrent("C.GetFilterInfo('analytics')"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // The lists are locals, so their pointers must be taken back before they go out of scope.
    SetFilterLists({});
}

TEST_F(LuaReadFunctionsTest, ProvidersReachTheLowerLayers) {
    Build(5);
    // Parameter groups and the other expression owners.
    const luaL_Reg* owners = ExpressionFunctionsFor("C.GetDataValue1");
    ASSERT_NE(owners, nullptr);
    EXPECT_EQ(NamesIn(owners), std::vector<std::string>{"GetDataValue1"});
    // The per-particle expressions: GetTableValue and the frame's getters.
    EXPECT_EQ(NamesIn(ParticleExprFunctionTable("GetTableValue(GetDataID)", true)),
              (std::vector<std::string>{"GetTableValue", "GetDataID"}));
    ParticleExprStates states;
    states.Prepare(0, "return C.GetDataRadius(index) * 2", true);
    ASSERT_TRUE(states.IsOpen(0));
    // The -1 marks slots that Evaluate did not write. Particle 3 has radius 3.5 and must give 7,
    // which is 1 + 2 * 3.
    std::vector<float> out(5, -1.0f);
    ExpressionBlock block;
    FillExpressionBlock(block, *frame, 0, 0, 5, out.data());
    ASSERT_TRUE(states.Evaluate(0, block, nullptr, false, "Test::"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 1.0f + 2.0f * i) << i;
}

}  // namespace
