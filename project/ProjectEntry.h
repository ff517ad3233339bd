#pragma once
// The one way a project file is read and written, without a display. Every scene part a
// project holds (the data sequence with its loader and render attributes, the time line,
// the drawing, overlay and exposure settings, the views' two blocks each, the camera and
// anchor paths, the lights, the view colours and shadows, the graph editor's settings, the
// three filter lists, the POV-Ray paths and settings, the Lua tables, the snapshot modifier
// and the data exporter's lines) is registered with one settings file in the file's order;
// the application adds only its windows' owners (its frame's items, preferences, shortcuts,
// image settings, stereo, shaders) to the same file and connects the entry to its windows.
//
// What can go wrong with the input: the chosen file is no project (refused before anything
// changes, see SettingsFile::Load), it is cut off inside a block, the data files it
// names are gone or unreadable, its loader or exporter grammar holds a value outside its
// range (left out or read as the readers read it, so a grammar saved from it loads; an
// exporter type other than 0 and 1 writes text as the 1 it becomes), or its loader names a
// data type no reader knows (kept: nothing is read, as before).
// Opening reads first and tears the scene down only when the file was a project; problems
// found after that are listed for the caller to show.
//
// GUI thread, like the scene it fills.
#include <array>
#include <string>
#include <vector>

#include "core/SettingsFile.h"

class AnchorPath_cls;
class CameraPath_cls;
class DataExporter_cls;
class DataLoadEntry;
class DrawOptionSettings;
class ExposureSettings;
class FilterCtrl;
class GLDepthSettings;
class GraphEditorSettings;
class LightSRCCtrl_cls;
class LuaTable_cls;
class OverlaySettings;
class PovRayCtrl_cls;
class SequenceAttributes;
class SnapModifier_cls;
class TimeLine_cls;
class ViewCanvasSettings;
class ViewPoseBlock;
struct ViewCameraRecord;

// The scene parts a project holds, owned elsewhere; a part left null is neither written
// nor read.
struct ProjectScene {
    DataLoadEntry* data = nullptr;
    SequenceAttributes* attributes = nullptr;
    TimeLine_cls* timeLine = nullptr;
    DrawOptionSettings* drawOptions = nullptr;
    OverlaySettings* overlay = nullptr;
    ExposureSettings* exposure = nullptr;
    CameraPath_cls* cameraPath = nullptr;
    AnchorPath_cls* anchorPath = nullptr;
    LightSRCCtrl_cls* lights = nullptr;
    GraphEditorSettings* graphEditor = nullptr;
    std::array<FilterCtrl*, 3> filterLists{};
    PovRayCtrl_cls* povRay = nullptr;
    // Read, the tables whose paths changed are loaded again.
    LuaTable_cls* luaTables = nullptr;
    SnapModifier_cls* snapModifier = nullptr;
    DataExporter_cls* dataExporter = nullptr;
    // Each view's "Panel<n>Canvas" and "Panel<n>Camera" groups, in view order, and the
    // place it looks from ("Panel<n>Pose", written after every view's two groups).
    struct View {
        ViewCanvasSettings* canvas = nullptr;
        GLDepthSettings* depth = nullptr;
        ViewPoseBlock* pose = nullptr;
    };
    std::vector<View> views;
};

// What opening found. `ok`: the file was a project and its lines were applied; otherwise
// `message` and `caption` are the box to show and nothing changed. `problems` lists what
// was wrong with a project that was applied (one line each, for one box).
struct ProjectOpenResult {
    bool ok = false;
    std::string message;
    std::string caption;
    std::vector<std::string> problems;
};

class ProjectEntry {
public:
    // Registers the scene's owners with `settings` (the entry's own when null), after
    // forgetting every owner it had; the caller then adds its own.
    explicit ProjectEntry(const ProjectScene& scene, SettingsFile* settings = nullptr);
    ProjectEntry(const ProjectEntry&) = delete;
    ProjectEntry& operator=(const ProjectEntry&) = delete;

    SettingsFile& Settings() { return *settings_; }
    const ProjectScene& Scene() const { return scene_; }

    // Reads the file; when it is a project, tears the scene down (TearDown) and applies
    // it, then checks what it names.
    ProjectOpenResult Open(const std::string& path);
    // Writes the project (see SettingsFile::Write): a temporary file renamed over `path`
    // only when complete.
    SettingsFileResult Write(const std::string& path);
    // The project text as it would be written now.
    std::string Text();

    // Leaves out of the loader's and the exporter's grammars what a grammar file may not
    // hold, as the readers read it (see above), and names each change in one line. Run after
    // a project and after the configuration file is read, so a grammar saved later loads.
    std::vector<std::string> KeepGrammarsLoadable();

    // What opening clears before a project's lines are applied: the time line's position,
    // every snapshot slot with its file names and times, every filter of the three lists.
    void TearDown();

    // The displayed particle frame for a view's time, made by the sequence's drawer from the
    // snapshot at the data frame (nothing while that snapshot is empty or loading). The data
    // position is the snapshot index plus the fraction towards the next snapshot; the frame's
    // offset past the snapshot's time is that fraction of the two snapshots' time step.
    void PrepareParticles(int dataFrame, double dataPosition, double normalizedTime, int frame,
                          const ViewCameraRecord& poses);

private:
    void RegisterOwners();
    // The problems of a project just applied: its data files that cannot be read, a block
    // the text ends inside.
    std::vector<std::string> CheckApplied(const std::string& text, const SettingsApplyResult& applied) const;

    ProjectScene scene_;
    // The folder of the project being opened, while its lines are applied.
    std::string openingFolder_;
    SettingsFile ownSettings_;
    SettingsFile* settings_;
};
