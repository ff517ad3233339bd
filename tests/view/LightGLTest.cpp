// The light sources' OpenGL settings read back with glGetLight: the normal lighting, a
// fading point light, spot cones, the shadow-pass lighting and the gizmo's pick names.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>

#include "scene/LightSRCCtrl.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "core/CommandItem.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/GLTestHarness.h"

namespace {

using scenetest::SetValues;

// glGetLightfv leaves the array alone when it fails, so the -9 shows a failed query as a mismatch,
// where zeros could pass for a real setting.
std::array<float, 4> Light4(GLenum light, GLenum what) {
    std::array<float, 4> v{-9, -9, -9, -9};
    glGetLightfv(light, what, v.data());
    return v;
}
float Light1(GLenum light, GLenum what) {
    float v = -9;
    glGetLightfv(light, what, &v);
    return v;
}

// The tolerance absorbs float rounding and the five-digit constants in the tests; a failure names
// the setting and the component.
void ExpectNear4(const std::array<float, 4>& got, std::array<float, 4> want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

class LightGLTest : public tv3test::GLTest {
protected:
    // The world transforms are evaluated here once for every slot. A test that moves a light
    // afterwards evaluates that light again before it applies the settings.
    void SetUp() override {
        GLTest::SetUp();
        ResetEditHistory();
        SetMainFrameExists(true);
        lights = std::make_unique<LightSRCCtrl_cls>();
        for (int i = 0; i < LightSRCCtrl_cls::kSlotCount; ++i) Light(i).EvaluateWorldTransform(0, 0, {});
    }
    // The lights go before the base class ends its part. The edit history and the main frame flag
    // are global, so they are put back for the tests that follow.
    void TearDown() override {
        lights.reset();
        ResetEditHistory();
        SetMainFrameExists(false);
        GLTest::TearDown();
    }
    // There is no range check: slot must lie between 0 and kSlotCount - 1.
    LightSRC_cls& Light(int slot) { return *lights->lights[static_cast<std::size_t>(slot)]; }

    tv3test::PostRecorder posts;
    std::unique_ptr<LightSRCCtrl_cls> lights;
};

TEST_F(LightGLTest, DefaultLightsGiveTheAmbientTermToTheFirstAndDirectionsToBoth) {
    lights->ApplyGLLights(0, 0, nullptr);
    ASSERT_EQ(lights->Count(), 2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // OpenGL adds up the ambient terms of the enabled lights, so just one light carries it;
    // otherwise the scene would grow brighter with each light added.
    ExpectNear4(Light4(GL_LIGHT0, GL_AMBIENT), {1, 1, 1, 1}, "ambient 0");
    ExpectNear4(Light4(GL_LIGHT1, GL_AMBIENT), {0, 0, 0, 1}, "ambient 1");
    for (int slot = 0; slot < 2; ++slot) {
        const std::array<double, 3> d = Light(slot).GetDirection(0);
        // Parallel lights: w = 0 and the direction towards the light (identity modelview).
        ExpectNear4(Light4(GL_LIGHT0 + slot, GL_POSITION),
                    {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]), 0}, "position");
        // A cutoff of 180 is OpenGL's value for a light without a cone.
        EXPECT_FLOAT_EQ(Light1(GL_LIGHT0 + slot, GL_SPOT_CUTOFF), 180);
    }
    // A unit vector: 0.25 + 0.25 + 0.5 = 1.
    ExpectNear4(Light4(GL_LIGHT0, GL_POSITION), {0.5f, 0.5f, 0.70711f, 0}, "slot 0 direction");
    // Slots beyond the light count are switched off and their colours are cleared as well, so
    // nothing of an earlier setting remains in them.
    for (int slot = 2; slot < 7; ++slot) {
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + slot)) << slot;
        ExpectNear4(Light4(GL_LIGHT0 + slot, GL_DIFFUSE), {0, 0, 0, 0}, "unused diffuse");
        ExpectNear4(Light4(GL_LIGHT0 + slot, GL_AMBIENT), {0, 0, 0, 0}, "unused ambient");
    }
}

TEST_F(LightGLTest, QuadraticFadeSetsTheAttenuationAndDoublesTheLight) {
    LightSRC_cls& light = Light(0);
    light.Type.value = LIGHT_POINT;
    light.Fade.value = 2;
    light.FadeDistance.value = 10;
    SetValues(*light.translateGroup, 1, 2, 3);
    light.EvaluateWorldTransform(0, 0, {});
    lights->ApplyGLLights(0, 0, nullptr);
    EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_CONSTANT_ATTENUATION), 1);
    EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_LINEAR_ATTENUATION), 0);
    // The factor is 1 / 10² = 0.01. At the fade distance the attenuation is 1 / (1 + 0.01 * 100) =
    // 0.5, and the doubled colour brings the light back to its plain strength there.
    EXPECT_NEAR(Light1(GL_LIGHT0, GL_QUADRATIC_ATTENUATION), 0.01, 1e-7);
    ExpectNear4(Light4(GL_LIGHT0, GL_DIFFUSE), {2, 2, 2, 0}, "doubled diffuse");
    ExpectNear4(Light4(GL_LIGHT0, GL_SPECULAR), {2, 2, 2, 0}, "doubled specular");
    // w = 1 makes this a position, so the attenuation applies; OpenGL does not attenuate a light
    // with w = 0.
    ExpectNear4(Light4(GL_LIGHT0, GL_POSITION), {1, 2, 3, 1}, "a place");

    light.Fade.value = 1;
    lights->ApplyGLLights(0, 0, nullptr);
    // The linear fade uses 1 / 10 = 0.1. The quadratic factor must return to 0, since OpenGL keeps
    // the old value until it is set again.
    EXPECT_NEAR(Light1(GL_LIGHT0, GL_LINEAR_ATTENUATION), 0.1, 1e-7);
    EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_QUADRATIC_ATTENUATION), 0);
    light.Fade.value = 7;  // not a fade: the factors stay
    lights->ApplyGLLights(0, 0, nullptr);
    EXPECT_NEAR(Light1(GL_LIGHT0, GL_LINEAR_ATTENUATION), 0.1, 1e-7);
    ExpectNear4(Light4(GL_LIGHT0, GL_DIFFUSE), {2, 2, 2, 0}, "still doubled");
}

TEST_F(LightGLTest, SpotConeFollowsTheTargetModeAndOtherTypesHaveNone) {
    LightSRC_cls& light = Light(0);
    light.Type.value = LIGHT_SPOT;
    light.SpotAngle.value = 35;
    struct Case {
        unsigned targetMode;
        bool alongDirection;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        light.targetMode.value = c.targetMode;
        lights->ApplyGLLights(0, 0, nullptr);
        EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_SPOT_CUTOFF), 35) << c.targetMode;
        EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_SPOT_EXPONENT), 0) << c.targetMode;
        // In target mode 2 the cone points along -Z. In modes 0 and 1 it is the negated
        // GetDirection, because that vector points towards the light and the cone points away from
        // it.
        std::array<float, 4> want{0, 0, -1, 0};
        if (c.alongDirection) {
            const std::array<double, 3> d = light.GetDirection(0);
            want = {static_cast<float>(-d[0]), static_cast<float>(-d[1]), static_cast<float>(-d[2]), 0};
        }
        std::array<float, 4> got{0, 0, 0, 0};
        // This query returns three values; the fourth is set to 0 so that the four-component
        // comparison can be used.
        glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, got.data());
        got[3] = 0;
        ExpectNear4(got, want, "spot direction");
    }
    // The light was a spot of 35 degrees until now, so this also proves that a change of type
    // takes the old cone away.
    for (const int type : {LIGHT_POINT, LIGHT_CYLINDER, LIGHT_PARALLEL}) {
        light.Type.value = type;
        lights->ApplyGLLights(0, 0, nullptr);
        EXPECT_FLOAT_EQ(Light1(GL_LIGHT0, GL_SPOT_CUTOFF), 180) << type;
    }
}

TEST_F(LightGLTest, ShadowPassLightsOnlyTheLightsThatCastNoShadow) {
    // Three lights are in use, which leaves slots 3 to 6 to be found switched off.
    lights->LightNumber.value = 3;
    Light(0).CastShadow.value = true;   // first: ambient, but dark
    Light(1).CastShadow.value = false;  // shines without ambient
    Light(2).CastShadow.value = true;   // stays dark
    lights->ApplyGLLightsForPass(0, 0, 1, nullptr);
    // The first light casts a shadow but stays enabled, because it carries the ambient term; its
    // diffuse and specular colours are black so that it adds no direct light.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    ExpectNear4(Light4(GL_LIGHT0, GL_AMBIENT), {1, 1, 1, 1}, "first ambient");
    ExpectNear4(Light4(GL_LIGHT0, GL_DIFFUSE), {0, 0, 0, 1}, "first diffuse");
    ExpectNear4(Light4(GL_LIGHT0, GL_SPECULAR), {0, 0, 0, 1}, "first specular");
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // The ambient term already went to slot 0, so this light adds only its own colours.
    ExpectNear4(Light4(GL_LIGHT1, GL_AMBIENT), {0, 0, 0, 0}, "second ambient");
    ExpectNear4(Light4(GL_LIGHT1, GL_DIFFUSE), {0.1f, 0.1f, 0.1f, 0}, "second diffuse");
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    ExpectNear4(Light4(GL_LIGHT2, GL_DIFFUSE), {0, 0, 0, 0}, "third diffuse");
    for (int slot = 3; slot < 7; ++slot) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + slot)) << slot;

    // The pass number changes nothing; a first light without shadows also shines.
    Light(0).CastShadow.value = false;
    lights->ApplyGLLightsForPass(0, 0, 2, nullptr);
    ExpectNear4(Light4(GL_LIGHT0, GL_DIFFUSE), {1, 1, 1, 0}, "first shining");
}

TEST_F(LightGLTest, WithNoLightShiningEverySlotStaysOff) {
    for (int slot = 0; slot < 7; ++slot) Light(slot).Enable.value = false;
    // -1 says that no light is enabled, so there is no light to carry the ambient term either.
    EXPECT_EQ(lights->FirstEnabledLight(), -1);
    for (int pass = 0; pass < 2; ++pass) {
        // All lights are switched on first, so finding them off proves that the call disabled them
        // and not merely that they were never enabled.
        for (int i = 0; i < 7; ++i) glEnable(GL_LIGHT0 + i);
        if (pass == 0) {
            lights->ApplyGLLights(0, 0, nullptr);
        } else {
            lights->ApplyGLLightsForPass(0, 0, 1, nullptr);
        }
        for (int slot = 0; slot < 7; ++slot) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + slot)) << pass << " " << slot;
    }
}

TEST_F(LightGLTest, OnlySlotsOneToSixHaveLightsOfTheirOwn) {
    // Any slot outside 1 to 6 falls back to GL_LIGHT0, so a setting made through slot 7 or -1
    // would land on the first light.
    for (const int slot : {0, 7, -1}) EXPECT_EQ(GLLightEnum(slot), static_cast<std::uint32_t>(GL_LIGHT0)) << slot;
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(GLLightEnum(slot), static_cast<std::uint32_t>(GL_LIGHT0 + slot));
}

TEST_F(LightGLTest, GizmoDrawsUnderItsNameAndASelectedLightIsNotPickable) {
    LightSRC_cls& light = Light(0);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslated(0, 0, -5);  // the light in front of the eye
    GLuint buffer[64] = {};
    // Draws the gizmo in selection mode and returns the number of hit records, which OpenGL hands
    // over when the mode changes back to GL_RENDER. The buffer has to be set before GL_SELECT is
    // entered, and the name stack needs its glInitNames before a name can be pushed.
    auto hitsAtCircle = [&](bool selected) {
        light.selected = selected;
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(static_cast<GLuint>(light.id));
        light.DrawGizmo(true, nullptr);
        glPopName();
        return glRenderMode(GL_RENDER);
    };
    // At the origin the light lies in the middle of the view volume, 5 units before the eye.
    SetValues(*light.translateGroup, 0, 0, 0);
    light.EvaluateWorldTransform(0, 0, {});
    ASSERT_EQ(hitsAtCircle(false), 1);
    // A hit record holds the number of names, the smallest and largest depth, and then the names.
    // One name at index 3 means the gizmo was hit under the light's id alone.
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer[3], static_cast<GLuint>(light.id));
    EXPECT_EQ(hitsAtCircle(true), 0);
    light.selected = false;
}

}  // namespace
