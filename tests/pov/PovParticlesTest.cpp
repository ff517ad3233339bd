// The particle macros and the PARTICLES union: every line form against the C library's
// own printf, the split over workers, the values the renderer would refuse, and the
// macros of each draw type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "core/Random15.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "pov/PovParticles.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovFormat.h"
#include "render/GLAttribute.h"
#include "render/SortKeys.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/PostRecorder.h"

namespace {

// Gives the expected text from the C library itself. vsnprintf cuts at 511 characters, which the
// forms built here stay well below, and the return converts the local buffer to a string before it
// goes out of scope.
std::string Printf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const std::string kHead = "#declare PARTICLES=\nunion{\n";
const std::string kTail = "};\n\n";

// One particle of every field, through a one-entry draw list.
struct OneParticle {
    // The second coordinate rounds to zero but must keep its sign, giving "-0.000"; the third
    // needs nine digits, giving "123456.789".
    float position[3] = {1.25f, -0.0004f, 123456.789f};
    float radius = 2.5f;
    // Channels are in 4096ths, so these print as 1.000, 0.500, 0.000 and 1.000: the last two show
    // values next to the ends rounding onto them.
    std::uint16_t colors[4] = {4096, 2048, 1, 4095};
    std::uint8_t type = 2;
    float values[3] = {0.0625f, -3.5f, 7.0f};  // 0.0625 is a tie: printf rounds it to even
    // Particle index 0 with an alpha of 3000 out of 4096, which prints as 0.732.
    SortKey entry{0, 0.0f, 3000};
    // The result borrows pointers into this object, so the OneParticle must outlive every use of
    // the input it returns.
    PovUnionInput Input(bool allConstant, bool plain, bool constantRadius, bool modifier, bool fast) {
        PovUnionInput input;
        input.positions = position;
        input.radius = &radius;
        input.colors = colors;
        input.classes = &type;
        input.drawList = &entry;
        input.count = 1;
        input.fastColoring = fast;
        PovParticleType& t = input.types[2];
        t.written = true;
        t.drawType = 2;
        t.constantRadius = constantRadius;
        t.radius = 0.75f;
        t.allConstant = allConstant;
        t.plain = plain;
        t.colorModifier = modifier;
        // Each value column is its own array indexed by particle. A column here holds a single
        // float, which is enough because the only index in the draw list is 0.
        for (int k = 0; k < 3; ++k) t.values[static_cast<std::size_t>(k)] = &values[k];
        return input;
    }
};

TEST(PovUnion, EveryLineFormAsPrintfWritesIt) {
    OneParticle p;
    const double x = p.position[0], y = p.position[1], z = p.position[2];
    // The written radius is the type's factor times the particle's own radius, 0.75 * 2.5 = 1.875.
    // A type with constantRadius leaves it out of the line.
    const double r = 0.75f * 2.5f;
    const double a = 3000.0f / 4096.0f;
    const double c[4] = {1.0, 0.5, 1.0f / 4096.0f, 4095.0f / 4096.0f};
    // Separators are part of the comparison: values are joined by a comma and a space, while the
    // coordinates in the expected lines have a bare comma.
    const std::string v3 = Printf("%.3f, %.3f, %.3f", p.values[0], p.values[1], p.values[2]);
    const std::string v1 = Printf("%.3f", p.values[0]);
    // The flags follow the argument order of Input. Alpha is dropped only when allConstant and
    // plain are both set; without allConstant the values and alpha are written even if plain is
    // set. The plain colour forms put a space between channels and the others do not. The fast
    // flag cuts three values to the first.
    struct Case {
        bool allConstant, plain, constantRadius, modifier, fast;
        std::string expected;
    } cases[] = {
        {true, true, true, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>)\n", 2, x, y, z)},
        {true, true, true, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,<%.3f, %.3f, %.3f, %.3f>)\n", 2, x, y, z, c[0], c[1], c[2], c[3])},
        {true, true, false, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f)\n", 2, x, y, z, r)},
        {true, true, false, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f,<%.3f, %.3f, %.3f, %.3f>)\n", 2, x, y, z, r, c[0], c[1], c[2], c[3])},
        {true, false, true, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f)\n", 2, x, y, z, a)},
        {true, false, true, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n", 2, x, y, z, a, c[0], c[1], c[2], c[3])},
        {true, false, false, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f,%.3f)\n", 2, x, y, z, r, a)},
        {true, false, false, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%.3f,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n", 2, x, y, z, r, a, c[0], c[1], c[2], c[3])},
        {false, true, true, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%s,%.3f)\n", 2, x, y, z, v3.c_str(), a)},
        {false, false, true, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%s,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n", 2, x, y, z, v3.c_str(), a, c[0], c[1], c[2], c[3])},
        {false, true, false, false, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%s,%.3f,%.3f)\n", 2, x, y, z, v3.c_str(), r, a)},
        {false, false, false, true, false, Printf("SP%d(<%.3f,%.3f,%.3f>,%s,%.3f,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n", 2, x, y, z, v3.c_str(), r, a, c[0], c[1], c[2], c[3])},
        {false, true, false, false, true, Printf("SP%d(<%.3f,%.3f,%.3f>,%s,%.3f,%.3f)\n", 2, x, y, z, v1.c_str(), r, a)},
    };
    for (const Case& k : cases) {
        std::string text;
        // The zero result means no particle was refused. Asking for four workers with one entry
        // also covers shares that have nothing to write.
        EXPECT_EQ(WriteParticlesUnion(text, p.Input(k.allConstant, k.plain, k.constantRadius, k.modifier, k.fast), 4), 0);
        EXPECT_EQ(text, kHead + k.expected + kTail)
            << k.allConstant << k.plain << k.constantRadius << k.modifier << k.fast;
    }
    // The tie and the small negative value, as printf has them.
    EXPECT_NE(v3.find("0.062, "), std::string::npos);
    // y is -0.0004, so printf must yield "-0.000" here; otherwise the cases above would not be
    // testing the sign.
    EXPECT_NE(Printf("%.3f", y), "0.000");
}

TEST(PovUnion, Fixed3MatchesPrintfOverTheFloatRange) {
    // The fixed seed repeats the same values on every run, so a mismatch can be reproduced.
    Random15 random(7);
    std::vector<float> values = {0.0f, -0.0f, 0.0005f, -0.0005f, 0.0625f, 0.1875f, 2.0625f, -2.0625f, 999.9995f,
                                 1e-7f, -1e-7f, 4.0e12f, -4.1e12f, 3.4e38f, -3.4e38f, 16777216.0f, 0.001f, 1.0005f};
    for (int i = 0; i < 200000; ++i) {
        // The draw becomes a signed fraction and the exponent spreads it over many magnitudes. A
        // draw of 24576 gives 0.25, and with exponent 39 that is 2^37, about 1.4e11.
        const float mantissa = static_cast<float>(random.Next()) / 32768.0f - 0.5f;
        const int exponent = random.Next() % 60 - 20;
        values.push_back(std::ldexp(mantissa, exponent));
        // Multiples of 1/16000 land on exact ties of the third decimal often.
        values.push_back(static_cast<float>(random.Next() - 16384) / 16.0f / 1000.0f);
    }
    for (float value : values) {
        char out[numfmt::kFixed3Max];
        const std::string ours(out, numfmt::FormatFixed3(value, out));
        // FormatFixed3 returns the length it wrote, so the string is built from pointer and count
        // and needs no terminator. ASSERT stops at the first mismatch instead of reporting
        // thousands.
        ASSERT_EQ(ours, Printf("%.3f", static_cast<double>(value))) << value;
    }
}

TEST(PovUnion, SkipsHiddenTypesZeroAlphaAndNonFinitePositions) {
    // Three floats per particle: particle 1 has a NaN x and particle 3 an infinite y, while 0, 2
    // and 4 are finite.
    std::vector<float> positions = {1, 2, 3, NAN, 0, 0, 4, 5, 6, 7, INFINITY, 8, 9, 9, 9};
    std::vector<float> radius = {1, 1, NAN, 1, 1};
    std::vector<std::uint8_t> classes = {0, 0, 0, 1, 0};
    std::vector<SortKey> list = {{0, 0, 4096}, {1, 0, 4096}, {2, 0, 4096}, {3, 0, 4096}, {4, 0, 0}};
    // No colours are set because no type here asks for the colour modifier. The type fields left
    // alone give the form with position and radius only.
    PovUnionInput input;
    input.positions = positions.data();
    input.radius = radius.data();
    input.classes = classes.data();
    input.drawList = list.data();
    input.count = static_cast<std::int32_t>(list.size());
    input.types[0].written = true;
    input.types[0].constantRadius = false;
    input.types[1].written = true;
    input.types[1].drawType = 8;  // Hide
    std::string text;
    // The result counts particles dropped for a non-finite position, here particle 1. Particle 3
    // is dropped earlier for its hidden type, particle 4 has zero alpha, and the NaN radius of
    // particle 2 does not count.
    EXPECT_EQ(WriteParticlesUnion(text, input, 4), 1);  // the hidden one is not counted
    // The NaN radius is written as 0.
    EXPECT_EQ(text, kHead + "SP0(<1.000,2.000,3.000>,1.000)\nSP0(<4.000,5.000,6.000>,0.000)\n" + kTail);

    // The recorder has to exist before the call below, or a log line posted by it would go
    // unnoticed.
    tv3test::PostRecorder posts;
    frametest::Attributes attributes;
    PovRayCtrl_cls ctrl;
    PovParticleScene scene;  // no frame: an empty union and no log line
    std::string empty;
    WriteParticlesUnion(ctrl, empty, scene);
    EXPECT_EQ(empty, kHead + kTail);
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST(PovUnion, FourWorkersWriteWhatOneWrites) {
    const std::int32_t n = 100000;
    Random15 random(3);
    std::vector<float> positions(3 * static_cast<std::size_t>(n)), radius(n), values(3 * static_cast<std::size_t>(n));
    std::vector<std::uint16_t> colors(4 * static_cast<std::size_t>(n));
    std::vector<std::uint8_t> classes(n);
    std::vector<SortKey> list(n);
    // Multiplying by 7919, which shares no factor with 100000, visits each particle exactly once
    // in scattered order: entry 1 is particle 7919 and entry 13 is particle 2947.
    for (std::int32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            positions[3 * static_cast<std::size_t>(i) + k] = (random.Next() - 16384) / 97.0f;
            values[3 * static_cast<std::size_t>(i) + k] = random.Next() / 32768.0f;
        }
        for (int k = 0; k < 4; ++k) colors[4 * static_cast<std::size_t>(i) + k] = static_cast<std::uint16_t>(random.Next() % 4097);
        radius[i] = random.Next() / 1000.0f;
        classes[i] = static_cast<std::uint8_t>(random.Next() % 4);
        // The draw list in an order of its own, some entries faded out.
        list[i] = {static_cast<std::int32_t>((static_cast<std::int64_t>(i) * 7919) % n), 0.0f,
                   static_cast<std::uint16_t>(random.Next() % 20 == 0 ? 0 : random.Next() % 4097)};
    }
    PovUnionInput input;
    input.positions = positions.data();
    input.radius = radius.data();
    input.colors = colors.data();
    input.classes = classes.data();
    input.drawList = list.data();
    input.count = n;
    // The four types take four different line forms: type 0 adds colours, type 1 radius and alpha,
    // type 2 values, alpha and colours, type 3 all of these. Line lengths therefore vary within
    // every worker's share.
    for (int t = 0; t < 4; ++t) {
        PovParticleType& type = input.types[static_cast<std::size_t>(t)];
        type.written = true;
        type.constantRadius = t % 2 == 0;
        type.allConstant = t < 2;
        type.plain = t == 0;
        type.colorModifier = t != 1;
        type.radius = 1.5f;
        // Column k starts at k * n, so the three columns fill the 3 * n values without
        // overlapping.
        for (int k = 0; k < 3; ++k) type.values[static_cast<std::size_t>(k)] = values.data() + static_cast<std::size_t>(k) * n;
    }
    std::string one, four, many;
    WriteParticlesUnion(one, input, 1);
    WriteParticlesUnion(four, input, 4);
    // Seven does not divide 100000, so this also covers shares of unequal size.
    WriteParticlesUnion(many, input, 7);
    // Guards the comparisons below, which would also hold if all three strings were empty or cut
    // short.
    EXPECT_GT(one.size(), 3000000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing strings of several megabytes.
    EXPECT_TRUE(one == four);
    EXPECT_TRUE(one == many);

    // Fewer entries than workers: the empty shares write nothing.
    input.count = 2;
    std::string two1, two4;
    WriteParticlesUnion(two1, input, 1);
    WriteParticlesUnion(two4, input, 4);
    EXPECT_EQ(two1, two4);
}

// ---------------------------------------------------------------------------------------
// The macros

struct MacroFrameDeleter {
    // Lets unique_ptr hand the frame back through Release instead of deleting it.
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};

// Tests call Build once, adjust the attributes or the scene, then generate text. The scene points
// at the fixture's attributes, so later changes show up in the next call. Members are destroyed in
// reverse order, which releases the frame before the snapshot and attributes it was built from.
class PovMacrosTest : public ::testing::Test {
protected:
    // n particles at (i, 1, 2), radius 1 + i, type i % 4 (types 2 and 3 absent when n = 2).
    void Build(std::int64_t n) {
        snap = std::make_unique<SnapData_cls>();
        snap->HasRadius = 1;
        // ASSERT macros return from the enclosing function without a value, so Build has to stay
        // void.
        ASSERT_TRUE(snap->Allocate(n));
        for (std::int64_t i = 0; i < n; ++i) {
            snap->Positions[3 * i] = static_cast<float>(i);
            snap->Positions[3 * i + 1] = 1;
            snap->Positions[3 * i + 2] = 2;
            snap->Radius[i] = 1.0f + static_cast<float>(i);
            snap->Types[i] = static_cast<std::uint8_t>(i % 4);
        }
        FrameSettings settings;
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.25, 9, true, settings));
        ASSERT_TRUE(frame);
        // The scene only borrows the frame; the unique_ptr above it keeps ownership.
        scene.frame = frame.get();
        for (int t = 0; t < 4; ++t) scene.attributes[static_cast<std::size_t>(t)] = &attributes[t];
    }
    std::string Macros() {
        std::string body;
        ctrl.WriteParticleMacros(body, scene);
        return body;
    }

    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snap;
    std::unique_ptr<SnapFrame_cls, MacroFrameDeleter> frame;
    PovRayCtrl_cls ctrl;
    PovParticleScene scene;
};

TEST_F(PovMacrosTest, DownsizedConstantRadiusInSinglePrecision) {
    EXPECT_EQ(numfmt::Float(10.0f * PovDownsizeFactor(4)), "12.930584");
    EXPECT_EQ(PovDownsizeFactor(1), 1.0f);
    EXPECT_EQ(PovDownsizeFactor(0), 1.0f);
    // Eight particles cover all four types, so a missing SP1 below comes from the classify setting
    // and not from an absent type.
    Build(8);
    // With radius type 1 the radius is a number inside the macro, 10 times the downsizing factor
    // of about 1.293, and the parameter list shrinks to VPos.
    attributes[0].RadiusType.value = 1;
    attributes[0].RadiusFactorForConst.value = 10.0f;
    scene.downSizing = 4;
    scene.classify = 0;
    const std::string body = Macros();
    // rfind with start position 0 can match only at the beginning, so this requires the text to
    // open with the macro.
    EXPECT_EQ(body.rfind("#macro SP0(VPos)\nsphere{ <0,0,0>,12.930584\n", 0), 0u) << body;
    EXPECT_EQ(body.find("#macro SP1"), std::string::npos);  // Classify 0: type 0 only
}

TEST_F(PovMacrosTest, HeadsByFormAndTypesWritten) {
    Build(2);  // types 0 and 1 only
    attributes[1].DrawType.value = 8;  // Hide
    EXPECT_EQ(Macros().find("#macro SP1"), std::string::npos);
    EXPECT_EQ(Macros().find("#macro SP2"), std::string::npos);  // none of the frame's particles

    attributes[1].DrawType.value = 2;
    attributes[1].RadiusType.value = 0;
    // Turning plain off is what adds FilterAlpha to the parameters, just as it adds alpha to the
    // lines of the union.
    scene.plain = false;
    scene.scale[0] = 2.0f;
    std::string body = Macros();
    EXPECT_NE(body.find("#macro SP1(VPos,Radi,FilterAlpha)\nsphere{ <0,0,0>, Radi\n"), std::string::npos) << body;
    // The position is multiplied by the scene scale and the whole is then scaled back, so only the
    // shape is squeezed. With scale 2, x = 1 moves to 2 and returns to 1, while the sphere is
    // halved along x.
    EXPECT_NE(body.find("\ttranslate VPos* <2.000000,1.000000,1.000000>\n\tscale <0.500000,1.000000,1.000000>"),
              std::string::npos) << body;
    EXPECT_NE(body.find("}\n#end\n"), std::string::npos);

    // A colour curve in use makes the values vary by particle, so the macro takes them as
    // arguments. Their number and order must match the lines of the union: three normally, one
    // with fast colouring.
    attributes[1].Curve(CURVE_DIFFUSE).UseColorCurve.value = true;
    ctrl.format->PovFastColoring.value = false;
    body = Macros();
    EXPECT_NE(body.find("#macro SP1(VPos,value1_0, value1_1, value1_2,Radi,FilterAlpha)\n"), std::string::npos) << body;
    ctrl.format->PovFastColoring.value = true;
    EXPECT_NE(Macros().find("#macro SP1(VPos,value1_0,Radi,FilterAlpha)\n"), std::string::npos);

    // The diffuse curve is still on, yet the Object form takes neither values nor alpha, only
    // position, radius and the colour argument.
    attributes[1].DrawType.value = 3;  // Object
    attributes[1].Curve(CURVE_COLOR).UseColorCurve.value = true;
    body = Macros();
    // No Object filter at "ObjectIndex=": an empty shape keeps the macro's braces paired.
    EXPECT_NE(body.find("#macro SP1(Vpos,Radi,clrMod)\n\tunion {\n\tscale <0.500000,1.000000,1.000000>}\n#end\n"),
              std::string::npos) << body;
    // With one (a cube, switched off: particles still take its shape), its statement stands
    // there, placed by the particle and tinted by clrMod, closed by the macro.
    FilterCtrl objects(1);
    SetFilterLists({nullptr, &objects, nullptr});
    objects.Create(FILTER_OBJECT, -1);
    objects.At(0)->GetData()->FilterValid.value = false;
    body = Macros();
    // The registered list points at the local objects, so it is cleared before that goes out of
    // scope and before other tests run.
    SetFilterLists({});
    EXPECT_NE(body.find("#macro SP1(Vpos,Radi,clrMod)\n\tbox { <-1, -1, -1>, <1, 1, 1>\n"), std::string::npos) << body;
    // The two searches differ only if the name occurs at least twice, once in the parameter list
    // and again in the body.
    EXPECT_NE(body.find("clrMod"), body.rfind("clrMod")) << "the texture takes the colour argument";
    // Scaling by Radi comes before the translation; the other way round it would multiply the
    // particle's position as well.
    EXPECT_NE(body.find("\t\tscale Radi\n\ttranslate Vpos* <2.000000,1.000000,1.000000>\n"
                        "\tscale <0.500000,1.000000,1.000000>}\n#end\n"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("} //"), std::string::npos);
}

TEST_F(PovMacrosTest, UnionOfTheFrameFollowsTheDrawList) {
    Build(4);
    attributes[3].DrawType.value = 8;
    // Particle 3 is hidden by its type and particle 0 has zero alpha, which leaves 1 and 2 in list
    // order. Their radii are 1 + i, and the alpha of 2048 is not written because the form is
    // plain.
    std::vector<SortKey> list = {{3, 0, 4096}, {1, 0, 2048}, {0, 0, 0}, {2, 0, 4096}};
    scene.drawList = list.data();
    scene.drawCount = 4;
    std::string text;
    WriteParticlesUnion(ctrl, text, scene);
    EXPECT_EQ(text, kHead + "SP1(<1.000,1.000,2.000>,2.000)\nSP2(<2.000,1.000,2.000>,3.000)\n" + kTail);
}

}  // namespace
