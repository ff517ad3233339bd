#pragma once
// The fixture of the particle drawer's GL tests: a drawer on the test's draw options and
// preferences, the frames of the test's particles shown through it, and a top orthographic
// camera that maps x -10..10 onto the window's width, so each particle's centre pixel is
// computed from its position. `GLBase` is the harness the suite needs (the plain GL test, or
// the shader test with its manager).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Preference.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/SortKeys.h"
#include "tests/render/ParticleFrameFixture.h"
#include "tests/support/GLTestHarness.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"

namespace particletest {

constexpr float kHalfWidth = 10.0f;
constexpr float kHalfHeight = kHalfWidth * tv3test::GLTest::kHeight / tv3test::GLTest::kWidth;

// Sets the camera: the projection of the view above, the model-view identity.
inline void TopOrthographicCamera() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kHalfWidth, kHalfWidth, -kHalfHeight, kHalfHeight, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

template <class GLBase>
class DrawerTest : public GLBase {
protected:
    using RGBA8 = tv3test::RGBA8;
    static constexpr int kWidth = GLBase::kWidth;
    static constexpr int kHeight = GLBase::kHeight;

    // The suite sets "Classify=" and the attributes after this.
    void SetUp() override {
        GLBase::SetUp();
        if (this->HasFatalFailure()) return;
        glproc::SharedEntryPoints().Load(glproc::GLCapabilities::FromCurrentContext());
        TheGLInfo().Collect();
        options.InitConfig();
        options.SortOrder.value = SORT_NONE;
        drawer = std::make_unique<ParticleDrawer_cls>();
        drawer->services.drawOptions = &options;
        drawer->services.preferences = &preferences;
        // The eye above the x-y plane, looking down -z with +y up, as the camera.
        const float eye[3] = {0, 0, 50}, direction[3] = {0, 0, -1}, up[3] = {0, 1, 0};
        drawer->SetSortView(eye, direction, direction, up);
        TopOrthographicCamera();
    }
    void TearDown() override {
        drawer.reset();  // releases the displayed frame
        GLBase::TearDown();
    }

    ParticleAttributeSet Set() {
        ParticleAttributeSet set{};
        for (int t = 0; t < 4; ++t) set[static_cast<std::size_t>(t)] = &particles.attributes[t];
        return set;
    }
    // The particles' frame (just made by the suite) becomes the displayed one; the drawer
    // frees it.
    void Display() {
        DisplayedFrame = particles.frame;
        particles.frame = nullptr;
    }
    std::vector<RGBA8> Paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawer->Draw(0, 0, false, Set());
        EXPECT_EQ(this->TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        return this->ReadPixels(0, 0, kWidth, kHeight);
    }

    // The picture and the drawer's counters with the sprites drawn as the programs' squares
    // (0) and as points where they fit (1). As the view's particle pass, the states the
    // drawer leaves (depth writes as the type wants them) are put back after it.
    void PaintAsSquaresAndPoints(const std::string& what, std::vector<RGBA8> (&shown)[2],
                                 ParticleDrawCounters (&counted)[2]) {
        for (const bool points : {false, true}) {
            drawer->spritesAsPoints = points;
            drawer->counters = ParticleDrawCounters{};
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            drawer->Draw(0, 0, false, Set());
            glPopAttrib();
            EXPECT_EQ(this->TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
            shown[points] = this->ReadPixels(0, 0, kWidth, kHeight);
            counted[points] = drawer->counters;
        }
    }

    // Two pictures of the same scene: `reference` lights over 1000 pixels (else `blank` is
    // reported) and at most 1 in 200 of them differ in `other`. Returns the lit count.
    static int ExpectNearlyAlike(const std::string& what, const std::vector<RGBA8>& reference,
                                 const std::vector<RGBA8>& other, const char* blank) {
        int lit = 0, differing = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            lit += reference[i].r > 0 || reference[i].g > 0 || reference[i].b > 0;
            differing += tv3test::ChannelDistance(reference[i], other[i]) > 2;
        }
        EXPECT_GT(lit, 1000) << what << ": " << blank;
        EXPECT_LE(differing, lit / 200) << what << ": " << differing << " of " << lit << " lit pixels differ";
        return lit;
    }

    static int PixelX(float x) { return static_cast<int>((x + kHalfWidth) / (2 * kHalfWidth) * kWidth); }
    static int PixelY(float y) { return static_cast<int>((y + kHalfHeight) / (2 * kHalfHeight) * kHeight); }
    static RGBA8 At(const std::vector<RGBA8>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }
    static RGBA8 AtParticle(const std::vector<RGBA8>& pixels, float x, float y) {
        return At(pixels, PixelX(x), PixelY(y));
    }

    DrawOptionSettings options;
    Preference_cls preferences;
    Frame particles;
    std::unique_ptr<ParticleDrawer_cls> drawer;
};

}  // namespace particletest
