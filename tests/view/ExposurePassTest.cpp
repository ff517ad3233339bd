// The exposure program drawing a known image: defaults change nothing, then levels, gamma,
// hue, saturation and the blend weight, each read back from the pixels.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "render/ExposureSettings.h"
#include "tests/support/GLTestHarness.h"
#include "view/GL20Functions.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"

namespace {

using tv3test::RGBA8;

// Four texels, left to right: grey 0.5, grey 0.2, red, a mixed colour.
const std::array<RGBA8, 4> kImage = {{{128, 128, 128, 255}, {51, 51, 51, 255}, {255, 0, 0, 255}, {200, 100, 40, 255}}};

class ExposurePassTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        TheGLInfo().Collect();
        ASSERT_EQ(LoadGL20Functions(), 0);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kImage.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override {
        SharedGL20EntryPoints().UseProgram(0);
        glDeleteTextures(1, &texture_);
        GLTest::TearDown();
    }
    // The image over the whole view through the exposure settings; the four texels' pixels.
    std::array<RGBA8, 4> Draw(ExposureSettings& exposure, float gammaScale = 1.0f) {
        glClear(GL_COLOR_BUFFER_BIT);
        // As the composite draws a view image: the program applied, then the texture.
        exposure.Apply(gammaScale);
        glColor4f(1, 1, 1, 1);
        DrawTextureNameQuad2D(texture_, kWidth, kHeight, kWidth, kHeight, 0, 0, true);
        SharedGL20EntryPoints().UseProgram(0);
        std::array<RGBA8, 4> out;
        for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = PixelAt(kWidth * (2 * i + 1) / 8, kHeight / 2);
        return out;
    }
    static ExposureSettings& Ready(ExposureSettings& exposure) {
        exposure.InitShader(true);
        exposure.shaderOn = true;
        return exposure;
    }
    GLuint texture_ = 0;
};

TEST_F(ExposurePassTest, DefaultsChangeNoPixel) {
    ExposureSettings exposure;
    ASSERT_TRUE(Ready(exposure).Active());
    const std::array<RGBA8, 4> shown = Draw(exposure);
    for (int i = 0; i < 4; ++i) {
        RGBA8 expected = kImage[static_cast<std::size_t>(i)];
        EXPECT_LE(tv3test::ChannelDistance(shown[static_cast<std::size_t>(i)], expected), 1) << i;
    }
}

TEST_F(ExposurePassTest, EachSettingChangesTheImageAsItShould) {
    ExposureSettings exposure;
    Ready(exposure);
    exposure.ExposureLevel.values[0] = 0.2;
    exposure.ExposureLevel.values[1] = 0.8;
    std::array<RGBA8, 4> shown = Draw(exposure);
    EXPECT_NEAR(shown[0].r, 128, 2) << "0.5 stays in the middle";
    // The composite samples with linear filtering: the neighbouring texel leaks a level or
    // two, which the levels' stretch doubles.
    EXPECT_LE(shown[1].r, 3) << "0.2 becomes black";
    exposure.ExposureLevel.values[0] = 0;
    exposure.ExposureLevel.values[1] = 1;

    exposure.ExposureGamma.value = 2;
    shown = Draw(exposure);
    EXPECT_NEAR(shown[0].r, 64, 1) << "0.5 squared";
    // The compositor's linear-light scale multiplies the exponent.
    shown = Draw(exposure, 0.4545f);
    EXPECT_NEAR(shown[0].r, 255 * std::pow(128 / 255.0, 2 * 0.4545), 1);
    exposure.ExposureGamma.value = 1;

    exposure.ExposureHueOffset.value = 120;
    shown = Draw(exposure);
    EXPECT_LE(tv3test::ChannelDistance(shown[2], RGBA8{0, 255, 0, 255}), 1) << "red turns green";
    EXPECT_LE(tv3test::ChannelDistance(shown[0], kImage[0]), 1) << "grey has no hue";
    exposure.ExposureHueOffset.value = 0;

    exposure.ExposureSaturation.value = -100;
    shown = Draw(exposure);
    EXPECT_LE(tv3test::ChannelDistance(shown[2], RGBA8{54, 54, 54, 255}), 1) << "red to its luma grey";
    exposure.ExposureSaturation.value = 0;

    // Summed motion-blur samples: the output weighted by alpha.
    exposure.blendFlag = 1;
    exposure.alpha = 0.5f;
    shown = Draw(exposure);
    EXPECT_NEAR(shown[2].r, 128, 1);
}

TEST_F(ExposurePassTest, WithoutProgramsApplyChangesNothing) {
    ExposureSettings exposure;
    bool told = true;
    exposure.readyChanged = [&told](bool ready) { told = ready; };
    exposure.InitShader(false);
    exposure.shaderOn = true;
    EXPECT_FALSE(told);
    EXPECT_FALSE(exposure.Active());
    exposure.ExposureGamma.value = 2;
    exposure.Apply(1.0f);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    const std::array<RGBA8, 4> shown = Draw(exposure);
    EXPECT_EQ(shown[0], kImage[0]);
    // Built but shaders off for the frame: nothing either.
    ExposureSettings off;
    off.InitShader(true);
    off.ExposureGamma.value = 2;
    EXPECT_EQ(Draw(off)[0], kImage[0]);
}

}  // namespace
