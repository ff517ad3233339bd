#pragma once
// One OpenGL view of the scene: views 0..3 in the top half of the main frame, view 4 in the
// "Extra" window. It keeps its two settings groups, "Panel<n>Canvas" (show switches,
// projection, direction) and "Panel<n>Camera" (perspective angle and depth range), its
// camera poses and projection records, and paints one frame per redraw request in the
// context all views share. The main frame's idle loop and commands reach it as an IdleView
// and, as the active view, a ViewCommandTarget.
#include <wx/stopwatch.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/IdleLoopState.h"
#include "view/GLCanvasBase.h"
#include "view/ManipulatorState.h"
#include "view/Navigator.h"
#include "view/TagRenderer.h"
#include "view/ViewState.h"
#include "viewmodel/CameraView.h"
#include "viewmodel/DragMotion.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/MouseInput.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewPoseBlock.h"
#include "viewmodel/ViewProjection.h"

class FrameBufferObject;
class GLCanvasCtrl_cls;
class MainGLCanvas_cls;
class SceneObj_cls;
class wxDC;
class wxMenu;
class wxMouseCaptureLostEvent;
struct LightDataBox;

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

// One particle draw of a face pass (the call the data sequence's Draw receives).
struct ParticlePassCall {
    MainGLCanvas_cls* view = nullptr;
    int face = 0, sample = 0;
    bool notFirstCopy = false;
    int dataFrame = 0;
    int lightCount = 0;
    const float* lightPosition = nullptr;   // four floats
    const float* lightDirection = nullptr;  // four floats
    bool shadowPass = false;
    // The light whose shadows the pass draws: the drawer tests its receive flags.
    int shadowLightIndex = 0;
    bool planar = true;
};
// The particle drawing of the face passes: the particle drawer installs itself here (with
// its issue); while none is installed no particles are drawn.
extern std::function<void(const ParticlePassCall&)> DrawParticlePass;
// Selects the back buffer the frame's output steps draw into (glDrawBuffer); tests record
// the buffers a frame selects.
extern void (*SelectFrameDrawBuffer)(unsigned int buffer);

class MainGLCanvas_cls : public GLCanvasBase_cls, public IdleView, public ViewCommandTarget {
public:
    MainGLCanvas_cls(GLCanvasCtrl_cls* owner, wxWindow* frame, ViewServices& services,
                     const wxGLAttributes& attributes, const wxString& name, int viewNumber, int initialDirection);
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
    // The idle loop's inertia step: the saved motion once more.
    void GyrateByInertia() override { GyrateByMouse(true); }
    void QueuePaint() override { Refresh(false); }
    void RepaintNoErase() override { Refresh(false); }
    void RequestFullRebuild() override { recompositeOnly = true; }
    bool OutputWaits() const override;
    // The time line's position (frame, sub-frame, blur sample) is the one last drawn for output.
    bool OutputPositionDrawn() const;
    // A new output run: the position shown counts as not drawn yet.
    void ForgetOutputPosition() { outputFrame = outputSubFrame = outputSample = -1; }

    // A repaint the program asks for (the toolkit's own, of an uncovered view, comes without):
    // one asked for before an abort by hand is cut when it comes (OnPaint).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // --- ViewCommandTarget ---
    wxWindow* Window() override { return this; }
    // Digits, '-', '.', Backspace, Enter and Esc edit the typed text (taken); Enter and Esc
    // end the entry, Enter applies the value. 'X', 'Y', 'Z' are left to the frame's axis
    // commands; any other key empties the entry and is not taken.
    bool HandleEntryKey(int keyCode) override;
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
    // The finished picture of the frame: every time-dependent object at the frame's time,
    // the projection, the particles, one or two eye passes into frame-buffer objects (or
    // one straight into the window in Direct Display Mode) and the composite into the back
    // buffer. True in every case.
    bool RenderScene();
    void PrepareParticles();
    // The back buffer cleared to OutColor, with the checkerboard under a transparent picture.
    void ClearBackground();
    // The edge of the square eye targets (FBOBufferSize=, or for a non-planar view with
    // nonPlanarRule FBOBufferFishEye=).
    int GetFBOSize(bool nonPlanarRule) const;
    // The Direct Display Mode warnings appended to the status message.
    void CheckDirectDisplay();

    // --- eye and face passes (MainGLCanvasEye.cpp) ---
    void RenderEyeToFBO(int eye);
    void RenderFaces(int eyeMode, int edge);
    void RenderFace(int face, int sample, bool depthOutput, bool ensembleOn, int shadowLightCount,
                    const LightDataBox* dataBox, double pivotDistance, double gridScale);
    void RenderShadowLights(int face, int sample, bool ensembleOn, const LightDataBox* dataBox, int edge);
    void CompositeEye(int eye);
    // The faces of a non-planar view warped into the composite target and drawn into the
    // bound eye target of width x height.
    void CompositeNonPlanar(int width, int height, int eye);
    void RenderDirect(int eyeMode);
    void ClearFaceBackground();
    // LineWidth= scaled by the target's width (null: the window).
    static void SetTargetLineWidth(const FrameBufferObject* target);
    static float TargetLineWidth(float lineWidth, const FrameBufferObject* target);

    // --- scene content and picking (MainGLCanvasContent.cpp) ---
    void DrawDataAndItems(int face, int shadowLightCount, int sample);
    void DrawDataAndItemsForLight(int face, int sample, int light);
    void DrawParticlesAndCopies(const LightDataBox* dataBox, int face, int sample, int lightCount,
                                const float lightPosition[4], const float lightDirection[4], bool shadowPass);
    void DrawObjectStencilWithCopies(const LightDataBox* dataBox, int light, int sample);
    void DrawGeometryWithCopies(const LightDataBox* dataBox, int lightCount, bool secondPass);
    // The valid Stick filters of the Object list in the current copy: edge mask 0 without
    // a Copy filter.
    // The Stick filters, each with its share of the status bar's percentage from rangeStart
    // (fractions of the running part: the copy's, or the pass's).
    void DrawSticks(int edgeMask, int sample, int lightCount, bool shadowPass, float rangeStart, float share);
    int StickFilterCount() const;
    void DrawLightSpheres(const LightDataBox* dataBox, bool secondPass);
    void DrawGrid(double scale);
    void DrawCameraAndAnchor(double pivotDistance, bool picking);
    void DrawManipulator(const LightDataBox* dataBox);
    void DrawItemsAndPick(const LightDataBox* dataBox, double pivotDistance, double gridScale);

    // --- output steps (MainGLCanvasOutput.cpp) ---
    // `intoOutputTarget`: also the overlay target of a saved image (once a frame, however
    // many back buffers the overlays go into).
    void DrawOverlays(bool intoOutputTarget = true);
    bool SaveFrame(int eye, FrameBufferObject* overlay, int tag);
    bool SaveSequenceImage(int eye, FrameBufferObject* overlay, int tag);
    void Draw2DOverlay();
    // `compose`: takes the abort notes, times the paint and makes the status line; a second
    // back buffer of the same frame draws what the first composed.
    void DrawStatusText(bool compose = true);
    // The status line of this paint: its counts and paint times.
    void ComposeStatusLine();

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

    // --- mouse, keys and manipulator (MainGLCanvasMouse.cpp) ---
    // One drag step of every gesture whose binding the view's mouse input matches (with
    // inertiaStep: the saved inertia motion first). True when something moved.
    bool GyrateByMouse(bool inertiaStep);
    // The manipulator's drag keyed into the target's tracks as one undo step.
    void CommitManipulator();
    // The navigator's typed value applied to the manipulator target as one undo step.
    void ApplyEntryValue();

    // --- context menu and camera link (MainGLCanvasMenu.cpp) ---
    // The menu of the view's commands, as ShowViewMenu pops it up.
    wxMenu* BuildViewMenu();
    void ShowViewMenu(int x, int y);
    // Cam mode following the application's camera and anchor paths.
    void LinkToCamera();
    // Makes this view the frame's current view, refreshing the former one; false when it
    // already was.
    bool MakeCurrentView();
    // The camera and anchor objects' world poses at the frame's and at the next frame's
    // normalised time (their next-frame poses are kept here).
    void EvaluateCameraObjects();

    GLCanvasCtrl_cls* owner = nullptr;
    wxWindow* mainFrame = nullptr;
    // What the view reads of the application: the main frame's, handed over at construction;
    // they outlive the view.
    ViewServices& services;
    // The frame's sizes in device pixels (DevicePixelSize), read at the start of each paint.
    int clientWidth = 0, clientHeight = 0;
    int previewWidth = 0, previewHeight = 0;
    std::string statusMessage;
    // The frame's status message as the last painted frame left it (the status text shows
    // it when the output steps come).
    std::string shownStatusMessage;
    // The information line drawn last, and the Copy filter's copies the last particle pass
    // drew (1 without the filter).
    std::string statusLine;
    int copiesDrawn = 1;
    int viewNumber = 0;
    int width = 0, height = 0;
    // PixelScale at the start of the paint: the view's own text, buttons, navigator and, on
    // the window, the time label and legends are drawn this many times their size.
    int pixelScale = 1;
    wxStopWatch redrawStopWatch;
    std::array<std::int32_t, 10> paintTimes{};
    int paintTimeIndex = 0;
    double lastManipulatorTime = -1.0;
    int paintCounter = 0;  // frames painted (PaintDirectly reached the scene)
    // A paint left to the view's own repaint (OnPaint), which draws whatever it finds then.
    bool paintPostponed = false;
    // A repaint asked for (Refresh) and not drawn yet, and HandAbortCount then.
    bool repaintAsked = false;
    std::uint64_t handAbortsAtRepaintAsk = 0;
    // The paint whose first pass has had the Stick filters read or search their pairs.
    int stickRecomputePaint = -1;
    bool inertiaRotation = false;
    // The press on Abort that ended a paint came to this view (it held the pointer for a drag):
    // the pointer's moves until its release, and the release, are the Abort button's too.
    bool abortClickHere = false;
    bool glReady = false;
    int frame = 0, subFrame = 0;
    double blurOffset = 0;
    int drawnFrame = -1, drawnSubFrame = -1;
    // The position (frame, sub-frame, motion-blur sample) drawn last while writing a sequence.
    int outputFrame = -1, outputSubFrame = -1, outputSample = -1;
    double drawnBlurOffset = -1.0;
    double normalizedTime = 0;
    int dataFrame = 0;
    // The time line's place in the data: the snapshot index plus the fraction of the way to
    // the next snapshot (what the particle frame is prepared for).
    double dataPosition = 0;
    // The data time of that place (the snapshot's own time plus snapshotStep).
    double dataTime = 0;
    double snapshotStep = 0;
    int lightCount = 0;
    // The particle drawer's light-pass state: the light of the shadow pass being drawn.
    int particleShadowLight = 0;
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
    // Set while a frame is computed for a POV-Ray animation export (povExportRunning).
    bool exportPovRequest = false;
    // A POV-Ray animation export runs: every paint writes a scene (ViewServices::exportPovFrame).
    bool povExportRunning = false;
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
    // The free camera (and, for view 0, the pivots) as a project keeps them.
    ViewPoseBlock poseBlock;
    SceneObj_cls* linkedCamera = nullptr;
    SceneObj_cls* linkedAnchor = nullptr;
    // The camera and anchor objects' poses at the next frame (EvaluateCameraObjects).
    Pose nextCameraObjectPose, nextAnchorObjectPose;
    TagRenderer tagRenderer;
    Navigator navigator;
    ManipulatorSet manipulatorSet;
    // The mouse records, made with the view's GL resources: the last event, the last
    // motion of an inertia drag, and the drag handed to the pose operations.
    std::unique_ptr<MouseInput> mouseInput;
    MouseInput savedInput;
    DragMotion dragMotion;
    float dragPoints[6] = {0, 0, 0, 0, 0, 0};
    // Wheel rotation not yet making a whole notch.
    int wheelRotationRest = 0;
    // Set by the mouse handling, served and cleared by the picking of the next frame, at the
    // navigation state's mouse position (the device pixels the frame is drawn in, y downward).
    bool pickItemRequest = false;
    bool pickManipulatorRequest = false;
    float mouseX = 0, mouseY = 0;
    int faceSize[2] = {0, 0};
    FrameBufferObject* compositeTarget = nullptr;
    // The overlays at the output size, handed to image saves.
    FrameBufferObject* outputOverlay = nullptr;
    // The main frame's last image path (LastFileOUT=), set by the frame.
    std::string* lastImagePath = nullptr;
    FrameBufferObject* shadowScratchTarget = nullptr;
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
    void OnMotionHover(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The drags' points from the record, the previous point within 0.2 of the current one.
    void FillDragMotion(const MouseInput& input);
    // Every view in view order, this one included.
    std::vector<MainGLCanvas_cls*> AllViews();
    void OnForwardToFrame(wxCommandEvent& event);
    void OnViewMenu(wxCommandEvent& event);
    // Redraw without the follow-up of the extra view.
    void RedrawOnce(bool force);
    void ReleaseSharedGL();
    // The view's own targets (navigator image, composite, shadow scratch) freed.
    void ReleaseViewGL();

    wxDECLARE_EVENT_TABLE();
};

// Makes the fisheye grid texture: nine rings and 24 spokes, white on black.
void BuildFisheyeGridTexture();

// Waits for the heap the first frame's targets are made in (faulted in on a worker while the
// views' shared GL objects are made and the snapshot is read) and hands it to them; nothing
// once that heap was handed over.
void FinishFirstTargetsHeap();
