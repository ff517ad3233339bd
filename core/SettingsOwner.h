#pragma once
// The configuration file and the project files are one text format made of sections that
// the settings owners of every subsystem contribute. An owner implements SettingsOwner and
// is registered with the SettingsFile (core/SettingsFile.h) for the sections it writes and
// for the places in the read order where it is offered lines. The two orders differ, and
// both are part of the file format: SettingsSection is the order of writing,
// SettingsReadPlace the order in which every line read is offered.
#include <iosfwd>
#include <string>

enum class SettingsFileKind {
    Configuration = 0,  // "Tessevar3Configure.txt" beside the executable
    Project = 1,        // *.kvp, *.kvp.gz
};

// Sections in the order they are written. Each is written into the configuration file, a
// project file or both (SettingsFile::SectionWrittenTo).
enum class SettingsSection : int {
    DataLoaderBlock = 0,    // block "DataLoader"                                  C P
    GrammarPDCBlock,        // block "GrammerPDC"                                  C P
    GrammarHDF5Block,       // block "GrammerHDF5"                                 C P
    ReadPDCBlock,           // block "ReadPDC"                                     C P
    ReadHDF5Block,          // block "ReadHDF5" (a nameless stub without HDF5)     C P
    DataExporterLines,      // DataExportLastSavedFile=, DataExportInitNum=, ...   C P
    FrameMainConfList,      // block "FrameMainConfList"                           C P
    PovRayPaths,            // PathPovRay=, PathPovWork=                           C P
    ImageSaveLines,         // ImageJpegQuality= and the other image keys          C P
    PreferenceLines,        // the five PREF_ lines of Preference_cls::ConfigLines C P
    Shortcuts,              // "-ShortcutBegin" ... "-ShortcutEnd"                 C
    ViewSettings,           // top-half layout and each view's two blocks            P
    TimeLine,               // block "TimeLine" and "---TimeRemap"                   P
    DrawOptions,            // drawing options as bare lines                         P
    OverlaySettings,        // overlay settings as bare lines                        P
    ExposureSettings,       // exposure settings as bare lines                       P
    LuaTables,              // block "LuaTables"                                     P
    DataSequence,           // "DataSequence<n>=" and the four render attributes     P
    PeriodicBoundary,       // periodic boundary as bare lines                       P
    SnapModifier,           // block "SnapModifier"                                  P
    CameraPath,             // "---CameraPath"                                       P
    AnchorPath,             // "---AnchorPath" and the translate group's text        P
    LightSources,           // "---AllLightSource"                                   P
    Stereo,                 // "--StereoGram", its lines and its parameter group     P
    PovRaySettings,         // PovRayCtrl_cls::WriteConfig                           P
    GraphEditorPanel,       // block "GraphEditorPanel"                              P
    PreferenceBlocks,       // blocks "PREF_MOUSE" then "PREF_PARAM"                 P
    ViewColors,             // view render lines, "BGColor", "OutColor", tag items,
                            // "TagColor"                                            P
    Shadow,                 // "ShadowColor" curve, then the shadow lines            P
    ShaderCtrl,             // block "ShaderCtrl"                                    P
    ExternalPositionFile,   // ConstantPosFile=                                      P
    FilterLists,            // "---FilterCtrl0Begin" ... for lists 0, 1, 2           P
    Count
};

// Places in the order in which every line read from a file is offered.
enum class SettingsReadPlace : int {
    LoaderGroups = 0,       // "DataLoader", "GrammerPDC", "GrammerHDF5", "ReadPDC", "ReadHDF5"
    DataExporter,           // bare lines
    FrameMainConfList,      // block
    ViewSettings,           // TopHalfPanel_cls::ReadViewSettings
    TimeLine,               // TimeLine_cls::FromText
    DrawOptions,            // bare lines
    OverlaySettings,        // bare lines
    ExposureSettings,       // bare lines
    DataSequence,           // DataSequence_cls::FromText with the loader's settings
    PeriodicBoundary,       // bare lines
    SnapModifier,           // block
    CameraPath,             // CameraPath_cls::FromText
    AnchorPath,             // AnchorPath_cls::FromText
    LightSources,           // LightSRCCtrl_cls::FromText
    LuaTables,              // block; the tables reload their files when it was read
    Stereo,                 // StereoSettings::ReadText
    PovRay,                 // PovRayCtrl_cls::ReadConfig
    ExternalPositionFile,   // bare lines
    GraphEditorPanel,       // block
    ImageSave,              // bare lines
    PreferenceBlocks,       // "PREF_MOUSE", then "PREF_PARAM"
    Shortcuts,              // ShortcutMap_cls::ReadShortcuts
    CanvasSettings,         // ReadCanvasSettingsLine
    ShadowSettings,         // bare lines
    ShadowColorItems,       // the "ShadowColor" curve's items, bare lines
    ShadowColorGroup,       // the "ShadowColor" curve's parameter group
    ShaderCtrl,             // block
    FilterLists,            // FilterCtrl::ReadText for lists 0, 1, 2 (not pasting)
    Count
};

// What an owner of settings implements. An owner registered for several sections or
// places is called once per section or place and told which.
class SettingsOwner {
public:
    virtual ~SettingsOwner() = default;

    // Appends the section's text; every line ends in one "\n".
    virtual void WriteSettingsSection(SettingsSection section, SettingsFileKind kind,
                                      std::string& text) {}

    // Offered one line of the file (without its line end). A reader that recognises a
    // header takes the following lines of its section from `in` (lines it reads itself
    // may end in "\r", which it strips); reading goes on after them. True when the line
    // was taken. Every owner is offered every line, whatever the others did with it.
    virtual bool ReadSettingsLine(SettingsReadPlace place, SettingsFileKind kind,
                                  std::istream& in, const std::string& line) {
        return false;
    }

    // What the reader calls. A reader whose section ends only at the first line it cannot
    // take (the camera's) overrides this and leaves that line in `line`: the places after
    // it are offered that line instead, and reading goes on behind it.
    virtual bool ReadSettingsLineAndNext(SettingsReadPlace place, SettingsFileKind kind,
                                         std::istream& in, std::string& line) {
        return ReadSettingsLine(place, kind, in, line);
    }
};
