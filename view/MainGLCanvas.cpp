// The view record: construction, destruction and the event table. The frame path is in
// MainGLCanvasPaint.cpp, the GL start-up in MainGLCanvasInit.cpp, the camera in
// MainGLCanvasCamera.cpp, the mouse and keys in MainGLCanvasMouse.cpp, the context menu in
// MainGLCanvasMenu.cpp.
#include "view/MainGLCanvas.h"

#include <algorithm>

#include "core/MainMenuId.h"
#include "scene/SceneObjLiveDrag.h"
#include "view/GLCanvasCtrl.h"
#include "view/ManipulatorState.h"
#include "widgets/CommandEvents.h"

// Creates and destroys the views and keeps the register of those alive, which decides how long the
// shared GL objects last. Each constructor adds its view to the count and the list; the destructor
// takes it out, frees the view's own GL objects, and frees the shared ones with the last view. If
// the dying view was the shared canvas, another live view takes its place. The event table sends
// mouse input to OnMouse, with motion also bound to OnMotionHover, and splits the menu commands
// between the view and the main frame.
int MainGLCanvas_cls::LiveViewCount = 0;

namespace {

// Every view alive, so that the shared context always has a window to be made current on.
std::vector<MainGLCanvas_cls*>& LiveViews() {
    // A local static is built on first use, so the list exists however early a view is made. It is
    // returned by reference because callers change it.
    static std::vector<MainGLCanvas_cls*> views;
    return views;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(MainGLCanvas_cls, GLCanvasBase_cls)
    EVT_PAINT(MainGLCanvas_cls::OnPaint)
    EVT_LEFT_DOWN(MainGLCanvas_cls::OnMouse)
    EVT_LEFT_UP(MainGLCanvas_cls::OnMouse)
    EVT_LEFT_DCLICK(MainGLCanvas_cls::OnMouse)
    EVT_MIDDLE_DOWN(MainGLCanvas_cls::OnMouse)
    EVT_MIDDLE_UP(MainGLCanvas_cls::OnMouse)
    EVT_MIDDLE_DCLICK(MainGLCanvas_cls::OnMouse)
    EVT_RIGHT_DOWN(MainGLCanvas_cls::OnMouse)
    EVT_RIGHT_UP(MainGLCanvas_cls::OnMouse)
    EVT_RIGHT_DCLICK(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX1_DOWN(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX1_UP(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX1_DCLICK(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX2_DOWN(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX2_UP(MainGLCanvas_cls::OnMouse)
    EVT_MOUSE_AUX2_DCLICK(MainGLCanvas_cls::OnMouse)
    EVT_MOTION(MainGLCanvas_cls::OnMouse)
    EVT_LEAVE_WINDOW(MainGLCanvas_cls::OnMouse)
    EVT_ENTER_WINDOW(MainGLCanvas_cls::OnMouse)
    EVT_MOUSEWHEEL(MainGLCanvas_cls::OnMouse)
    EVT_MAGNIFY(MainGLCanvas_cls::OnMouse)
    EVT_MOTION(MainGLCanvas_cls::OnMotionHover)
    EVT_MOUSE_CAPTURE_LOST(MainGLCanvas_cls::OnCaptureLost)
    EVT_MENU(ID_VIEW_MENU_FIRST, MainGLCanvas_cls::OnViewMenu)
    EVT_MENU_RANGE(ID_VIEW_MENU_FIRST + 1, ID_VIEW_MENU_FIRST + 3, MainGLCanvas_cls::OnForwardToFrame)
    EVT_MENU(ID_VIEW_MENU_FIRST + 4, MainGLCanvas_cls::OnViewMenu)
    EVT_MENU(ID_VIEW_MENU_FIRST + 5, MainGLCanvas_cls::OnViewMenu)
    EVT_MENU(ID_TOGGLE_PERSPECTIVE, MainGLCanvas_cls::OnViewMenu)
    EVT_MENU(ID_CENTER_ITEM, MainGLCanvas_cls::OnViewMenu)
    EVT_MENU(ID_CENTER_ORIGIN, MainGLCanvas_cls::OnViewMenu)
    EVT_KEY_DOWN(MainGLCanvas_cls::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

MainGLCanvas_cls::MainGLCanvas_cls(GLCanvasCtrl_cls* ownerBar, wxWindow* frame, ViewServices& viewServices,
                                   const wxGLAttributes& attributes, const wxString& name, int number,
                                   int initialDirection)
    : GLCanvasBase_cls(ownerBar, attributes, name),
      owner(ownerBar),
      mainFrame(frame),
      services(viewServices),
      viewNumber(number),
      depthSettings(ViewCanvasSettings::GroupName(number, "Camera")),
      canvasSettings(number),
      poseBlock(number, freeCamera, number == 0 ? PivotBlock : nullptr, number == 0 ? AxisPivotBlock : nullptr) {
    ++LiveViewCount;
    LiveViews().push_back(this);
    SetSceneObjLiveDragReader(&ReadManipulatorDrag);
    eyeProjection.viewportWidth = eyeProjection.outputWidth = 640;
    eyeProjection.viewportHeight = eyeProjection.outputHeight = 480;
    // Copied after both sizes are set, so the two projections start out equal at 640 x 480.
    directProjection = eyeProjection;
    SetBackgroundColour(*wxBLACK);
    ResetCamera();
    canvasSettings.SetDirection(initialDirection);
    linkedCamera = nullptr;
    Refresh();
    // Read after ResetCamera, so that the setting starts at the angle the projection really has.
    depthSettings.GLPersAngle.value = static_cast<float>(eyeProjection.viewAngle);
}

MainGLCanvas_cls::~MainGLCanvas_cls() {
    // Cleared first, so that the global does not point to a view being destroyed.
    if (MainView == this) MainView = nullptr;
    auto& views = LiveViews();
    // Must come before views.front() is read below, or a dying first view could be chosen as its
    // own successor.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    ReleaseViewGL();
    // The count is lowered before the test: going from 1 to 0 frees the shared objects, from 2 to
    // 1 does not.
    if (--LiveViewCount == 0) ReleaseSharedGL();
    // Done after both releases, so SharedGLCanvas is not moved to another view while they run. The
    // list is in order of construction, so the oldest remaining view takes over, or null when none
    // is left.
    if (SharedGLCanvas == this) SharedGLCanvas = views.empty() ? nullptr : views.front();
}

void MainGLCanvas_cls::UpdateToggles() {
    // A view may have no owner bar; the request is then dropped.
    if (owner) owner->UpdateToggles();
}

void MainGLCanvas_cls::ResetNumericEntry() { navigator.ClearEntry(); }

void MainGLCanvas_cls::SetViewDirection(int direction, int projectionType) {
    canvasSettings.DisplayMode.value = direction;
    canvasSettings.GLGeometry.value = projectionType;
    // Both links are dropped so that the view stops following the camera and anchor objects. This
    // and the settings above come before the redraw, which is to show the new state.
    linkedCamera = nullptr;
    linkedAnchor = nullptr;
    // Not forced, so it is subject to the limit of one redraw per frame period; the settings are
    // stored either way.
    Redraw(false);
    if (owner) owner->UpdateViewChoice();
}

