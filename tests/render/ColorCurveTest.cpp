// Colour curve: items and keys, default keys, scale range (numeric and by expression),
// value lookup with clamping and repeat, text form.
#include <gtest/gtest.h>

#include <string>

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
