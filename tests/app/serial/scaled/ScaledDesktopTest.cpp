// The views and the program's own text on a desktop scaled by two (GDK_SCALE=2, as on a 4K
// monitor), as a user's desktop runs the program: the frame managed by a window manager, what
// it shows read back from the X server, which counts device pixels (two per logical pixel
// each way). The views draw into their whole canvas, a click picks what it lands on, a saved
// still has the view's device pixels, and the panels' text keeps its size beside the widgets.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/MainMenuId.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/gui/GLAttributeGUI.h"
#include "render/SequenceAttributes.h"
#include "scene/LightSRCCtrl.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImageSaveSettings.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/ViewState.h"
#include "viewmodel/OverlaySettings.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"

namespace {

using namespace std::chrono_literals;

// The face background the views draw (the window outside the picture stays black).
constexpr unsigned char kBackground[3] = {26, 26, 77};

// The window's rectangle on the X screen, in the device pixels the screen counts (to a pixel:
// the toolkit's logical position loses the odd one).
wxRect DeviceScreenRect(const wxWindow* window) {
    const double scale = window->GetContentScaleFactor();
    const wxRect r = window->GetScreenRect();
    const auto device = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    return wxRect(device(r.x), device(r.y), device(r.width), device(r.height));
}

bool Near(const unsigned char* p, const unsigned char* q, int tolerance) {
    return std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance && std::abs(p[2] - q[2]) <= tolerance;
}

// Where the particles lie in a picture of the view: lit pixels (neither the face background
// nor the black outside the picture), the share of them in the middle half (the centred
// rectangle of half the width and half the height), their centre, and the share of the
// picture left black.
struct LitPixels {
    long count = 0;
    double middleShare = 0;
    double centreX = 0, centreY = 0;  // fractions of the width and height
    double blackShare = 0;
};

LitPixels FindLit(const wxImage& picture) {
    static const unsigned char kBlack[3] = {0, 0, 0};
    LitPixels lit;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    long middle = 0, black = 0;
    double sumX = 0, sumY = 0;
    const unsigned char* p = picture.GetData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 3) {
            if (Near(p, kBlack, 8)) {
                ++black;
                continue;
            }
            if (Near(p, kBackground, 24)) continue;
            ++lit.count;
            sumX += x;
            sumY += y;
            if (x >= w / 4 && x < w - w / 4 && y >= h / 4 && y < h - h / 4) ++middle;
        }
    }
    if (lit.count > 0) {
        lit.middleShare = static_cast<double>(middle) / static_cast<double>(lit.count);
        lit.centreX = sumX / static_cast<double>(lit.count) / w;
        lit.centreY = sumY / static_cast<double>(lit.count) / h;
    }
    lit.blackShare = static_cast<double>(black) / (static_cast<double>(w) * h);
    return lit;
}

std::string Describe(const LitPixels& lit) {
    return std::to_string(lit.count) + " lit, " + std::to_string(lit.middleShare * 100) + " % of them in the middle half, centred at " +
           std::to_string(lit.centreX) + ", " + std::to_string(lit.centreY) + "; " + std::to_string(lit.blackShare * 100) +
           " % black";
}

// The rows of a picture of text that hold ink (pixels far from the picture's first pixel,
// its background): from the first to the last.
int InkHeight(const wxImage& picture) {
    const unsigned char* background = picture.GetData();
    int first = -1, last = -1;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const unsigned char* p = picture.GetData() + 3 * (static_cast<long>(y) * picture.GetWidth() + x);
            if (Near(p, background, 80)) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The click tests' fixture: the frame built in this process as the program builds it,
// managed by a window manager, the program on two cores.
class ScaledDesktopTest : public clicktest::LongWorkClickTest {
protected:
    void SetUp() override {
        LongWorkClickTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(view->GetContentScaleFactor(), 2.0) << "the test runs on a desktop scaled by two";
        frame_->Raise();
        Pump();
    }
    void TearDown() override {
        if (legendsHidden) {
            for (int type = 0; type < 4; ++type) core_->overlaySettings->OverLayShowLegend.values[type] = legends[type];
        }
        LongWorkClickTest::TearDown();
    }

    // 20 x 20 x 20 particles on a lattice filling the cube of edge 1 around the origin,
    // drawn as points of 2 pixels over the face background, in the first view looking at
    // the origin from where a new start of the program puts it, with nothing else drawn.
    void LoadCentredLattice() {
        constexpr std::int32_t side = 20;
        const std::string file = dir.File("lattice.bin");
        const float step = 1.0f / static_cast<float>(side - 1);
        ASSERT_TRUE(apptest::WriteParticleFile(file, side * side * side, [&](std::int32_t i) {
            return std::array<float, 4>{-0.5f + step * static_cast<float>(i % side),
                                        -0.5f + step * static_cast<float>(i / side % side),
                                        -0.5f + step * static_cast<float>(i / (side * side)), 0.005f};
        }));
        ASSERT_TRUE(apptest::LoadParticleFile(*core_, file, saved, 60s));
        GLAttribute_cls& a = Attribute();
        a.DrawType.value = DRAW_POINT;
        a.PointSize.value = 2;
        a.AlphaType.value = 0;
        ColorCurve_cls& background = *TheCanvasSettings->BGColor;
        background.UseColorCurve.value = false;
        for (int c = 0; c < 3; ++c) background.ConstantColor.values[c] = kBackground[c] / 255.0f;
        ViewCanvasSettings& shown = view->canvasSettings;
        shown.ShowMessage.value = false;
        shown.ShowGrid.value = false;
        shown.ShowItems.value = false;
        shown.ShowNavigator.value = false;
        OverlaySettings& overlays = *core_->overlaySettings;
        for (int type = 0; type < 4; ++type) {
            legends[type] = overlays.OverLayShowLegend.values[type];
            overlays.OverLayShowLegend.values[type] = false;
        }
        legendsHidden = true;
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        view->ResetCamera();
        for (double& v : PivotBlock) v = 0;
        PivotBlock[6] = PivotBlock[7] = PivotBlock[8] = 1;
    }

    // Two whole paints of the view, then what the screen shows of it.
    wxImage PaintAndCapture() { return PaintTwiceAndCapture(viewOnScreen); }

    wxRect viewOnScreen;  // device pixels
    bool legendsHidden = false;
    bool legends[4] = {};
};

// The lattice is drawn as at scale 1: centred in the whole view, which GL fills with the
// face background, at the view's device pixels.
TEST_F(ScaledDesktopTest, ParticlesAreDrawnCentredInTheWholeView) {
    ASSERT_NO_FATAL_FAILURE(LoadCentredLattice());
    const wxImage shown = PaintAndCapture();
    ASSERT_TRUE(shown.IsOk());
    const wxSize device = view->DevicePixelSize();
    EXPECT_EQ(device, 2 * view->GetClientSize());
    EXPECT_EQ(view->width, device.x);
    EXPECT_EQ(view->height, device.y);

    const LitPixels lit = FindLit(shown);
    std::printf("the view: %s\n", Describe(lit).c_str());
    SCOPED_TRACE(Describe(lit));
    EXPECT_LT(lit.blackShare, 0.01) << "the picture leaves part of the view black";
    EXPECT_GT(lit.count, 20000);
    EXPECT_GT(lit.middleShare, 0.95);
    EXPECT_NEAR(lit.centreX, 0.5, 0.03);
    EXPECT_NEAR(lit.centreY, 0.5, 0.03);
}

// A still saved from the view ("Save Snapshot") is the picture the view shows, at the view's
// device pixels (its width cut to a multiple of 8, as every read of the window).
TEST_F(ScaledDesktopTest, ASavedStillHasTheViewsDevicePixelsAndPicture) {
    ASSERT_NO_FATAL_FAILURE(LoadCentredLattice());
    const wxImage shown = PaintAndCapture();
    ASSERT_TRUE(shown.IsOk());
    const auto save = [&] {
        const int before = view->paintCounter;
        wxCommandEvent event(wxEVT_MENU, ID_SAVE_SNAPSHOT);
        frame_->ProcessWindowEvent(event);
        return tv3test::PumpUntil([&] { return view->paintCounter > before && !view->saveImageRequest; }, 10s);
    };
    ASSERT_NE(view->lastImagePath, nullptr);
    const std::string lastPath = std::exchange(*view->lastImagePath, dir.File("start.png"));
    {
        // The shared file dialog's first showing takes no path from the test: a cancelled one.
        widgettest::ModalAnswer cancel([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        ASSERT_TRUE(save());
    }
    const std::string path = dir.File("still.png");
    {
        widgettest::ModalAnswer answer([&](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files) return static_cast<int>(wxID_CANCEL);
            files->SetPath(wxString::FromUTF8(path));
            return static_cast<int>(wxID_OK);
        });
        ASSERT_TRUE(save());
    }
    TheImageSaveSettings().imageRing.WaitAll();
    *view->lastImagePath = lastPath;

    wxImage still;
    ASSERT_TRUE(still.LoadFile(wxString::FromUTF8(path)));
    const wxSize device = view->DevicePixelSize();
    EXPECT_EQ(still.GetWidth(), device.x - device.x % 8);
    EXPECT_EQ(still.GetHeight(), device.y);
    const LitPixels lit = FindLit(still);
    SCOPED_TRACE(Describe(lit));
    EXPECT_LT(lit.blackShare, 0.01);
    EXPECT_GT(lit.middleShare, 0.95);
    EXPECT_NEAR(lit.centreX, 0.5, 0.03);
    EXPECT_NEAR(lit.centreY, 0.5, 0.03);
    // The same pixels as the screen shows, on the width both have.
    ASSERT_EQ(still.GetHeight(), shown.GetHeight());
    long differing = 0;
    for (int y = 0; y < still.GetHeight(); ++y) {
        for (int x = 0; x < still.GetWidth(); ++x) {
            const unsigned char* p = still.GetData() + 3 * (static_cast<long>(y) * still.GetWidth() + x);
            const unsigned char* q = shown.GetData() + 3 * (static_cast<long>(y) * shown.GetWidth() + x);
            if (!Near(p, q, 2)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// A light drawn beside the lattice is picked by a real click on its gizmo (the pick gesture:
// the right button with Shift) where the screen shows it: it becomes the manipulator's
// target and the selected object.
TEST_F(ScaledDesktopTest, AClickOnALightWhereItIsDrawnPicksIt) {
    ASSERT_NO_FATAL_FAILURE(LoadCentredLattice());
    view->canvasSettings.ShowItems.value = true;
    LightSRCCtrl_cls& lights = *core_->lightSources;
    const std::uint32_t lightCount = lights.LightNumber.value;
    lights.LightNumber.value = 1;
    LightSRC_cls& light = *lights.lights[0];
    // A point light (its gizmo is two circles) off the view's centre, in the plane through
    // the origin.
    const std::int32_t lightType = light.Type.value;
    light.Type.value = LIGHT_POINT;
    scenetest::SetValues(*light.translateGroup, 0.6, -0.9, 0);
    TheManipulatorState.target = nullptr;
    light.selected = false;
    const wxImage shown = PaintAndCapture();
    ASSERT_TRUE(shown.IsOk());

    // The gizmo's yellow circles on the screen, and the yellow pixel nearest their centre.
    long count = 0;
    double sumX = 0, sumY = 0;
    const auto yellow = [&](int x, int y) {
        const unsigned char* p = shown.GetData() + 3 * (static_cast<long>(y) * shown.GetWidth() + x);
        return p[0] > 120 && p[1] > 120 && p[2] < 90;
    };
    for (int y = 0; y < shown.GetHeight(); ++y) {
        for (int x = 0; x < shown.GetWidth(); ++x) {
            if (!yellow(x, y)) continue;
            ++count;
            sumX += x;
            sumY += y;
        }
    }
    ASSERT_GT(count, 20) << "no light drawn";
    const double centreX = sumX / count, centreY = sumY / count;
    EXPECT_GT(std::hypot(centreX / shown.GetWidth() - 0.5, centreY / shown.GetHeight() - 0.5), 0.1)
        << "the light is drawn in the view's middle: the test shows nothing";
    int clickX = 0, clickY = 0;
    double nearest = 1e9;
    for (int y = 0; y < shown.GetHeight(); ++y) {
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const double d = std::hypot(x - centreX, y - centreY);
            if (yellow(x, y) && d < nearest) {
                nearest = d;
                clickX = x;
                clickY = y;
            }
        }
    }

    const std::string at = std::to_string(viewOnScreen.x + clickX) + " " + std::to_string(viewOnScreen.y + clickY);
    ASSERT_EQ(std::system(("xdotool mousemove " + at + " keydown shift click 3 keyup shift").c_str()), 0);
    EXPECT_TRUE(tv3test::PumpUntil([&] { return TheManipulatorState.target == &light; }, 5s))
        << "a click at " << clickX << ", " << clickY << " of the view's device pixels picked nothing";
    EXPECT_TRUE(light.selected);

    TheManipulatorState.target = nullptr;
    light.selected = false;
    light.Type.value = lightType;
    lights.LightNumber.value = lightCount;
    view->canvasSettings.ShowItems.value = true;
}

// The panels' text keeps its size beside the widgets: a form label of the attribute page
// (the program's own font, 9 points at scale 1) is as high on the screen as the same text in
// the toolkit's default font, which the toolkit scales itself, at that size; on this desktop
// both are drawn with twice the device pixels each way.
TEST_F(ScaledDesktopTest, PanelTextKeepsItsSizeBesideTheToolkitsOwnText) {
    EXPECT_EQ(ScreenPPI, 96) << "the resolution the fonts are sized from counts logical pixels";
    EXPECT_EQ(UiFonts[0].GetPointSize(), 9);
    EXPECT_EQ(UiFonts[1].GetPointSize(), 12);

    MultiInputPanel_cls& form = *frame_->topHalf->attribPages[0]->form;
    wxStaticText* label = nullptr;
    for (wxWindow* child : form.GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->IsShownOnScreen() && text->GetLabel().length() >= 4) {
            label = text;
            break;
        }
    }
    ASSERT_NE(label, nullptr) << "no label shown on the attribute page";
    // The same text in the toolkit's own GUI font at the label's size at scale 1, in the same
    // panel, on the same background.
    wxFont toolkitFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    toolkitFont.SetPointSize(864 / 96);
    auto* reference = new wxStaticText(label->GetParent(), wxID_ANY, label->GetLabel(),
                                       label->GetPosition() + wxPoint(0, label->GetSize().y + 4));
    reference->SetFont(toolkitFont);
    reference->SetBackgroundColour(label->GetBackgroundColour());
    reference->SetForegroundColour(label->GetForegroundColour());
    reference->Raise();
    Pump();
    frame_->Update();
    tv3test::PumpEvents(10);

    const wxImage labelShown = tv3test::CaptureScreenRect(DeviceScreenRect(label));
    const wxImage referenceShown = tv3test::CaptureScreenRect(DeviceScreenRect(reference));
    reference->Destroy();
    ASSERT_TRUE(labelShown.IsOk());
    ASSERT_TRUE(referenceShown.IsOk());
    const int labelInk = InkHeight(labelShown);
    const int referenceInk = InkHeight(referenceShown);
    std::printf("\"%s\": %d device pixels high, %d in the toolkit's font\n", label->GetLabel().utf8_string().c_str(),
                labelInk, referenceInk);
    SCOPED_TRACE("\"" + label->GetLabel().utf8_string() + "\": " + std::to_string(labelInk) + " device pixels high, " +
                 std::to_string(referenceInk) + " in the toolkit's font");
    // A 9-point text is some 12 logical pixels from its top to its bottom: more than 16
    // device pixels here.
    EXPECT_GT(referenceInk, 16);
    EXPECT_NEAR(labelInk, referenceInk, std::max(2, referenceInk / 8));
}

}  // namespace
