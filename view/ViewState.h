#pragma once
// What the views share with the main frame's key handlers and commands: the numeric entry
// and manipulator state common to all views, the painting lock, and the active view.
// GUI thread only.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class AnchorPath_cls;
class CameraPath_cls;
class DrawOptionSettings;
class ExposureSettings;
class FilterCtrl;
class GLAttribute_cls;
class StereoSettings;
class LightSRCCtrl_cls;
class MainGLCanvas_cls;
class Preference_cls;
class Pose;
class SceneObj_cls;
class TimeLine_cls;
class wxGLCanvas;
struct ViewCameraRecord;
class wxGLContext;
class wxMenu;
class wxStopWatch;
class wxWindow;
struct IdleDataAccess;
struct LightDataBox;

// While set, the frame's key handlers give Backspace, Enter, Esc, '-', '.' and the digits
// to the active view's numeric entry instead of the shortcut map; the view clears it when
// the entry ends.
extern bool NumericEntryActive;
// What a typed value and the manipulator act on: 0 translation, 1 scale, 2 rotation.
extern int ManipulatorMode;
// The one axis the typed transform and dragging are restricted to: -1 none, 0 X, 1 Y, 2 Z.
extern int DragAxisLock;
// Set by a view while it paints; a paint that finds it set does nothing.
extern bool PaintInProgress;

// What the frame needs of the active view: the view last used with the mouse (view 0 at
// first). The GL views implement it.
class ViewCommandTarget {
public:
    virtual ~ViewCommandTarget() = default;
    // The view's canvas window: key events and the view's menu commands are queued on it.
    virtual wxWindow* Window() = 0;
    // The numeric entry takes a digit, '-', '.', Backspace, Enter or Esc; true when the key
    // was taken.
    virtual bool HandleEntryKey(int keyCode) = 0;
    // The entry's typed text emptied, move offset and angle 0, scale factor 1.
    virtual void ResetNumericEntry() = 0;
    // 0 Perspective, 1 Orthographic, 2 and up the other projections.
    virtual int ProjectionType() const = 0;
    // The view direction (0 Free, 1..6 the axis views) as if chosen in the view itself
    // (its own camera link cleared, a redraw requested, its direction choice updated),
    // with the projection given.
    virtual void SetViewDirection(int direction, int projectionType) = 0;
};

// The active view; none until the views exist.
extern ViewCommandTarget* MainView;

// The one GL context all views share and a canvas it can be made current on; null until
// the first view initialises GL.
extern wxGLContext* SharedGLContext;
extern wxGLCanvas* SharedGLCanvas;
// Makes the shared context current outside a paint (none is current then); false when
// there is none yet.
bool MakeSharedGLContextCurrent();

// Set after the first buffer swap of any view; never cleared.
extern bool FirstSwapDone;
// Set by the texture dialog; the next paint posts ID_REFRESH_TEXTURE_EDITOR and clears it.
extern bool TextureEditorRefreshPending;
// Restarted at the start of every paint; the long-task auto-abort measures from it.
wxStopWatch& PaintStopWatch();
// PREF_BELND_TYPE= as taken at the start of the current paint.
extern std::uint32_t FrameBlendType;
// PREF_USE_FBO= as taken at the start of the current paint.
extern std::uint32_t FrameUseFBO;
// The time line clock's reading at each view's last non-forced paint, by view number.
extern std::int64_t ViewLastPaintMs[5];

// The frame being rendered: eye passes of the frame (1 or 2) and the current one, faces of
// the current eye and the current one, and whether it goes through frame-buffer objects
// (PREF_USE_FBO= not 0).
extern int EyeCount;
extern int CurrentEye;
extern int FaceCount;
extern int CurrentFace;
extern bool FBOModeActive;

// What the views read of the application (the views sit below the application and cannot
// reach it themselves). The main frame owns one, hands it to every view it makes and fills
// it once the views exist; the views pass what the filters' drawing needs on as arguments.
// Unset members count as absent.
struct ViewServices {
    TimeLine_cls* timeLine = nullptr;
    CameraPath_cls* cameraPath = nullptr;
    AnchorPath_cls* anchorPath = nullptr;
    LightSRCCtrl_cls* lights = nullptr;
    Preference_cls* preferences = nullptr;
    const std::atomic<bool>* startupInProgress = nullptr;
    // The snapshot store's calls of the idle loop (IsSnapReady, PrepareSnap, the load lock).
    const IdleDataAccess* data = nullptr;
    // The object filter list exists (no paint before it does).
    std::function<bool()> filterListsReady;
    // The frame's status bar and the snapshot prefetch ahead of the play direction.
    std::function<void()> updateStatusBar;
    // False while the status bar cannot be repainted during a paint: the toolkit is drawing
    // the main window itself (a list closing over a view uncovers it and paints the view
    // within that draw), and nothing of the window shows until the draw ends.
    std::function<bool()> statusBarRepaints;
    std::function<void(int direction)> prefetchAhead;
    // The time of a snapshot of the current data sequence (the index clamped to its
    // snapshots).
    std::function<double(int index)> snapshotTime;
    // The particle count of that snapshot (-1 when it reports none).
    std::function<std::int64_t(int index)> snapshotParticleCount;
    // The displayed particle frame made for the view's time: data frame and data position
    // (the snapshot index plus the fraction towards the next one, not a data time), the
    // normalised time, the time line's frame and the view's camera record.
    std::function<void(int dataFrame, double dataPosition, double normalizedTime, int frame,
                       const ViewCameraRecord& poses)>
        prepareParticles;
    // The depth-sort view of the particle passes that follow: the eye pose (position) and
    // the pose whose direction and up vector the sort and the billboards use.
    std::function<void(const Pose& eye, const Pose& view)> setSortView;
    // Every scene object, the camera and anchor paths first (for the scripts).
    std::function<std::vector<SceneObj_cls*>()> sceneObjects;
    // The three filter lists (0 "Filtering", 1 "Object", 2 "World"), the stereo and exposure
    // settings.
    std::array<FilterCtrl*, 3> filterLists{};
    StereoSettings* stereo = nullptr;
    ExposureSettings* exposure = nullptr;
    // The drawing options; the status line shows their DownSizing=.
    const DrawOptionSettings* drawOptions = nullptr;
    // The application's random table (4096 values in [0, 1]) that thins translucent shadows
    // over an ensemble.
    const float* randomTable = nullptr;
    // The render attributes of particle type 0 to 3 of the current data sequence; null when
    // there are none.
    std::function<GLAttribute_cls*(int type)> renderAttribute;
    // The GL side of the render attributes (above the views), installed with them: a texture
    // slot's image loaded when its settings changed (true when it was reloaded), and the
    // Pseudo Sphere and Pseudo Object textures rendered for the frame, seen from the view's
    // camera.
    std::function<bool(GLAttribute_cls& attribute, int slot)> updateTexture;
    std::function<void(GLAttribute_cls& attribute, const Pose& viewCamera, LightSRCCtrl_cls* lights,
                       double normalizedTime, const LightDataBox* dataBox)>
        bakePseudoTextures;
    // A picked scene object selected in the parameter rows by its id; a picked filter
    // handle selected by list and position.
    std::function<void(int id)> selectObjectById;
    std::function<void(int list, int position)> selectFilter;
    // No filter selected any more (a picked scene object takes the selection's place).
    std::function<void()> deselectFilters;
    // Writes the scene of the frame a view has just computed for a POV-Ray animation export
    // (filled by the scene export).
    std::function<void(MainGLCanvas_cls& view)> exportPovFrame;
    // Hands the snapshot of the frame a view has just computed for a data export to the
    // exporter (filled by the main frame).
    std::function<void(MainGLCanvas_cls& view)> exportDataFrame;
    // Appends the shortcut table's item of the menu id (its label and key) to the menu.
    std::function<void(wxMenu* menu, int menuId)> appendShortcutMenuItem;
};
