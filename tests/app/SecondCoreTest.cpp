// Two cores, one after the other, in one process (as the test programs make them, one per
// suite): the second core's views start the shared GL state again, so a frame drawn through
// the frame-buffer objects shows its particles in each.
#include <gtest/gtest.h>

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/SnapData.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/support/EventPump.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/ViewState.h"

namespace {

constexpr unsigned char kYellow[3] = {255, 204, 0};

// The pixels of one frame of view 0 drawn through its face targets, read back before any
// swap; empty when the core could not be made or nothing could be drawn.
std::vector<std::uint8_t> DrawParticlesWithANewCore(const std::string& file, int& litPixels) {
    litPixels = 0;
    tv3test::ResetProcessState();
    TimeVariablesText.clear();
    auto* core = new AppCore;
    std::vector<std::uint8_t> pixels;
    FrameMain_cls* frame = core->frame;
    EXPECT_NE(frame, nullptr);
    if (frame) {
        apptest::ReadTimeCountPositionRadius(*core->dataLoader);
        core->LoadParticleData(file);
        DataSequenceList_cls* store = core->dataSequences;
        EXPECT_TRUE(widgettest::PumpUntil([&] {
            store->Current()->PrepareSnap(0, 0.0, false, true);
            return store->IsSnapReady(0, 0.0, false);
        }));
        core->drawOptions->Classify.value = 0;
        frame->preferences->useFbo.value = 1;
        GLAttribute_cls& a = (*core->renderAttributes)[0];
        for (int c = 0; c < 3; ++c) a.Curve(CURVE_COLOR).ConstantColor.values[c] = kYellow[c] / 255.0f;
        a.Curve(CURVE_COLOR).ConstantColor.values[3] = 1.0f;
        a.PointSize.value = 9;
        a.RadiusType.value = 1;           // PointSize= pixels across
        a.texture.PointShader.value = 1;  // through the point program

        MainGLCanvas_cls* view = frame->topHalf->AllViews()[0]->view;
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = false;
        view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
        const int before = view->paintCounter;
        view->Redraw(true);
        EXPECT_TRUE(widgettest::PumpUntil([&] { return view->paintCounter > before; }));

        EXPECT_TRUE(SharedGLContext && SharedGLContext->SetCurrent(*view));
        BeginLongTaskAbortChecks();
        const wxSize size = view->GetClientSize();
        view->width = view->clientWidth = view->previewWidth = size.x;
        view->height = view->clientHeight = view->previewHeight = size.y;
        view->UpdateTimeValues();
        EXPECT_TRUE(view->RenderScene());
        EXPECT_TRUE(TheShaderCtrl && TheShaderCtrl->registered) << "the core's programs are built";
        pixels.resize(static_cast<std::size_t>(4 * size.x * size.y));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (std::abs(pixels[i] - kYellow[0]) <= 3 && std::abs(pixels[i + 1] - kYellow[1]) <= 3 &&
                std::abs(pixels[i + 2] - kYellow[2]) <= 3) {
                ++litPixels;
            }
        }
        core->CloseParticleData();
        frame->Destroy();
    }
    tv3test::PumpEvents(5);
    delete core;
    tv3test::ResetProcessState();
    return pixels;
}

TEST(SecondCoreTest, AFrameThroughTheFaceTargetsShowsTheParticlesWithEachCore) {
    tv3test::TempDir dir;
    const std::string file = apptest::WriteFiveParticleFile(dir);
    ASSERT_FALSE(file.empty());

    int firstLit = 0, secondLit = 0;
    const std::vector<std::uint8_t> first = DrawParticlesWithANewCore(file, firstLit);
    const std::vector<std::uint8_t> second = DrawParticlesWithANewCore(file, secondLit);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Five points of 9 x 9 pixels: at least their centres, whatever the face sampling does
    // to their edges.
    EXPECT_GE(firstLit, 5);
    EXPECT_EQ(secondLit, firstLit);
    EXPECT_TRUE(second == first) << "the second core draws the first one's picture";
}

}  // namespace
