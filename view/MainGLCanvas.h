#pragma once
// One OpenGL view of the scene: views 0..3 in the top half of the main frame, view 4 in the
// "Extra" window. It keeps its two settings groups, "Panel<n>Canvas" (show switches,
// projection, direction) and "Panel<n>Camera" (perspective angle and depth range), its
// camera poses and projection records, and paints one frame per redraw request in the
// context all views share. The main frame's idle loop and commands reach it as an IdleView
// and, as the active view, a ViewCommandTarget.
//
// Still missing, with their issues: the scene pass (a frame clears the window to the
// OutColor curve's colour), the output steps (overlays, status text, image saving), the
// mouse navigation and picking, the manipulator, the navigator gizmo and the labels, the
// context menu's camera link. Its numeric entry keeps the typed text; applying a typed value
// needs the manipulator.
#include <wx/stopwatch.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/IdleLoopState.h"
#include "view/GLCanvasBase.h"
#include "view/ViewState.h"
#include "viewmodel/CameraView.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewProjection.h"

class GLCanvasCtrl_cls;
class SceneObj_cls;
class wxDC;

// The non-planar projection a view draws with: 0 none (planar), 1 Fisheye, 2 Panoramic,
// 3 FisheyeB, 4 Equirectangular, 5 Dual Fisheye, 6 Spherical Fisheye.
enum NonPlanarMode : int {
    NONPLANAR_NONE = 0,
    NONPLANAR_FISHEYE = 1,
    NONPLANAR_PANORAMIC = 2,
    NONPLANAR_FISHEYE_B = 3,
    NONPLANAR_EQUIRECTANGULAR = 4,
    NONPLANAR_DUAL_FISHEYE = 5,
    NONPLANAR_SPHERICAL_FISHEYE = 6,
};

// The point the free and Cam-mode views orbit and aim at, the point of the next frame,
// the point the axis views look at (nine-value blocks: position, auxiliary vector, scale),
// and the pose scripts read as "anchor" (its block is the pivot's).
extern double PivotBlock[9];
extern double NextPivotPoint[3];
extern double AxisPivotBlock[9];
extern Pose PublishedAnchorPose;

class MainGLCanvas_cls : public GLCanvasBase_cls, public IdleView, public ViewCommandTarget {
public:
    MainGLCanvas_cls(GLCanvasCtrl_cls* owner, wxWindow* frame, const wxGLAttributes& attributes,
                     const wxString& name, int viewNumber, int initialDirection);
    ~MainGLCanvas_cls() override;

    // --- IdleView ---
    bool IsViewShown() const override { return IsShownOnScreen(); }
    int DrawnFrame() const override { return drawnFrame; }
    int DrawnSubFrame() const override { return drawnSubFrame; }
    void SetDrawnFrame(int frame) override { drawnFrame = frame; }
    void SetDrawnTime(double time) override { drawnBlurOffset = time; }
    bool HasInertia() const override { return inertiaRotation; }
    bool ShowsParticleData() const override { return canvasSettings.ShowData.value; }
    void UpdateToggles() override;
    // At most once per time-line frame period unless forced; view 0 also redraws the extra
    // view when that follows it (mode 9).
    void Redraw(bool force) override;
    void GyrateByInertia() override {}
    void QueuePaint() override { Refresh(false); }
    void RepaintNoErase() override { Refresh(false); }
    void RequestFullRebuild() override { recompositeOnly = true; }

    // --- ViewCommandTarget ---
    wxWindow* Window() override { return this; }
    // Digits, '-', '.', Backspace, Enter and Esc edit the typed text; Enter and Esc end
    // the entry.
    void HandleEntryKey(int keyCode) override;
    void ResetNumericEntry() override;
    int ProjectionType() const override { return canvasSettings.GLGeometry.value; }
    void SetViewDirection(int direction, int projectionType) override;

    // --- one frame ---
    // False when the frame cannot be drawn with the selected mode: the window then shows
    // the grey page saying why.
    bool CheckGLSupport();
    void UpdateTimeValues();
    void PublishScriptObjects();
    // The GL start-up: the shared part once per process (again after every view was
    // gone), the view's own part on its first frame.
    void InitGL();
    // Until the scene pass exists: GL started, the view camera derived, the window cleared
    // to the OutColor curve's constant colour. False when nothing was drawn.
    bool RenderScene();

    // --- camera ---
    bool IsFisheyeProjection() const;
    bool IsPanoramic() const;
    bool IsEquirectangular() const;
    bool IsSphericalFisheye() const;
    bool IsNonPlanarProjection() const;
    NonPlanarMode GetNonPlanarMode() const;
    // The projection the view draws with: its own in modes 0 and 9, the camera object's in
    // 8, planar (GLGeometry= perspective or orthographic) in 1 to 7.
    int EffectiveProjection() const;
    void ResetCamera();
    void UpdateViewCamera();
    Pose& GetNavigatedPose();
    SceneObj_cls* GetCameraObject() const;
    SceneObj_cls* GetAnchorObject() const;
    void UpdatePivotTarget();
    bool IsMouseInWindow() const;
    CameraView MakeCameraView() const;
    void SetCameraKeyPos();
    void SetCameraKeyPosRot();
    // The camera and anchor objects' world poses at the frame's and at the next frame's
    // normalised time (their next-frame poses are kept here).
    void EvaluateCameraObjects();

    GLCanvasCtrl_cls* owner = nullptr;
    wxWindow* mainFrame = nullptr;
    int clientWidth = 0, clientHeight = 0;
    int previewWidth = 0, previewHeight = 0;
    std::string statusMessage;
    int viewNumber = 0;
    int width = 0, height = 0;
    wxStopWatch redrawStopWatch;
    std::array<std::int32_t, 10> paintTimes{};
    int paintTimeIndex = 0;
    double lastManipulatorTime = -1.0;
    int paintCounter = 0;  // frames painted (PaintDirectly reached the scene)
    bool inertiaRotation = false;
    bool glReady = false;
    int frame = 0, subFrame = 0;
    double blurOffset = 0;
    int drawnFrame = -1, drawnSubFrame = -1;
    double drawnBlurOffset = -1.0;
    int ensembleCount = 1;
    double normalizedTime = 0;
    int dataFrame = 0;
    double dataTime = 0;
    double snapshotStep = 0;
    int lightCount = 0;
    int nextFrame = 0, nextSubFrame = 0;
    double nextNormalizedTime = 0;
    int nextDataFrame = 0;
    GLDepthSettings depthSettings;
    ViewCanvasSettings canvasSettings;
    // One-shot requests, served and cleared by the frame that sees them.
    bool saveImageRequest = false;
    bool copyToClipboardRequest = false;
    bool imageSequenceRunning = false;
    bool exportDataRequest = false;
    bool exportPovRequest = false;
    bool redrawOnceMoreRequest = false;
    bool recompositeOnly = false;
    bool takeStillRequest = false;
    bool showStillRequest = false;
    ViewCameraRecord cameraRecord, previousCameraRecord;
    ViewProjection eyeProjection, directProjection;
    // The 13 poses.
    Pose renderPose, dataRenderPose, nextRenderPose, nextDataRenderPose;
    Pose freeCamera, linkedCameraPose, nextLinkedCameraPose, axisCamera, sparePose, facePassPose;
    Pose eyePoses[3];  // mono, left, right
    SceneObj_cls* linkedCamera = nullptr;
    SceneObj_cls* linkedAnchor = nullptr;
    // The camera and anchor objects' poses at the next frame (EvaluateCameraObjects).
    Pose nextCameraObjectPose, nextAnchorObjectPose;
    std::string entryText;  // the numeric entry's typed text
    // The other four views, in view order (filled once at start-up).
    std::vector<MainGLCanvas_cls*> otherViews;
    // The stereo and depth bits the canvas was made with.
    bool hasStereo = false;
    int depthBits = 24;

    // Views alive (the last one gone releases the shared GL objects).
    static int LiveViewCount;

private:
    void OnPaint(wxPaintEvent& event);
    void PaintDirectly();
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnManipulatorHover(wxMouseEvent& event);
    void OnForwardToFrame(wxCommandEvent& event);
    void OnViewMenu(wxCommandEvent& event);
    // Redraw without the follow-up of the extra view.
    void RedrawOnce(bool force);
    void ReleaseSharedGL();

    wxDECLARE_EVENT_TABLE();
};

// Makes the fisheye grid texture: nine rings and 24 spokes, white on black.
void BuildFisheyeGridTexture();
