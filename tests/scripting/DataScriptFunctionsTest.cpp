// The data script's table "C" run by the loader on a snapshot: creating particles from
// nothing, writing and reading every array, absent arrays, refused counts and the two
// generated sets, each compared with a computation made here.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/Random15.h"
#include "data/DataLoader.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "scripting/DataScriptFunctions.h"
#include "tests/support/PostRecorder.h"

namespace {

// What the scripts hand back: C.Record(...) appends its arguments (nil as NaN).
std::vector<double>& Recorded() {
    static std::vector<double> values;
    return values;
}

// Appends to the list shared by all tests and returns no values to Lua. The closing -12345
// separates calls, so a script must not record that number itself; a call without arguments leaves
// just the marker and later reads as an empty list.
int Record(lua_State* L) {
    for (int i = 1; i <= lua_gettop(L); ++i) {
        Recorded().push_back(lua_isnil(L, i) ? std::nan("") : static_cast<double>(lua_tonumber(L, i)));
    }
    Recorded().push_back(-12345);  // end of one call
    return 0;
}

// Takes the place of the loader's function hook: the real functions are chosen from the script
// text as usual, and Record is added whatever the text says.
void AddWithRecord(std::vector<luaL_Reg>& functions, const std::string& text) {
    AddLuaDataFunctions(functions, text);
    functions.push_back({"Record", Record});
}

// Runs a script through the loader on a snapshot held by a slot. A test sets the Has flags first,
// then allocates with Particles or Empty, then calls Run, and finally inspects the arrays, the log
// lines and Calls.
class DataScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is static and outlives a test, so values of an earlier test would otherwise
        // show up in Calls.
        Recorded().clear();
        loader.hooks.addDataFunctions = AddWithRecord;
        loader.LoaderPostProcessMode.value = 1;
        // The slot's index and time are what scripts see as frame and time, and the index also
        // seeds the random ball.
        slot.Index = 3;
        slot.Time = 2.0;
        // The snapshot gets a pointer to the slot that owns it, which is how SetTime in a script
        // can reach slot.Time.
        slot.Snapshot = std::make_unique<SnapData_cls>(&slot);
    }
    SnapData_cls& Snap() { return *slot.Snapshot; }
    // An "EmptyFile" snapshot as the reader leaves it for the script: one default particle.
    void Empty() { Particles(1); }
    // n particles at (i, 0, 0) with radius, value1 and ids as the flags say.
    void Particles(std::int64_t n) {
        ASSERT_TRUE(Snap().Allocate(n));
        for (std::int64_t i = 0; i < n; ++i) Snap().Positions[3 * i] = static_cast<float>(i);
    }
    void Run(const std::string& script) {
        loader.LoaderPostProcessString.valueText = script;
        loader.CompilePostProcessScript(&Snap());
    }
    // The values of each C.Record call.
    std::vector<std::vector<double>> Calls() {
        // Starts with one open list, and each marker opens another, so a last empty list is always
        // left over and popped: 1, 2, 3, -12345 becomes {1, 2, 3} and {}, then just {1, 2, 3}. NaN
        // never equals the marker and is kept as a value.
        std::vector<std::vector<double>> calls(1);
        for (double v : Recorded()) {
            if (v == -12345) {
                calls.emplace_back();
            } else {
                calls.back().push_back(v);
            }
        }
        calls.pop_back();
        return calls;
    }

    DataLoader_cls loader;
    SnapSlot_cls slot;
    tv3test::PostRecorder posts;
};

TEST_F(DataScriptTest, AnEmptyFileGetsItsParticlesFromTheScript) {
    Empty();
    // PNum keeps the count from the start of the script, here 1, even after SetParticleNumber. The
    // first loop therefore touches only particle 0, and the second, with its literal bound, sets
    // all 1000.
    Run("C.SetParticleNumber(1000)\n"
        "for i = 0, PNum - 1 do C.SetDataPosition(i, i, 2 * i, -i) end\n"
        "local n = 0\n"
        "for i = 0, 999 do C.SetDataPosition(i, i * 0.5, i % 7, -i) end\n"
        "C.Record(PNum, time, frame)");
    ASSERT_EQ(Snap().Count, 1000);
    for (std::int64_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(Snap().Positions[3 * i], i * 0.5f) << i;
        EXPECT_EQ(Snap().Positions[3 * i + 1], static_cast<float>(i % 7)) << i;
        EXPECT_EQ(Snap().Positions[3 * i + 2], static_cast<float>(-i)) << i;
        EXPECT_EQ(Snap().Types[i], 0) << i;
        ASSERT_NE(Snap().Ids, nullptr);
        EXPECT_EQ(Snap().Ids[i], i) << i;
    }
    EXPECT_EQ(Calls(), (std::vector<std::vector<double>>{{1, 2, 3}})) << "PNum as the script began";
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(DataScriptTest, IndicesAndValuesAreConvertedSafely) {
    Particles(4);
    // Indices are truncated towards zero, so 2.9 reads particle 2 and -0.5 reads particle 0; text
    // and NaN count as 0. Indices outside 0..3 make the getter return nothing, and Record then
    // stores an empty call.
    Run("for _, i in ipairs({2.9, -0.5, 'abc', -1, 4, 0/0, 1e300, -1e300}) do\n"
        "  C.Record(C.GetDataPosition(i))\n"
        "end\n"
        "C.SetDataValue1(1, '2.5')\n"
        "C.SetDataValue1(2, nil)\n"
        "C.SetDataValue1(1e300, 9)\n"
        "C.SetDataType(0, 259.7)\n"
        "C.SetDataType(1, -1)\n"
        "C.SetDataType(2, 0/0)\n"
        "C.SetDataType(3, 1e300)\n");
    const std::vector<std::vector<double>> calls = Calls();
    const std::vector<double> nothing;
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0], (std::vector<double>{2, 0, 0}));
    EXPECT_EQ(calls[1], (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(calls[2], (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(calls[3], nothing);
    EXPECT_EQ(calls[4], nothing);
    EXPECT_EQ(calls[5], (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(calls[6], nothing);
    EXPECT_EQ(calls[7], nothing);
    EXPECT_EQ(Snap().Value1[1], 2.5f);
    EXPECT_EQ(Snap().Value1[2], 0.0f);
    // The huge index is dropped rather than moved to the last particle, so particle 3 keeps its 0.
    EXPECT_EQ(Snap().Value1[3], 0.0f);
    EXPECT_EQ(Snap().Types[0], 3) << "259, low 8 bits";
    EXPECT_EQ(Snap().Types[1], 255);
    EXPECT_EQ(Snap().Types[2], 0);
    EXPECT_EQ(Snap().Types[3], 255) << "clamped to the largest integer first";
}

TEST_F(DataScriptTest, ColoursIdsTimeAndTheGetters) {
    // The flag must be set before Particles allocates, since the flags decide which arrays exist.
    Snap().HasLongId = 1;
    Particles(3);
    Snap().Ids[2] = 77;
    // Colour channels are cut to whole numbers and keep the low 8 bits: 255.9 gives 255, 256 gives
    // 0 and -1 gives 255. In the second call the missing alpha becomes 0.
    Run("C.SetDataColorRGBA(0, 255.9, 256, -1, 0/0)\n"
        "C.SetDataColorRGBA(1, '12', 1e300, 3.5)\n"
        "C.SetDataID(2, 123456789012)\n"
        "C.SetDataVelocity(1, 1, 2, 3)\n"
        "C.SetDataRadius(2, 0.75)\n"
        "C.SetTime(0.1)\n"
        "C.Record(C.GetDataColorRGBA(0))\n"
        "C.Record(C.GetDataID(2), C.GetDataVelocity(1))\n"
        "C.Record(C.GetDataRadius(2), C.GetDataType(2), C.GetDataValue1(2))\n"
        "C.Record(C.GetObjectInfo('particle', 'velocity', 1))\n"
        "C.Record(C.GetObjectInfo('particle', 'id', 2), C.GetObjectInfo('camera', 'position', 0))\n"
        "C.Record(C.GetObjectInfo('particle', 'mass', 0), C.GetObjectInfo('particle', 'id', 3))\n");
    const std::uint8_t* c = Snap().Colors.get();
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{255, 0, 255, 0}));
    EXPECT_EQ((std::vector<int>{c[4], c[5], c[6], c[7]}), (std::vector<int>{12, 255, 3, 0}));
    EXPECT_EQ(Snap().LongIds[2], 123456789012LL) << "the 64-bit ids when there are some";
    EXPECT_EQ(Snap().Ids[2], 77);
    // The time passes through a float on its way, so the slot holds 0.1f widened to double, not
    // the double 0.1.
    EXPECT_EQ(slot.Time, static_cast<double>(0.1f));
    const std::vector<std::vector<double>> calls = Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], (std::vector<double>{255, 0, 255, 0}));
    // GetDataID still reads the 32-bit array, hence 77 and not the long id just set. Lua expands
    // only the last call of an argument list, which is why the velocity adds three values.
    EXPECT_EQ(calls[1], (std::vector<double>{77, 1, 2, 3}));
    EXPECT_EQ(calls[2], (std::vector<double>{0.75, 0, 0}));
    EXPECT_EQ(calls[3], (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(calls[4], std::vector<double>{77}) << "a camera is nothing to a data script";
    // A call that is not last in the argument list is adjusted to one value, so the unknown field
    // shows as nil. The last one, with index 3 of 3 particles, adds nothing.
    ASSERT_EQ(calls[5].size(), 1u) << "an unknown field: nil, then nothing for a bad index";
    EXPECT_TRUE(std::isnan(calls[5][0]));
}

TEST_F(DataScriptTest, AbsentArraysAreReportedOncePerRun) {
    // Cleared before Particles allocates, so these four arrays are left out of the snapshot.
    Snap().HasRadius = 0;
    Snap().HasValue1 = 0;
    Snap().HasId = 0;
    Snap().HasColor = 0;
    Particles(5);
    Run("for i = 0, 4 do C.SetDataRadius(i, 3) C.SetDataValue1(i, 1) C.SetDataID(i, 1) C.SetDataColorRGBA(i, 1, 1, 1, 1) end\n"
        "C.Record(C.GetDataRadius(1), C.GetDataValue1(1), C.GetDataID(1))\n"
        "C.Record(C.GetDataColorRGBA(1))");
    const std::vector<std::string> lines = posts.TakeLogLines();
    // Twenty refused writes give four lines. They come in a fixed order with ID first, although
    // the script calls SetDataRadius first.
    EXPECT_EQ(lines, (std::vector<std::string>{"ID is not allocated, but lua script tried to set ID.",
                                               "Radius is not allocated, but lua script tried to set Radius.",
                                               "Value1 is not allocated, but lua script tried to set Value1.",
                                               "Color is not allocated, but lua script tried to set Color."}));
    // Getters on absent arrays still answer: radius, value1 and the colour read as 0, and the id
    // reads as 1, the index asked for.
    EXPECT_EQ(Calls(), (std::vector<std::vector<double>>{{0, 0, 1}, {0, 0, 0, 0}}));

    Run("C.EnableRadius() C.SetDataRadius(4, 3) C.Record(C.GetDataRadius(0), C.GetDataRadius(4))");
    EXPECT_TRUE(posts.LogLines().empty());
    ASSERT_NE(Snap().Radius, nullptr);
    EXPECT_EQ(Snap().Count, 5);
    EXPECT_EQ(Snap().Positions[3 * 4], 4.0f) << "the particles stay";
    // EnableRadius fills the new array with 1, which particle 0 still has. Only the last call is
    // taken, because records of the first run are still in the list.
    EXPECT_EQ(Calls().back(), (std::vector<double>{1, 3}));
}

TEST_F(DataScriptTest, RefusedCountsLeaveTheSnapshotWithOneLogLineEach) {
    Particles(6);
    const struct {
        const char* call;
    } cases[] = {{"C.SetParticleNumber(-1)"},
                 {"C.SetParticleNumber(1e300)"},
                 {"C.SetParticleNumber(3e9)"},
                 {"C.CallUserDefinedFunction(1, -5, 1)"},
                 {"C.CallUserDefinedFunction(2, 1e18, 0, 0, 0, 1, 1, 1)"}};
    for (const auto& c : cases) {
        Run(c.call);
        EXPECT_EQ(Snap().Count, 6) << c.call;
        EXPECT_EQ(Snap().Positions[3 * 5], 5.0f) << c.call;
        EXPECT_EQ(posts.TakeLogLines().size(), 1u) << c.call;
    }
    Run("C.SetParticleNumber(2.9)");
    EXPECT_EQ(Snap().Count, 2);
    Run("C.CallUserDefinedFunction(3, 100, 1)");
    EXPECT_EQ(Snap().Count, 2) << "an unknown mode does nothing";
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(DataScriptTest, RandomBallIsTheSameForTheSameFile) {
    Empty();
    Run("C.CallUserDefinedFunction(1, 5000, 2)");
    ASSERT_EQ(Snap().Count, 5000);
    EXPECT_EQ(Snap().Radius, nullptr);
    EXPECT_EQ(Snap().Ids, nullptr);
    // Seeded with the slot index set in SetUp. The loop below must draw x, y, z in the same order
    // as the script function, or all later particles would differ.
    Random15 random(3);
    for (std::int64_t k = 0; k < 5000; ++k) {
        float x, y, z;
        // Points outside the unit ball are thrown away, and their three draws are used up, so the
        // rejection has to be repeated here to stay in step. Accepted points are then scaled by
        // the radius argument 2.
        do {
            x = static_cast<float>(random.Next()) / 32767 * 2.0f - 1.0f;
            y = static_cast<float>(random.Next()) / 32767 * 2.0f - 1.0f;
            z = static_cast<float>(random.Next()) / 32767 * 2.0f - 1.0f;
        } while (x * x + y * y + z * z > 1.0f);
        const float* p = &Snap().Positions[3 * k];
        ASSERT_EQ(p[0], 2 * x) << k;
        ASSERT_EQ(p[1], 2 * y) << k;
        ASSERT_EQ(p[2], 2 * z) << k;
        EXPECT_LE(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 2.0f + 1e-5f);
    }
    // A copy of all 5000 * 3 floats, taken because the next runs overwrite the snapshot. Index 4
    // must give another ball, and going back to 3 must give this one again.
    const std::vector<float> first(Snap().Positions.get(), Snap().Positions.get() + 15000);
    slot.Index = 4;
    Run("C.CallUserDefinedFunction(1, 5000, 2)");
    EXPECT_NE(std::vector<float>(Snap().Positions.get(), Snap().Positions.get() + 15000), first);
    slot.Index = 3;
    Run("C.CallUserDefinedFunction(1, 5000, 2)");
    EXPECT_EQ(std::vector<float>(Snap().Positions.get(), Snap().Positions.get() + 15000), first);
}

TEST_F(DataScriptTest, CurveFollowsItsMap) {
    Empty();
    // One more than 20000, so that the last point, k = 20000, is also a nudged one.
    const std::int64_t n = 20001;
    Run("C.CallUserDefinedFunction(2, 20001, 0.1, 0.2, 0.3, 1.5, 2.5, 3.5)");
    ASSERT_EQ(Snap().Count, n);
    ASSERT_NE(Snap().Value1, nullptr);
    float x = 0.1f, y = 0.2f, z = 0.3f;
    for (std::int64_t k = 0; k < n; ++k) {
        float nx, ny, nz;
        // At k = 0, 10000 and 20000 the map is skipped and only x moves, by 0.01 * k / n: nothing
        // at 0, so the first point is the start itself, and about 0.005 at 10000.
        if (k % 10000 == 0) {
            nx = static_cast<float>(x + 0.01 * static_cast<double>(static_cast<float>(k) / static_cast<float>(n)));
            ny = y;
            nz = z;
        } else {
            // All three new values come from the old x, y and z, so they are held in nx, ny and nz
            // until the end of the step. The float operations are compared for exact equality, so
            // their order and type matter.
            nx = std::sin(y * 1.5f) - std::cos(x * 2.5f) * z;
            ny = std::sin(x * 3.5f) * z - std::cos(1.5f * y);
            nz = std::sin(x);
        }
        ASSERT_EQ(Snap().Positions[3 * k], nx) << k;
        ASSERT_EQ(Snap().Positions[3 * k + 1], ny) << k;
        ASSERT_EQ(Snap().Positions[3 * k + 2], nz) << k;
        // The value uses x from before the step: for k = 0 it is 0.1 * 0.1 * 0.1 + 0.01 = 0.011.
        // The square keeps it from falling below 0.01.
        ASSERT_EQ(Snap().Value1[k], x * x * 0.1f + 0.01f) << k;
        EXPECT_GE(Snap().Value1[k], 0.01f);
        x = nx;
        y = ny;
        z = nz;
    }
}

TEST_F(DataScriptTest, OnlyTheNamedFunctionsAndNoUnsafeLibraries) {
    Particles(2);
    // Functions are offered when their name occurs in the script text. Joining 'GetData' and
    // 'Radius' at run time hides the name from that search, so the entry is nil.
    Run("C.Record(C.GetTableValue == nil and 1 or 0, C['GetData' .. 'Radius'] == nil and 1 or 0)\n"
        "C.Record(os.execute == nil and 1 or 0, io == nil and 1 or 0, dofile == nil and 1 or 0,\n"
        "         require == nil and 1 or 0, type(os.clock()) == 'number' and 1 or 0)\n"
        "-- GetTableValue named here, and still not offered\n");
    EXPECT_EQ(Calls(), (std::vector<std::vector<double>>{{1, 1}, {1, 1, 1, 1, 1}}));
    std::vector<luaL_Reg> list;
    AddLuaDataFunctions(list, "GetDataID CallUserDefinedFunction EnableRadius SetDataID GetTableValue");
    std::vector<std::string> names;
    for (const luaL_Reg& entry : list) names.push_back(entry.name);
    // The result follows the provider's own order, not the order of the names in the text, and the
    // unknown GetTableValue is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"EnableRadius", "SetDataID", "GetDataID", "CallUserDefinedFunction"}));
}

}  // namespace
