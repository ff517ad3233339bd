// The views driven by the mouse and keys on a real display: presses, drags and keys come
// through wxUIActionSimulator (XTest under Xvfb), wheel events are built and sent to the
// canvas with the pointer really over the view. Five views in one frame, painted by Mesa.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ShortcutMap.h"
#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "data/IdleLoopState.h"
#include "params/ParamGroup.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/ExposureSettings.h"
#include "scene/CameraPath.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewFrameFixture.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/FrameBufferObject.h"
#include "view/GLCanvasCtrl.h"
#include "view/GLDrawUtil.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"

namespace {

// The free views orbit and dolly about the pivot.
double DistanceToPivot(const Pose& pose) {
    // Only the first three numbers of the block are the pivot's position. The rest are left out of
    // the distance.
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::pow(pose.position[i] - PivotBlock[i], 2);
    return std::sqrt(sum);
}

// The three tracks are evaluated at -1, where TearDown also sets its keys, so the result does not
// depend on the playback time.
std::vector<double> Values(ParamGroup_cls& group) {
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) values.push_back(group.tracks[static_cast<std::size_t>(i)].Evaluate(-1, -1));
    return values;
}

// One frame with five views serves the whole suite, since making windows and GL contexts is slow.
// SetUp therefore puts the views and shared globals back to a known state, and a test that changes
// anything SetUp does not cover has to restore it itself.
class ViewNavigationTest : public viewtest::ViewFrameTest {
protected:
    static void SetUpTestSuite() {
        Services with;
        with.manualClock = true;
        with.stereoAndExposure = true;
        // This assigns a fresh ViewServices, so the menu callback below must be set after it or it
        // would be lost. It must also be set before MakeFrame, which hands the services to the
        // views.
        MakeServices(with);
        shortcuts = new ShortcutMap_cls(nullptr);
        // The lambda captures nothing. It reads the static pointer when it is called, so the
        // shortcut map has to outlive every menu the views build.
        services.appendShortcutMenuItem = [](wxMenu* menu, int id) {
            shortcuts->AppendMenuItem(menu, id, wxEmptyString, wxEmptyString);
        };
        TheCanvasSettings->FBOBufferSize.value = 1;  // 512: quick on a software rasteriser

        // The tests choose views by this order: 0, 3 and 4 are free, 1 looks from +Z and 2 from
        // -X. Five bars of at least 240 fill the width of 1200.
        MakeFrame("navigation", wxSize(1200, 300), {VIEW_FREE, VIEW_FROM_PLUS_Z, VIEW_FROM_MINUS_X, VIEW_FREE, VIEW_FREE},
                  wxSize(240, 200));
        // Views ask for a refresh of the camera dialog by a menu event. No dialog exists here, so
        // the requests are only counted.
        frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { ++cameraDialogRefreshes; }, ID_REFRESH_CAMERA_DIALOG);
        FBOSupported = true;
        prefs->useFbo.value = 1;
        FirstSwapDone = true;
        // The grid lists are kept as found, so the teardown can tell whether this suite has
        // replaced them.
        gridLists[0] = UnitGridList;
        gridLists[1] = UnitGridAxesList;
        // The first frame of each view makes its mouse records.
        for (GLCanvasCtrl_cls* bar : bars) PaintNow(bar->view);
    }

    static void TearDownTestSuite() {
        // What later suites of this program start from: the grid lists as they were (a list
        // made here belongs to these views' context), the pivots, the paint times of this
        // suite's clock, the shared manipulator state.
        if (UnitGridList != gridLists[0] && SharedGLContext && SharedGLContext->SetCurrent(*View(0))) {
            // List names mean something only in the context they were made in, so they are deleted
            // while the views still exist and only after that context has been made current.
            glDeleteLists(UnitGridList, 1);
            glDeleteLists(UnitGridAxesList, 1);
        }
        UnitGridList = gridLists[0];
        UnitGridAxesList = gridLists[1];
        for (double* block : {PivotBlock, AxisPivotBlock}) {
            for (int i = 0; i < 9; ++i) block[i] = i < 6 ? 0 : 1;
        }
        for (std::int64_t& ms : ViewLastPaintMs) ms = 0;
        ManipulatorMode = 0;
        DragAxisLock = -1;
        NumericEntryActive = false;
        // The views go first, for their services hold a callback that uses the shortcut map
        // deleted next.
        DeleteFrameAndServices();
        delete shortcuts;
        shortcuts = nullptr;
    }

    // Tests with a table of cases also call this by hand before each case. It must therefore undo
    // what a previous case did, and not count on a fresh fixture.
    void SetUp() override {
        startup = false;
        FirstSwapDone = true;
        // The modifier keys used in the drags below have their meaning under this mouse template.
        prefs->SetMouseTemplate(0);
        ResetEditHistory();
        // A block holds six zeros followed by three ones in its neutral state, in both the free
        // and the axis pivot.
        for (double* block : {PivotBlock, AxisPivotBlock}) {
            for (int i = 0; i < 9; ++i) block[i] = i < 6 ? 0 : 1;
        }
        for (GLCanvasCtrl_cls* bar : bars) {
            MainGLCanvas_cls* view = bar->view;
            view->ResetCamera();
            view->inertiaRotation = false;
            view->canvasSettings.ShowItems.value = false;
            view->canvasSettings.ShowGrid.value = false;
            view->canvasSettings.PivotMode.value = false;
            view->depthSettings.GLOrthoScale.value = 10;
            // Half a notch left over from an earlier case would otherwise add to the next wheel
            // event and complete a notch there.
            view->wheelRotationRest = 0;
        }
        ASSERT_TRUE(bars[0]->view->mouseInput) << "made with the view's first frame";
        // The link tests turn this view into a camera view, so its direction and links are put
        // back along with the settings.
        View(0)->canvasSettings.SetDirection(VIEW_FREE);
        View(0)->linkedCamera = View(0)->linkedAnchor = nullptr;
        View(0)->canvasSettings.ShowNavigator.value = true;
        MainView = View(0);
        ManipulatorMode = 0;
        DragAxisLock = -1;
        NumericEntryActive = false;
        SetManipulatorTarget(nullptr);
        cameraDialogRefreshes = 0;
        widgettest::PumpEvents();
    }

    // The anchor is shared by the suite, so its keys return to no shift, no turn and scale 1. The
    // history is emptied after that, so that any step these keys add is gone as well.
    void TearDown() override {
        SetManipulatorTarget(nullptr);
        anchor->translateGroup->SetKeyFrame({0, 0, 0}, -1, -1.0);
        anchor->rotationGroup->SetKeyFrame({0, 0, 0}, -1, -1.0);
        anchor->scaleGroup->SetKeyFrame({1, 1, 1}, -1, -1.0);
        ResetEditHistory();
    }

    static MainGLCanvas_cls* View(int i) { return bars[i]->view; }

    // The condition never holds, so events are handled for the whole time given.
    static void PumpFor(int ms) { widgettest::PumpUntil([] { return false; }, std::chrono::milliseconds(ms)); }
    static void PaintNow(MainGLCanvas_cls* view) {
        // The manual clock stands still by itself. Moving it a second on keeps this paint's time
        // apart from that of the previous one.
        clock->now += 1000;
        view->Redraw(true);
        PumpFor(150);
    }

    // The screen point at the fractions of the view's client area.
    static wxPoint At(MainGLCanvas_cls* view, double fx, double fy) {
        // Fractions run from the upper left corner, so 0.5, 0.5 is the centre. Rounding keeps a
        // fraction from slipping to the pixel before it.
        const wxSize size = view->GetClientSize();
        return view->ClientToScreen(wxPoint(static_cast<int>(std::lround(fx * size.x)), static_cast<int>(std::lround(fy * size.y))));
    }
    static wxPoint Offset(const wxPoint& p, int dx, int dy) { return wxPoint(p.x + dx, p.y + dy); }

    // Modifier keys held through a press at `from`, the moves, and (unless `release` is false)
    // the release; `whileHeld` runs before the release.
    static void Drag(const std::vector<wxPoint>& path, const std::vector<int>& modifiers = {},
                     int button = wxMOUSE_BTN_LEFT, const std::function<void()>& whileHeld = nullptr) {
        wxUIActionSimulator sim;
        sim.MouseMove(path.front());
        // The events are handled after each simulated step, so the view sees the moves one at a
        // time and in order.
        widgettest::PumpEvents();
        for (int key : modifiers) sim.KeyDown(key);
        widgettest::PumpEvents();
        sim.MouseDown(button);
        widgettest::PumpEvents();
        // The first point is the press itself, so a path of one point is a click without movement.
        for (std::size_t i = 1; i < path.size(); ++i) {
            sim.MouseMove(path[i]);
            widgettest::PumpEvents();
        }
        if (whileHeld) whileHeld();
        sim.MouseUp(button);
        widgettest::PumpEvents();
        // The modifiers are let go only after the button, in reverse order, so the view still sees
        // them held when the drag ends.
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) sim.KeyUp(*it);
        widgettest::PumpEvents();
        wxMilliSleep(400);  // the next press is no double click
    }

    // A wheel event of the rotation sent to `target` with the pointer over `over`.
    static void Wheel(MainGLCanvas_cls* target, MainGLCanvas_cls* over, int rotation) {
        wxUIActionSimulator sim;
        const wxPoint at = At(over, 0.5, 0.5);
        sim.MouseMove(at);
        // The view compares with the real pointer position, and the simulated move reaches the
        // display with a delay, so the event waits for it.
        widgettest::PumpUntil([&] { return wxGetMousePosition() == at; }, std::chrono::seconds(2));
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        // The position is relative to the target even when the pointer is over another view. It
        // may then lie outside the target's client area.
        const wxPoint client = target->ScreenToClient(at);
        wheel.m_x = client.x;
        wheel.m_y = client.y;
        wheel.m_wheelRotation = rotation;
        // A notch is 120, so a rotation of 60 is half a notch and -240 is two notches backwards.
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(wheel);
        widgettest::PumpEvents();
    }

    static void SendMenu(MainGLCanvas_cls* view, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(event);
        widgettest::PumpEvents();
    }

    // One frame rendered now in the view's window, its back buffer read before any swap.
    static std::vector<unsigned char> Render(MainGLCanvas_cls* view) {
        EXPECT_TRUE(SharedGLContext->SetCurrent(*view));
        BeginLongTaskAbortChecks();  // as a paint does
        const wxSize size = view->GetClientSize();
        // A paint normally sets these sizes. As this renders without one, all of them are set to
        // the client area by hand.
        view->width = view->clientWidth = view->previewWidth = size.x;
        view->height = view->clientHeight = view->previewHeight = size.y;
        view->UpdateTimeValues();
        EXPECT_TRUE(view->RenderScene());
        // The picture is read from the back buffer, since nothing has been swapped and its
        // contents are undefined after a swap.
        glReadBuffer(GL_BACK);
        std::vector<unsigned char> rgb(static_cast<std::size_t>(size.x) * size.y * 3);
        // Rows are packed without padding to match the size of the vector. With GL's default
        // alignment of 4, a row of 241 pixels would take 724 bytes instead of 723 and the reading
        // would run past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // The anchor at the origin as the manipulator's target, in a view that looks at it
    // from the front (the face pass has stored that view's camera).
    void TargetTheAnchor() {
        MainGLCanvas_cls* view = View(0);
        view->canvasSettings.ShowNavigator.value = true;
        // The frame is painted before the target is set, so the manipulator starts from the
        // matrices of the current camera.
        PaintNow(view);
        SetManipulatorTarget(anchor);
        // A failed ASSERT in a helper leaves only the helper, and the calling test goes on with
        // its checks.
        ASSERT_EQ(TheManipulatorState.target, anchor);
    }

    static inline ShortcutMap_cls* shortcuts = nullptr;
    static inline int cameraDialogRefreshes = 0;
    static inline GLuint gridLists[2] = {0, 0};
};

// --- wheel ---

TEST_F(ViewNavigationTest, WheelNotchesDollyFreeViewsAndScaleAxisViews) {
    struct Case {
        int view;
        std::vector<int> rotations;
        bool invert;
        double factor;
    };
    // A notch changes the distance by a tenth of its value at the start of the event. The notches
    // of one event are added, so -240 gives 1 - 2 * 0.1 = 0.8 and not 0.9 * 0.9 = 0.81. A single
    // 60 changes nothing and is kept until a second one completes the notch.
    const Case cases[] = {
        {0, {120}, false, 1.1},
        {0, {120}, true, 0.9},
        {0, {60, 60}, false, 1.1},  // smooth scrolling: two half notches
        {0, {60}, false, 1.0},
        {0, {-240}, false, 0.8},
        {1, {120}, false, 1.1},
    };
    for (const Case& c : cases) {
        SetUp();
        prefs->zoomInvert.value = c.invert;
        MainGLCanvas_cls* view = View(c.view);
        const double distance = DistanceToPivot(view->freeCamera);
        const float scale = view->depthSettings.GLOrthoScale.value;
        for (int rotation : c.rotations) Wheel(view, view, rotation);
        // A free view moves its camera and keeps its orthographic scale, while an axis view
        // changes the scale.
        if (c.view == 0) {
            EXPECT_NEAR(DistanceToPivot(view->freeCamera) / distance, c.factor, 1e-5) << c.rotations.size();
            EXPECT_EQ(view->depthSettings.GLOrthoScale.value, scale);
        } else {
            EXPECT_NEAR(view->depthSettings.GLOrthoScale.value / scale, c.factor, 1e-6);
        }
        EXPECT_EQ(MainView, static_cast<ViewCommandTarget*>(view));
    }
    // SetUp does not reset this preference, so it is put back for the tests that follow.
    prefs->zoomInvert.value = false;
}

TEST_F(ViewNavigationTest, WheelOverAnotherViewMovesTheFocusThereAndZoomsNothing) {
    MainGLCanvas_cls* focused = View(3);
    MainGLCanvas_cls* under = View(0);
    MainView = focused;
    focused->SetFocus();
    // The focus change arrives as an event, so the wheel is sent only once it has taken effect.
    widgettest::PumpUntil([&] { return wxWindow::FindFocus() == focused; });
    const double distances[2] = {DistanceToPivot(under->freeCamera), DistanceToPivot(focused->freeCamera)};

    // The event goes to the focused view while the pointer is over the other one, as on a platform
    // that sends wheel events to the focus window.
    Wheel(focused, under, 120);
    EXPECT_EQ(MainView, static_cast<ViewCommandTarget*>(under));
    EXPECT_TRUE(widgettest::PumpUntil([&] { return wxWindow::FindFocus() == under; }));
    EXPECT_DOUBLE_EQ(DistanceToPivot(under->freeCamera), distances[0]);
    EXPECT_DOUBLE_EQ(DistanceToPivot(focused->freeCamera), distances[1]);
}

// --- drags ---

TEST_F(ViewNavigationTest, OrbitKeepsTheDistanceAndMovesAtMostTwoTenthsPerEvent) {
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    // The view's width is 2 in normalised units, so a tenth of the pixels is a move of 0.2, just
    // at the limit.
    const int step = static_cast<int>(0.1 * size.x);  // 0.2 in normalised units
    const wxPoint centre = At(view, 0.5, 0.5);
    const double distance = DistanceToPivot(view->freeCamera);

    Drag({centre, Offset(centre, step, 0)});
    const Pose limited = view->freeCamera;
    EXPECT_NEAR(DistanceToPivot(limited), distance, 1e-4);
    // The two numbers are the x and y of the camera after a reset. Without this check, a drag that
    // did nothing would also keep the distance.
    EXPECT_GT(std::fabs(limited.position[0] - -7.84) + std::fabs(limited.position[1] - -5.6), 0.1) << "it turned";

    SetUp();
    // This is a single move event four times as long. Cut to the limit, it has to end where the
    // short drag ended.
    Drag({centre, Offset(centre, 4 * step, 0)});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(view->freeCamera.position[i], limited.position[i], 1e-4) << i;
    EXPECT_NEAR(DistanceToPivot(view->freeCamera), distance, 1e-4);
}

TEST_F(ViewNavigationTest, PanningWithPivotFollowingTheAnchorSwitchesThatOffAndMovesThePivotWithTheCamera) {
    MainGLCanvas_cls* view = View(0);
    view->canvasSettings.PivotMode.value = true;
    // The check box is set by hand to match the setting, so the test can see that the pan clears
    // both.
    bars[0]->pivotCheck->SetValue(true);
    const Pose before = view->freeCamera;
    const wxPoint centre = At(view, 0.5, 0.5);

    Drag({centre, Offset(centre, 20, 10)}, {WXK_SHIFT, WXK_CONTROL});
    EXPECT_FALSE(view->canvasSettings.PivotMode.value);
    EXPECT_FALSE(bars[0]->pivotCheck->GetValue());
    double moved = 0;
    for (int i = 0; i < 3; ++i) {
        // The pivot starts at the origin, so its position after the drag is also its movement, and
        // the camera must have moved by the same amount.
        EXPECT_NEAR(view->freeCamera.position[i] - before.position[i], PivotBlock[i], 1e-6) << i;
        moved += std::fabs(PivotBlock[i]);
    }
    EXPECT_GT(moved, 0.1);
}

TEST_F(ViewNavigationTest, PanningOneAxisViewMovesTheAxisPivotAndRepaintsTheOtherAxisViews) {
    MainGLCanvas_cls* top = View(1);     // from +Z
    MainGLCanvas_cls* side = View(2);    // from -X
    MainGLCanvas_cls* free = View(3);
    // Paints still pending from SetUp have to be over before the counters are read, or they would
    // look like an effect of the drag.
    PumpFor(200);
    const int sidePaints = side->paintCounter;
    const int freePaints = free->paintCounter;
    const wxPoint centre = At(top, 0.5, 0.5);

    Drag({centre, Offset(centre, 24, 0)});
    // The top view looks down -z with +y up: a drag to the right moves its centre to -x.
    EXPECT_LT(AxisPivotBlock[0], -0.1);
    EXPECT_NEAR(AxisPivotBlock[1], 0, 1e-9);
    EXPECT_NEAR(AxisPivotBlock[2], 0, 1e-9);
    // Axis views share a pivot of their own, and the pivot of the free views must not follow it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PivotBlock[i], 0);
    EXPECT_TRUE(widgettest::PumpUntil([&] { return side->paintCounter > sidePaints; }));
    // The free view gets some more time for a repaint that should not come. Checking its counter
    // at once would prove nothing.
    PumpFor(100);
    EXPECT_EQ(free->paintCounter, freePaints);
}

TEST_F(ViewNavigationTest, InertiaGoesOnAfterOneMotionlessEventAndStopsAfterTwo) {
    MainGLCanvas_cls* view = View(0);
    const wxPoint centre = At(view, 0.5, 0.5);
    // The call itself turns the camera by one step if the inertia is running. Asking twice shows
    // that the movement goes on and was not a single last step.
    auto turnsOnItsOwn = [&] {
        const Pose before = view->freeCamera;
        view->GyrateByInertia();
        double change = 0;
        for (int i = 0; i < 3; ++i) change += std::fabs(view->freeCamera.position[i] - before.position[i]);
        return change > 1e-4;
    };
    for (int motionless : {1, 2}) {
        SetUp();
        Drag({centre, Offset(centre, 10, 0), Offset(centre, 20, 0)}, {WXK_CONTROL}, wxMOUSE_BTN_LEFT, [&] {
            // Calls made while the button is still held stand for events without motion. One is
            // tolerated, since a short pause before the release is normal, but two mean that the
            // hand has stopped.
            for (int i = 0; i < motionless; ++i) view->GyrateByInertia();
        });
        // The inertia stays armed in both cases. With two motionless events it is armed but has no
        // turn left to apply.
        EXPECT_TRUE(view->HasInertia());
        EXPECT_EQ(turnsOnItsOwn(), motionless == 1) << motionless;
        EXPECT_EQ(turnsOnItsOwn(), motionless == 1) << motionless;
    }
    // A plain rotation drag disarms it.
    Drag({centre, Offset(centre, 10, 0)});
    EXPECT_FALSE(view->HasInertia());
}

// --- manipulator ---

TEST_F(ViewNavigationTest, ManipulatorDragsChangeOnlyWhatTheirModeAndAxisAllow) {
    struct Case {
        int mode;
        int axis;
        double pressX;  // fractions of the view from its centre, along x
        double releaseX;
        std::vector<double> translate, rotation, scale;  // NAN: changed
    };
    // NAN marks a value that must differ from 0 while its exact size does not matter. It is
    // unequal even to itself, so it has to be found with isnan.
    const double changed = NAN;
    // The scale is the ratio of the distances from the centre: pressed at 0.15 and released at 0.3
    // gives 2. A press on the centre has no distance to divide by and must leave 1, and a turn
    // that ends on the centre has no angle and must leave 0.
    const Case cases[] = {
        {0, 1, 0.2, 0.3, {0, changed, 0}, {0, 0, 0}, {1, 1, 1}},
        {0, -1, 0.2, 0.3, {changed, changed, 0}, {0, 0, 0}, {1, 1, 1}},  // right is level
        {1, -1, 0.15, 0.3, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {1, 0, 0.15, 0.3, {0, 0, 0}, {0, 0, 0}, {2, 1, 1}},
        {1, -1, 0.0, 0.2, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  // pressed on the centre
        {2, -1, 0.2, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  // turned onto the centre
    };
    for (const Case& c : cases) {
        SetUp();
        TargetTheAnchor();
        // Mode and axis are set after SetUp, which clears them both.
        ManipulatorMode = c.mode;
        DragAxisLock = c.axis;
        MainGLCanvas_cls* view = View(0);
        // With even sizes the fraction 0.5 falls on a whole pixel, so the cases on the centre
        // really hit it.
        ASSERT_EQ(view->GetClientSize().x % 2, 0);
        ASSERT_EQ(view->GetClientSize().y % 2, 0);
        // On the row of the centre, the press clear of the handles.
        const wxPoint press = At(view, 0.5 + c.pressX, 0.5);
        const wxPoint release = At(view, 0.5 + c.releaseX, 0.5);
        const std::size_t historyBefore = EditHistoryCount();
        Drag({press, release}, {WXK_SHIFT});
        EXPECT_FALSE(view->manipulatorSet.dragging) << "committed on the release";
        const std::vector<double> values[3] = {Values(*anchor->translateGroup), Values(*anchor->rotationGroup),
                                               Values(*anchor->scaleGroup)};
        const std::vector<double>* expected[3] = {&c.translate, &c.rotation, &c.scale};
        for (int group = 0; group < 3; ++group) {
            for (int i = 0; i < 3; ++i) {
                const double v = values[group][static_cast<std::size_t>(i)];
                const double e = (*expected[group])[static_cast<std::size_t>(i)];
                // This comes before the comparison because a division by zero in the drag would
                // show up here as an infinite or undefined value.
                EXPECT_TRUE(std::isfinite(v));
                if (std::isnan(e)) {
                    EXPECT_GT(std::fabs(v), 0.01) << "mode " << c.mode << " group " << group << " axis " << i;
                } else {
                    EXPECT_NEAR(v, e, 0.02) << "mode " << c.mode << " group " << group << " axis " << i;
                }
            }
        }
        // Drags that change nothing may add no step, so the undo runs only when the history has
        // grown. One undo must then bring everything back.
        if (EditHistoryCount() > historyBefore) {
            UndoCommand();
            EXPECT_EQ(Values(*anchor->translateGroup), (std::vector<double>{0, 0, 0}));
            EXPECT_EQ(Values(*anchor->scaleGroup), (std::vector<double>{1, 1, 1}));
        }
        // The anchor's keys are put back by hand before the next case. The run after the last case
        // is followed by the fixture's own, which does no harm.
        TearDown();
    }
}

TEST_F(ViewNavigationTest, ModeButtonsInTheLowerLeftCornerChooseTheManipulatorMode) {
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    const Pose before = view->freeCamera;
    // SetUp leaves mode 0, so starting with 2 makes every press change the mode, and 0 is reached
    // by a press as well.
    for (int mode : {2, 1, 0}) {
        const ManipulatorIcon& icon = ManipulatorIcons[static_cast<std::size_t>(mode)];
        ASSERT_GT(icon.width, 0) << "loaded with the views' GL";
        // The icon's offsets count from the lower left corner while window coordinates count from
        // the top, so the y is taken from the view's height.
        const wxPoint button = view->ClientToScreen(
            wxPoint(icon.xOffset + icon.width / 2, size.y - icon.yOffset - icon.height / 2));
        // A drag that starts on a button only chooses the mode.
        Drag({button, Offset(button, 30, -20)});
        EXPECT_EQ(ManipulatorMode, mode);
    }
    // The 30 pixel drag after the press must not have orbited the camera.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->freeCamera.position[i], before.position[i]);
}

TEST_F(ViewNavigationTest, ManipulatePressOnAnAxisHandleChoosesThatAxisAndAgainNone) {
    // Three quarters along a handle: the translation's y handle is twice its length at 0.025
    // of the eye depth, the rotation's z stem its length at 0.05.
    // With the z axis chosen, the rotation draws its unnamed z line before the ring handles:
    // that hit comes first, so a second press there keeps the axis.
    struct Case {
        int mode;
        int startAxis;
        int axis;
        bool secondPressClears;
        double point[3];  // times the eye depth
    };
    // The y handle is 2 * 0.025 = 0.05 of the depth long, and three quarters of it are 1.5 * 0.025
    // = 0.0375. The z stem gives the same 0.75 * 0.05 = 0.0375.
    const Case cases[] = {{0, -1, 1, true, {0, 1.5 * 0.025, 0}}, {2, 0, 2, false, {0, 0, 0.75 * 0.05}}};
    for (const Case& c : cases) {
        SetUp();
        ManipulatorMode = c.mode;
        DragAxisLock = c.startAxis;
        TargetTheAnchor();
        MainGLCanvas_cls* view = View(0);
        const ManipulatorState& state = TheManipulatorState;
        // Element 14 is the z translation of the modelview matrix, which is the target's depth in
        // front of the eye. The handles scale with it, so the point does too.
        const double depth = std::fabs(state.modelview[14]);
        double window[3];
        // gluProject gives window coordinates that count from the bottom. They go through the
        // normalised range of -1 to 1 to client pixels counted from the top, which is why y is
        // subtracted from 1 below.
        gluProject(c.point[0] * depth, c.point[1] * depth, c.point[2] * depth, state.modelview, state.projection,
                   state.viewport, &window[0], &window[1], &window[2]);
        const wxSize size = view->GetClientSize();
        double normalized[2];
        WindowToNormalized(window, state.viewport, static_cast<double>(size.x) / size.y, normalized);
        const wxPoint handle =
            view->ClientToScreen(wxPoint(static_cast<int>(std::lround((normalized[0] + 1) * size.x / 2)),
                                         static_cast<int>(std::lround((1 - normalized[1]) * size.y / 2))));
        // A path of one point presses and releases in place, so it chooses a handle without
        // dragging it.
        Drag({handle}, {WXK_SHIFT});
        EXPECT_TRUE(widgettest::PumpUntil([&] { return DragAxisLock == c.axis; }, std::chrono::seconds(3))) << c.mode;
        if (c.secondPressClears) {
            Drag({handle}, {WXK_SHIFT});
            EXPECT_TRUE(widgettest::PumpUntil([] { return DragAxisLock == -1; }, std::chrono::seconds(3)));
        }
        TearDown();
    }
}

TEST_F(ViewNavigationTest, ReleaseCommitsOneUndoStepForTranslateRotationAndScale) {
    TargetTheAnchor();
    MainGLCanvas_cls* view = View(0);
    ManipulatorState& state = TheManipulatorState;
    // A drag's result in all three groups.
    view->manipulatorSet.dragging = true;
    state.translation[0] = 1.5;
    state.rotationChange[2] = 30;
    state.scaleFactors[1] = 3;
    view->CommitManipulator();
    EXPECT_EQ(Values(*anchor->translateGroup), (std::vector<double>{1.5, 0, 0}));
    EXPECT_EQ(Values(*anchor->rotationGroup), (std::vector<double>{0, 0, 30}));
    EXPECT_EQ(Values(*anchor->scaleGroup), (std::vector<double>{1, 3, 1}));
    EXPECT_FALSE(view->manipulatorSet.dragging);

    // A single undo has to restore all three groups and leave nothing more to undo, so the commit
    // made one step and not three.
    UndoCommand();
    EXPECT_EQ(Values(*anchor->translateGroup), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Values(*anchor->rotationGroup), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Values(*anchor->scaleGroup), (std::vector<double>{1, 1, 1}));
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(ViewNavigationTest, ManipulateDragWithoutTargetMovesNothing) {
    MainGLCanvas_cls* view = View(0);
    const Pose before = view->freeCamera;
    const wxPoint centre = At(view, 0.7, 0.5);
    Drag({centre, Offset(centre, 30, 10)}, {WXK_SHIFT});
    EXPECT_FALSE(view->manipulatorSet.dragging);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->freeCamera.position[i], before.position[i]);
    EXPECT_EQ(Values(*anchor->translateGroup), (std::vector<double>{0, 0, 0}));
    // An empty step would be invisible in the values but would cost the user an undo, so the
    // history is checked too.
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(ViewNavigationTest, TypedValuesMoveOrScaleTheTargetAsOneUndoStep) {
    struct Case {
        int mode;
        int axis;
        std::string typed;
        std::vector<double> translate, scale;
    };
    // Without a chosen axis the number goes to all three, and with one only to that axis. A scale
    // of -3 on z becomes 3, and a scale of 0 is dropped, since it would flatten the target.
    const Case cases[] = {
        {0, -1, "2", {2, 2, 2}, {1, 1, 1}},
        {0, 1, "2", {0, 2, 0}, {1, 1, 1}},
        {1, -1, "0", {0, 0, 0}, {1, 1, 1}},  // a zero scale on every axis is no scale
        {1, 2, "-3", {0, 0, 0}, {1, 1, 3}},  // negative scales are made positive
    };
    for (const Case& c : cases) {
        SetUp();
        TargetTheAnchor();
        MainGLCanvas_cls* view = View(0);
        ManipulatorMode = c.mode;
        DragAxisLock = c.axis;
        NumericEntryActive = true;
        // A number left over from an earlier case is cleared, so only the typed text counts.
        view->ResetNumericEntry();
        view->SetFocus();
        // Simulated keys go to whichever window has the focus, so typing has to wait until the
        // view has it.
        ASSERT_TRUE(widgettest::PumpUntil([&] { return wxWindow::FindFocus() == view; }));
        wxUIActionSimulator sim;
        sim.Text(c.typed.c_str());
        widgettest::PumpEvents();
        sim.Char(WXK_RETURN);
        // The entry closes when Return has been handled, so this wait also ensures that the values
        // below are final.
        ASSERT_TRUE(widgettest::PumpUntil([] { return !NumericEntryActive; })) << c.typed;
        EXPECT_EQ(Values(*anchor->translateGroup), c.translate) << c.typed;
        EXPECT_EQ(Values(*anchor->scaleGroup), c.scale) << c.typed;
        // Taking a typed value also drops the chosen axis, so the next entry starts on all three.
        EXPECT_EQ(DragAxisLock, -1);
        UndoCommand();
        EXPECT_EQ(Values(*anchor->translateGroup), (std::vector<double>{0, 0, 0}));
        EXPECT_EQ(Values(*anchor->scaleGroup), (std::vector<double>{1, 1, 1}));
        TearDown();
    }
}

// --- context menu and camera link ---

TEST_F(ViewNavigationTest, ContextMenuListsItsItemsInOrderAndOpensOnTheMenuButton) {
    // The menu is built but not shown, so the test owns it and has to delete it.
    std::unique_ptr<wxMenu> menu(View(0)->BuildViewMenu());
    // The labels are compared letter by letter, so their spelling here must stay the same as in
    // BuildViewMenu.
    const std::vector<std::pair<int, std::string>> expected = {
        {ID_VIEW_MENU_FIRST, "Move to Cam Pos"},
        {ID_VIEW_MENU_FIRST + 1, "Sey Key Cam Pos (Pos)"},
        {ID_VIEW_MENU_FIRST + 2, "Sey Key Cam Pos (Pos+Rot)"},
        {ID_VIEW_MENU_FIRST + 3, "Sey Key Anc Pos"},
        {ID_VIEW_MENU_FIRST + 4, "Link/Unlink to Cam"},
        {ID_VIEW_MENU_FIRST + 5, "Unlink but view remains here"},
        {wxID_SEPARATOR, ""},
        {ID_CENTER_ORIGIN, "Center Origin"},
        {ID_CENTER_ITEM, "Center Item"},
        {wxID_SEPARATOR, ""},
        {ID_TOGGLE_PERSPECTIVE, "Toggle Perspective"},
    };
    // The count is asserted first, so every position asked for in the loop has an item.
    ASSERT_EQ(menu->GetMenuItemCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        if (expected[i].first == wxID_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(item->GetId(), expected[i].first) << i;
        EXPECT_EQ(item->GetItemLabelText().utf8_string(), expected[i].second) << i;
    }
    // wxWidgets keeps the key after a tab in the full label. Its presence shows that the item was
    // added through the shortcut callback set in SetUpTestSuite.
    EXPECT_EQ(menu->FindItem(ID_CENTER_ORIGIN)->GetItemLabel().AfterFirst('\t'), ".") << "the shortcut's key";

    // The menu button opens it (the popup blocks until Escape closes it).
    // Escape goes once the menu is open: sent earlier it would be lost and the popup would wait.
    int opened = 0;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
    });
    View(0)->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++opened;
        // The timer fires inside the popup's own event loop, which is running while the popup
        // blocks the click below.
        closer.StartOnce(150);
        // Skipping lets the view's own handlers see the event too.
        event.Skip();
    });
    wxUIActionSimulator sim;
    sim.MouseMove(At(View(0), 0.5, 0.5));
    widgettest::PumpEvents();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    // The menu has to have opened and the timer to have fired, for the timer is local and must
    // have nothing left to do when the test ends.
    widgettest::PumpUntil([&] { return opened > 0 && !closer.IsRunning(); });
    PumpFor(200);
    EXPECT_EQ(opened, 1);
    // A view still holding the mouse after the menu would swallow the clicks meant for other
    // windows.
    EXPECT_FALSE(View(0)->HasCapture());
}

TEST_F(ViewNavigationTest, LinkTwiceReturnsToFreePerspectiveWhereTheFreeCameraWas) {
    MainGLCanvas_cls* view = View(0);
    // The view starts orthographic to show that unlinking always gives perspective and does not
    // restore the earlier projection.
    view->canvasSettings.GLGeometry.value = PROJECTION_ORTHOGRAPHIC;
    const Pose before = view->freeCamera;
    SendMenu(view, ID_VIEW_MENU_FIRST + 4);
    EXPECT_EQ(view->canvasSettings.DisplayMode.value, VIEW_CAM);
    EXPECT_EQ(view->linkedCamera, camera);
    EXPECT_EQ(bars[0]->viewChoice->GetValue(), "Cam0");
    // A frame is painted while linked, so the check at the end also covers that painting from the
    // camera leaves the free camera alone.
    PaintNow(view);

    SendMenu(view, ID_VIEW_MENU_FIRST + 4);
    EXPECT_EQ(view->canvasSettings.DisplayMode.value, VIEW_FREE);
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_PERSPECTIVE);
    EXPECT_EQ(view->linkedCamera, nullptr);
    EXPECT_EQ(bars[0]->viewChoice->GetValue(), "Free");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->freeCamera.position[i], before.position[i]);
}

TEST_F(ViewNavigationTest, UnlinkKeepingTheViewLeavesThePictureAsItWas) {
    MainGLCanvas_cls* view = View(0);
    view->canvasSettings.ShowGrid.value = true;
    camera->CareraLookAnchor.value = true;  // aimed at the anchor, at the pivot
    // Other GL tests of this program may have made the grid's list in their own context.
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    // New lists are built in the context of these views, and the suite's teardown deletes them
    // because they differ from the saved ones.
    UnitGridList = BuildUnitGridList(false);
    UnitGridAxesList = BuildUnitGridList(true);
    SendMenu(view, ID_VIEW_MENU_FIRST + 4);
    const std::vector<unsigned char> linked = Render(view);

    SendMenu(view, ID_VIEW_MENU_FIRST + 5);
    EXPECT_EQ(view->canvasSettings.DisplayMode.value, VIEW_FREE);
    EXPECT_EQ(view->linkedCamera, nullptr);
    const std::vector<unsigned char> unlinked = Render(view);
    ASSERT_EQ(linked.size(), unlinked.size());
    long differing = 0, grid = 0;
    // Every byte is compared, so not even one colour value may change. The second count takes the
    // first byte as the background, so it grows with the grid lines seen.
    for (std::size_t i = 0; i < linked.size(); ++i) {
        differing += linked[i] != unlinked[i];
        grid += linked[i] != linked[0];
    }
    // Two empty pictures would be equal too, so the grid must cover a fair number of bytes.
    EXPECT_GT(grid, 300) << "the grid shows";
    EXPECT_EQ(differing, 0);

    // On a Free view it does nothing.
    const Pose before = view->freeCamera;
    SendMenu(view, ID_VIEW_MENU_FIRST + 5);
    EXPECT_EQ(view->canvasSettings.DisplayMode.value, VIEW_FREE);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->freeCamera.position[i], before.position[i]);
    // The camera belongs to the whole suite and SetUp does not reset this setting.
    camera->CareraLookAnchor.value = false;
}

TEST_F(ViewNavigationTest, TogglePerspectiveGoesFisheyePerspectiveOrthographicAndInCamModeTogglesTheCamera) {
    MainGLCanvas_cls* view = View(0);
    view->canvasSettings.GLGeometry.value = PROJECTION_FISHEYE;
    SendMenu(view, ID_TOGGLE_PERSPECTIVE);
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_PERSPECTIVE);
    SendMenu(view, ID_TOGGLE_PERSPECTIVE);
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_ORTHOGRAPHIC);
    EXPECT_EQ(bars[0]->projectionChoice->GetValue(), "Orthographic");

    SendMenu(view, ID_VIEW_MENU_FIRST);  // move to the camera
    // The current view's paints refresh the dialog too: another view is current.
    MainView = View(3);
    // Refreshes already requested are handled before the counter is cleared, so the count below
    // belongs to the toggle alone.
    PumpFor(100);
    cameraDialogRefreshes = 0;
    const int cameraGeometry = camera->CameraGeometry.value;
    const int ownGeometry = view->canvasSettings.GLGeometry.value;
    SendMenu(view, ID_TOGGLE_PERSPECTIVE);
    // In camera mode the command switches the camera's own geometry between 0 and 1. The view's
    // setting must stay as it was.
    EXPECT_EQ(camera->CameraGeometry.value, cameraGeometry == 0 ? 1 : 0);
    EXPECT_EQ(view->canvasSettings.GLGeometry.value, ownGeometry);
    EXPECT_TRUE(widgettest::PumpUntil([] { return cameraDialogRefreshes == 1; }));
    SendMenu(view, ID_TOGGLE_PERSPECTIVE);
    EXPECT_EQ(camera->CameraGeometry.value, cameraGeometry);
}

TEST_F(ViewNavigationTest, CenterCommandsMoveBothPivots) {
    MainGLCanvas_cls* view = View(0);
    // A different component is marked in each block, so a command that resets only one of the two
    // is noticed.
    PivotBlock[0] = AxisPivotBlock[1] = 4;
    // The clock is moved on first, so the stored paint time can equal the present only if the
    // command has asked for a redraw.
    clock->now += 1000;
    SendMenu(view, ID_CENTER_ITEM);  // no target: only a redraw
    EXPECT_EQ(PivotBlock[0], 4);
    EXPECT_EQ(AxisPivotBlock[1], 4);
    EXPECT_EQ(ViewLastPaintMs[0], clock->now) << "a redraw asked for";

    SendMenu(view, ID_CENTER_ORIGIN);
    EXPECT_EQ(PivotBlock[0], 0);
    EXPECT_EQ(AxisPivotBlock[1], 0);

    anchor->translateGroup->SetKeyFrame({1, 2, 3}, -1, -1.0);
    // Centring uses the item's world position, so the transform is evaluated here in place of a
    // frame that would do it.
    anchor->EvaluateWorldTransform(0, 0, {});
    SetManipulatorTarget(anchor);
    SendMenu(view, ID_CENTER_ITEM);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(PivotBlock[i], i + 1.0);
        EXPECT_DOUBLE_EQ(AxisPivotBlock[i], i + 1.0);
    }
}

}  // namespace
