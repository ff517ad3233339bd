// The face passes of a view as the status bar and the Abort button see them: the
// percentage of one frame, across faces, samples, light passes and warps, never goes back
// within a named phase; an abort at a check inside a face pass ends the drawing of the
// faces after it and of the warps. The particle pass is a stand-in that reports its
// progress and polls as the particle drawer does.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "core/StatusBarText.h"
#include "core/TaskStopwatch.h"
#include "render/ShadowSettings.h"
#include "tests/support/AbortState.h"
#include "tests/view/RenderPassFixture.h"
#include "view/ProjectionPass.h"

namespace {

const PixelRgb kSceneBackground{51, 102, 153};

// What the status bar would show at each poll.
struct Report {
    int phase, percent, pass, eye;
};

// Some pixel of the picture (every eighth row and column) has the colour.
bool Shows(const Picture& picture, PixelRgb colour) {
    for (int y = 0; y < picture.height; y += 8) {
        for (int x = 0; x < picture.width; x += 8) {
            if (Near(picture.At(x, y), colour, 2)) return true;
        }
    }
    return false;
}

class FacePassProgressTest : public RenderPassTest {
protected:
    void SetUp() override {
        RenderPassTest::SetUp();
        TheCanvasSettings->FBOBufferFishEye.value = 0;  // 2048
        view->canvasSettings.ShowData.value = true;
        // Each poll records what the status bar shows; the button is held from poll
        // `pressAt` on.
        LongTaskAbortHooks hooks;
        hooks.refreshStatus = [this] {
            reports.push_back({RenderProgress.phase.load(), RenderProgress.percent.load(),
                               RenderProgress.passIndex.load(), RenderProgress.eye.load()});
        };
        hooks.abortButtonPressed = [this] { return pressAt > 0 && static_cast<int>(reports.size()) >= pressAt; };
        SetLongTaskAbortHooks(hooks);
        saved = DrawParticlePass;
        // The particle draw of a pass: four batches of a quarter of a second, a check after
        // each; it stops at the check that finds an abort.
        DrawParticlePass = [this](const ParticlePassCall&) {
            ++passes;
            BeginDrawProgress();
            for (int batch = 1; batch <= 4; ++batch) {
                if (AbortRequested) ++passesAfterAbort;
                TaskStopwatch.Start(TaskStopwatch.Time() + 250);
                SetDrawProgress(batch, 4);
                PollLongTaskAbort();
                if (CheckLongTaskAbort()) return;
            }
        };
    }
    void TearDown() override {
        DrawParticlePass = saved;
        TheCanvasSettings->FBOBufferFishEye.value = 1;
        RenderPassTest::TearDown();
    }

    tv3test::ScopedAbortState abortState;
    std::function<void(const ParticlePassCall&)> saved;
    std::vector<Report> reports;
    int pressAt = 0;  // 0: never
    int passes = 0;
    int passesAfterAbort = 0;
};

TEST_F(FacePassProgressTest, APercentageNeverGoesBackWithinAPhaseOfOneFrame) {
    struct Case {
        const char* name;
        int projection;
        int ensemble;  // samples averaged per face (1: none)
        int shadowLights;
        int faces;
    };
    const Case cases[] = {
        {"fisheye", PROJECTION_FISHEYE, 1, 0, 4},
        {"equirectangular, three samples a face", PROJECTION_EQUIRECTANGULAR, 3, 0, 6},
        {"planar, stencil shadows of two lights", PROJECTION_PERSPECTIVE, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetViewDirection(VIEW_FREE, c.projection);
        line->TimeUseEnsemble.value = c.ensemble > 1;
        line->blurSamples = c.ensemble;
        lights->LightNumber.value = c.shadowLights;
        TheShadowSettings().ShadowType.value = c.shadowLights > 0 ? 1 : 0;
        reports.clear();
        Render();
        std::array<int, 3> last{{-1, -1, -1}};
        std::vector<bool> facesSeen(static_cast<std::size_t>(c.faces), false);
        for (const Report& r : reports) {
            ASSERT_TRUE(r.phase >= 0 && r.phase <= 2);
            EXPECT_GE(r.percent, last[static_cast<std::size_t>(r.phase)]) << "phase " << r.phase << " face " << r.pass;
            last[static_cast<std::size_t>(r.phase)] = r.percent;
            if (r.pass >= 0 && r.pass < c.faces) facesSeen[static_cast<std::size_t>(r.pass)] = true;
        }
        for (int j = 0; j < c.faces; ++j) EXPECT_TRUE(facesSeen[static_cast<std::size_t>(j)]) << "face " << j;
        EXPECT_GT(last[0], 80) << "the lit scene ends near the end of the frame";
    }
    line->TimeUseEnsemble.value = false;
    line->blurSamples = 1;
}

// A fisheye view of four faces whose sky a Background filter paints on each: the Abort button
// held at the second check of face 1 ends that face's particles there; faces 2 and 3 are
// left cleared (no sky, no particles), and the faces are not warped into the picture.
TEST_F(FacePassProgressTest, AnAbortInAFacePassEndsTheFacesAfterItAndTheirWarps) {
    const SkyFilterLists lists(*view);
    const PixelRgb sky = SkyFilterLists::kSky;
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);

    pressAt = 6;  // face 0 makes four checks; face 1's second finds the button held
    const Picture picture = Render();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(passesAfterAbort, 0);
    ProjectionPass& pass = *SharedProjectionPass();
    for (int face = 0; face < 4; ++face) {
        const Picture target = ReadTarget(*pass.faceTargets[face]);
        EXPECT_EQ(Shows(target, sky), face < 2) << "face " << face;
        if (face >= 2) EXPECT_TRUE(Near(target.At(0, 0), kSceneBackground, 2)) << "face " << face << " left cleared";
    }
    EXPECT_FALSE(Near(picture.At(picture.width / 2, picture.height / 2), sky, 2)) << "no faces warped";
    EXPECT_TRUE(CheckLongTaskAbort());

    // Unpressed, the sky of every face is warped into the picture.
    pressAt = 0;
    passes = 0;
    const Picture whole = Render();
    EXPECT_EQ(passes, 4);
    EXPECT_TRUE(Near(whole.At(whole.width / 2, whole.height / 2), sky, 2));
}

}  // namespace
