// A classification script that loops, stopped by one real click on Abort while a Fisheye
// view (four face passes) builds a frame of many particles, as a user meets it after the
// expression editor: its closing over the view paints the view at once, while the redraw its
// command asked for waits in the queue. The click ends the script and the paint that ran it;
// the redraw asked for before the click starts no paint, and no face pass draws the
// particles after it.
#include <gtest/gtest.h>

#include <wx/event.h>

#include <functional>

#include "core/MainMenuId.h"
#include "render/DrawOptionSettings.h"
#include "tests/app/serial/LongWorkClickTest.h"
#include "view/MainGLCanvas.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "widgets/CommandEvents.h"

namespace {

using namespace clicktest;

class ScriptAbortOnFisheyeTest : public LongWorkClickTest {};

TEST_F(ScriptAbortOnFisheyeTest, OneClickEndsALoopingClassificationAndTheFacePassesAfterIt) {
    ASSERT_TRUE(LoadLongPointDraw());
    ViewCanvasSettings& settings = view->canvasSettings;
    const int projection = settings.GLGeometry.value;
    settings.GLGeometry.value = PROJECTION_FISHEYE;
    DrawOptionSettings& options = *core_->drawOptions;
    options.Classify.value = 2;
    // The face passes' particle draws, counted.
    int particlePasses = 0;
    const std::function<void(const ParticlePassCall&)> drawParticles = DrawParticlePass;
    DrawParticlePass = [&](const ParticlePassCall& call) {
        ++particlePasses;
        drawParticles(call);
    };
    // The program's own loop after the editor's OK: the view uncovered is painted first, the
    // redraw the command asked for is taken after that paint.
    bool redrawQueued = false;
    const auto queueRedraw = [&](wxPaintEvent& event) {
        if (!redrawQueued) SendMenuEvent(frame_, ID_REDRAW_VIEWS);
        redrawQueued = true;
        event.Skip();
    };
    view->Bind(wxEVT_PAINT, queueRedraw);

    const WorkRun run =
        Run([&] { SetEditedClassifyExpression(options, "while true do end return 1"); }, 1500ms);
    view->Unbind(wxEVT_PAINT, queueRedraw);
    std::printf("the paint ended %.2f s and the work %.2f s after the press, %zu paint(s) after it; %d particle "
                "pass(es)\n",
                run.pressToPaintEnd, run.PressToEnd(), run.paintsAfterPress, particlePasses);
    DrawParticlePass = drawParticles;
    ASSERT_TRUE(run.pressedInWork) << "the press came before the paint or after the work";
    ExpectEndedByClick(run, 1.0, Seconds(run.ended - run.began));
    EXPECT_EQ(run.paintsAfterPress, 0u);
    // The script ran in the frame's build, before the first face: a face pass after the
    // click draws the 8,000,000 particles unclassified into its face.
    EXPECT_EQ(particlePasses, 0) << "face passes drew the particles after the script was stopped";

    options.Classify.value = 0;
    options.ClassifyExpression.valueText = "return 0";
    settings.GLGeometry.value = projection;
    Attribute().AlphaType.value = 0;
}

}  // namespace
