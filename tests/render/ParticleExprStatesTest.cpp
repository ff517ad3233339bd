// Per-particle expressions: the alpha expression of an attribute and the depend expression
// of a colour curve on a small fixture frame, their failures, their slots and the sandbox.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "tests/support/PostRecorder.h"

namespace {

// Six particles: position (i, 10 + i, 20 + i), velocity (0.5 i, 0, 0), id 100 + i, value1
// 0.25 i, radius 2, type i % 3.
struct Fixture {
    // The expected lists and worker ranges below are written out for six particles, so a different
    // count means reworking them.
    static constexpr int kCount = 6;
    std::vector<float> positions, velocities, value1, radius;
    std::vector<std::int32_t> ids;
    std::vector<std::uint8_t> types;
    // Results start at 0.5, so an entry that was never written still reads 0.5 and shows which
    // particles an evaluation skipped.
    std::vector<float> out = std::vector<float>(kCount, 0.5f);
    Fixture() {
        for (int i = 0; i < kCount; ++i) {
            positions.insert(positions.end(), {float(i), 10.0f + i, 20.0f + i});
            velocities.insert(velocities.end(), {0.5f * i, 0.0f, 0.0f});
            ids.push_back(100 + i);
            value1.push_back(0.25f * i);
            radius.push_back(2.0f);
            types.push_back(static_cast<std::uint8_t>(i % 3));
        }
    }
    template <typename Block>
    Block Make(std::int32_t worker = 0) {
        // The block holds bare pointers into this fixture's vectors, so it must not outlive the
        // fixture. Types and 64-bit ids are not filled in here; a test that needs them sets them
        // itself.
        Block block;
        block.worker = worker;
        block.first = 0;
        block.end = kCount;
        block.step = 1;
        block.frame = 7;
        // Expected sums rely on these globals: nt + time / 10 + frame / 100 is 0.5 + 0.3 + 0.07 =
        // 0.87.
        block.nt = 0.5;
        block.time = 3.0;
        block.out = out.data();
        block.positions = positions.data();
        block.velocities = velocities.data();
        block.ids = ids.data();
        block.value1 = value1.data();
        block.radius = radius.data();
        return block;
    }
};

// Runs on a fixture of its own and returns its results, so callers see nothing left over from an
// earlier call. With null types no particle is filtered out by type.
std::vector<float> Alpha(const std::string& expression, float factor, const std::uint8_t* types = nullptr,
                         std::int32_t type = 0) {
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.ExpAlpha.valueText = expression;
    Fixture f;
    AlphaExpressionBlock block = f.Make<AlphaExpressionBlock>();
    block.alpha = factor;
    block.types = types;
    block.type = type;
    attribute.EvaluateAlpha(block);
    return f.out;
}

// Takes the caller's fixture, so inputs can be changed beforehand and the results also stay in
// f.out.
std::vector<float> Depend(const std::string& expression, Fixture& f) {
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.DependExpression.valueText = expression;
    curve.EvaluateDepend(f.Make<DependExpressionBlock>());
    return f.out;
}

TEST(ParticleExpression, AlphaIsClampedIntoUnit) {
    struct Case {
        const char* expression;
        float factor;
        float alpha;
    } cases[] = {
        {"return alpha", 0.4f, 0.4f}, {"return 2", 1.0f, 1.0f},          {"return -1", 1.0f, 0.0f},
        {"return 0/0", 1.0f, 0.0f},   {"return 'a text'", 1.0f, 0.0f},  {"return '0.25'", 1.0f, 0.25f},
        {"return nt + time / 10 + frame / 100", 1.0f, 0.5f + 0.3f + 0.07f},
    };
    for (const Case& c : cases) {
        // 0/0 is NaN in Lua and must come out as 0, as must text that is no number, while the
        // string '0.25' counts as its number.
        const std::vector<float> out = Alpha(c.expression, c.factor);
        for (float a : out) EXPECT_FLOAT_EQ(a, c.alpha) << c.expression;
    }
}

TEST(ParticleExpression, OnlyTheRequestedTypeAndStep) {
    Fixture f;
    // Type i % 3 equals 1 for particles 1 and 4. Only f's types are lent here: f.out is not
    // written and is still 0.5 throughout for the second half.
    const std::vector<float> out = Alpha("return 1", 1.0f, f.types.data(), 1);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f}));

    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.ExpAlpha.valueText = "return 0";
    AlphaExpressionBlock block = f.Make<AlphaExpressionBlock>();
    // From 1 in steps of 2 up to the excluded end 6 visits particles 1, 3 and 5.
    block.first = 1;
    block.step = 2;
    attribute.EvaluateAlpha(block);
    EXPECT_EQ(f.out, (std::vector<float>{0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f}));
}

TEST(ParticleExpression, EachNamedVariableGetsItsOwnValue) {
    struct Case {
        const char* expression;
        float expected;  // of particle 3
    } cases[] = {
        {"return id + 0 * value1", 103.0f},  // value1 is passed too, after id in no way
        {"return value1 + 0 * id", 0.75f},
        {"return x + y + z", 3.0f + 13.0f + 23.0f},
        {"return vx + radius + type", 1.5f + 2.0f + 0.0f},
        {"return index", 3.0f},
        {"return math.max(value1, 0)", 0.75f},  // "max" names x: declared and passed, unused
        // The time globals: an integer frame.
        {"return (math.type(frame) == 'integer' and 1000 or 0) + frame * 10 + nt + time", 1073.5f},
    };
    for (const Case& c : cases) {
        // Particle 3 has id 103, value1 0.75 and vx 1.5, so arguments passed in the wrong order
        // change the result. The last case adds 1000 + 70 + 0.5 + 3.
        Fixture f;
        f.types[3] = 0;
        EXPECT_FLOAT_EQ(Depend(c.expression, f)[3], c.expected) << c.expression;
    }
    // 64-bit ids win over 32-bit ones; without either the index stands in; without
    // velocities and radii, 0 and 1.
    Fixture f;
    // 5000000000 does not fit 32 bits. The block still carries the 32-bit ids, so a result of 0
    // shows that the long ones were used.
    std::vector<std::int64_t> longIds(Fixture::kCount, 5000000000LL);
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.DependExpression.valueText = "return id - 5000000000";
    DependExpressionBlock block = f.Make<DependExpressionBlock>();
    block.longIds = longIds.data();
    curve.EvaluateDepend(block);
    EXPECT_EQ(f.out[2], 0.0f);
    // Same curve, new text: the next evaluation must run this expression and not the one before.
    // For particle 2 it gives 2 * 100 + 0 * 10 + 1 = 201.
    curve.DependExpression.valueText = "return id * 100 + vx * 10 + radius";
    // A fresh block drops the long ids, which would otherwise still take precedence over the
    // index.
    block = f.Make<DependExpressionBlock>();
    block.ids = nullptr;
    block.velocities = nullptr;
    block.radius = nullptr;
    curve.EvaluateDepend(block);
    EXPECT_EQ(f.out[2], 201.0f);
}

TEST(ParticleExpression, FailuresAreLoggedOncePerWorkerAndKeepTheDefault) {
    tv3test::PostRecorder log;
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.ExpAlpha.valueText = "return (";
    Fixture f;
    for (std::int32_t worker = 0; worker < 3; ++worker) {
        AlphaExpressionBlock block = f.Make<AlphaExpressionBlock>(worker);
        // Workers 0, 1 and 2 take particles 0-1, 2-3 and 4-5. Each meets the syntax error itself,
        // hence three log lines, one per worker and not one per particle.
        block.first = 2 * worker;
        block.end = 2 * worker + 2;
        attribute.EvaluateAlpha(block);
        EXPECT_FALSE(attribute.alphaStates.IsOpen(worker));
    }
    EXPECT_EQ(f.out, std::vector<float>(Fixture::kCount, 0.5f));
    // Taking the lines also empties the recorder, so the next take sees just the message of the
    // run-time error.
    const std::vector<std::string> lines = log.TakeLogLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        // "Alpha Depend::" has 14 characters, so this position means that the line ends with it.
        EXPECT_EQ(line.rfind("Alpha Depend::"), line.size() - 14) << line;
    }

    // A run-time error at particle 3 stops the range there; the earlier results stay.
    Fixture g;
    // The 9s also show that a depend result, unlike an alpha, is not clamped to 1.
    EXPECT_EQ(Depend("if index == 3 then error('bad') end return 9", g),
              (std::vector<float>{9, 9, 9, 0.5f, 0.5f, 0.5f}));
    const std::vector<std::string> depend = log.TakeLogLines();
    ASSERT_EQ(depend.size(), 1u);
    EXPECT_NE(depend[0].find("bad"), std::string::npos);
    EXPECT_NE(depend[0].find("Color Depend::"), std::string::npos);
}

TEST(ParticleExpression, ScriptsRunInTheSandbox) {
    Fixture f;
    // os itself must exist: indexing a nil os would raise an error and leave 0.5 instead of 1.
    EXPECT_EQ(Depend("return (os.execute == nil and io == nil and require == nil) and 1 or 0", f)[0], 1.0f);
    // "C" holds no functions yet: a call into it fails with a logged message.
    tv3test::PostRecorder log;
    Fixture g;
    EXPECT_EQ(Depend("return C.GetTableValue(0, 0, 0)", g)[0], 0.5f);
    EXPECT_EQ(log.LogLines().size(), 1u);
}

TEST(ParticleExpression, SixteenWorkersUseTheirOwnSlotsAndCloseThem) {
    constexpr int kWorkers = 16;
    constexpr int kPerWorker = 1000;
    const int n = kWorkers * kPerWorker;
    // No expected result is negative, so a leftover -1 marks a particle that no worker reached.
    std::vector<float> positions(3 * n), value1(n), out(n, -1.0f);
    for (int i = 0; i < n; ++i) value1[i] = static_cast<float>(i);
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.DependExpression.valueText = "return value1 * 2 + frame";
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value because the loop goes on changing it. The vectors and the curve
        // are shared by reference, and the ranges do not overlap, so writing to out needs no lock.
        workers.emplace_back([&, w] {
            DependExpressionBlock block;
            block.worker = w;
            block.first = w * kPerWorker;
            block.end = (w + 1) * kPerWorker;
            block.frame = 1;
            block.out = out.data();
            block.positions = positions.data();
            block.value1 = value1.data();
            curve.EvaluateDepend(block);
        });
    }
    // Joining comes first: only then may this thread read the results and the slot states.
    for (std::thread& worker : workers) worker.join();
    // Exact comparison works because the largest value, 2 * 15999 + 1 = 31999, is represented
    // exactly in a float.
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], 2.0f * i + 1.0f) << i;
    for (int w = 0; w < kWorkers; ++w) EXPECT_FALSE(curve.dependStates.IsOpen(w)) << w;
    // A slot outside the sixteen evaluates nothing.
    DependExpressionBlock outside;
    // Valid slots are 0 to 15, so 16 is the first one past the end.
    outside.worker = kWorkers;
    outside.end = 1;
    outside.out = out.data();
    outside.positions = positions.data();
    outside.value1 = value1.data();
    curve.EvaluateDepend(outside);
    // Still the 2 * 0 + 1 that worker 0 wrote.
    EXPECT_EQ(out[0], 1.0f);
}

}  // namespace
