#pragma once
// The fixture of the render pass tests: one shown view in a frame, the services it reads
// (the lights, stereo and exposure settings among them), frames rendered in the shared
// context and read back before any swap.

#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/ExposureSettings.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewFrameFixture.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/FrameBufferObject.h"
#include "view/GLCanvasCtrl.h"
#include "view/GLProcAddress.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"

namespace {

using scenetest::SetValues;

struct PixelRgb {
    int r, g, b;
    bool operator==(const PixelRgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator<(const PixelRgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

bool Near(PixelRgb a, PixelRgb b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A picture read back with GL rows: (0, 0) is the lower left pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    PixelRgb At(int x, int y) const {
        const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture ReadBound(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

Picture ReadTarget(const FrameBufferObject& target) {
    glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    Picture p = ReadBound(target.width, target.height);
    glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
}

void SetCurve(ColorCurve_cls& curve, float r, float g, float b) {
    float* c = curve.ConstantColor.values;
    c[0] = r, c[1] = g, c[2] = b, c[3] = 1;
}

// The program's three filter lists for one test, with a Background filter in the World list
// that paints the sky in one colour (its curve off: the constant 0.1 0.3 0.5, kSky);
// gone again with the helper, their GL objects in the views' context.
class SkyFilterLists {
public:
    static constexpr PixelRgb kSky{26, 77, 128};

    explicit SkyFilterLists(MainGLCanvas_cls& view) : view_(view) {
        for (int i = 0; i < 3; ++i) lists_[i] = std::make_unique<FilterCtrl>(i);
        SetFilterLists({lists_[0].get(), lists_[1].get(), lists_[2].get()});
        FilterCtrl& world = *lists_[2];
        const bool recording = RecordEditHistory;
        RecordEditHistory = false;  // no undo step outlives these lists
        sky_ = &static_cast<FilterBG_cls&>(*world.At(world.Create(FILTER_BG, -1)));
        world.InitParamGroup(sky_->GetData()->FilterName.valueText, "Filter Scale", {1, 1, 1});
        RecordEditHistory = recording;
        sky_->BGData()->BGType.value = BG_COLOR_CURVE;
        sky_->BGData()->BGScale.value = 100;
    }
    ~SkyFilterLists() {
        EXPECT_TRUE(SharedGLContext->SetCurrent(view_));
        SetFilterLists({});
        for (auto& list : lists_) list.reset();
    }
    SkyFilterLists(const SkyFilterLists&) = delete;
    SkyFilterLists& operator=(const SkyFilterLists&) = delete;

    FilterBG_cls& sky() { return *sky_; }
    // List 0 "Filtering", 1 "Object", 2 "World".
    FilterCtrl& list(int index) { return *lists_[static_cast<std::size_t>(index)]; }

private:
    MainGLCanvas_cls& view_;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists_;
    FilterBG_cls* sky_ = nullptr;
};

class RenderPassTest : public viewtest::ViewFrameTest {
protected:
    static void SetUpTestSuite() {
        ResetEditHistory();
        SetMainFrameExists(true);
        Services with;
        with.lights = true;
        with.stereoAndExposure = true;
        MakeServices(with);
        services.sceneObjects = [] {
            std::vector<SceneObj_cls*> objects{camera, anchor};
            for (int i = 0; i < lights->Count(); ++i) objects.push_back(lights->lights[i]);
            return objects;
        };
        MakeFrame("render", wxSize(440, 340), {VIEW_FREE});
        bar = bars[0];
        // The first paint makes the shared context and starts GL.
        bar->view->Redraw(true);
        widgettest::PumpUntil([] { return SharedGLContext != nullptr && bar->view->paintCounter > 0; });
    }

    static void TearDownTestSuite() {
        DeleteFrameAndServices();
        bar = nullptr;
        ResetEditHistory();
        SetMainFrameExists(false);
    }

    void SetUp() override {
        view = bar->view;
        ASSERT_NE(SharedGLContext, nullptr);
        FBOSupported = true;
        prefs->useFbo.value = 1;
        TheShadowSettings().ShadowType.value = 0;
        SingleLightIndex = -1;
        stereo->StereogramType.value = STEREO_MONOGRAM;
        stereo->StereogramEye.value = STEREO_NO_PARALLAX;
        TheCanvasSettings->GLRenderType.value = 0;
        TheCanvasSettings->FBOBufferSize.value = 1;  // 512: quick on a software rasteriser
        SetCurve(*TheCanvasSettings->BGColor, 0.2f, 0.4f, 0.6f);
        SetCurve(*TheCanvasSettings->OutColor, 0.8f, 0.1f, 0.1f);
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        view->ResetCamera();
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->depthSettings.GLPersAngle.value = 35;
        view->exportDataRequest = false;
        for (double& v : PivotBlock) v = 0;
        PivotBlock[6] = PivotBlock[7] = PivotBlock[8] = 1;
        lights->LightNumber.value = 0;
        for (LightSRC_cls* light : lights->lights) {
            light->Enable.value = true;
            light->CastShadow.value = true;
            light->DrawObject.value = false;
            light->selected = false;
        }
        TheManipulatorState.target = nullptr;
        widgettest::PumpEvents();
    }

    // One frame rendered now in the view's window, read back before any swap.
    Picture Render() {
        EXPECT_TRUE(SharedGLContext->SetCurrent(*view));
        BeginLongTaskAbortChecks();  // as a paint does: the auto abort counts from here
        const wxSize size = view->GetClientSize();
        view->width = view->clientWidth = view->previewWidth = size.x;
        view->height = view->clientHeight = view->previewHeight = size.y;
        view->UpdateTimeValues();
        view->statusMessage.clear();
        EXPECT_TRUE(view->RenderScene());
        EXPECT_TRUE(FBOBindStack.empty());
        glReadBuffer(GL_BACK);
        return ReadBound(view->width, view->height);
    }

    static inline GLCanvasCtrl_cls* bar = nullptr;
    static inline tv3test::PostRecorder* posts = nullptr;
    MainGLCanvas_cls* view = nullptr;
};

}  // namespace
