// The views' focal-blur preview: with the ensemble on, each sample looks from the POV-Ray
// focal-blur camera of that sample, so what lies off the focal point spreads and what
// lies at it stays sharp.
#include "tests/view/RenderPassFixture.h"

#include "pov/PovFocalBlur.h"
#include "pov/PovRayCtrl.h"
#include "view/StereoSettings.h"
#include "viewmodel/Pose.h"

namespace {

class FocalBlurEnsembleTest : public RenderPassTest {
protected:
    void TearDown() override {
        line->TimeUseEnsemble.value = false;
        lights->LightNumber.value = 0;
        lights->lights[0]->DrawObject.value = false;
    }
    // The view with one white marker (a point light's sphere) at the position.
    Picture MarkerAt(double x, double y, double z, bool ensemble) {
        line->TimeUseEnsemble.value = ensemble;
        SetValues(*lights->lights[0]->translateGroup, x, y, z);
        return Render();
    }
    // Focal blur of 8 samples on a black background, with one point light's sphere as the
    // marker; `locationType` says where the focus lies.
    void BlurAroundOneMarker(PovFocalBlur_cls& blur, int locationType) {
        blur.PovFocalBlur.value = 1;
        blur.PovFocalBlurScale.value = 10;
        blur.PovFocusLocationType.value = locationType;
        line->blurSamples = 8;
        lights->LightNumber.value = 1;
        LightSRC_cls& light = *lights->lights[0];
        light.Type.value = LIGHT_POINT;
        light.DrawObject.value = true;
        SetValues(*light.scaleGroup, 0.3, 0.3, 0.3);
        SetCurve(*TheCanvasSettings->BGColor, 0, 0, 0);
    }
};

// Pixels clearly lighter than the background, and pixels of two pictures that differ.
int LitPixels(const Picture& p, const PixelRgb& background) {
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) count += !Near(p.At(x, y), background, 12);
    return count;
}

int DifferentPixels(const Picture& a, const Picture& b) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += !Near(a.At(x, y), b.At(x, y), 12);
    return count;
}

TEST_F(FocalBlurEnsembleTest, OffFocusMarkerSpreadsAndTheMarkerAtTheFocalPointStaysSharp) {
    PovRayCtrl_cls pov;
    ASSERT_EQ(ThePovRayCtrl, &pov);
    PovFocalBlur_cls& blur = *pov.focalBlur;
    BlurAroundOneMarker(blur, 0);  // focused on the origin

    const Picture sharpInFocus = MarkerAt(0, 0, 0, false);
    const PixelRgb background = sharpInFocus.At(0, 0);
    const Picture blurredInFocus = MarkerAt(0, 0, 0, true);
    // Halfway to the camera (the view's camera stands at (-7.84, -5.6, 3.92)).
    const Picture sharpNear = MarkerAt(-3.92, -2.8, 1.96, false);
    const Picture blurredNear = MarkerAt(-3.92, -2.8, 1.96, true);

    const int inFocus = LitPixels(sharpInFocus, background);
    const int near = LitPixels(sharpNear, background);
    ASSERT_GT(inFocus, 50);
    ASSERT_GT(near, inFocus);
    // At the focal point every sample sees the marker in the same place.
    EXPECT_LT(DifferentPixels(sharpInFocus, blurredInFocus), inFocus / 5)
        << LitPixels(blurredInFocus, background) << " lit of " << inFocus;
    // Off it, the samples see it in different places: its light spreads over more pixels
    // and the picture changes over much of the marker.
    EXPECT_GT(LitPixels(blurredNear, background), near + near / 5);
    EXPECT_GT(DifferentPixels(sharpNear, blurredNear), near / 2);

    // Focal blur off: the ensemble's samples are one camera.
    blur.PovFocalBlur.value = 0;
    EXPECT_LT(DifferentPixels(sharpNear, MarkerAt(-3.92, -2.8, 1.96, true)), near / 20);
}

// "Stereo Focus" puts the focal point where the toe-in axes cross, as the renderer does: a
// marker at the stereo focus distance stays sharp and one at the pivot spreads.
TEST_F(FocalBlurEnsembleTest, TheStereoFocusIsTheDistanceWhereTheToeInAxesCross) {
    PovRayCtrl_cls pov;
    PovFocalBlur_cls& blur = *pov.focalBlur;
    BlurAroundOneMarker(blur, 2);
    // The eyes 0.1 apart cross halfway from the camera to the pivot.
    const double halfway = 0.5 * std::sqrt(7.84 * 7.84 + 5.6 * 5.6 + 3.92 * 3.92);
    const double savedAngle = stereo->StereoGramToeInAngle.value;
    stereo->StereoGramToeInAngle.value = std::atan(0.05 / halfway) * 180 / kPosePi;
    ASSERT_NEAR(stereo->FocusDistance(0), halfway, 1e-9);

    const Picture sharpNear = MarkerAt(-3.92, -2.8, 1.96, false);
    const PixelRgb background = sharpNear.At(0, 0);
    const int near = LitPixels(sharpNear, background);
    ASSERT_GT(near, 50);
    EXPECT_LT(DifferentPixels(sharpNear, MarkerAt(-3.92, -2.8, 1.96, true)), near / 5);
    const Picture sharpPivot = MarkerAt(0, 0, 0, false);
    const int pivot = LitPixels(sharpPivot, background);
    EXPECT_GT(DifferentPixels(sharpPivot, MarkerAt(0, 0, 0, true)), pivot / 2);
    EXPECT_NEAR(stereo->focusDistance, halfway, 1e-9);
    stereo->StereoGramToeInAngle.value = savedAngle;
}

}  // namespace
