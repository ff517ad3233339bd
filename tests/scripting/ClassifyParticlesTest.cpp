// The classification expression: results as classes, the workers' ranges, errors, the
// sandbox, and the classification of a frame build through its hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/DrawOptionSettings.h"
#include "scripting/ClassifyScript.h"
#include "scripting/ThreadLuaClassify.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/PostRecorder.h"

namespace {

// Particles with predictable values are classified by small Lua expressions, and the class array
// is compared with the same formula in C++. The fixture builds a snapshot, then a frame on it,
// then a prefilled class array; the parallel classifier reads the frame and writes that array. The
// prefill shows which particles were never written, and the post recorder shows how many errors
// were logged. The last test takes the other route, where the frame build itself calls the
// classifier through a hook.
struct ClassifyFrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using ClassifyFramePtr = std::unique_ptr<SnapFrame_cls, ClassifyFrameDeleter>;

// n particles along x at x = i, type i % 4, id 100 + i, value1 i / 2.
std::unique_ptr<SnapData_cls> LineSnap(std::int64_t n) {
    auto snap = std::make_unique<SnapData_cls>();
    EXPECT_TRUE(snap->Allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        snap->Positions[3 * i] = static_cast<float>(i);
        snap->Radius[i] = 1.0f;
        snap->Value1[i] = static_cast<float>(i) / 2.0f;
        snap->Ids[i] = static_cast<std::int32_t>(100 + i);
        snap->Types[i] = static_cast<std::uint8_t>(i % 4);
    }
    return snap;
}

class ClassifyTest : public ::testing::Test {
protected:
    // The frame of n particles (built without classification) and classes prefilled.
    void MakeFrame(std::int64_t n, std::uint8_t prefill = 0, std::int32_t downSizing = 1) {
        snap = LineSnap(n);
        // The 0.5 and the 12 reach the expressions as nt and frame, which the variables test
        // relies on.
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, downSizing, 0.5, 12, true, {}));
        // There is one class per particle of the snapshot, even when downsizing draws fewer,
        // because classes are stored by data index.
        classes.assign(static_cast<std::size_t>(n), prefill);
    }
    void Classify(const std::string& expression) {
        options.ClassifyExpression.valueText = expression;
        ClassifyParticlesParallel(options, *frame, classes.data());
    }
    void SetUp() override { options.InitConfig(); }

    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snap;
    ClassifyFramePtr frame;
    std::vector<std::uint8_t> classes;
    DrawOptionSettings options;
    tv3test::PostRecorder posts;
};

TEST_F(ClassifyTest, ResultsBecomeClassesZeroToThree) {
    // Results are truncated and then clamped to 0..3: 2.9 gives 2 and -2 gives 0. The 17 tells a
    // clamp from a bit mask, since 17 & 3 would be 1. Numeric strings convert, while other
    // strings, nil and NaN give 0.
    const struct {
        const char* expression;
        std::uint8_t expected;
    } cases[] = {
        {"return 0", 0},       {"return 7", 3},          {"return -2", 0},   {"return 2.9", 2},
        {"return -0.5", 0},    {"return 17", 3},         {"return 'x'", 0},  {"return 0/0", 0},
        {"return 1e300", 3},   {"return '2'", 2},        {"return nil", 0},  {"return 1.0", 1},
    };
    MakeFrame(8, 1);
    for (const auto& c : cases) {
        // Refilling with 1 proves that an expected 0 was written and is not left from the case
        // before.
        std::fill(classes.begin(), classes.end(), 1);
        Classify(c.expression);
        for (std::uint8_t value : classes) EXPECT_EQ(value, c.expected) << c.expression;
    }
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(ClassifyTest, ParticleVariablesReachTheExpression) {
    MakeFrame(12);
    Classify("return index % 4");
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], i % 4) << i;
    // The data's own types, not the array being filled.
    Classify("return 3 - type");
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], 3 - i % 4) << i;
    // Each added term is zero when its variable is right, so only (id - 100) % 3 remains; particle
    // 7 has id 107 and gives 1. A wrong x, radius or frame would shift the class.
    Classify("return (id - 100) % 3 + (x - index) + value1 * 0 + (radius - 1) + nt * 0 + (frame - 12) + time * 0");
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], i % 3) << i;
    Classify("return nt * 4");  // 0.5 * 4
    for (std::uint8_t value : classes) EXPECT_EQ(value, 2);
}

TEST_F(ClassifyTest, WorkersSplitTheParticlesIntoContiguousRanges) {
    // Each worker fails at the first particle of its range: the rest of that range keeps
    // its prefill, and each failing worker logs one line.
    const std::string failFirst = "if index == 0 or index == 5000 then error('stop') end return 1";
    MakeFrame(10000);
    Classify(failFirst);
    // Two workers would also leave no 1 here, as both would stop at their first particle; the
    // single log line below is what shows one worker.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), 1), 0) << "one worker, stopped at 0";
    ASSERT_EQ(posts.LogLines().size(), 1u);

    posts.Clear();
    // One particle more than 10000 brings in a second worker. Only index 0 fails now, so the first
    // range 0..4999 keeps its prefill 0 and the second writes 10001 - 5000 = 5001 ones.
    MakeFrame(10001);
    Classify("if index == 0 then error('stop') end return 1");
    EXPECT_EQ(classes[4999], 0);
    EXPECT_EQ(classes[5000], 1);
    EXPECT_EQ(classes[10000], 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), 1), 5001) << "the second worker takes 5000..10000";
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("stop"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "Classify::");

    Classify("error('always')");
    EXPECT_EQ(posts.LogLines().size(), 2u) << "one line per worker";
}

TEST_F(ClassifyTest, AnExpressionThatDoesNotCompileLogsWhereOnceAndKeepsTheClasses) {
    MakeFrame(8, 2);
    // The mistake sits on the second line of the text so that the logged position, "]:2:", proves
    // the line number is counted within the expression.
    Classify("local a = 1\nreturn a +* 2");
    for (std::uint8_t value : classes) EXPECT_EQ(value, 2);
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("]:2: unexpected symbol near '*'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "Classify::");
}

TEST_F(ClassifyTest, ErrorsKeepTheRestOfTheRangeAndEmptyTextCallsNothing) {
    MakeFrame(20, 2);
    // Arithmetic on nil raises a run-time error at index 10. Classes written before it stay, and
    // 10..19 keep the prefill 2.
    Classify("if index == 10 then return nil + 1 end return 1");
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(classes[i], 1) << i;
    for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(classes[i], 2) << i;
    EXPECT_EQ(posts.TakeLogLines().size(), 1u);

    Classify("return (");  // does not compile: the first call reports it
    EXPECT_EQ(posts.TakeLogLines().size(), 1u);

    // The refill with 3 makes any write by the empty expression visible. The failed compile just
    // before also checks that no Lua state is left open in a slot afterwards.
    std::fill(classes.begin(), classes.end(), 3);
    Classify("");
    for (std::uint8_t value : classes) EXPECT_EQ(value, 3);
    EXPECT_TRUE(posts.LogLines().empty());
    for (const ParticleExprStates& record : options.classifyStates) {
        for (int slot = 0; slot < LuaOptimize_cls::kSlotCount; ++slot) EXPECT_FALSE(record.IsOpen(slot));
    }
}

TEST_F(ClassifyTest, TheSandboxOffersNoFilesOrCommands) {
    MakeFrame(4);
    // Each absent function adds 1, so only three absences give 3; one that is present lowers the
    // class to 2 or less.
    Classify("return (io == nil and 1 or 0) + (os.execute == nil and 1 or 0) + (os.remove == nil and 1 or 0)");
    for (std::uint8_t value : classes) EXPECT_EQ(value, 3);
    Classify("return (dofile == nil and 1 or 0) + (loadfile == nil and 1 or 0) + (require == nil and 1 or 0)");
    for (std::uint8_t value : classes) EXPECT_EQ(value, 3);
}

TEST_F(ClassifyTest, DownsizingClassifiesTheDrawnParticlesOnly) {
    MakeFrame(10, 0, 3);
    Classify("return 1");
    // With a step of 3, particles 0, 3, 6 and 9 are classified, and the result lands at the data
    // index, not at the position among the drawn ones.
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], i % 3 == 0 ? 1 : 0) << i;
}

TEST_F(ClassifyTest, FrameBuildsClassifyThroughTheirHook) {
    options.Classify.value = 2;
    options.ClassifyExpression.valueText = "return index % 4 == 1 and 3 or 0";
    // Setting empty hooks is the way to get the current ones back. They are copied, only classify
    // is replaced, and the originals are put back after the build, because the lambda holds a
    // pointer to this fixture and must not outlive it.
    SnapFrameHooks hooks = SetSnapFrameHooks({});
    SnapFrameHooks withClassify = hooks;
    withClassify.classify = [this](SnapFrame_cls& built, std::uint8_t* out) {
        ClassifyFrameParticles(options, built, out);
    };
    SetSnapFrameHooks(withClassify);
    snap = LineSnap(9);
    FrameSettings settings;
    settings.classify = 2;
    frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.0, 0, true, settings));
    SetSnapFrameHooks(hooks);
    for (std::int32_t i = 0; i < 9; ++i) EXPECT_EQ(frame->Types[i], i % 4 == 1 ? 3 : 0) << i;
    // Only indices 1 and 5 of the nine satisfy index % 4 == 1, so two particles have type 3 and
    // seven have type 0. The snapshot's own types would have counted 3, 2, 2, 2.
    EXPECT_EQ(frame->TypeCounts, (std::array<std::int32_t, 4>{7, 0, 0, 2}));
    // The private copy's states, never the options' own.
    for (const ParticleExprStates& record : options.classifyStates) EXPECT_FALSE(record.IsOpen(0));
}

}  // namespace
