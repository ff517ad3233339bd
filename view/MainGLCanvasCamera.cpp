// The camera a view renders from, by its direction: the free orbit camera, the six axis
// cameras, the scene's camera object (Cam) or view 0's camera (the extra view's mode 9).
#include <wx/window.h>

#include <cmath>

#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "scene/CameraPath.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"

// The pivot is shared by the whole program, not held per view. Elements 0 to 2 are its position,
// and UpdateViewCamera publishes 3 to 5 as auxiliary and 6 to 8 as scale in PublishedAnchorPose.
// UpdateViewCamera may move the position onto the anchor, then aims the cameras at it, and
// UpdatePivotTarget hands it on as the orbit target.
double PivotBlock[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
double NextPivotPoint[3] = {0, 0, 0};
double AxisPivotBlock[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
Pose PublishedAnchorPose;

namespace {

// The eye is a unit offset from the pivot and looks back along it. The two cameras that look along
// z take y as up, because an up vector parallel to the direction would leave the roll undefined.
struct AxisCamera {
    double offset[3];  // times GLOrthoScale=, from the axis pivot
    double direction[3];
    double up[3];
};

// Directions 1 to 6.
const AxisCamera kAxisCameras[6] = {
    {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}},  {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
    {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
};

}  // namespace

// The axis views accept just two projections, so a fisheye chosen in the view's own settings is
// drawn there as perspective. The Cam view ignores the view's setting and takes the camera's, or
// perspective when the camera object is not a CameraPath_cls.
int MainGLCanvas_cls::EffectiveProjection() const {
    const int mode = canvasSettings.DisplayMode.value;
    const int own = canvasSettings.GLGeometry.value;
    if (mode == VIEW_FREE || mode == VIEW_COPY_OF_VIEW_0) return own;
    if (mode == VIEW_CAM) {
        const auto* camera = dynamic_cast<const CameraPath_cls*>(GetCameraObject());
        return camera ? camera->CameraGeometry.value : PROJECTION_PERSPECTIVE;
    }
    return own == PROJECTION_ORTHOGRAPHIC ? PROJECTION_ORTHOGRAPHIC : PROJECTION_PERSPECTIVE;
}

bool MainGLCanvas_cls::IsFisheyeProjection() const {
    const int p = EffectiveProjection();
    return p == PROJECTION_FISHEYE || p == PROJECTION_FISHEYE_B;
}
bool MainGLCanvas_cls::IsPanoramic() const { return EffectiveProjection() == PROJECTION_PANORAMIC; }
bool MainGLCanvas_cls::IsEquirectangular() const { return EffectiveProjection() == PROJECTION_EQUIRECTANGULAR; }
bool MainGLCanvas_cls::IsSphericalFisheye() const {
    return EffectiveProjection() == PROJECTION_SPHERICAL_FISHEYE;
}
bool MainGLCanvas_cls::IsNonPlanarProjection() const {
    const int p = EffectiveProjection();
    // The range test needs the non-planar projections to stay contiguous in their enum, with these
    // two as its ends.
    return p >= PROJECTION_FISHEYE && p <= PROJECTION_SPHERICAL_FISHEYE;
}

NonPlanarMode MainGLCanvas_cls::GetNonPlanarMode() const {
    if (!IsNonPlanarProjection()) return NONPLANAR_NONE;
    // The cast needs NonPlanarMode to list the modes in the projections' order, each one lower.
    return static_cast<NonPlanarMode>(EffectiveProjection() - 1);
}

void MainGLCanvas_cls::ResetCamera() {
    const double position[3] = {-7.84, -5.6, 3.92};
    // The position is -7 times this vector (-7 * 1.12 = -7.84), so the camera looks at the origin
    // from about 10.4 units away. It is not of unit length, hence the Normalize before the pose is
    // copied.
    const double direction[3] = {1.12, 0.8, -0.56};
    const double up[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        renderPose.position[i] = position[i];
        renderPose.orientation.direction[i] = direction[i];
        renderPose.orientation.up[i] = up[i];
    }
    renderPose.orientation.Normalize();
    freeCamera = renderPose;
    linkedCameraPose = renderPose;
}

SceneObj_cls* MainGLCanvas_cls::GetCameraObject() const {
    return linkedCamera ? linkedCamera : services.cameraPath;
}

SceneObj_cls* MainGLCanvas_cls::GetAnchorObject() const {
    return linkedAnchor ? linkedAnchor : static_cast<SceneObj_cls*>(services.anchorPath);
}

// Returns a reference, so that navigation changes the pose kept for the mode. Modes other than the
// axis views and Cam share the free camera.
Pose& MainGLCanvas_cls::GetNavigatedPose() {
    const int mode = canvasSettings.DisplayMode.value;
    if (mode >= VIEW_FROM_MINUS_X && mode <= VIEW_FROM_PLUS_Z) return axisCamera;
    if (mode == VIEW_CAM) return linkedCameraPose;
    return freeCamera;
}

void MainGLCanvas_cls::EvaluateCameraObjects() {
    // Next frame first, so that the objects keep the current frame's poses afterwards.
    SceneObj_cls* objects[2] = {GetCameraObject(), GetAnchorObject()};
    Pose* next[2] = {&nextCameraObjectPose, &nextAnchorObjectPose};
    for (int i = 0; i < 2; ++i) {
        if (!objects[i]) continue;
        objects[i]->EvaluateWorldTransform(nextNormalizedTime, 0, {});
        *next[i] = objects[i]->worldPose;
        objects[i]->EvaluateWorldTransform(normalizedTime, 0, {});
    }
}

// Reads the objects' world poses and the next-frame poses, so EvaluateCameraObjects has to run
// first for the same frame. The pivot is settled before the cameras are aimed at it. A mode
// without a branch here keeps the renderPose it already has.
void MainGLCanvas_cls::UpdateViewCamera() {
    if (drawnFrame == -1 && drawnSubFrame == -1 && owner) owner->ApplyChoices(false);
    const int mode = canvasSettings.DisplayMode.value;
    SceneObj_cls* anchor = GetAnchorObject();
    SceneObj_cls* camera = GetCameraObject();

    // With PivotMode off or no anchor, the pivot stays where it was last put. The last six
    // elements are not touched.
    if (canvasSettings.PivotMode.value && anchor) {
        for (int i = 0; i < 3; ++i) {
            PivotBlock[i] = anchor->worldPose.position[i];
            NextPivotPoint[i] = nextAnchorObjectPose.position[i];
        }
    }

    if (mode == VIEW_FREE) {
        freeCamera.LookAt(PivotBlock);
        renderPose = freeCamera;
        // The same pose for this frame and the next means the camera itself has no motion between
        // them.
        nextRenderPose = freeCamera;
    } else if (mode >= VIEW_FROM_MINUS_X && mode <= VIEW_FROM_PLUS_Z) {
        const AxisCamera& axis = kAxisCameras[mode - 1];
        const double d = depthSettings.GLOrthoScale.value;
        for (int i = 0; i < 3; ++i) {
            // For mode 1 with the pivot at (2, 0, 0) and GLOrthoScale 5, x is 2 + -1 * 5 = -3, and
            // the camera looks along +x.
            axisCamera.position[i] = AxisPivotBlock[i] + axis.offset[i] * d;
            axisCamera.orientation.direction[i] = axis.direction[i];
            axisCamera.orientation.up[i] = axis.up[i];
            axisCamera.target[i] = AxisPivotBlock[i];
        }
        axisCamera.orientation.Normalize();
        renderPose = axisCamera;
        nextRenderPose = axisCamera;
    }

    auto* cameraPath = dynamic_cast<CameraPath_cls*>(camera);
    // Comes before the Cam branch, which copies these poses. The next-frame pose turns to the
    // anchor's next position, so the pair stays consistent when the anchor moves.
    if (cameraPath && cameraPath->CareraLookAnchor.value && anchor) {
        cameraPath->worldPose.LookAt(anchor->worldPose.position);
        nextCameraObjectPose.LookAt(nextAnchorObjectPose.position);
    }

    if (mode == VIEW_CAM && camera) {
        const TimeLine_cls* line = services.timeLine;
        const bool timeChanged = line && (drawnFrame != line->currentFrame || drawnSubFrame != line->currentSubFrame ||
                                          drawnBlurOffset != blurOffset);
        // The camera object's pose is taken over when the time or blur offset differs from what
        // was last drawn. Between such changes linkedCameraPose keeps what navigation made of it.
        if (timeChanged) {
            linkedCameraPose = camera->worldPose;
            nextLinkedCameraPose = nextCameraObjectPose;
        }
        bool moved = false;
        for (int i = 0; i < 3; ++i) {
            // Within 1e-5 on the three axes the view counts as still at the camera object and
            // keeps its orientation. Beyond that the user has moved it, and it is aimed at the
            // pivot again.
            if (std::fabs(linkedCameraPose.position[i] - camera->worldPose.position[i]) > 1e-5) moved = true;
        }
        if (moved) linkedCameraPose.LookAt(PivotBlock);
        renderPose = linkedCameraPose;
        nextRenderPose = nextLinkedCameraPose;
    }

    // SetCameraKeyPosRot stores roll, pitch and heading from the navigated pose, so these must
    // follow the direction vectors set above.
    GetNavigatedPose().orientation.UpdateAngles(true);
    renderPose.orientation.UpdateAngles(true);
    for (int i = 0; i < 3; ++i) {
        PublishedAnchorPose.position[i] = PivotBlock[i];
        PublishedAnchorPose.auxiliary[i] = PivotBlock[3 + i];
        PublishedAnchorPose.scale[i] = PivotBlock[6 + i];
    }
}

void MainGLCanvas_cls::UpdatePivotTarget() {
    const int mode = canvasSettings.DisplayMode.value;
    const double* point = PivotBlock;
    // A linked camera with an anchor takes precedence over the mode, even in an axis view.
    if (linkedCamera && GetAnchorObject()) {
        point = GetAnchorObject()->worldPose.position;
    } else if (mode >= VIEW_FROM_MINUS_X && mode <= VIEW_MEMO) {
        point = AxisPivotBlock;
    }
    // The navigation pose orbits and dollies about the same point the picture shows.
    Pose& navigated = GetNavigatedPose();
    for (int i = 0; i < 3; ++i) renderPose.target[i] = navigated.target[i] = point[i];
}

bool MainGLCanvas_cls::IsMouseInWindow() const {
    return GetScreenRect().Contains(wxGetMousePosition());
}

CameraView MainGLCanvas_cls::MakeCameraView() const {
    const int mode = canvasSettings.DisplayMode.value;
    const int projection = EffectiveProjection();
    // Stays false in VIEW_MEMO, whatever projection the view has set.
    bool orthographic = false;
    if (mode == VIEW_CAM) {
        orthographic = projection == PROJECTION_ORTHOGRAPHIC;
    } else if (mode != VIEW_MEMO) {
        orthographic = canvasSettings.GLGeometry.value == PROJECTION_ORTHOGRAPHIC;
    }
    const Pose pose(renderPose);
    return CameraView(pose, PivotBlock, static_cast<float>(eyeProjection.viewAngle),
                      projection == PROJECTION_FISHEYE || projection == PROJECTION_FISHEYE_B, orthographic,
                      projection == PROJECTION_EQUIRECTANGULAR, projection == PROJECTION_SPHERICAL_FISHEYE);
}

void MainGLCanvas_cls::SetCameraKeyPos() {
    SceneObj_cls* camera = GetCameraObject();
    // Returning before OpenComBlock keeps the open and close calls paired.
    if (!camera || !camera->translateGroup) return;
    const Pose& pose = GetNavigatedPose();
    OpenComBlock("");
    camera->translateGroup->SetKeyFrame({pose.position[0], pose.position[1], pose.position[2]}, -1, -1.0);
    CloseComBlock("");
}

void MainGLCanvas_cls::SetCameraKeyPosRot() {
    SceneObj_cls* camera = GetCameraObject();
    // Both groups are required, so a position key is not written without its rotation key.
    if (!camera || !camera->translateGroup || !camera->rotationGroup) return;
    const Pose& pose = GetNavigatedPose();
    const Orientation& o = pose.orientation;
    OpenComBlock("");
    camera->translateGroup->SetKeyFrame({pose.position[0], pose.position[1], pose.position[2]}, -1, -1.0);
    camera->rotationGroup->SetKeyFrame({o.roll, o.pitch, o.heading}, -1, -1.0);
    CloseComBlock("");
}
