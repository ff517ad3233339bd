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
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterInfo.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowSettings.h"
#include "render/SortKeys.h"
#include "tests/data/FrameAttributesFixture.h"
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

// An Info filter listing every particle of a frame shown: the labels of a face are queued
// and drawn a batch at a time with a check after each. The Abort button found held at the
// check after the second batch ends them there: no label is queued or drawn after it; held
// during the face's particles, no label is queued at all.
TEST_F(FacePassProgressTest, InfoLabelsOfEveryParticleStopAtTheCheckThatFindsAnAbort) {
    SkyFilterLists lists(*view);
    FilterCtrl& filtering = lists.list(0);
    auto& info = static_cast<FilterInfo_cls&>(*filtering.At(filtering.Create(FILTER_INFO, -1)));
    info.Data().InfoString.valueText = "all";
    FilterCtrl* const shownLabels = view->services.filterLists[0];
    view->services.filterLists[0] = &filtering;
    const std::size_t batch = TagRenderer::kTagsPerBatch;
    const std::int32_t count = static_cast<std::int32_t>(3 * batch + 10);
    SnapData_cls snap;
    snap.Allocate(count);
    frametest::Attributes attributes;
    DisplayedFrame = SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
    DisplayedSortKeys = AllocateSortKeys(count);
    for (std::int32_t i = 0; i < count; ++i) DisplayedSortKeys[static_cast<std::size_t>(i)].index = i;
    DrawCount = count;

    // Every check polls; each poll notes the labels drawn so far.
    std::vector<std::size_t> drawnAtPolls;
    int stopAt = 0;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [&] {
        TaskStopwatch.Start(TaskStopwatch.Time() + 250);
        drawnAtPolls.push_back(view->tagRenderer.drawn);
        return stopAt > 0 && static_cast<int>(drawnAtPolls.size()) >= stopAt;
    };
    SetLongTaskAbortHooks(hooks);
    const TagRenderer& labels = view->tagRenderer;

    Render();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(labels.drawn, static_cast<std::size_t>(count));
    const std::size_t particlePolls = 4;  // the stand-in's
    ASSERT_GE(drawnAtPolls.size(), particlePolls + 3);
    for (std::size_t k = particlePolls; k < drawnAtPolls.size(); ++k) {
        EXPECT_LE(drawnAtPolls[k] - drawnAtPolls[k - 1], batch) << "labels drawn between two checks";
    }

    drawnAtPolls.clear();
    stopAt = static_cast<int>(particlePolls) + 2;
    Render();
    ASSERT_EQ(drawnAtPolls.size(), particlePolls + 2);
    EXPECT_EQ(drawnAtPolls.back(), 2 * batch);
    EXPECT_EQ(labels.drawn, 2 * batch) << "labels drawn after the abort";
    EXPECT_EQ(labels.tags.size(), 2 * batch) << "labels queued after the abort";

    drawnAtPolls.clear();
    stopAt = 2;
    Render();
    EXPECT_EQ(labels.tags.size(), 0u) << "labels queued after an abort in the particles";
    EXPECT_EQ(labels.drawn, 0u);

    view->services.filterLists[0] = shownLabels;
    SnapFrame_cls::Release(DisplayedFrame);
    DisplayedFrame = nullptr;
    DisplayedSortKeys.reset();
    DrawCount = 0;
}

}  // namespace
