#pragma once
// The application core: the one object that builds, owns and finally deletes every
// app-wide object. Other code reaches it through TheAppCore. The main frame belongs to
// the toolkit's window tree and owns the preferences and the shortcut map; the shared
// dialogs are process-wide and not deleted here.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ExpressionHelp.h"  // TimeVariablesText, filled by the second start-up thread
#include "core/RecentProjectList.h"
#include "core/SettingsFile.h"

class AnchorPath_cls;
class CameraPath_cls;
class CameraPathCtrl_cls;
class DataExporter_cls;
class DataExporterCtrl_cls;
class DataLoadEntry;
class DataLoader_cls;
class DataSequenceList_cls;
class DrawOptionSettings;
class ExposureSettings;
class ExternalPositionFile_cls;
class FilterBase_cls;
class FilterCtrl;
class FrameMain_cls;
class GraphEditorDialogCtrl_cls;
class GraphEditorSettings;
class HDF5Reader_cls;
class ImgSequence_cls;
class InformationSettings;
class LightSRCCtrl_cls;
class LightSRCDialogCtrl_cls;
class LuaTableDialogCtrl_cls;
class LuaTable_cls;
class NetworkAdapterList;
class OverlaySettings;
class PDCReader_cls;
class Parameter_cls;
class PeriodicBoundary_cls;
class PeriodicBoundaryCtrl_cls;
class PovRayCtrl_cls;
class PovRayDialogCtrl_cls;
class ProjectEntry;
class SceneObj_cls;
class ShaderCtrl_cls;
class Pose;
class SnapModifier_cls;
class StereoSettings;
class SceneObjTexture;
class TexPropertyCtrl_cls;
class TimeLine_cls;
class ColorCurveEditorState;
class SequenceAttributes;
struct ViewCameraRecord;
struct ParticlePassCall;
struct SceneConfigRecord;

class AppCore {
public:
    static constexpr int kRecentCount = RecentProjectList::kPlaceCount;
    static constexpr int kRandomTableSize = 4096;

    // Builds the whole application: objects, both start-up threads, the main frame.
    AppCore();
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // The start-up in named pieces, in the order the constructor runs them.
    // The art provider, the fonts and the settings objects the frame's layout reads.
    void MakeSettingsBeforeFrame();
    // The main frame, sized for the display; start-up is in progress from here.
    void MakeMainFrame();
    // The second start-up thread reads the configuration and the recent list while this
    // thread makes the tool dialogs; returns when both are done.
    void ReadSettingsWhileMakingDialogs();
    // The camera path's and the lights' groups as parameter rows, folded; the Info page
    // published. Runs while the second thread reads the configuration.
    void AddParameterRows();
    // On a remote display: refresh forced, no frame-buffer objects.
    void ApplyRemoteSessionOverride();
    // Body of the first start-up thread: the app-wide objects that need no window.
    void InitializeAppObjects();
    // The particle data and its load path, connected to the frame's preferences and the
    // drawing options (first start-up thread).
    void MakeParticleData();
    // A view's paint: the displayed particle frame for its time, made by the sequence's
    // drawer from the snapshot at the data frame (nothing while that snapshot is empty or
    // loading).
    void PrepareParticles(int dataFrame, double dataPosition, double normalizedTime, int frame,
                          const ViewCameraRecord& poses);
    // A view's particle passes: the sort view, then each pass drawn by the current
    // sequence (nothing without data).
    void SetSortView(const Pose& eye, const Pose& view);
    void DrawParticles(const ParticlePassCall& call);
    // Body of the second start-up thread: the configuration file and the recent list.
    void ReadStartupSettings();
    // Pushes settings just read into the windows; clears the edit history.
    void ApplySettingsToGui();

    // The project, through the project entry (the one way a project is written); a failed
    // write's detail goes to the log.
    bool WriteProject(const std::string& path);
    // The configuration file, through `settings`.
    bool WriteConfiguration(const std::string& path);
    // A project that cannot be read is reported in a box (GUI thread) or the log; grammar
    // values a grammar file may not hold are made what the readers make of them
    // (ProjectEntry::KeepGrammarsLoadable) and named in the Log and the status line.
    void ReadSettings(const std::string& path);
    // A failed read or write's message: a box on the GUI thread, else the log.
    void ReportSettingsResult(const SettingsFileResult& result);
    // The configuration file and the recent list, at close.
    void SaveOnExit();
    void ReadRecentList(const std::string& path);
    // Registers every settings owner made so far with `settings`, in file order.
    void RegisterSettingsOwners();

    // --- particle data: the one entry that opens and closes it ---
    // Undoable as one block: close what is open, then open `path`.
    void LoadParticleData(const std::string& path);
    // File > "Load Particle Data": the "Data Loader" dialog, made on first use, shown,
    // raised and given the focus.
    void ShowLoaderDialog();
    // Opens without an undo step: sequence settings from the loader, the file-count guard,
    // the scene length, a redraw.
    void OpenDataFile(const std::string& path);
    // The close step: waits for the readers, empties every slot, releases the shown frame.
    void CloseParticleData();
    // The pattern text of the current data sequence: the path opened last, empty when none.
    std::string CurrentDataPattern() const;
    // Readers and the interpolator of the current data finished (they are not stopped).
    void WaitForDataThreads();

    // --- the filter clipboard ---
    void CopySelectedFiltersToClipboard();
    void PasteFiltersFromClipboard();

    // --- POV-Ray (app/FramePovRay.cpp) ---
    // The play range of an animation export by the render region; repeat off.
    void StartPovAnimation();
    // Appends the camera path as POV-Ray declarations inside its camera template.
    void WritePovCameraPath(std::string& text, int eye);
    // The .ini and scene files of the current frame for every eye (render: include paths
    // absolute); false, with one message, when a file was not written or the user declined
    // a scene without light.
    bool ExportPovSnapshot(bool render);
    // The files of an animation export's current frame (the first view's paint); problems
    // go to the log.
    bool ExportPovAnimationFrame();

    // --- queries over the whole scene ---
    Parameter_cls* FindParameter(const std::string& fullName);
    // Camera path, anchor path, the used light sources, the Object filters of list 1.
    std::vector<SceneObj_cls*> SceneObjects() const;
    std::vector<std::string> SceneObjectNames() const;
    std::vector<Pose*> CollectWorldPoses() const;
    std::vector<Pose*> CollectLocalPoses() const;
    // Recomputes every scene object's parent-loop flag (and, once they exist, the rows'
    // parent labels).
    void UpdateParentLinks();
    // One filter (or none) becomes the selected one; the Edit commands then act on filters.
    void SelectFilter(FilterBase_cls* filter, bool clearObjectSelection);
    // Marks the filter (or none) as the one selected in the three lists and redraws the
    // views when that changed anything; the object selection and the active item stay.
    void MarkSelectedFilter(FilterBase_cls* filter);

    // Files next to the executable.
    std::string ConfigFilePath() const;
    std::string RecentFilePath() const;

    // Start-up timings in ms from the start of the constructor (About box).
    std::int32_t initializeTimeA = 0;
    std::int32_t initializeTimeB = 0;
    std::int32_t initializeTimeC = 0;

    std::unique_ptr<DrawOptionSettings> drawOptions;
    std::array<std::unique_ptr<FilterCtrl>, 3> filterLists;  // 0 "Filtering", 1 "Object", 2 "World"
    std::unique_ptr<OverlaySettings> overlaySettings;
    // Particle data and its load path; the six pointers below are its parts.
    std::unique_ptr<DataLoadEntry> particleData;
    // The render attributes of the data sequence's four particle types.
    std::unique_ptr<SequenceAttributes> renderAttributes;
    DataSequenceList_cls* dataSequences = nullptr;
    PeriodicBoundary_cls* periodicBoundary = nullptr;
    std::unique_ptr<PeriodicBoundaryCtrl_cls> periodicBoundaryCtrl;  // its dialog (ID_PERIODIC_BOUNDARY)
    DataLoader_cls* dataLoader = nullptr;
    ExternalPositionFile_cls* externalPositions = nullptr;
    PDCReader_cls* pdcReader = nullptr;
    HDF5Reader_cls* hdf5Reader = nullptr;
    std::unique_ptr<DataExporter_cls> dataExporter;
    std::unique_ptr<DataExporterCtrl_cls> dataExporterCtrl;  // its dialog (ID_EXPORT_PARTICLE_DATA)
    std::unique_ptr<ExposureSettings> exposureSettings;
    std::unique_ptr<InformationSettings> informationSettings;
    std::unique_ptr<CameraPath_cls> cameraPath;
    std::unique_ptr<AnchorPath_cls> anchorPath;
    std::unique_ptr<CameraPathCtrl_cls> cameraPathCtrl;
    std::unique_ptr<LightSRCCtrl_cls> lightSources;
    std::unique_ptr<LightSRCDialogCtrl_cls> lightEditor;  // the light source editor's owner
    std::unique_ptr<LuaTable_cls> luaTables;
    std::unique_ptr<LuaTableDialogCtrl_cls> luaTableDialog;  // the "Tables for Lua" dialog's owner
    std::unique_ptr<GraphEditorDialogCtrl_cls> graphEditorDialog;
    std::unique_ptr<TexPropertyCtrl_cls> texPropertyCtrl;
    std::unique_ptr<ImgSequence_cls> imgSequence;
    std::unique_ptr<PovRayCtrl_cls> povRayCtrl;
    // "Pov-Ray Rendering Configure", made the first time ID_POVRAY_CONFIG opens it.
    std::unique_ptr<PovRayDialogCtrl_cls> povRayDialog;
    std::unique_ptr<SceneConfigRecord> sceneConfig;
    std::unique_ptr<ColorCurveEditorState> colorCurveEditor;
    std::unique_ptr<GraphEditorSettings> graphEditorSettings;
    std::unique_ptr<TimeLine_cls> timeLine;
    std::unique_ptr<StereoSettings> stereoSettings;
    std::unique_ptr<SnapModifier_cls> snapModifier;
    std::unique_ptr<ShaderCtrl_cls> shaderCtrl;  // TheShaderCtrl while it lives
    FrameMain_cls* frame = nullptr;  // owned by the window tree
    std::unique_ptr<NetworkAdapterList> networkAdapters;
    std::unique_ptr<std::vector<std::string>> ipAddresses;
    std::unique_ptr<float[]> randomTable;  // kRandomTableSize values in [0, 1]

    std::string executableFolder;  // without a trailing separator
    RecentProjectList recentList;  // place 0 the newest
    SettingsFile settings;
    // The project's reader and writer over `settings`, remade with the owners.
    std::unique_ptr<ProjectEntry> project;
    std::int32_t displayWidth = 0;   // client area of the primary display at start-up
    std::int32_t displayHeight = 0;
    std::optional<std::int32_t> hungAppTimeout;  // none: the system has no such setting
    // Displayed on another machine: the preferences then force plain refreshes and no
    // frame-buffer objects.
    bool remoteSession = false;
};

// The core; valid from the first step of its constructor to the last of its destructor.
extern AppCore* TheAppCore;

// Points the texture editor at the record (null: none), titled with the caption: for a
// filter with a texture that becomes selected.
void SetTextureEditorTarget(SceneObjTexture* texture, const std::string& caption);

// True while the core is built and again from a settings or project read until the main
// frame's next idle pass; while it is set the views do not paint.
extern std::atomic<bool> StartupInProgress;

// The main frame's height for a display client area `displayHeight` pixels high: 960 when
// it is at most 960, else 1020 (the width is always 1280).
int MainFrameHeightFor(int displayHeight);
