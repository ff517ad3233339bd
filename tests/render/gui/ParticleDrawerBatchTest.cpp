// Long draws go to the GL in bounded batches with a check after each: no check falls between
// glBegin and glEnd (the GL refuses the wait for the picture there), no form sends more than a
// batch between two checks, and an abort taken at a check ends the picture at that batch. Every
// check of these draws is made due, so each waits for the GL and polls; the tests read what
// the picture holds at each check. A top orthographic camera maps x -10..10 onto the 800 pixels
// of the window: particles are laid out on pixel centres in draw order.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DrawTypes.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "render/gui/ParticleDrawerShared.h"
#include "tests/render/gui/ParticleDrawerFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GLInfo.h"
#include "view/ShadowVolumeGL.h"

namespace {

using tv3test::RGBA8;

int LitPixels(const std::vector<RGBA8>& pixels) {
    int lit = 0;
    for (const RGBA8& p : pixels) lit += p.r > 0 || p.g > 0 || p.b > 0;
    return lit;
}

// One paint's checks, as the view's paint starts them: each made due (the next one too), the
// figure `measure` gives noted at each, and the abort button found pressed at check `stopAt`
// (counted from 1; 0: never).
class CheckWatch {
public:
    CheckWatch(std::function<int()> measure, int stopAt) : measure_(std::move(measure)), stopAt_(stopAt) {
        LongTaskAbortHooks hooks;
        hooks.abortButtonPressed = [this] {
            seen.push_back(measure_ ? measure_() : 0);
            LastAbortPoll = -kLongAgo;
            return stopAt_ > 0 && static_cast<int>(seen.size()) == stopAt_;
        };
        previous_ = SetLongTaskAbortHooks(std::move(hooks));
        BeginLongTaskAbortChecks();
        LastAbortPoll = -kLongAgo;
    }
    // The abort and its note end with the paint, as the next paint would clear them.
    ~CheckWatch() {
        SetLongTaskAbortHooks(std::move(previous_));
        BeginLongTaskAbortChecks();
        TakeAbortNotes();
    }
    CheckWatch(const CheckWatch&) = delete;
    CheckWatch& operator=(const CheckWatch&) = delete;

    std::vector<int> seen;

private:
    static constexpr long kLongAgo = 1000000;
    std::function<int()> measure_;
    int stopAt_ = 0;
    LongTaskAbortHooks previous_;
};

class DrawBatchTest : public particletest::DrawerTest<tv3test::ShaderTest> {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        Register();
        ASSERT_TRUE(TheShaderCtrl->available);
        const int viewport[4] = {0, 0, kWidth, kHeight};
        TheShaderCtrl->SetViewportUniforms(viewport, 0.0f, 0.0f);
        options.Classify.value = 0;
        GLAttribute_cls& a = particles.attributes[0];
        a.DrawQuality.value = 0;
        a.PointSize.value = 1;
        a.RadiusType.value = 1;
        particles.attributes.Constant(0, 1.0f, 0.5f, 0.0f, 1.0f);
        // A headlight for the spheres and their programs.
        const float direction[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnable(GL_LIGHT0);
        drawer->lightCount = 1;
    }
    void TearDown() override {
        glDisable(GL_LIGHT0);
        DrawerTest::TearDown();
    }

    // Particles on every `spacing`-th pixel centre, row by row from the lower left, of radius
    // `radius` pixels (RadiusType= 1); their number.
    int ShowGrid(int spacing, float radius) {
        constexpr float kUnitsPerPixel = 2 * particletest::kHalfWidth / kWidth;
        const int columns = kWidth / spacing, rows = kHeight / spacing;
        std::vector<std::array<float, 3>> positions;
        for (int j = 0; j < columns * rows; ++j) {
            const int x = spacing * (j % columns) + spacing / 2, y = spacing * (j / columns) + spacing / 2;
            positions.push_back({-particletest::kHalfWidth + (x + 0.5f) * kUnitsPerPixel,
                                 -particletest::kHalfHeight + (y + 0.5f) * kUnitsPerPixel, 0.0f});
        }
        particles.attributes[0].RadiusFactorForConst.value = radius * kUnitsPerPixel;
        drawer->ReleaseFrames();
        EXPECT_TRUE(particles.Make(positions, std::vector<float>(positions.size(), 1.0f)));
        Display();
        return static_cast<int>(positions.size());
    }

    // One paint of sample `sample` (the view's pass: the states the drawer leaves put back),
    // with the lit pixels read at each check; the picture and those counts.
    struct Watched {
        std::vector<RGBA8> picture;
        std::vector<int> litAtChecks;
    };
    Watched Paint(int stopAt, const std::string& what, std::int32_t sample = 0) {
        if (sample == 0) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CheckWatch watch([] { return LitPixels(ReadPixels(0, 0, kWidth, kHeight)); }, stopAt);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        drawer->Draw(0, sample, false, Set());
        glPopAttrib();
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        return {ReadPixels(0, 0, kWidth, kHeight), watch.seen};
    }
};

// Each draw form of many particles: a full paint and its repaint (a replay of recorded lists)
// paint the same, check at least once every `batch` particles and draw at most that many
// between two checks (and after the last); an abort at the second check leaves the picture as
// that check saw it.
TEST_F(DrawBatchTest, EachFormChecksAfterEveryBatchAndAnAbortEndsThePictureThere) {
    GLAttribute_cls& a = particles.attributes[0];
    tv3test::TempDir dir;
    const std::int64_t bufferChunk = TheGLInfo().BatchMaxElementsVertices() / 4;
    const auto perParticleColour = [&] { a.Curve(CURVE_COLOR).UseColorCurve.value = true; };
    const struct {
        const char* what;
        int spacing;    // pixels between particles
        float radius;   // pixels
        std::int64_t batch;
        std::function<void()> setUp;
    } cases[] = {
        {"points one by one", 1, 0.5f, kBatchCost, perParticleColour},
        {"points recorded and replayed", 1, 0.5f, kBatchCost,
         [&] {
             perParticleColour();
             preferences.useDisplayList.value = 1;
         }},
        {"points from buffers", 1, 0.5f, bufferChunk,
         [&] {
             perParticleColour();
             preferences.useDisplayList.value = 2;
         }},
        {"billboards in chunks", 2, 0.5f, kSquaresPerBatch, [&] { a.DrawType.value = DRAW_BILLBOARD; }},
        {"billboards built by workers", 2, 0.5f, 20000,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             preferences.billboardMulti.value = 1;
             preferences.billboardBufferMax.value = 20000;
         }},
        {"point sprites", 2, 0.5f, kSquaresPerBatch,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             a.texture.GasShader.value = 4;
             // A white image: every pixel of a sprite shows.
             wxImage white(16, 16);
             white.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
             ASSERT_TRUE(white.SaveFile(wxString::FromUTF8(dir.File("white.png")), wxBITMAP_TYPE_PNG));
             a.texture.TexFormat0.valueText = dir.File("white.png");
             a.UpdateTexture(0);
         }},
        {"spheres", 20, 5.0f, kMeshesPerBatch, [&] { a.DrawType.value = DRAW_SPHERE; }},
        {"classified squares", 2, 0.5f, kBatchCost / kSquareCost,
         [&] {
             a.DrawType.value = DRAW_BILLBOARD;
             options.Classify.value = 1;
         }},
    };
    for (const auto& c : cases) {
        a.DrawType.value = DRAW_POINT;
        a.texture.GasShader.value = 0;
        a.Curve(CURVE_COLOR).UseColorCurve.value = false;
        options.Classify.value = 0;
        preferences.useDisplayList.value = 0;
        preferences.billboardMulti.value = 0;
        preferences.billboardBufferMax.value = 400000;
        c.setUp();
        particles.classify = options.Classify.value;
        const int count = ShowGrid(c.spacing, c.radius);
        if (HasFatalFailure()) return;
        const Watched first = Paint(0, c.what);
        const int lit = LitPixels(first.picture);
        ASSERT_GE(lit, count) << c.what << ": each particle lights a pixel";
        const double perParticle = static_cast<double>(lit) / count;
        const Watched again = Paint(0, c.what);
        EXPECT_TRUE(again.picture == first.picture) << c.what << ": the repaint differs";
        for (const Watched* paint : {&first, &again}) {
            EXPECT_GE(static_cast<std::int64_t>(paint->litAtChecks.size()) + 1, count / c.batch) << c.what;
            int before = 0;
            std::vector<int> litAfter = paint->litAtChecks;
            litAfter.push_back(lit);
            for (const int now : litAfter) {
                EXPECT_LE(now - before, (c.batch + 1) * perParticle * 1.1) << c.what << ": drawn between two checks";
                before = now;
            }
        }
        const Watched stopped = Paint(2, c.what);
        if (stopped.litAtChecks.size() < 2) {
            ADD_FAILURE() << c.what << ": the draw made " << stopped.litAtChecks.size() << " checks";
            continue;
        }
        EXPECT_EQ(LitPixels(stopped.picture), stopped.litAtChecks[1]) << c.what << ": drawn after the abort";
        EXPECT_LT(stopped.litAtChecks[1], lit) << c.what;
    }
}

// Points of one colour go from the index list in batches with a check after each, the last
// included. A batch's cost grows with the pixels its points fill: points of 64 pixels (4096
// pixels each) go in batches of at most a twentieth of the one-pixel points'. An abort at the
// first check draws nothing after it.
TEST_F(DrawBatchTest, OneColourPointsGoInBatchesSizedByThePixelsTheyFill) {
    GLAttribute_cls& a = particles.attributes[0];
    a.DrawType.value = DRAW_POINT;
    const int count = ShowGrid(2, 0.5f);
    ASSERT_LE(count, TheGLInfo().BatchMaxElementsVertices() / 3) << "the index-list form draws them";
    const auto paint = [&](int stopAt) {
        drawer->counters.indexedPoints = 0;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CheckWatch watch([&] { return static_cast<int>(drawer->counters.indexedPoints); }, stopAt);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        drawer->Draw(0, 0, false, Set());
        glPopAttrib();
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        return watch.seen;
    };
    int largestOfOnePixel = 0;
    for (const int size : {1, 64}) {
        SCOPED_TRACE(std::to_string(size) + " pixels");
        a.PointSize.value = size;
        const std::vector<int> checks = paint(0);
        ASSERT_EQ(drawer->counters.indexedPoints, count);
        ASSERT_GE(checks.size(), 2u);
        EXPECT_EQ(checks.back(), count) << "a check after the last batch";
        int largest = 0;
        for (std::size_t k = 1; k < checks.size(); ++k) largest = std::max(largest, checks[k] - checks[k - 1]);
        largest = std::max(largest, checks[0]);
        if (size == 1) {
            EXPECT_LE(largest, kBatchCost);
            largestOfOnePixel = largest;
        } else {
            EXPECT_LE(20 * largest, largestOfOnePixel) << "points sent between two checks";
        }
        const std::vector<int> stopped = paint(1);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(drawer->counters.indexedPoints, stopped[0]) << "points sent after the abort";
        EXPECT_LT(stopped[0], count);
    }
    a.PointSize.value = 1;
}

// A recording that an abort cut short holds the batches recorded before it; the repaint of the
// frame replays them and draws the rest directly. With two ensemble samples each sample keeps
// its own count: the sample recorded whole draws nothing directly.
TEST_F(DrawBatchTest, AnAbortedRecordingIsReplayedAndOnlyItsRestDrawnDirectly) {
    TimeLine_cls line;
    line.TimeUseEnsemble.value = true;
    line.EnsembleDownsize.value = 1;
    line.blurSamples = 2;
    drawer->services.timeLine = &line;
    particles.attributes[0].Curve(CURVE_COLOR).UseColorCurve.value = true;
    const int count = ShowGrid(1, 0.5f);
    const int perSample = count / 2;
    ASSERT_GT(perSample, 2 * kBatchCost);

    preferences.useDisplayList.value = 0;
    Paint(0, "direct", 0);
    const std::vector<RGBA8> direct = Paint(0, "direct", 1).picture;
    ASSERT_EQ(LitPixels(direct), count);

    preferences.useDisplayList.value = 1;
    const int checksOfSample0 = static_cast<int>(Paint(0, "recording", 0).litAtChecks.size());
    ASSERT_GE(checksOfSample0, 2);
    // Sample 1 stopped at its second check: two batches recorded.
    Paint(2, "recording stopped", 1);
    const int directBefore = drawer->counters.directPoints;
    Paint(0, "replay", 0);
    EXPECT_EQ(drawer->counters.directPoints - directBefore, 0) << "sample 0 is in its lists";
    const Watched replayed = Paint(0, "replay", 1);
    EXPECT_EQ(drawer->counters.directPoints - directBefore, perSample - 2 * kBatchCost) << "sample 1's rest";
    EXPECT_TRUE(replayed.picture == direct) << "the replay with the rest paints what the direct form paints";
    drawer->services.timeLine = nullptr;
}

// The shadow volumes of the fast and the classified path: a check after every batch of the
// shadow record's, and after an abort no more than the batch the classified path had begun
// (volumes of particles before the check).
TEST_F(DrawBatchTest, ShadowVolumesAreCheckedAfterEveryBatch) {
    InitShadowSettings();
    TheShadowSettings().ShadowType.value = SHADOW_ONLY;
    GLAttribute_cls& a = particles.attributes[0];
    a.DrawType.value = DRAW_SPHERE;
    a.texture.CastShadow.value = 1;
    for (int l = 0; l < 7; ++l) {
        a.texture.LightRecieve.values[l] = true;
        a.texture.CastShadowRespective.values[l] = true;
    }
    drawer->shadowLightDirection[0] = 1;
    drawer->shadowLightDirection[2] = 1;
    for (const std::uint32_t classify : {0u, 1u}) {
        const std::string what = "Classify=" + std::to_string(classify);
        options.Classify.value = classify;
        particles.classify = classify;
        const int count = ShowGrid(5, 1.0f);
        drawer->shadowPass = true;
        ShadowVolumeGL& drawing = dynamic_cast<ShadowVolumeGL&>(*drawer->ShadowRecord().drawing);
        const auto paint = [&](int stopAt) {
            drawing.batchDraws = 0;
            CheckWatch watch([&] { return drawing.batchDraws; }, stopAt);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glEnable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            drawer->Draw(0, 0, false, Set());
            glPopAttrib();
            EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
            return watch.seen;
        };
        const std::vector<int> full = paint(0);
        const int batches = drawing.batchDraws;
        EXPECT_GE(batches, count / ShadowVolumeBatch::kCapacity) << what;
        EXPECT_GE(static_cast<int>(full.size()) + 1, count / ShadowVolumeBatch::kCapacity) << what;
        int before = 0;
        for (const int now : full) {
            EXPECT_LE(now - before, 2) << what << ": batches drawn between two checks";
            before = now;
        }
        const std::vector<int> stopped = paint(2);
        ASSERT_GE(stopped.size(), 2u) << what;
        EXPECT_LE(drawing.batchDraws, stopped[1] + static_cast<int>(classify)) << what << ": batches drawn after the abort";
        EXPECT_LT(drawing.batchDraws, batches) << what;
        drawer->shadowPass = false;
    }
    drawer.reset();  // the drawer first, then the shadow state it drew with
    ShadowCylinderArrays = ShadowCylinderTemplate{};
    TheShadowSettings().ShadowType.value = 0;
    DeleteShadowSettings();
}

}  // namespace
