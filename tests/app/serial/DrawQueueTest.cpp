// How much a long draw of large particles leaves queued in the GL when it looks at the Abort
// button, for every form that sends particles to the GL: the drawer alone on the tests' GL
// canvas, the program on two cores as the click tests run it. The software renderer fills large
// points, squares and sprites far more slowly than they are sent; whatever the GL still holds
// when a check is due is drawn before the button is read. So what is judged is the program's
// work between two looks at the button, the GL's drawing included, and after the look that
// takes an abort until the GL has drawn the last of it.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DrawTypes.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/render/gui/ParticleDrawerFixture.h"
#include "tests/support/AbortState.h"
#include "tests/support/TestSupport.h"
#include "tests/view/OwnGLListsTest.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GLMesh.h"
#include "view/ShaderCtrl.h"

namespace {

using clicktest::Clock;
using clicktest::Seconds;

// The looks at the button a draw makes before the abort it takes at the last.
constexpr int kLooks = 4;
// The work allowed between two looks: a second on each core.
constexpr double kWorkBetweenLooks = clicktest::kCores * 1.0;

// An Object filter whose every mesh is the view's Low sphere, in the particle's colour.
class SphereObjects : public ObjectMeshService {
public:
    bool HasObject(int) override { return true; }
    int GridSide(int) override { return 1; }
    bool MaterialColors(int, float[3][4]) override { return true; }
    bool BeginParticles(int, const float rgba[4], int, double) override {
        glColor4fv(rgba);
        return true;
    }
    std::uint32_t ParticleList(int, int, double, double) override { return Sphere(); }
    void EndParticles(int) override {}
    bool PrepareLists(int, double) override { return true; }
    void UseMaterial(int, const float* rgba, int) override { glColor4fv(rgba); }
    std::uint32_t MeshList(int, int) override { return Sphere(); }

private:
    static GLuint Sphere() { return TheIcosphereCache().List(25); }
};

// The spheres' lists are built in the harness's context: a view of the click tests before
// built them in the views' context.
class DrawQueueTest : public particletest::DrawerTest<tv3test::OwnGLListsOn<tv3test::ShaderTest>> {
protected:
    static void SetUpTestSuite() {
        // The software rasteriser's threads, as many as the cores.
        setenv("LP_NUM_THREADS", "2", 0);
        pinned_ = clicktest::PinToTwoCores();
    }

    void SetUp() override {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pinned_) << "the test needs two cores";
        Register();
        ASSERT_TRUE(TheShaderCtrl->available);
        const int viewport[4] = {0, 0, kWidth, kHeight};
        TheShaderCtrl->SetViewportUniforms(viewport, 0.0f, 0.0f);
        const float direction[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnable(GL_LIGHT0);
        drawer->lightCount = 1;
    }
    void TearDown() override {
        glDisable(GL_LIGHT0);
        GLAttribute_cls::objectMeshes = nullptr;
        DrawerTest::TearDown();
    }

    // `count` particles spread at random over the view, in front of one another.
    void ShowRandomParticles(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-particletest::kHalfWidth, particletest::kHalfWidth);
        std::uniform_real_distribution<float> y(-particletest::kHalfHeight, particletest::kHalfHeight);
        std::uniform_real_distribution<float> z(-1.0f, 1.0f);
        std::vector<std::array<float, 3>> positions(static_cast<std::size_t>(count));
        for (auto& p : positions) p = {x(random), y(random), z(random)};
        drawer->ReleaseFrames();
        ASSERT_TRUE(particles.Make(positions, std::vector<float>(positions.size(), 1.0f)));
        Display();
    }

    // One paint, as the view's: the program's CPU seconds from its start to each look at the
    // button and to the GL's last pixel, the button found pressed at look `abortAt` (0: never).
    struct Looks {
        std::vector<double> cpu;     // the start, each look, the end
        std::vector<double> wall;    // the same by the clock
        int looks = 0;
    };
    Looks Paint(int abortAt, const std::string& what) {
        const tv3test::ScopedAbortState state;
        Looks seen;
        const Clock::time_point start = Clock::now();
        const auto note = [&] {
            seen.cpu.push_back(clicktest::ProcessCpuSeconds());
            seen.wall.push_back(Seconds(Clock::now() - start));
        };
        LongTaskAbortHooks hooks;
        hooks.abortButtonPressed = [&] {
            note();
            return ++seen.looks == abortAt;
        };
        SetLongTaskAbortHooks(hooks);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        note();
        BeginLongTaskAbortChecks();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        drawer->Draw(0, 0, false, Set());
        glPopAttrib();
        glFinish();
        note();
        // The click that ends the press.
        if (seen.looks >= abortAt && abortAt > 0) AbortButtonClicked();
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        return seen;
    }

    static inline bool pinned_ = false;
};

// Each draw form at a large size, with shaders and without: the program's work between two
// looks at the button (what the GL still had to draw when a check fell due included) and after
// the look that took an abort stays within a second on each of its cores, wherever the draw is.
TEST_F(DrawQueueTest, EachFormKeepsTheGLsQueueShortAtALargeSize) {
    GLAttribute_cls& a = particles.attributes[0];
    tv3test::TempDir dir;
    wxImage white(16, 16);
    white.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
    ASSERT_TRUE(white.SaveFile(wxString::FromUTF8(dir.File("white.png")), wxBITMAP_TYPE_PNG));
    SphereObjects objects;
    // Points and squares 64 pixels across, spheres as wide.
    constexpr float kSide = 64;
    constexpr float kUnitsPerPixel = 2 * particletest::kHalfWidth / kWidth;
    const auto sprites = [&] {
        a.DrawType.value = DRAW_BILLBOARD;
        a.texture.GasShader.value = 4;
        a.texture.TexFormat0.valueText = dir.File("white.png");
        a.UpdateTexture(0);
    };
    const struct {
        const char* what;
        int count;
        std::function<void()> setUp;
        bool recorded = false;  // a paint records the lists first; the replay is judged
    } cases[] = {
        {"points of one colour", 1000000, [&] { a.DrawType.value = DRAW_POINT; }},
        {"points one by one", 1000000, [&] { a.Curve(CURVE_COLOR).UseColorCurve.value = true; }},
        {"points one by one, no shaders", 1000000,
         [&] {
             a.Curve(CURVE_COLOR).UseColorCurve.value = true;
             TheShaderCtrl->inUse = false;
         }},
        {"points replayed from lists", 1000000,
         [&] {
             a.Curve(CURVE_COLOR).UseColorCurve.value = true;
             preferences.useDisplayList.value = 1;
         },
         true},
        {"points from buffers", 1000000,
         [&] {
             a.Curve(CURVE_COLOR).UseColorCurve.value = true;
             preferences.useDisplayList.value = 2;
         }},
        {"billboards in chunks", 1000000, [&] { a.DrawType.value = DRAW_BILLBOARD; }},
        {"billboards in chunks, no shaders", 1000000,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             TheShaderCtrl->inUse = false;
         }},
        {"billboards built by workers", 1000000,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             preferences.billboardMulti.value = 1;
             preferences.billboardBufferMax.value = 20000;
         }},
        {"point sprites", 1000000, sprites},
        {"spheres", 150000, [&] { a.DrawType.value = DRAW_SPHERE; }},
        {"objects", 150000,
         [&] {
             a.DrawType.value = DRAW_OBJECT;
             GLAttribute_cls::objectMeshes = &objects;
         }},
        {"classified points", 1000000, [&] { options.Classify.value = 1; }},
        {"classified points, no shaders", 1000000,
         [&] {
             options.Classify.value = 1;
             TheShaderCtrl->inUse = false;
         }},
        {"classified squares", 1000000,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             options.Classify.value = 1;
         }},
        {"classified sprites", 1000000,
         [&] {
             sprites();
             options.Classify.value = 1;
         }},
        {"classified spheres", 150000,
         [&] {
             a.DrawType.value = DRAW_SPHERE;
             options.Classify.value = 1;
         }},
        {"classified objects", 150000,
         [&] {
             a.DrawType.value = DRAW_OBJECT;
             options.Classify.value = 1;
             GLAttribute_cls::objectMeshes = &objects;
         }},
    };
    for (const auto& c : cases) {
        a.DrawType.value = DRAW_POINT;
        a.DrawQuality.value = 0;
        a.PointSize.value = static_cast<std::uint32_t>(kSide);
        a.RadiusType.value = 1;
        a.RadiusFactorForConst.value = kSide / 2 * kUnitsPerPixel;
        a.texture.GasShader.value = 0;
        a.Curve(CURVE_COLOR).UseColorCurve.value = false;
        particles.attributes.Constant(0, 1.0f, 0.5f, 0.0f, 0.3f);
        options.Classify.value = 0;
        preferences.useDisplayList.value = 0;
        preferences.billboardMulti.value = 0;
        preferences.billboardBufferMax.value = 400000;
        TheShaderCtrl->inUse = true;
        GLAttribute_cls::objectMeshes = nullptr;
        c.setUp();
        particles.classify = options.Classify.value;
        ShowRandomParticles(c.count);
        if (HasFatalFailure()) return;
        if (c.recorded) Paint(0, c.what);
        const Looks seen = Paint(kLooks, c.what);
        double most = 0, mostWall = 0;
        for (std::size_t k = 1; k < seen.cpu.size(); ++k) {
            if (seen.cpu[k] - seen.cpu[k - 1] > most) {
                most = seen.cpu[k] - seen.cpu[k - 1];
                mostWall = seen.wall[k] - seen.wall[k - 1];
            }
        }
        std::printf("%-32s %d looks in %.2f s; at most %.2f s of CPU (%.2f s) between two\n", c.what, seen.looks,
                    seen.wall.back(), most, mostWall);
        EXPECT_EQ(seen.looks, kLooks) << c.what << ": the draw ended before the abort";
        EXPECT_LE(most, kWorkBetweenLooks) << c.what << ": " << mostWall << " s between two looks at the button";
    }
}

}  // namespace
