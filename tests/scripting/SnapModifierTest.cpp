// The snapshot modifier on built frames: what its setters and getters do, the workers'
// ranges, errors and aborts, and the frame build's hook.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "scripting/SnapModifier.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/AbortState.h"
#include "tests/support/PostRecorder.h"

namespace {

struct ModifierFrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using ModifierFramePtr = std::unique_ptr<SnapFrame_cls, ModifierFrameDeleter>;

class SnapModifierTest : public ::testing::Test {
protected:
    // n particles at (i, 1, 2), radius 1 + i, value1 0, type i % 4; frame classes of its own
    // with `classify` 0.
    void Build(std::int64_t n, bool radii = true, std::uint32_t classify = 1) {
        snap = std::make_unique<SnapData_cls>();
        snap->HasRadius = radii ? 1 : 0;
        ASSERT_TRUE(snap->Allocate(n));
        for (std::int64_t i = 0; i < n; ++i) {
            snap->Positions[3 * i] = static_cast<float>(i);
            snap->Positions[3 * i + 1] = 1;
            snap->Positions[3 * i + 2] = 2;
            if (radii) snap->Radius[i] = 1.0f + static_cast<float>(i);
            snap->Types[i] = static_cast<std::uint8_t>(i % 4);
        }
        FrameSettings settings;
        settings.classify = classify;
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.25, 9, true, settings));
    }
    void Apply(const std::string& expression) {
        modifier.SnapModifierExpression.valueText = expression;
        modifier.Apply(*frame);
    }
    float Position(std::int64_t i, int k) const { return frame->Positions[3 * i + k]; }

    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snap;
    ModifierFramePtr frame;
    SnapModifier_cls modifier;
    tv3test::PostRecorder posts;
};

TEST_F(SnapModifierTest, SettersWriteTheFrameNotTheSnapshot) {
    Build(1000);
    Apply("C.SetDataPosition(0, 0, i / PNum)");
    for (std::int64_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(Position(i, 0), 0.0f);
        EXPECT_EQ(Position(i, 2), static_cast<float>(i / 1000.0)) << i;
        EXPECT_EQ(snap->Positions[3 * i], static_cast<float>(i)) << "the stored snapshot keeps its positions";
    }
    Apply("C.SetDataRadius(2 * C.GetDataRadius(i))");
    for (std::int64_t i = 0; i < 1000; ++i) EXPECT_EQ(frame->Radius[i], 2.0f * (1.0f + i)) << i;
    EXPECT_EQ(snap->Radius[7], 8.0f);
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, ColoursInUnitsOf4096ClampedTo16Bits) {
    Build(5);
    Apply("C.SetDataColorRGBA(1, 0.5, 0, 1)\n"
          "local r, g, b, a = C.GetDataColorRGBA(i)\n"
          "C.SetDataValue1(r + 10 * g + 100 * b + 1000 * a)");
    const std::uint16_t* c = frame->Colors;
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{4096, 2048, 0, 4096}));
    EXPECT_EQ(frame->Value1[4], 1006.0f);
    Apply("C.SetDataColorRGBA(100, -1, 0/0, 15.9999)");
    EXPECT_EQ((std::vector<int>{c[8], c[9], c[10], c[11]}), (std::vector<int>{65535, 0, 0, 65535}));
}

TEST_F(SnapModifierTest, GettersOutsideTheFrameGiveNothing) {
    Build(6);
    Apply("local x = C.GetDataPosition(PNum)\n"
          "local y = C.GetDataPosition(-1)\n"
          "local o = C.GetObjectInfo('camera', 'position')\n"
          "C.SetDataValue1((x == nil and 1 or 0) + (y == nil and 10 or 0) + (o == nil and 100 or 0)"
          " + (C.GetDataType(i) == i % 4 and 1000 or 0) + (time == 0 and nt * 0 or 0) + frame * 10000)");
    for (std::int64_t i = 0; i < 6; ++i) EXPECT_EQ(frame->Value1[i], 91111.0f) << i;
}

// The modifier's scripts have always had "frame" as a float: "9.0" when printed.
TEST_F(SnapModifierTest, TimeGlobalsGiveTheFrameAsAFloat) {
    Build(2);
    Apply("C.SetDataValue1((math.type(frame) == 'float' and 1 or 0) + (tostring(frame) == '9.0' and 10 or 0)"
          " + nt * 1000 + time)");
    EXPECT_EQ(frame->Value1[1], 261.0f);
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, SixteenRangesLiveInsideStartingValuesOutside) {
    // Each particle adds one to what its left neighbour holds: inside a worker's range the
    // neighbour was just written, across a range's start it still holds its starting 0.
    for (const std::int64_t n : {std::int64_t{10}, std::int64_t{16}, std::int64_t{1000}}) {
        Build(n);
        Apply("local left = i > 0 and C.GetDataValue1(i - 1) or 0\nC.SetDataValue1(left + 1)");
        for (int j = 0; j < 16; ++j) {
            const std::int64_t begin = n * j / 16;
            const std::int64_t end = n * (j + 1) / 16;
            for (std::int64_t i = begin; i < end; ++i) {
                ASSERT_EQ(frame->Value1[i], static_cast<float>(i - begin + 1)) << n << " particle " << i;
            }
        }
    }
    // With ten particles worker 1 holds particle 0 and worker 15 particle 9 alone.
    Build(10);
    Apply("_G.i = 0\nC.SetDataPosition(-5, -5, -5)");  // the global, not the parameter
    EXPECT_EQ(Position(0, 0), -5.0f) << "worker 1 owns particle 0";
    for (std::int64_t i = 1; i < 10; ++i) EXPECT_EQ(Position(i, 0), static_cast<float>(i)) << "not in the range";
}

TEST_F(SnapModifierTest, EveryRunReadsItsOwnFramesStartingValues) {
    // The last particle of each range reads its right neighbour from the starting values.
    // Frames of other sizes, with and without radii, follow one another: each run must
    // read its own frame's values, never an earlier frame's.
    struct Case {
        std::int64_t n;
        bool radii;
    };
    for (const Case& c : {Case{64, true}, Case{40, true}, Case{20, false}, Case{17, true}, Case{64, true}}) {
        Build(c.n, c.radii);
        if (c.radii) {
            for (std::int64_t i = 0; i < c.n; ++i) frame->Radius[i] = static_cast<float>(1000 * c.n + i);
        }
        Apply("C.SetDataValue1(C.GetDataRadius((i + 1) % PNum))");
        for (std::int64_t i = 0; i < c.n; ++i) {
            const float expected = c.radii ? static_cast<float>(1000 * c.n + (i + 1) % c.n) : 0.0f;
            ASSERT_EQ(frame->Value1[i], expected) << c.n << " particle " << i;
        }
    }
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, TypesAreClampedToTheFourClasses) {
    Build(8, true, 0);
    ASSERT_NE(frame->OwnTypes, nullptr);
    Apply("C.SetDataType(({2.9, -0.5, 17, 0/0, 'x', 3, 1, 1e300})[i + 1])");
    EXPECT_EQ(std::vector<int>(frame->OwnTypes, frame->OwnTypes + 8), (std::vector<int>{2, 0, 3, 0, 0, 3, 1, 3}));
    Build(4, false, 1);
    Apply("C.SetDataType(3) C.SetDataRadius(4)");  // the data's own types, no radii: nothing happens
    EXPECT_EQ(std::vector<int>(frame->Types, frame->Types + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(std::vector<int>(snap->Types.get(), snap->Types.get() + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, ErrorsLogOncePerRun) {
    Build(400);
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"if i % 7 == 3 then error('seven') end C.SetDataValue1(1)", "seven"},
        {"C.SetDataValue1(", "expected"},
        {"return nil + 1", "arithmetic"},
        // Errors name the line of the expression itself.
        {"local k = 1\nreturn i +* k", "]:2: unexpected symbol near '*'"},
        {"local k = 1\n\nreturn nil + k", "]:3: attempt to perform arithmetic"},
    };
    for (const auto& c : cases) {
        Apply(c.expression);
        const std::vector<std::string> lines = posts.TakeLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.expression;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - 14), "SnapModifier::") << lines[0];
    }
    // The first case stopped each range at its first particle with i % 7 == 3.
    Apply("C.SetDataValue1(2)");
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, AnEndlessExpressionStopsAtTheAbortButton) {
    tv3test::ScopedAbortState abortState;
    Build(100);
    // Worker 0 runs on this (the GUI) thread and keeps polling while the others loop.
    int polls = 0;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [&] { return ++polls >= 2; };
    SetLongTaskAbortHooks(hooks);
    Apply("C.SetDataValue1(5) while true do end");
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];

    // A pcall inside the expression does not swallow the stop; the next run goes on.
    SetLongTaskAbortHooks({});
    std::thread button([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RequestHandAbort();
    });
    Apply("for k = 1, 3 do pcall(function() while true do end end) end C.SetDataValue1(7)");
    button.join();
    EXPECT_EQ(posts.TakeLogLines().size(), 1u);
    for (std::int64_t i = 0; i < 100; ++i) EXPECT_NE(frame->Value1[i], 7.0f) << i;
    Apply("C.SetDataValue1(8)");
    for (std::int64_t i = 0; i < 100; ++i) EXPECT_EQ(frame->Value1[i], 8.0f) << i;
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(SnapModifierTest, TheFrameBuildRunsItThroughItsHook) {
    SnapFrameHooks previous = SetSnapFrameHooks({});
    SnapFrameHooks hooks = previous;
    hooks.modify = [this](SnapFrame_cls& built) {
        if (modifier.SnapModifierUse.value) modifier.Apply(built);
    };
    SetSnapFrameHooks(hooks);
    modifier.SnapModifierExpression.valueText = "C.SetDataPosition(i, -i, frame)";
    Build(20);
    for (std::int64_t i = 0; i < 20; ++i) {
        EXPECT_EQ(Position(i, 1), static_cast<float>(-i));
        EXPECT_EQ(Position(i, 2), 9.0f);
    }
    modifier.SnapModifierUse.value = false;
    Build(20);
    EXPECT_EQ(Position(3, 1), 1.0f);
    SetSnapFrameHooks(previous);
}

}  // namespace
