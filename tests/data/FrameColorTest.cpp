// Frame colours: file colours, curve lookup, the alpha rules and the downsizing boost, the
// 16-bit clamp, the derived values by DependType and their cache, and the predicate that
// asks for interpolation data.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "params/ParamGroup.h"
#include "render/GLAttribute.h"
#include "tests/data/FrameAttributesFixture.h"

namespace {

using frametest::Attributes;

// Four particles: positions (i, 2i, -i), velocities (3, 4, 0) for the moving kinds, ids
// 10 + i, types i, radius 1 + i, value1 i, file colours (255, 128, 0, 255).
std::unique_ptr<SnapData_cls> Snap(std::int32_t kind = SNAP_INTERPOLATION_LINEAR, bool longIds = false) {
    // The kind and the long id flag are set before Allocate, and the arrays are touched only after
    // it. The optional ones depend on these settings: LongIds is written only when asked for, and
    // Velocities may still be null.
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = kind;
    snap->HasLongId = longIds ? 1 : 0;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_TRUE(snap->Allocate(4));
    for (int i = 0; i < 4; ++i) {
        snap->Positions[3 * i] = static_cast<float>(i);
        snap->Positions[3 * i + 1] = 2.0f * i;
        snap->Positions[3 * i + 2] = -1.0f * i;
        // A step snapshot has no velocities to fill. The z component is not written, and the
        // derived value table expects 0 for it; the speed is then sqrt(9 + 16) = 5.
        if (snap->Velocities) {
            snap->Velocities[3 * i] = 3.0f;
            snap->Velocities[3 * i + 1] = 4.0f;
        }
        // The offset of 10 keeps an id apart from the particle's index, so particle 2 shows 12
        // when its id is read and 2 when the index stands in.
        snap->Ids[i] = 10 + i;
        // Five billion does not fit in 32 bits, so a value taken from Ids, or cut down to 32 bits,
        // cannot pass for the long id.
        if (longIds) snap->LongIds[i] = 5000000000LL + i;
        snap->Types[i] = static_cast<std::uint8_t>(i);
        snap->Radius[i] = 1.0f + i;
        snap->Value1[i] = static_cast<float>(i);
        const std::uint8_t rgba[4] = {255, 128, 0, 255};
        for (int c = 0; c < 4; ++c) snap->Colors[4 * i + c] = rgba[c];
    }
    return snap;
}

// Frames come from SnapFrame_cls::Build and are given back through Release, not delete. unique_ptr
// skips the deleter for a null pointer.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using FramePtr = std::unique_ptr<SnapFrame_cls, FrameDeleter>;

// Everything but classify and the downsizing is fixed, so tests differ only in what they set on
// the source and the attributes. Callers declare both before the frame, so they outlive it.
FramePtr Build(SnapData_cls& source, Attributes& attributes, std::uint32_t classify, std::int32_t downSizing = 1) {
    FrameSettings settings;
    settings.classify = classify;
    return FramePtr(SnapFrame_cls::Build(&source, attributes.pointers, 0.0f, downSizing, 0.0, 0, true, settings));
}

// Colors holds four 16-bit channels a particle, red first and alpha last, with 4096 standing for
// 1.0. That is why tests read the alpha of particle 1 at index 4 + 3.
std::array<std::uint16_t, 4> ColorOf(const SnapFrame_cls& frame, int i) {
    return {frame.Colors[4 * i], frame.Colors[4 * i + 1], frame.Colors[4 * i + 2], frame.Colors[4 * i + 3]};
}

TEST(FrameColor, FileColorsBecomeFixedPoint) {
    // With classify 0 the attributes of type 0 serve all particles; with 1 each particle follows
    // its own type. Setting the curves of all four types alike lets one expectation hold for both.
    for (std::uint32_t classify : {0u, 1u}) {
        Attributes attributes;
        attributes.ColorCurvesOn(DEPEND_RGBA);
        auto snap = Snap();
        FramePtr frame = Build(*snap, attributes, classify);
        // 255 -> 4080, 128 -> 2048; alpha 255/256 with factor 1.
        EXPECT_EQ(ColorOf(*frame, 1), (std::array<std::uint16_t, 4>{4080, 2048, 0, 4080})) << classify;
    }
}

TEST(FrameColor, DownsizeBoostTable) {
    struct Case {
        std::int32_t stride;
        float boost;
    };
    // The tolerance is needed because the boost is a computed float.
    for (const Case c : {Case{1, 1.0f}, Case{2, 1.788f}, Case{10, 5.0f}}) {
        EXPECT_NEAR(DownsizeAlphaBoost(c.stride), c.boost, 1e-5) << c.stride;
    }
    Attributes attributes;
    attributes.Constant(0, 1, 1, 1, 0.5f);
    auto snap = Snap();
    FramePtr frame = Build(*snap, attributes, 0, 2);
    // Half alpha times the boost is 0.894, and 0.894 * 4096 = 3661.8, which the cast truncates to
    // 3661. Rounding to the nearest would give 3662 and fail here.
    EXPECT_EQ(frame->Colors[3], static_cast<std::uint16_t>(0.5f * 1.788f * 4096.0f));
    EXPECT_EQ(frame->Colors[4 + 3], 0) << "particles a stride skips are not coloured";
}

TEST(FrameColor, AlphaRules) {
    // The default alpha expression "return alpha": the script's alpha is the type's factor.
    struct Case {
        const char* name;
        std::uint32_t classify;
        std::uint32_t alphaType;
        float factor, base, max;
        std::uint16_t alpha;  // of particle 1 (radius 2)
    };
    // Particle 1 has radius 2, so by radius the alpha is base squared over 4: base 2 gives 1, or
    // 4096, and base 4 gives 4, cut to its maximum of 3. An expression by type applies the factor
    // twice, 0.5 * 0.5 = 0.25, or 1024. The constant factor of 100 ignores the maximum of 1 and
    // stops at 15, since 16 * 4096 = 65536 would no longer fit in 16 bits.
    const Case cases[] = {
        {"constant factor", 1, ALPHA_CONSTANT, 0.5f, 1, 1, 2048},
        {"expression, one type", 0, ALPHA_EXPRESSION, 0.5f, 1, 1, 2048},
        {"expression, per type: factor twice", 1, ALPHA_EXPRESSION, 0.5f, 1, 1, 1024},
        {"depend on R", 1, ALPHA_DEPEND_ON_R, 1, 2, 10, 4096},
        {"depend on R capped", 1, ALPHA_DEPEND_ON_R, 1, 4, 3, 3 * 4096},
        {"above 15 stored as 15", 1, ALPHA_CONSTANT, 100, 1, 1, 15 * 4096},
    };
    for (const Case& c : cases) {
        Attributes attributes;
        // All four types get the same settings because the rule comes from type 0 under classify 0
        // and from type 1 under classify 1.
        for (int t = 0; t < 4; ++t) {
            attributes.Constant(t, 1, 1, 1, 1);
            attributes[t].AlphaType.value = c.alphaType;
            attributes[t].AlphaFactor.value = c.factor;
            attributes[t].AlphaDependBase.value = c.base;
            attributes[t].AlphaMax.value = c.max;
        }
        auto snap = Snap();
        FramePtr frame = Build(*snap, attributes, c.classify);
        EXPECT_EQ(frame->Colors[4 + 3], c.alpha) << c.name;
    }
}

TEST(FrameColor, SolidDrawTypesUseTheirOwnFactor) {
    Attributes attributes;
    attributes.Constant(1, 1, 1, 1, 1);
    attributes[1].DrawType.value = DRAW_SPHERE;
    // The two factors differ so that the result tells which one was used: 0.25 would store 1024,
    // while the object factor 0.5 stores 2048.
    attributes[1].AlphaFactor.value = 0.25f;
    attributes[1].AlphaFactorObj.value = 0.5f;
    auto snap = Snap();
    FramePtr frame = Build(*snap, attributes, 1);
    EXPECT_EQ(frame->Colors[4 + 3], 2048);
}

TEST(FrameColor, ChannelsAreClampedBeforeScaling) {
    Attributes attributes;
    // One bad value a channel: -1 goes to 0, 20 * 4096 = 81920 stops at 65535, and NaN becomes 0.
    // Colour channels use the full 16-bit range, unlike alpha, which stops at 15 * 4096 = 61440.
    attributes.Constant(0, -1.0f, 20.0f, NAN, 1.0f);
    auto snap = Snap();
    FramePtr frame = Build(*snap, attributes, 0);
    EXPECT_EQ(ColorOf(*frame, 0), (std::array<std::uint16_t, 4>{0, 65535, 0, 4096}));
}

// Damaged values: a NaN, an infinity, zero or a negative radius, value1 or expression alpha
// gives colours and alphas within their limits, and a NaN alpha is 0, never the cap.
TEST(FrameColor, NaNInfinityZeroAndNegativeValuesStayWithinTheLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr std::uint16_t kCap = 15 * 4096;  // the alpha limit
    constexpr std::uint16_t kGreen[3] = {0, 4096, 0}, kRed[3] = {4096, 0, 0};
    struct Case {
        const char* what;
        float value;         // radius, value1 or the expression's alpha of particle 1
        std::uint16_t alpha;
        const std::uint16_t* rgb;  // value1 cases: the curve's end the value lands on
    };
    // Alpha by the radius: 1 / r^2, at most 20, then at most 15.
    const Case radii[] = {
        {"NaN radius", nan, 0, nullptr},          {"infinite radius", inf, 0, nullptr},
        {"negative infinite radius", -inf, 0, nullptr}, {"zero radius: the cap", 0.0f, kCap, nullptr},
        {"tiny radius: the cap", 1e-30f, kCap, nullptr}, {"negative radius", -2.0f, 1024, nullptr},
        {"largest radius", std::numeric_limits<float>::max(), 0, nullptr},
    };
    // A radius of -2 counts by its square, 1 / 4, or 1024. The square of 1e-30 underflows a float
    // to 0 and that of the largest float overflows to infinity, so these two end like the zero and
    // the infinite radius.
    for (const Case& c : radii) {
        Attributes attributes;
        attributes.Constant(1, 1, 1, 1, 1);
        attributes[1].AlphaType.value = ALPHA_DEPEND_ON_R;
        attributes[1].AlphaDependBase.value = 1.0f;
        // The maximum of 20 lies above the storage limit of 15, so a zero radius has to pass both
        // caps to give kCap.
        attributes[1].AlphaMax.value = 20.0f;
        auto snap = Snap();
        snap->Radius[1] = c.value;
        FramePtr frame = Build(*snap, attributes, 1);
        EXPECT_EQ(frame->Colors[4 + 3], c.alpha) << c.what;
    }
    // Value1 through the default curve (green at 0, red at 1).
    const Case values[] = {
        {"NaN value", nan, 4096, kRed},     {"infinite value", inf, 4096, kRed},
        {"negative infinite value", -inf, 4096, kGreen}, {"zero value", 0.0f, 4096, kGreen},
        {"negative value", -7.0f, 4096, kGreen},
    };
    // Whatever the value, the colour must be one end of the curve and the alpha must stay 1. NaN
    // lands on the red end, together with positive infinity.
    for (const Case& c : values) {
        Attributes attributes;
        ColorCurve_cls& curve = attributes[1].Curve(CURVE_COLOR);
        curve.UseColorCurve.value = true;
        curve.DependType.value = DEPEND_VALUE1;
        auto snap = Snap();
        snap->Value1[1] = c.value;
        FramePtr frame = Build(*snap, attributes, 1);
        EXPECT_EQ(ColorOf(*frame, 1), (std::array<std::uint16_t, 4>{c.rgb[0], c.rgb[1], c.rgb[2], c.alpha})) << c.what;
    }
    // An alpha expression that gives NaN or an infinity: clamped into [0, 1].
    struct ExpressionCase {
        const char* expression;
        std::uint16_t alpha;
    };
    const ExpressionCase expressions[] = {
        {"return 0/0", 0}, {"return math.huge", 4096}, {"return -math.huge", 0}, {"return -1", 0},
    };
    // The expression is Lua text, where 0/0 is NaN and math.huge is infinity. The clamp has to
    // send NaN to 0 explicitly, as a NaN compares false with both bounds.
    for (const ExpressionCase& c : expressions) {
        Attributes attributes;
        attributes.Constant(1, 1, 1, 1, 1);
        attributes[1].AlphaType.value = ALPHA_EXPRESSION;
        attributes[1].ExpAlpha.valueText = c.expression;
        auto snap = Snap();
        FramePtr frame = Build(*snap, attributes, 1);
        EXPECT_EQ(frame->Colors[4 + 3], c.alpha) << c.expression;
    }
}

TEST(FrameColor, CurveLookupOverTheScaleRange) {
    Attributes attributes;
    ColorCurve_cls& curve = attributes[0].Curve(CURVE_COLOR);
    curve.UseColorCurve.value = true;
    curve.DependType.value = DEPEND_POSITION_X;
    // The range maps x = 0 to the start of the curve and x = 3 to its end, so particles 0 and 3
    // show the pure end colours, and a lookup that ignored the range would still be caught by
    // neither of them alone.
    curve.ScalingMin.value = 0.0f;
    curve.ScalingMax.value = 3.0f;
    auto snap = Snap();
    FramePtr frame = Build(*snap, attributes, 0);
    // Default keys: green at 0, red at 1.
    EXPECT_EQ(ColorOf(*frame, 0), (std::array<std::uint16_t, 4>{0, 4096, 0, 4096}));
    EXPECT_EQ(ColorOf(*frame, 3), (std::array<std::uint16_t, 4>{4096, 0, 0, 4096}));
    // The colour pass computed Position(X) into slot 0; the drawer's request reuses it.
    EXPECT_EQ(frame->DerivedCache[0], static_cast<std::int32_t>(DEPEND_POSITION_X));
    // The marker overwrites the true value, 2. If GetColorSource computed the slot again, it would
    // return 2 instead of 123, so the marker coming back proves the reuse.
    frame->Derived[0][2] = 123.0f;
    EXPECT_EQ(frame->GetColorSource(attributes[0], 0, CURVE_COLOR)[2], 123.0f);
}

// The colour pass reads the curves a block of particles at a time, each type's particles
// gathered: every particle gets the colour it gets alone, whatever its neighbours' types,
// across block and worker edges, with downsizing, by type or not.
TEST(FrameColor, CurveColoursByBlockAsEachParticleAlone) {
    constexpr int kCount = 12001;  // two workers, many blocks
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Particle {
        std::uint8_t type;
        float value1, x, radius;
        // An ordering by the float values would break the map: NaN compares false with everything,
        // and -0 would share an entry with 0. Padding bytes are compared too, which at worst gives
        // equal particles two entries and costs one more build.
        bool operator<(const Particle& o) const {
            return std::memcmp(this, &o, sizeof *this) < 0;  // by bits: -0, NaN
        }
    };
    // Types scattered (no block of one type) or in runs of 300 (blocks of one type, and
    // blocks where a run ends); 4 and 5 have no attributes.
    auto particle = [&](int i, bool runs) {
        Particle p{};
        // Scattered types begin 0, 5, 4, 4, 3, 2, while runs hold one type for 300 particles and
        // then move to the next.
        p.type = static_cast<std::uint8_t>(runs ? i / 300 % 6 : (i * 5 + i / 3) % 6);
        // The ordinary values go from -1 to 1.5 in steps of 0.25, so they pass both ends of a
        // curve over 0 to 1. Multiples of 50 give NaN, and the other multiples of 97 give -0.
        p.value1 = i % 50 == 0 ? nan : i % 97 == 0 ? -0.0f : static_cast<float>(i % 11) / 4.0f - 1.0f;
        p.x = static_cast<float>(i % 7) - 2.2f;
        p.radius = 0.5f + static_cast<float>(i % 2);
        return p;
    };
    // Fills just the arrays that the curves and alpha rules below read. The same function makes
    // the large snapshot and the single-particle ones, so the two differ in nothing but their
    // count.
    auto snapOf = [](const std::vector<Particle>& particles) {
        auto snap = std::make_unique<SnapData_cls>();
        snap->Kind = SNAP_INTERPOLATION_STEP;
        EXPECT_TRUE(snap->Allocate(static_cast<std::int64_t>(particles.size())));
        for (std::size_t i = 0; i < particles.size(); ++i) {
            snap->Positions[3 * i] = particles[i].x;
            snap->Types[i] = particles[i].type;
            snap->Value1[i] = particles[i].value1;
            snap->Radius[i] = particles[i].radius;
        }
        return snap;
    };
    Attributes attributes;
    ColorCurve_cls& byValue = attributes[0].Curve(CURVE_COLOR);
    byValue.UseColorCurve.value = true;
    byValue.DependType.value = DEPEND_VALUE1;
    // Channels below 0, above the 16-bit limit and NaN, and an alpha past its cap, so the
    // clamps of every path are compared.
    byValue.tracks->tracks[0].keys.front().value = -0.5;
    // At this end green would be 30 * 4096 = 122880, well past 65535.
    byValue.tracks->tracks[1].keys.back().value = 30.0;
    byValue.tracks->tracks[2].keys.back().value = nan;
    // A curve alpha of 1 becomes 20 here and has to be cut to 15. Under classify 0 this rule of
    // type 0 applies to every particle.
    attributes[0].AlphaFactor.value = 20.0f;
    ColorCurve_cls& byX = attributes[1].Curve(CURVE_COLOR);
    byX.UseColorCurve.value = true;
    byX.DependType.value = DEPEND_POSITION_X;
    // Particle x runs from -2.2 to 3.8, so values fall below and above this range as well as
    // inside it.
    byX.ScalingMin.value = -2.0f;
    byX.ScalingMax.value = 1.0f;
    byX.WrapType.value = 1;
    attributes.Constant(2, 0.25f, 0.5f, 0.75f, 0.5f);  // its curve is off
    ColorCurve_cls& steps = attributes[3].Curve(CURVE_COLOR);
    steps.UseColorCurve.value = true;
    steps.DependType.value = DEPEND_VALUE1;
    // Step keys jump instead of blending, so a block lookup that interpolated between keys would
    // differ from the single-particle result.
    for (Parameter_cls& track : steps.tracks->tracks) {
        for (ParamKey& key : track.keys) key.type = KEY_STEP;
    }
    // The radii 0.5 and 1.5 give neighbours of this type different alphas, which shows up any
    // mix-up of particles within a block.
    attributes[3].AlphaType.value = ALPHA_DEPEND_ON_R;

    for (bool runs : {false, true}) {
        std::vector<Particle> particles;
        for (int i = 0; i < kCount; ++i) particles.push_back(particle(i, runs));
        const auto snap = snapOf(particles);
        for (std::uint32_t classify : {0u, 1u}) {
            for (std::int32_t downSizing : {1, 3}) {
                SCOPED_TRACE("classify " + std::to_string(classify) + " downsizing " + std::to_string(downSizing) +
                             (runs ? " types in runs" : " types scattered"));
                FramePtr frame = Build(*snap, attributes, classify, downSizing);
                // Remembers the colour of each distinct particle, so single frames are built for
                // at most 6 types * 13 values * 7 positions * 2 radii = 1092 particles rather than
                // for all 12001. It starts empty for each combination, since classify and
                // downsizing change the colours.
                std::map<Particle, std::array<std::uint16_t, 4>> alone;
                for (int i = 0; i < kCount; ++i) {
                    std::array<std::uint16_t, 4> expected{};
                    // Particles off the stride must keep all four channels at 0, the value
                    // expected starts with. The stride is asked of the frame itself.
                    if (i % frame->Stride() == 0) {
                        auto found = alone.find(particles[static_cast<std::size_t>(i)]);
                        if (found == alone.end()) {
                            const auto single = snapOf(std::vector<Particle>{particles[static_cast<std::size_t>(i)]});
                            // The lone particle has index 0, which lies on any stride, and the
                            // same downsizing is passed so that its alpha gets the same boost.
                            FramePtr own = Build(*single, attributes, classify, downSizing);
                            found = alone.emplace(particles[static_cast<std::size_t>(i)], ColorOf(*own, 0)).first;
                        }
                        expected = found->second;
                    }
                    // ASSERT stops at the first wrong particle, where EXPECT could report
                    // thousands.
                    ASSERT_EQ(ColorOf(*frame, i), expected) << "particle " << i;
                }
            }
        }
    }
}

TEST(FrameColor, UpdateRecomputesDerivedValuesForTheNewTime) {
    Attributes attributes;
    ColorCurve_cls& curve = attributes[0].Curve(CURVE_COLOR);
    curve.UseColorCurve.value = true;
    curve.DependType.value = DEPEND_POSITION_X;
    auto a = Snap();
    auto b = Snap();
    b->Positions[0] = 1.0f;  // particle 0 moved from x = 0 to x = 1 (the red end)
    FramePtr frame = Build(*a, attributes, 0);
    EXPECT_EQ(ColorOf(*frame, 0)[0], 0);
    FrameSettings settings;
    settings.classify = 0;
    ASSERT_TRUE(frame->Update(b.get(), attributes.pointers, 0.0f, 1, 0.0, 1, true, settings));
    // The curve depends on the same quantity as before, so a cache judged by the depend type alone
    // would still hold the old 0. Update has to compute the slot again before it colours the
    // particles.
    EXPECT_EQ(frame->Derived[0][0], 1.0f);
    EXPECT_EQ(ColorOf(*frame, 0)[0], 4096);
}

TEST(FrameColor, DerivedValuesByDependType) {
    struct Case {
        std::uint32_t depend;
        std::int32_t kind;
        bool longIds;
        float expected;  // of particle 2: position (2, 4, -2), velocity (3, 4, 0)
    };
    // The distance is taken from the origin: 4 + 16 + 4 = 24 under the root. A step snapshot gives
    // speed 0 because it has no velocities. Near five billion, floats lie 512 apart, so the long
    // id case tells a long id from the short id 12, not one long id from the next.
    const Case cases[] = {
        {DEPEND_DISTANCE, SNAP_INTERPOLATION_LINEAR, false, std::sqrt(24.0f)},
        {DEPEND_POSITION_X, SNAP_INTERPOLATION_LINEAR, false, 2.0f},
        {DEPEND_POSITION_Y, SNAP_INTERPOLATION_LINEAR, false, 4.0f},
        {DEPEND_POSITION_Z, SNAP_INTERPOLATION_LINEAR, false, -2.0f},
        {DEPEND_VELOCITY, SNAP_INTERPOLATION_LINEAR, false, 5.0f},
        {DEPEND_VELOCITY_X, SNAP_INTERPOLATION_LINEAR, false, 3.0f},
        {DEPEND_VELOCITY_Y, SNAP_INTERPOLATION_LINEAR, false, 4.0f},
        {DEPEND_VELOCITY_Z, SNAP_INTERPOLATION_LINEAR, false, 0.0f},
        {DEPEND_VELOCITY, SNAP_INTERPOLATION_STEP, false, 0.0f},
        {DEPEND_ID, SNAP_INTERPOLATION_LINEAR, false, 12.0f},
        {DEPEND_ID, SNAP_INTERPOLATION_LINEAR, true, 5000000002.0f},
    };
    for (std::uint32_t classify : {0u, 1u}) {
        for (const Case& c : cases) {
            Attributes attributes;
            attributes.ColorCurvesOn(c.depend);
            auto snap = Snap(c.kind, c.longIds);
            FramePtr frame = Build(*snap, attributes, classify);
            // Stops the test before the next line would read through a null pointer.
            ASSERT_NE(frame->Derived[0], nullptr);
            EXPECT_FLOAT_EQ(frame->Derived[0][2], c.expected) << "depend " << c.depend << " classify " << classify;
        }
    }
    // Without ids the index stands in; without radius the radius is 1.
    Attributes attributes;
    // Nothing here switches the curve on, yet the slot is filled. Lacking a radius array, the
    // frame has to make up values, whereas a frame with radii hands out its own array, as checked
    // at the end of this test.
    attributes[0].Curve(CURVE_COLOR).DependType.value = DEPEND_RADIUS;
    auto bare = std::make_unique<SnapData_cls>();
    bare->HasRadius = 0;
    bare->Kind = SNAP_INTERPOLATION_STEP;
    ASSERT_TRUE(bare->Allocate(3));
    FramePtr bareFrame = Build(*bare, attributes, 0);
    ASSERT_NE(bareFrame->Derived[0], nullptr);
    EXPECT_EQ(bareFrame->Derived[0][1], 1.0f);

    attributes[0].Curve(CURVE_COLOR).DependType.value = DEPEND_ID;
    auto snap = std::make_unique<SnapData_cls>();
    // With ids absent, particle 2 must give its index, 2.
    snap->HasId = 0;
    snap->Kind = SNAP_INTERPOLATION_STEP;
    ASSERT_TRUE(snap->Allocate(3));
    FramePtr frame = Build(*snap, attributes, 0);
    EXPECT_EQ(frame->Derived[0][2], 2.0f);
    // VALUE1 and Radius feed the curve directly; RGBA has no source.
    attributes[0].Curve(CURVE_COLOR).DependType.value = DEPEND_VALUE1;
    // Addresses are compared, not values: the source is the frame's own array rather than a copy.
    // The depend type is read at the time of the call, so changing it after Build is enough.
    EXPECT_EQ(frame->GetColorSource(attributes[0], 0, CURVE_COLOR), frame->Value1);
    attributes[0].Curve(CURVE_COLOR).DependType.value = DEPEND_RADIUS;
    EXPECT_EQ(frame->GetColorSource(attributes[0], 0, CURVE_COLOR), frame->Radius);
    attributes[0].Curve(CURVE_COLOR).DependType.value = DEPEND_RGBA;
    EXPECT_EQ(frame->GetColorSource(attributes[0], 0, CURVE_COLOR), nullptr);
}

TEST(FrameColor, PerTypeDerivedValuesFillOnlyTheirParticles) {
    Attributes attributes;
    ColorCurve_cls& curve = attributes[2].Curve(CURVE_AMBIENT);
    curve.UseColorCurve.value = true;
    curve.DependType.value = DEPEND_POSITION_Y;
    auto snap = Snap();
    FramePtr frame = Build(*snap, attributes, 1);
    const float* values = frame->GetColorSource(attributes[2], 2, CURVE_AMBIENT);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[2], 4.0f);
    // Particle 1 has y = 2, so the 0 shows that it was left out as a particle of another type.
    EXPECT_EQ(values[1], 0.0f);
    // The array holds values for one type and 0 elsewhere. Were it marked as cached, a request for
    // another type with the same depend type would be served those zeros.
    EXPECT_EQ(frame->DerivedCache[CURVE_AMBIENT], -1) << "per-type values are not cached";
}

TEST(FrameColor, DependExpressionFeedsTheCurve) {
    for (std::uint32_t classify : {0u, 1u}) {
        Attributes attributes;
        attributes.ColorCurvesOn(DEPEND_EXPRESSION);
        // Each type gets the expression, as classify 1 evaluates the particle's own type and
        // classify 0 that of type 0. Particle 3 has value1 3, which gives 30.
        for (int t = 0; t < 4; ++t) attributes[t].Curve(CURVE_COLOR).DependExpression.valueText = "return value1 * 10";
        auto snap = Snap();
        FramePtr frame = Build(*snap, attributes, classify);
        EXPECT_EQ(frame->Derived[0][3], 30.0f) << classify;
    }
}

TEST(FrameColor, NeedsInterpolationDataTable) {
    struct Case {
        const char* name;
        std::uint32_t classify, drawType, alphaType;
        int slot;
        std::uint32_t depend;
        bool expected;
    };
    // Two things decide: a classification or alpha expression asks for the data outright, and
    // otherwise the depend type of a curve that the draw type uses. A sphere uses the diffuse
    // curve but not the colour curve, and a point the colour curve but not the specular one. No
    // case switches a curve on, so the depend type counts even for a curve that is off.
    const Case cases[] = {
        {"defaults", 1, DRAW_POINT, ALPHA_CONSTANT, CURVE_COLOR, DEPEND_VALUE1, false},
        {"radius colour", 1, DRAW_POINT, ALPHA_CONSTANT, CURVE_COLOR, DEPEND_RADIUS, false},
        {"classify by expression", 2, DRAW_POINT, ALPHA_CONSTANT, CURVE_COLOR, DEPEND_VALUE1, true},
        {"alpha expression", 1, DRAW_POINT, ALPHA_EXPRESSION, CURVE_COLOR, DEPEND_VALUE1, true},
        {"distance colour", 1, DRAW_POINT, ALPHA_CONSTANT, CURVE_COLOR, DEPEND_DISTANCE, true},
        {"sphere ignores colour curve", 1, DRAW_SPHERE, ALPHA_CONSTANT, CURVE_COLOR, DEPEND_DISTANCE, false},
        {"sphere diffuse", 1, DRAW_SPHERE, ALPHA_CONSTANT, CURVE_DIFFUSE, DEPEND_ID, true},
        {"point ignores specular", 1, DRAW_POINT, ALPHA_CONSTANT, CURVE_SPECULAR, DEPEND_ID, false},
    };
    for (const Case& c : cases) {
        Attributes attributes;
        // Only the last type is changed, so the predicate must look through all four types to find
        // the reason.
        attributes[3].DrawType.value = c.drawType;
        attributes[3].AlphaType.value = c.alphaType;
        attributes[3].Curve(c.slot).DependType.value = c.depend;
        EXPECT_EQ(NeedsInterpolationData(attributes.pointers, c.classify), c.expected) << c.name;
    }
}

}  // namespace

namespace {

TEST(ParticleAlpha, EachAlphaModeByItsRule) {
    // The cases pick a radius by index: an ordinary one, zero, one small enough to pass the cap,
    // and NaN.
    const float radius[4] = {2.0f, 0.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool byType;
        const float* radius;
        std::int64_t i;
        float alpha;
    };
    TypeColorRule rule;
    rule.factor = 0.5f;
    rule.base = 3.0f;
    rule.max = 10.0f;
    // The colour's alpha is 0.8 and the expression gives 0.25. Constant: 0.8 * 0.5 = 0.4.
    // Expression: 0.8 * 0.25 = 0.2, halved again by type to 0.1. Radius 2: 0.8 * 9 / 4 = 1.8, with
    // the factor left out. No radius array counts as radius 1: 0.8 * 9 = 7.2. Radius 0.5: 0.8 * 36
    // = 28.8, cut to 10.
    for (const Case& c : {Case{"constant: the factor", ALPHA_CONSTANT, false, radius, 0, 0.4f},
                          Case{"expression, one rule for all", ALPHA_EXPRESSION, false, radius, 0, 0.2f},
                          Case{"expression by type: also the factor", ALPHA_EXPRESSION, true, radius, 0, 0.1f},
                          Case{"radius: base squared over radius squared", ALPHA_DEPEND_ON_R, false, radius, 0, 1.8f},
                          Case{"radius 0: the cap, the limit of a shrinking radius", ALPHA_DEPEND_ON_R, false, radius, 1, 10.0f},
                          Case{"no radius array: base squared", ALPHA_DEPEND_ON_R, false, nullptr, 0, 7.2f},
                          Case{"capped at the maximum", ALPHA_DEPEND_ON_R, false, radius, 2, 10.0f},
                          Case{"NaN radius: 0, not the cap", ALPHA_DEPEND_ON_R, false, radius, 3, 0.0f}}) {
        // The rule is shared by all cases and just its mode changes, so the factor, base and
        // maximum are present even in modes that must ignore them.
        rule.mode = c.mode;
        EXPECT_FLOAT_EQ(ParticleAlpha(rule, 0.8f, 0.25f, c.radius, c.i, c.byType), c.alpha) << c.what;
    }
}

}  // namespace
