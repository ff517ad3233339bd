// The views on a real display: five control bars with their canvases in one shown frame,
// painted by Mesa, pixels read back from the screen. The bar's choices are driven by
// their own selection events; the time line runs on a clock the tests set.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/CommandItem.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/IdleLoopState.h"
#include "params/ParamGroup.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "scene/CameraPath.h"
#include "scripting/LuaObjectInfo.h"
#include "tests/support/AbortState.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewFrameFixture.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/FrameBufferObject.h"
#include "view/GLCanvasCtrl.h"
#include "view/GLTexture.h"
#include "view/MainGLCanvas.h"
#include "widgets/BitmapPanel.h"

namespace {

// Channel values from 0 to 255, as wxImage stores them.
struct Rgb {
    int r, g, b;
};

using tv3test::CaptureWindow;

// True when each pixel lies within the tolerance in all three channels. A failed or empty capture
// gives false, so it can't pass as a match. The data holds three bytes a pixel, without alpha.
bool AllPixels(const wxImage& image, Rgb colour, int tolerance) {
    if (!image.IsOk() || image.GetWidth() == 0) return false;
    const unsigned char* data = image.GetData();
    const long count = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < count; ++i) {
        if (std::abs(data[3 * i] - colour.r) > tolerance || std::abs(data[3 * i + 1] - colour.g) > tolerance ||
            std::abs(data[3 * i + 2] - colour.b) > tolerance) {
            return false;
        }
    }
    return true;
}

// The colour around the picture and the picture's background: a view without content
// shows it at every pixel, whatever part the picture covers.
void SetOutColor(float r, float g, float b) {
    // Components run from 0 to 1 and come back from the screen times 255: 0.2, 0.4, 0.6 are read
    // as 51, 102, 153. The settings are shared by all views, so SetUp returns them to black.
    for (ColorCurve_cls* curve : {TheCanvasSettings->OutColor.get(), TheCanvasSettings->BGColor.get()}) {
        ConfItemFLOATARRAY_cls& colour = curve->ConstantColor;
        colour.values[0] = r;
        colour.values[1] = g;
        colour.values[2] = b;
        colour.values[3] = 1;
    }
}

// The frame, its five bars and the services live for the whole suite, so what one test leaves
// changed reaches the next. SetUp puts back the state listed there; a test that changes anything
// else, such as a view's mode or the time line's lengths, has to restore it itself.
class ViewTest : public viewtest::ViewFrameTest {
protected:
    static void SetUpTestSuite() {
        Services with;
        with.manualClock = true;
        with.memoText = "Memo";
        MakeServices(with);
        // The place in this list is the index into bars: 0 and 4 are free views, 1 looks from +Z,
        // 2 from -X and 3 from -Y. Index 4 is the extra view.
        MakeFrame("views", wxSize(1200, 300), {VIEW_FREE, VIEW_FROM_PLUS_Z, VIEW_FROM_MINUS_X, VIEW_FROM_MINUS_Y, VIEW_FREE},
                  wxSize(200, 200));
    }

    static void TearDownTestSuite() { DeleteFrameAndServices(); }

    void SetUp() override {
        startup = false;
        FBOSupported = true;
        prefs->useFbo.value = 1;
        FirstSwapDone = true;
        line->currentFrame = 0;
        line->currentSubFrame = 0;
        for (GLCanvasCtrl_cls* bar : bars) {
            // No frame has the number -1, so the next paint takes its frame for a new one and
            // applies the view's choices again.
            bar->view->drawnFrame = bar->view->drawnSubFrame = -1;
            // Nothing but the background in the pictures these tests read.
            PlainPicture(bar->view);
            bar->view->recompositeOnly = false;  // a repaint of an older picture
        }
        SetOutColor(0, 0, 0);
        // The first three values are the pivot's position, which the camera tests rely on finding
        // at the origin.
        for (double& v : PivotBlock) v = 0;
        PivotBlock[6] = PivotBlock[7] = PivotBlock[8] = 1;
        // Handles events still waiting from the test before, so that their paints don't count in
        // this one.
        widgettest::PumpEvents();
    }

    // Nothing but the background in the pictures these tests read: no items, grid,
    // navigator or status text.
    static void PlainPicture(MainGLCanvas_cls* view) {
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = false;
    }

    // GTK draws on its frame clock: paint events come some milliseconds after the request.
    static void PumpFor(int ms) {
        // The condition is never met, so the loop runs for the full time. Tests that expect no
        // paint need that wait as much as those that expect one, because a late paint would
        // otherwise go unseen.
        widgettest::PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
    }
    // Paints the view now, whatever the clock says, and lets the paint arrive.
    static void PaintNow(MainGLCanvas_cls* view) {
        view->Redraw(true);
        PumpFor(150);
    }

    // Selects an entry as a user would. SetSelection sends no event in wxWidgets, so the event is
    // built and handed to the control's handler here. The text must match an entry exactly,
    // including case.
    static void Choose(wxComboBox* choice, const wxString& text) {
        choice->SetSelection(choice->FindString(text, true));
        wxCommandEvent event(wxEVT_COMBOBOX, choice->GetId());
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
    }

};

TEST_F(ViewTest, ConstructionGivesAxisViewsOrthographicAndOnlyTheExtraViewHidesItsMessage) {
    struct Case {
        int direction;
        int projection;
    };
    const Case cases[] = {{VIEW_FREE, 0},      {VIEW_FROM_MINUS_X, 1}, {VIEW_FROM_MINUS_Y, 1}, {VIEW_FROM_PLUS_Z, 1},
                          {VIEW_MEMO, 0},      {VIEW_CAM, 0},          {VIEW_COPY_OF_VIEW_0, 0}};
    for (const Case& c : cases) {
        auto* bar = new GLCanvasCtrl_cls(frame, frame, services, "probe", 1, c.direction);
        // Projection 0 is perspective and 1 orthographic: the three axis views start with 1, while
        // the free, memo, camera and copy views start with 0.
        EXPECT_EQ(bar->view->canvasSettings.GLGeometry.value, c.projection) << c.direction;
        EXPECT_EQ(bar->view->canvasSettings.DisplayMode.value, c.direction);
        bar->Destroy();
    }
    // The view's number, not its direction, decides about the message: both views here are free,
    // and only number 4 hides it.
    for (const int number : {0, 4}) {
        auto* bar = new GLCanvasCtrl_cls(frame, frame, services, "probe", number, VIEW_FREE);
        EXPECT_EQ(bar->view->canvasSettings.ShowMessage.value, number != 4) << number;
        bar->Destroy();
    }
    widgettest::PumpEvents();
    // The choice boxes must agree with the settings from the start; bar 3 was made with
    // VIEW_FROM_MINUS_Y.
    EXPECT_EQ(bars[3]->projectionChoice->GetValue(), "Orthographic");
    EXPECT_EQ(bars[3]->viewChoice->GetValue(), "From -Y to +Y");
}

TEST_F(ViewTest, AxisChoiceSwitchesPlanarProjectionsAndFisheyeStays) {
    GLCanvasCtrl_cls* bar = bars[0];
    MainGLCanvas_cls* view = bar->view;
    // Starts from perspective, so that the switch to orthographic by the axis view and the return
    // with Free can both be seen.
    Choose(bar->projectionChoice, "Perspective");
    Choose(bar->viewChoice, "From +Y to -Y");
    EXPECT_EQ(view->canvasSettings.DisplayMode.value, VIEW_FROM_PLUS_Y);
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_ORTHOGRAPHIC);
    EXPECT_EQ(bar->projectionChoice->GetValue(), "Orthographic");
    Choose(bar->viewChoice, "Free");
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_PERSPECTIVE);

    // A fisheye choice is kept in the settings while an axis view is shown, though it has no
    // effect there: GetNonPlanarMode reports what is in force, GLGeometry what was chosen. Back in
    // Free the two agree again.
    Choose(bar->projectionChoice, "Fisheye");
    Choose(bar->viewChoice, "From +Y to -Y");
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_FISHEYE);
    EXPECT_EQ(view->GetNonPlanarMode(), NONPLANAR_NONE);  // axis views are planar
    Choose(bar->viewChoice, "Free");
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_FISHEYE);
    EXPECT_EQ(view->GetNonPlanarMode(), NONPLANAR_FISHEYE);
    EXPECT_EQ(MainView, view);  // a choice makes the view the current one
    // Leaves view 0 in perspective for the tests that follow.
    Choose(bar->projectionChoice, "Perspective");
}

TEST_F(ViewTest, OnlyTheExtraViewOffersTheCopyOfViewZero) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[i]->viewChoice->GetCount(), i == 4 ? 10u : 9u) << i;
        EXPECT_EQ(bars[i]->viewChoice->FindString("Copy of View 0", true) != wxNOT_FOUND, i == 4) << i;
    }
}

TEST_F(ViewTest, MemoTextTypedInOneViewShowsInAllAndCamHidesTheProjectionChoice) {
    GLCanvasCtrl_cls* bar = bars[1];
    Choose(bar->viewChoice, "MEMO");
    widgettest::PumpEvents();
    EXPECT_FALSE(bar->view->IsShown());
    EXPECT_TRUE(bar->memoText->IsShown());
    EXPECT_TRUE(bar->viewChoice->IsShown());
    // The loop starts at 1 because the view choice stays visible: it is needed to leave the memo
    // again.
    for (int i = 1; i < GLCanvasCtrl_cls::kBarControlCount; ++i) EXPECT_FALSE(bar->barControls[i]->IsShown()) << i;

    // The other views in Memo mode show the text at once; one switched to Memo later shows it
    // too.
    Choose(bars[2]->viewChoice, "MEMO");
    // SetValue sends a text event, unlike ChangeValue, and that event carries the note into the
    // shared text and the other memo views.
    bar->memoText->SetValue("shared note");
    EXPECT_EQ(*memo, "shared note");
    EXPECT_EQ(bars[2]->memoText->GetValue(), "shared note");
    Choose(bars[3]->viewChoice, "MEMO");
    EXPECT_EQ(bars[3]->memoText->GetValue(), "shared note");
    // Views 2 and 3 return to their own directions, since later tests use the same bars.
    Choose(bars[2]->viewChoice, "From -X to +X");
    Choose(bars[3]->viewChoice, "From -Y to +Y");

    // Wide enough for the whole row: a narrower bar also hides the controls that do not fit.
    bar->SetSize(1400, bar->GetSize().y);
    widgettest::PumpUntil([bar] { return bar->GetClientSize().x == 1400; });
    Choose(bar->viewChoice, "Cam0");
    EXPECT_EQ(bar->view->canvasSettings.DisplayMode.value, VIEW_CAM);
    EXPECT_TRUE(bar->view->IsShown());
    EXPECT_FALSE(bar->memoText->IsShown());
    EXPECT_FALSE(bar->projectionChoice->IsShown());
    // The controls from index 2 on are back. The projection choice stays hidden, because in camera
    // mode the projection comes from the camera's CameraGeometry and not from the view.
    for (int i = 2; i < GLCanvasCtrl_cls::kBarControlCount; ++i) EXPECT_TRUE(bar->barControls[i]->IsShown()) << i;
    Choose(bar->viewChoice, "From +Z to -Z");
    // The layout takes back the width that was set by hand.
    frame->Layout();
    widgettest::PumpEvents();
    // Back from the memo, the canvas paints on the screen again.
    SetOutColor(0.2f, 0.4f, 0.6f);
    PaintNow(bar->view);
    EXPECT_TRUE(AllPixels(CaptureWindow(bar->view), {51, 102, 153}, 1));
}

TEST_F(ViewTest, NarrowingHidesBarControlsInBarOrderAndWideningShowsThemAgain) {
    GLCanvasCtrl_cls* bar = bars[2];
    // Counts the hidden controls from index 1 up to the first visible one, and returns -1 if a
    // hidden one follows after that. Hidden, hidden, shown, shown gives 2; hidden, shown, hidden
    // gives -1.
    auto hiddenPrefix = [bar] {
        int hidden = 0;
        for (int i = 1; i < GLCanvasCtrl_cls::kBarControlCount; ++i) {
            if (bar->barControls[i]->IsShown()) break;
            ++hidden;
        }
        for (int i = 1 + hidden; i < GLCanvasCtrl_cls::kBarControlCount; ++i) {
            if (!bar->barControls[i]->IsShown()) return -1;  // not in bar order
        }
        return hidden;
    };
    const wxSize full = bar->GetSize();
    // The size events arrive through the event loop, later on a loaded machine.
    bar->SetSize(300, full.y);
    // How many controls fit depends on their widths on this display, so the test compares the
    // counts at different widths and expects no fixed number, except 0 when there is room for all.
    widgettest::PumpUntil([&] { return hiddenPrefix() >= 1; });
    const int atThree = hiddenPrefix();
    EXPECT_GE(atThree, 1);
    // A view's first frame applies its choices again: the bar stays fitted.
    bar->view->drawnFrame = bar->view->drawnSubFrame = -1;
    PaintNow(bar->view);
    // Applying the choices shows and hides controls by mode, which must not bring back those that
    // don't fit.
    EXPECT_EQ(hiddenPrefix(), atThree);
    bar->SetSize(180, full.y);
    // Waits for more hidden controls than at 300 pixels; a result of -1 would never satisfy this,
    // so a wrong order shows up as a failure below.
    widgettest::PumpUntil([&] { return hiddenPrefix() > atThree; });
    const int atOne = hiddenPrefix();
    EXPECT_GT(atOne, atThree);
    EXPECT_TRUE(bar->viewChoice->IsShown());
    bar->SetSize(1400, full.y);
    widgettest::PumpUntil([&] { return hiddenPrefix() == 0; });
    EXPECT_EQ(hiddenPrefix(), 0);
    frame->Layout();
    widgettest::PumpEvents();
}

TEST_F(ViewTest, NonForcedRedrawsWithinOneFramePeriodPaintOnceAndForcedOnesAlways) {
    MainGLCanvas_cls* view = bars[0]->view;
    PaintNow(view);
    // The clock moves only when a test moves it. A second puts the last paint well outside the
    // frame period, so the first unforced redraw paints; the next comes 10 ms later, inside the
    // period, and is dropped.
    clock->now += 1000;
    const int before = view->paintCounter;
    view->Redraw(false);
    PumpFor(150);
    clock->now += 10;
    view->Redraw(false);
    PumpFor(150);
    EXPECT_EQ(view->paintCounter, before + 1);
    view->Redraw(true);
    PumpFor(150);
    view->Redraw(true);
    PumpFor(150);
    // One paint from the unforced pair and one from each forced redraw, although the clock has not
    // moved between those two.
    EXPECT_EQ(view->paintCounter, before + 3);

    // A time line of its own (another project's program core) starts its clock anew: the
    // last paint, timed by the old clock, lies in its future and holds back no redraw.
    ViewLastPaintMs[0] = clock->now + 20000;
    view->Redraw(false);
    PumpFor(150);
    EXPECT_EQ(view->paintCounter, before + 4);
}

TEST_F(ViewTest, BeforeTheFirstSwapARedrawPaintsAtOnce) {
    MainGLCanvas_cls* view = bars[0]->view;
    FirstSwapDone = false;
    const int before = view->paintCounter;
    // Redraw is called directly, because PaintNow pumps events and would hide whether the paint
    // came at once or through the event loop.
    view->Redraw(true);
    EXPECT_EQ(view->paintCounter, before + 1);  // no event loop turned
    EXPECT_TRUE(FirstSwapDone);
}

TEST_F(ViewTest, ViewZeroRepaintsTheExtraViewOnlyWhenItFollowsViewZero) {
    MainGLCanvas_cls* extra = bars[4]->view;
    // Set in the settings without a selection event; the wait then lets pending paints finish
    // before the counter is read.
    extra->canvasSettings.DisplayMode.value = VIEW_COPY_OF_VIEW_0;
    PumpFor(150);
    int before = extra->paintCounter;
    bars[0]->view->Redraw(true);
    PumpFor(150);
    // More paints than the one asked for are allowed, as the window system may add its own. The
    // second half asks for equality, since there no paint may reach the extra view.
    EXPECT_GT(extra->paintCounter, before);

    extra->canvasSettings.DisplayMode.value = VIEW_FREE;
    before = extra->paintCounter;
    bars[0]->view->Redraw(true);
    PumpFor(150);
    EXPECT_EQ(extra->paintCounter, before);
}

TEST_F(ViewTest, BackgroundFillsEveryPixelAndAPaintDuringAReadLeavesThePixels) {
    MainGLCanvas_cls* view = bars[0]->view;
    SetOutColor(0.2f, 0.4f, 0.6f);
    PaintNow(view);
    EXPECT_TRUE(AllPixels(CaptureWindow(view), {51, 102, 153}, 1));

    // Each round sets exactly one of the three states that hold back a paint, so each is shown to
    // be enough alone.
    for (int lock = 0; lock < 3; ++lock) {
        startup = lock == 0;
        FrameBusy = lock == 1;
        GbGLLockForLoadingData = lock == 2 ? 1 : 0;
        // A different colour is set before the attempt: if anything were painted, the old colour
        // would no longer fill the view.
        SetOutColor(0.8f, 0.1f, 0.1f);
        const int before = view->paintCounter;
        PaintNow(view);
        EXPECT_EQ(view->paintCounter, before) << lock;
        EXPECT_TRUE(AllPixels(CaptureWindow(view), {51, 102, 153}, 1)) << lock;
    }
    startup = false;
    // SetUp clears startup but not these two, so leaving either set would hold back the paints of
    // every later test.
    FrameBusy = false;
    GbGLLockForLoadingData = 0;
}

TEST_F(ViewTest, AnAbortEndsWithItsPaintAndAClickBetweenPaintsStopsTheNextPaintsInertia) {
    tv3test::ScopedAbortState abortState;
    MainGLCanvas_cls* view = bars[0]->view;
    // The paint only looks for a snapshot when the view shows data.
    view->canvasSettings.ShowData.value = true;
    // The Abort button held while every paint waits for its snapshot (ready at the second look).
    IdleDataAccess data;
    int looks = 0;
    // The first look finds the snapshot missing, which leads to prepareSnap; the second finds it
    // ready, so the wait ends. With every look failing, the paint would have nothing to wait for
    // but the abort.
    data.isSnapReady = [&](int, double, bool) { return ++looks % 2 == 0; };
    // Raises the abort flag in the middle of the paint, as the button would during the wait.
    data.prepareSnap = [&](int, double, bool, bool) { AbortRequested = true; };
    services.data = &data;
    view->inertiaRotation = true;
    const int before = view->paintCounter;
    PaintNow(view);
    // The services outlive this test while data is a local object, so the pointer must be cleared
    // before the function returns.
    services.data = nullptr;
    EXPECT_GT(view->paintCounter, before);
    EXPECT_FALSE(view->inertiaRotation);
    // A data script starting now is not stopped by the paint's abort.
    const ScriptAbortMark scriptStart = MarkScriptStart();
    EXPECT_FALSE(ScriptMustStop(scriptStart));

    view->inertiaRotation = true;
    RequestHandAbort();  // the button's click between paints
    EXPECT_TRUE(ScriptMustStop(scriptStart));
    EXPECT_TRUE(AbortRequested);
    // No snapshot is waited for this time. The paint finds the flag already raised, stops the
    // inertia and clears the flag, so the click has no effect on the paint after it.
    PaintNow(view);
    EXPECT_FALSE(view->inertiaRotation);
    EXPECT_FALSE(AbortRequested);
}

TEST_F(ViewTest, WithoutFrameBufferObjectsTheViewShowsTheGreyPageUnlessDrawnDirectly) {
    MainGLCanvas_cls* view = bars[3]->view;
    SetOutColor(0.2f, 0.4f, 0.6f);
    // Frame buffer objects are still asked for in the preferences but not supported, so the view
    // shows the page instead. That is not counted as a paint.
    FBOSupported = false;
    int before = view->paintCounter;
    PaintNow(view);
    EXPECT_EQ(view->paintCounter, before);
    const wxImage page = CaptureWindow(view);


    // Grey around the centred text, and the text itself.
    const unsigned char* corner = page.GetData();
    EXPECT_EQ(corner[0], 212);
    EXPECT_EQ(corner[1], 212);
    EXPECT_FALSE(AllPixels(page, {212, 212, 212}, 0));

    prefs->useFbo.value = 0;  // Direct Display Mode
    before = view->paintCounter;
    PaintNow(view);
    EXPECT_GT(view->paintCounter, before);
}

TEST_F(ViewTest, QuadBufferAndDeepDepthAskedForStillGiveAPaintingViewWithoutStereo) {
    // A canvas gets its pixel format when it is made, so both preferences must be set before the
    // bar. SetUp does not restore them, which is why the test does so at its end.
    prefs->useQuadBuffer.value = 0;
    prefs->glDepthBit.value = 1;
    auto* bar = new GLCanvasCtrl_cls(frame, frame, services, "stereo", 2, VIEW_FREE);
    PlainPicture(bar->view);
    bar->SetSize(0, 0, 200, 150);
    // The X window appears only once the canvas is realized, and without it the OpenGL context
    // can't be made current.
    widgettest::PumpUntil([bar] { return bar->view->GetXWindow() != 0; });
    EXPECT_FALSE(bar->view->hasStereo);
    // Which depth is granted depends on the display, so both sizes are accepted here and the real
    // buffer is checked against the recorded one below.
    EXPECT_TRUE(bar->view->depthBits == 24 || bar->view->depthBits == 32);
    SetOutColor(0.2f, 0.4f, 0.6f);
    PaintNow(bar->view);
    EXPECT_GE(bar->view->paintCounter, 1);
    EXPECT_TRUE(AllPixels(CaptureWindow(bar->view), {51, 102, 153}, 1));
    // glGetIntegerv answers for the current context and its drawable, so this canvas has to be
    // made current first.
    ASSERT_TRUE(SharedGLContext->SetCurrent(*bar->view));
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, bar->view->depthBits == 32 ? 32 : 24);
    bar->Destroy();
    widgettest::PumpEvents();
    prefs->useQuadBuffer.value = 1;
    prefs->glDepthBit.value = 0;
}

TEST_F(ViewTest, TimeValuesOfAProjectHoldingNoSubFramesOrStepStayFinite) {
    MainGLCanvas_cls* view = bars[0]->view;
    // The time line is shared by the suite, so its lengths are kept here and written back at the
    // end.
    const int interp = line->TimeAnimInterp.value, step = line->TimeAnimStep.value, length = line->TimeMaxFrame.value;
    line->TimeAnimInterp.value = 0;
    line->TimeAnimStep.value = 0;
    line->TimeMaxFrame.value = 100;
    line->TimeUseMotionBlur.value = true;
    // With motion blur on and no samples, the blur offset has a zero divisor to get past, as the
    // sub-frames and the step have above.
    line->blurSamples = 0;
    line->currentFrame = 10;
    view->UpdateTimeValues();
    // Frame 10 of 100 is 0.1; the missing sub-frames add nothing.
    EXPECT_DOUBLE_EQ(view->normalizedTime, 0.1);
    EXPECT_TRUE(std::isfinite(view->blurOffset));
    // A whole paint follows because the next frame's time is worked out there too, from the same
    // zero values.
    const int before = view->paintCounter;
    PaintNow(view);
    EXPECT_GT(view->paintCounter, before);
    EXPECT_TRUE(std::isfinite(view->nextNormalizedTime));
    line->TimeAnimInterp.value = interp;
    line->TimeAnimStep.value = step;
    line->TimeMaxFrame.value = length;
    line->TimeUseMotionBlur.value = false;
    line->blurSamples = 4;
}

// Snapshots whose data times are not their indices (1.0, 1.5, 2.0 ...): the particle frame
// is prepared at the time line's place among the snapshots, the data time is only shown.
TEST_F(ViewTest, ParticlesArePreparedAtTheTimeLinesPlaceAmongTheSnapshots) {
    MainGLCanvas_cls* view = bars[0]->view;
    view->canvasSettings.ShowData.value = true;  // as a new view has it
    const int interp = line->TimeAnimInterp.value, length = line->TimeMaxFrame.value;
    // Four sub-frames to a frame, so each sub-frame moves the position by a quarter of a snapshot.
    line->TimeAnimInterp.value = 4;
    line->TimeMaxFrame.value = 20;
    services.snapshotTime = [](int index) { return 1.0 + 0.5 * index; };
    struct Prepared {
        int dataFrame = -1;
        double dataPosition = -1;
    } prepared;
    // Takes the place of the particle preparation and records what the paint passes to it.
    services.prepareParticles = [&](int dataFrame, double dataPosition, double, int, const ViewCameraRecord&) {
        prepared = {dataFrame, dataPosition};
    };
    struct Case {
        int frame, subFrame;
        double position, time;
    };
    // Frame 3 at sub-frame 2 is position 3 + 2 / 4 = 3.5. Its time lies halfway between snapshots
    // 3 and 4, at 2.5 and 3.0, which gives 2.75. In the same way 6.25 gives 4.125.
    for (const Case& c : {Case{0, 0, 0.0, 1.0}, Case{3, 0, 3.0, 2.5}, Case{3, 2, 3.5, 2.75}, Case{6, 1, 6.25, 4.125}}) {
        SCOPED_TRACE(c.frame * 10 + c.subFrame);
        line->currentFrame = c.frame;
        line->currentSubFrame = c.subFrame;
        // Back to -1, so that a paint which prepares nothing fails instead of passing with the
        // values of the case before.
        prepared = {};
        PaintNow(view);
        EXPECT_EQ(prepared.dataFrame, c.frame);
        EXPECT_DOUBLE_EQ(prepared.dataPosition, c.position);
        EXPECT_DOUBLE_EQ(view->dataTime, c.time);
    }
    // The callback refers to a local variable, so it must not stay in the shared services after
    // the test.
    services.prepareParticles = nullptr;
    services.snapshotTime = nullptr;
    line->TimeAnimInterp.value = interp;
    line->TimeMaxFrame.value = length;
}

TEST_F(ViewTest, AFramePublishesTheCurrentAndNextPosesForScripts) {
    MainGLCanvas_cls* view = bars[0]->view;
    PivotBlock[0] = 4;
    // The camera derivation refreshes the published anchor after the scripts got theirs:
    // a moved pivot reaches them with the next frame.
    PaintNow(view);
    PaintNow(view);
    const std::shared_ptr<const LuaObjectInfo> cameraInfo = GetObjectInfo("camera");
    ASSERT_NE(cameraInfo, nullptr);
    // Compared for exact equality: the scripts get the very pose the frame was drawn with, not one
    // worked out a second time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cameraInfo->pose.position[i], view->renderPose.position[i]);
    ASSERT_NE(GetObjectInfo("anchor"), nullptr);
    EXPECT_EQ(GetObjectInfo("anchor")->pose.position[0], 4);
    ASSERT_NE(GetObjectInfo("camerapath"), nullptr);
    // This entry is the camera object of the scene, while "camera" above is the view's own pose.
    EXPECT_EQ(GetObjectInfo("camerapath")->pose.position[0], camera->worldPose.position[0]);
    ASSERT_NE(GetObjectInfo("anchorpath"), nullptr);
    for (const char* name : {"camera", "camerapath", "anchor", "anchorpath"}) {
        // Each name also needs a pose for the next frame, from which a script can tell where the
        // object is going.
        EXPECT_NE(GetNextObjectInfo(name), nullptr) << name;
    }
    // An unknown name gives null, so callers have to check before they use the result.
    EXPECT_EQ(GetObjectInfo("nothing"), nullptr);
}

TEST_F(ViewTest, CameraTable) {
    MainGLCanvas_cls* view = bars[2]->view;
    view->ResetCamera();
    // The reset camera looks at the origin: its start is -7 times (1.12, 0.8, -0.56), for example
    // -7 * 1.12 = -7.84. Dividing by the length gives the unit direction.
    const double length = std::sqrt(1.12 * 1.12 + 0.8 * 0.8 + 0.56 * 0.56);
    const double expected[3] = {1.12 / length, 0.8 / length, -0.56 / length};
    const double start[3] = {-7.84, -5.6, 3.92};
    view->canvasSettings.DisplayMode.value = VIEW_FREE;
    view->canvasSettings.PivotMode.value = false;
    // The pivot on the line of sight: the free camera keeps its direction.
    for (int i = 0; i < 3; ++i) PivotBlock[i] = start[i] + 10 * expected[i];
    // Equal to the current frame, so the update sees no change of frame.
    view->drawnFrame = view->drawnSubFrame = 0;
    view->UpdateViewCamera();
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(view->renderPose.position[i], start[i]);
        EXPECT_NEAR(view->renderPose.orientation.direction[i], expected[i], 1e-12);
    }
    // The exact value is about 0.93, the upward part left by a direction that dips by 0.38; the
    // check only makes sure that the view is upright.
    EXPECT_GT(view->renderPose.orientation.up[2], 0.8);

    // Mode 5 with GLOrthoScale= 4 and the axis pivot at the origin.
    view->canvasSettings.DisplayMode.value = VIEW_FROM_MINUS_Z;
    view->depthSettings.GLOrthoScale.value = 4;
    // PivotBlock still holds the free view's pivot, about (-0.30, -0.22, 0.15). The exact zeros
    // below show that an axis view does not use it. The scale of 4 is the distance from its own
    // pivot, giving z = -4.
    view->UpdateViewCamera();
    const double axisPosition[3] = {0, 0, -4}, axisDirection[3] = {0, 0, 1}, axisUp[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(view->renderPose.position[i], axisPosition[i]);
        EXPECT_DOUBLE_EQ(view->renderPose.orientation.direction[i], axisDirection[i]);
        EXPECT_DOUBLE_EQ(view->renderPose.orientation.up[i], axisUp[i]);
    }
    EXPECT_EQ(view->GetNonPlanarMode(), NONPLANAR_NONE);

    // Pivot follows the anchor: the free view turns to it and stays where it is.
    view->canvasSettings.DisplayMode.value = VIEW_FREE;
    view->canvasSettings.PivotMode.value = true;
    anchor->worldPose.position[0] = 1;
    anchor->worldPose.position[1] = 2;
    anchor->worldPose.position[2] = 3;
    // With PivotMode on, the update first copies the anchor's position into PivotBlock and then
    // aims the camera at it.
    view->UpdateViewCamera();
    EXPECT_EQ(PivotBlock[0], 1);
    EXPECT_EQ(PivotBlock[2], 3);
    double toAnchor[3] = {1 - start[0], 2 - start[1], 3 - start[2]};
    const double d = std::sqrt(toAnchor[0] * toAnchor[0] + toAnchor[1] * toAnchor[1] + toAnchor[2] * toAnchor[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(view->renderPose.position[i], start[i]);
        EXPECT_NEAR(view->renderPose.orientation.direction[i], toAnchor[i] / d, 1e-12);
    }
    EXPECT_EQ(PublishedAnchorPose.position[1], 2);

    // The camera exactly on the pivot keeps its direction.
    double before[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = view->freeCamera.orientation.direction[i];
        view->freeCamera.position[i] = anchor->worldPose.position[i];
    }
    // The vector from camera to pivot has no length now and can't be made a direction; dividing by
    // it would give values that are not numbers. The old direction is kept instead.
    view->UpdateViewCamera();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->renderPose.orientation.direction[i], before[i]);
    view->canvasSettings.PivotMode.value = false;
    // The anchor belongs to the whole suite, so it returns to the origin for the tests that
    // follow.
    for (double& v : anchor->worldPose.position) v = 0;
    view->ResetCamera();
}

TEST_F(ViewTest, CamModeSnapsBackOntoTheCameraWhenTheFrameChanges) {
    MainGLCanvas_cls* view = bars[2]->view;
    view->canvasSettings.DisplayMode.value = VIEW_CAM;
    camera->worldPose.position[0] = 5;
    camera->worldPose.position[1] = 0;
    camera->worldPose.position[2] = 1;
    line->currentFrame = 3;
    // The last drawn frame differs from the current frame 3, which makes the update take the scene
    // camera's pose.
    view->drawnFrame = 2;
    view->drawnSubFrame = 0;
    view->UpdateViewCamera();
    EXPECT_EQ(view->renderPose.position[0], 5);

    // Orbited away without a frame change: stays off the camera, aimed at the pivot.
    view->drawnFrame = 3;
    view->linkedCameraPose.position[1] = 4;
    view->UpdateViewCamera();
    EXPECT_EQ(view->renderPose.position[1], 4);
    // SetUp put the pivot at the origin, so the direction is the position reversed and divided by
    // its length: (5, 4, 1) has the length √42, about 6.48.
    const double* p = view->renderPose.position;
    const double d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(view->renderPose.orientation.direction[i], -p[i] / d, 1e-12);

    // A new frame drops the orbit: y goes from 4 back to the camera's 0.
    line->currentFrame = 4;
    view->UpdateViewCamera();
    EXPECT_EQ(view->renderPose.position[0], 5);
    EXPECT_EQ(view->renderPose.position[1], 0);
    view->canvasSettings.DisplayMode.value = VIEW_FROM_MINUS_X;
    for (double& v : camera->worldPose.position) v = 0;
}

TEST_F(ViewTest, MakeCameraViewFlagsFollowTheEffectiveProjection) {
    MainGLCanvas_cls* view = bars[2]->view;
    struct Case {
        int mode, geometry, cameraGeometry;
        bool fisheye, orthographic, equirectangular, spherical;
    };
    // In camera mode the camera's geometry decides and the view's own is ignored, so an
    // orthographic view with a fisheye camera is a fisheye. In the other modes it is the reverse.
    // An axis view with a fisheye chosen sets no flag, and neither does a memo view.
    const Case cases[] = {
        {VIEW_FREE, PROJECTION_ORTHOGRAPHIC, 0, false, true, false, false},
        {VIEW_FREE, PROJECTION_FISHEYE_B, 0, true, false, false, false},
        {VIEW_FREE, PROJECTION_EQUIRECTANGULAR, 0, false, false, true, false},
        {VIEW_COPY_OF_VIEW_0, PROJECTION_SPHERICAL_FISHEYE, 0, false, false, false, true},
        {VIEW_FROM_PLUS_X, PROJECTION_ORTHOGRAPHIC, 2, false, true, false, false},
        {VIEW_FROM_PLUS_X, PROJECTION_FISHEYE, 2, false, false, false, false},
        {VIEW_MEMO, PROJECTION_ORTHOGRAPHIC, 0, false, false, false, false},
        {VIEW_CAM, PROJECTION_ORTHOGRAPHIC, PROJECTION_FISHEYE, true, false, false, false},
        {VIEW_CAM, PROJECTION_PERSPECTIVE, PROJECTION_ORTHOGRAPHIC, false, true, false, false},
    };
    for (const Case& c : cases) {
        view->canvasSettings.DisplayMode.value = c.mode;
        view->canvasSettings.GLGeometry.value = c.geometry;
        camera->CameraGeometry.value = c.cameraGeometry;
        const CameraView cameraView = view->MakeCameraView();
        EXPECT_EQ(cameraView.fisheye, c.fisheye) << c.mode << " " << c.geometry;
        EXPECT_EQ(cameraView.orthographic, c.orthographic) << c.mode << " " << c.geometry;
        EXPECT_EQ(cameraView.equirectangular, c.equirectangular) << c.mode << " " << c.geometry;
        EXPECT_EQ(cameraView.sphericalFisheye, c.spherical) << c.mode << " " << c.geometry;
        EXPECT_FLOAT_EQ(cameraView.viewAngle, 35.0f);
    }
    // Puts back the shared camera and the view's own direction and projection.
    camera->CameraGeometry.value = 0;
    view->canvasSettings.DisplayMode.value = VIEW_FROM_MINUS_X;
    view->canvasSettings.GLGeometry.value = PROJECTION_ORTHOGRAPHIC;
}

TEST_F(ViewTest, CameraPositionAndRotationKeysAreOneUndoStep) {
    // Starts with an empty history, so that the check after the undo can tell one step from two.
    ResetEditHistory();
    SetMainFrameExists(true);
    MainGLCanvas_cls* view = bars[0]->view;
    view->canvasSettings.DisplayMode.value = VIEW_FREE;
    view->ResetCamera();
    // Brings the angles up to date with the reset direction, because the heading is compared with
    // the key below.
    view->freeCamera.orientation.UpdateAngles(true);
    // The keys as text (the tracks keep the typed values as their edit values after undo).
    const std::string translate = camera->translateGroup->ToText();
    const std::string rotation = camera->rotationGroup->ToText();

    view->SetCameraKeyPosRot();
    EXPECT_NE(camera->translateGroup->ToText(), translate);
    EXPECT_NE(camera->rotationGroup->ToText(), rotation);
    // The keys take the free camera's reset position; the third rotation value is its heading.
    const std::vector<double> keyed = camera->translateGroup->GetValues();
    EXPECT_NEAR(keyed[0], -7.84, 1e-6);
    EXPECT_NEAR(keyed[2], 3.92, 1e-6);
    const std::vector<double> turned = camera->rotationGroup->GetValues();
    EXPECT_NEAR(turned[2], view->freeCamera.orientation.heading, 1e-6);

    // A single undo must bring back both groups and leave nothing more to undo. Had position and
    // rotation been two steps, one group would still hold its new key here.
    UndoCommand();
    EXPECT_EQ(camera->translateGroup->ToText(), translate);
    EXPECT_EQ(camera->rotationGroup->ToText(), rotation);
    EXPECT_FALSE(CanUndoCommand());
    ResetEditHistory();
    SetMainFrameExists(false);
}

}  // namespace
