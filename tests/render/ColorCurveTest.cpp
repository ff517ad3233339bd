// Colour curve: items and keys, default keys, scale range (numeric and by expression),
// value lookup with clamping and repeat, text form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "tests/support/PostRecorder.h"

namespace {

TEST(ColorCurve, ItemsCarryThePrefixAndDefaults) {
    ColorCurve_cls curve("SEQ0TYPE1Col", "Attrib 1 : Color", "0.8 0.5 0.5 1");
    const std::string text = curve.ToText();
    for (const char* line : {"SEQ0TYPE1ColUseColorCurve=0", "SEQ0TYPE1ColScalingMax=1", "SEQ0TYPE1ColDependType=0",
                             "SEQ0TYPE1ColScaleExpression=return 0, 1", "SEQ0TYPE1ColDependExpression=return value1",
                             "-ParamGroup=SEQ0TYPE1Col ColorCurve"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_FLOAT_EQ(curve.ConstantColor.values[0], 0.8f);
    EXPECT_TRUE(curve.Group.ReadLine("SEQ0TYPE1ColDependType=10"));
    EXPECT_EQ(curve.Depend(), 10u);
}

TEST(ColorCurve, DefaultKeysGreenToRedAndConstantWhenOff) {
    ColorCurve_cls curve("P", "label", "0.1 0.2 0.3 0.4");
    for (const Parameter_cls& track : curve.tracks->tracks) ASSERT_EQ(track.keys.size(), 2u);
    float rgba[4];
    curve.GetColor(rgba, 0.5f);
    EXPECT_FLOAT_EQ(rgba[3], 0.4f);
    curve.UseColorCurve.value = true;
    curve.GetColor(rgba, 0.0f);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
    curve.GetColor(rgba, 1.0f);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    // Repeat: exactly 1.0 reads the colour at 0.
    curve.WrapType.value = 1;
    curve.GetColor(rgba, 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
}

// The lookup a colour pass prepares gives GetColor's colours bit for bit: off, on, with
// Repeat, on the default keys and on keys of every kind.
TEST(ColorCurve, PreparedLookupGivesTheSameColours) {
    ColorCurve_cls curve("P", "label", "0.1 0.2 0.3 0.4");
    curve.scaleMinimum = -2.0f;
    curve.scaleRange = 5.0f;
    std::vector<float> values = {-100.0f, -2.0f, 0.0f, 0.5f, 3.0f, 2.9999998f, 1e9f, std::nanf("")};
    for (int k = -300; k <= 900; ++k) values.push_back(k / 97.0f);
    const auto expectSame = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::unique_ptr<const FrameColorLookup> lookup = curve.PrepareColorLookup();
        for (float v : values) {
            float expected[4], got[4];
            curve.GetColor(expected, v);
            lookup->GetColor(got, v);
            ASSERT_EQ(std::memcmp(expected, got, sizeof got), 0) << v;
        }
    };
    expectSame("off");
    curve.UseColorCurve.value = true;
    expectSame("default keys");
    Parameter_cls& red = curve.tracks->tracks[0];
    red.keys.clear();
    const int types[] = {KEY_LINEAR, KEY_HERMITE_AUTO, KEY_STEP, KEY_HERMITE_SEMIAUTO, KEY_HERMITE};
    for (int k = 0; k < 9; ++k) {
        ParamKey key;
        key.type = types[k % 5];
        key.position = k / 8.0;
        key.value = (k * 7 % 5) / 4.0;
        key.ease = 0.5;
        red.keys.push_back(key);
    }
    red.UpdateAutoSlopes();
    curve.tracks->tracks[3].timeDepend.value = false;
    expectSame("keys of every kind");
    curve.WrapType.value = 1;
    expectSame("repeat");
}

TEST(ColorCurve, ScaleRange) {
    ColorCurve_cls curve("P", "Curve label", "1 1 1 1");
    curve.ScalingMin.value = 3.0f;
    curve.ScalingMax.value = 3.0f;
    curve.UpdateScaleRange(0, 0.0);
    EXPECT_EQ(curve.scaleRange, 1.0f);
    EXPECT_EQ(curve.ScalingMax.value, 4.0f);

    curve.ScalingType.value = 1;
    curve.ScaleExpression.valueText = "return 10 + frame, 20 + frame";
    curve.UpdateScaleRange(0, 0.0);
    EXPECT_EQ(curve.scaleMinimum, 10.0f);
    EXPECT_EQ(curve.scaleRange, 10.0f);

    tv3test::PostRecorder log;
    curve.ScaleExpression.valueText = "return 1,";
    curve.UpdateScaleRange(0, 0.0);
    EXPECT_EQ(curve.scaleMinimum, 0.0f);
    EXPECT_EQ(curve.scaleRange, 1.0f);
    EXPECT_FALSE(log.LogLines().empty());
}

TEST(GLAttribute, KeysAndCurvesOfAType) {
    GLAttribute_cls attribute(nullptr, 0, 2);
    EXPECT_EQ(attribute.Prefix(), "SEQ0TYPE2");
    EXPECT_EQ(attribute.Group.name, "SEQ0TYPE2GLAttrib");
    EXPECT_EQ(attribute.ExpAlpha.valueText, "return alpha");
    EXPECT_EQ(attribute.Curve(CURVE_COLOR).Prefix(), "SEQ0TYPE2Col");
    EXPECT_EQ(attribute.Curve(CURVE_SPECULAR).Label(), "Attrib 2 : Specular");
    EXPECT_FLOAT_EQ(attribute.Curve(CURVE_DIFFUSE).ConstantColor.values[1], 0.8f);
    EXPECT_FLOAT_EQ(attribute.RadiusFactorForConst.value, 0.001f);
    EXPECT_EQ(attribute.PointSize.value, 10);
    EXPECT_TRUE(attribute.Group.ReadLine("SEQ0TYPE2AlphaType=2"));
    EXPECT_EQ(attribute.AlphaType.value, 2u);
}

}  // namespace
