// The shadow settings' lines: the ShadowColor curve's text, then the three bare items, read
// back line by line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "render/ColorCurve.h"
#include "render/ShadowSettings.h"

namespace {

TEST(ShadowSettings, CurveTextThenThreeLinesReadBack) {
    // The settings are one shared object, so whatever this test changes is visible to other tests
    // in the same program.
    ShadowSettings& settings = TheShadowSettings();
    ColorCurve_cls* curve = InitShadowSettings();
    ASSERT_EQ(curve, InitShadowSettings()) << "made once";
    const std::string defaults = ShadowSettingsText();
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // beginning of the text.
    EXPECT_EQ(defaults.rfind(curve->ToText(), 0), 0u) << "the curve first";
    EXPECT_NE(defaults.find("ShadowType=0\nShadowQuality=1\nShadowLength=20"), std::string::npos) << defaults;

    settings.ShadowType.value = 4;
    settings.ShadowQuality.value = 2;
    settings.ShadowLength.value = 7.5f;
    const std::string changed = ShadowSettingsText();
    // Back to the defaults first, so the values found after reading can have come only from the
    // lines.
    settings.ShadowType.value = 0;
    settings.ShadowQuality.value = 1;
    settings.ShadowLength.value = 20;
    std::istringstream lines(changed);
    // The curve's lines are offered to the group as well; they must leave the three items alone.
    for (std::string line; std::getline(lines, line);) settings.Group.ReadLine(line);
    EXPECT_EQ(settings.ShadowType.value, 4u);
    EXPECT_EQ(settings.ShadowQuality.value, 2u);
    EXPECT_EQ(settings.ShadowLength.value, 7.5f);
    EXPECT_EQ(CurrentShadowType(), 4);
    // Restores the defaults for tests that read the shared settings later.
    settings.ShadowType.value = 0;
    settings.ShadowQuality.value = 1;
    settings.ShadowLength.value = 20;
    DeleteShadowSettings();
}

}  // namespace
