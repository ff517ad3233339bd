#pragma once
// The filter kinds, written as "FilterType=" in every filter section, the list that holds
// each kind, the words filter names are made of, the add-filter menu item of each kind, the
// roles callers find filters by, and what each kind does where the lists, the views and the
// scene writer ask for it.
// A kind is its row here plus its own files: filters/Filter<Kind>.* (model),
// filters/Filter<Kind>Pov.* (POV-Ray text), filters/gui/Filter<Kind>GL.* (GL drawing) and
// filters/gui/Filter<Kind>GUI.* (panel).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FilterBase_cls;
class FilterCtrl;
class FilterData_cls;
class Pose;
class SnapData_cls;
class SnapFrame_cls;
class TextPieces;
struct LightDataBox;
struct PovSceneContext;
struct SortKey;
struct VisibilityRecords;

// Where a view's particle labels go: its TagRenderer (text, x, y, z). False when it wants no
// more (the drawing was stopped): the filters then queue none.
using InfoLabelSink = std::function<bool(const std::string& text, float x, float y, float z)>;

// Every filter kind, once, in number order; the enum, the kind table, the rows of jobs
// (<Name>KindJobs() in the kind's model files) and of panels and drawings
// (<Name>KindGUIJobs() in its GUI files) are all made from this list.
//   name: Filter<name>_cls, <name>KindJobs(); number: "FilterType=" stores it, never change it;
//   kind word: English word in filter names, exchanged for its translation (null: none);
//   default name: before "%02d" in a new filter's name (through the catalogue);
//   list: 0 "Filtering", 1 "Object", 2 "World"; listed: its transform groups are rows of the
//   parameter panel; roles: FilterRole bits; add-filter item: command id, text (through the
//   catalogue), mnemonic letter and place in the add-filter menu of its list.
// clang-format off
#define TV3_FILTER_KINDS(KIND) \
    /*   name        enum value          number class                    kind word     default name   list listed roles                                                   add-filter item */ \
    KIND(Boolean,    FILTER_BOOLEAN,     0,     "FilterBoolean_cls",     "Boolean",    "Boolean",     0, true,  0,                                                      6094, "Boolean", 'B', 0) \
    KIND(DataBox,    FILTER_DATABOX,     1,     "FilterDataBox_cls",     "DataBox",    "DataBox",     2, true,  FILTER_ROLE_DATA_BOX,                                   6095, "DataBox", 'D', 0) \
    KIND(Object,     FILTER_OBJECT,      2,     "FilterObject_cls",      "Object",     "Object",      1, true,  FILTER_ROLE_SCENE_OBJECT | FILTER_ROLE_PARTICLE_SHAPE, 6096, "Object", 'O', 0) \
    KIND(Grid,       FILTER_GRID,        3,     "FilterGrid_cls",        "Grid",       "Grid",        1, true,  0,                                                      6097, "Grid", 'G', 3) \
    KIND(Text,       FILTER_TEXT,        4,     "FilterText_cls",        "Text",       "Text",        1, true,  0,                                                      6098, "Text", 'T', 1) \
    KIND(Fog,        FILTER_FOG,         5,     "FilterFog_cls",         "Fog",        "Fog",         2, true,  FILTER_ROLE_FOG,                                        6099, "Fog", 'F', 2) \
    KIND(Filtering,  FILTER_FILTERING,   6,     "FilterFiltering_cls",   "Filtering",  "Filtering",   0, false, 0,                                                      6100, "Filtering", 'T', 1) \
    KIND(Copy,       FILTER_COPY,        7,     "FilterCopy_cls",        "CopyBox",    "CopyBox",     2, false, FILTER_ROLE_COPIES,                                     6106, "CopyBox", 'C', 1) \
    KIND(Stick,      FILTER_STICK,       8,     "FilterStick_cls",       "Stick",      "Stick",       1, false, FILTER_ROLE_STICKS,                                     6107, "Stick", 'S', 2) \
    KIND(BG,         FILTER_BG,          9,     "FilterBG_cls",          "BG",         "BG",          2, true,  0,                                                      6108, "BG", 'B', 3) \
    KIND(Periodic,   FILTER_PERIODIC,    10,    "FilterPeriodic_cls",    "Periodic",   "Periodic",    0, true,  0,                                                      6101, "Periodic", 'P', 2) \
    /* The default name has a space, the kind word none. */ \
    KIND(BoxCulling, FILTER_BOX_CULLING, 11,    "FilterBoxCulling_cls",  "BoxCulling", "Box Culling", 0, true,  FILTER_ROLE_BOX_CULLING,                                6102, "Box Culling", 'C', 3) \
    KIND(Analytics,  FILTER_ANALYTICS,   12,    "FilterAnalytics_cls",   "Analytics",  "Analytics",   2, false, 0,                                                      6103, "Analytics", 'A', 5) \
    KIND(Locus,      FILTER_LOCUS,       13,    "FilterLocus_cls",       "Locus",      "Locus",       1, true,  0,                                                      6104, "Locus", 'L', 4) \
    KIND(Info,       FILTER_INFO,        14,    "FilterInfo_cls",        nullptr,      "Info",        0, false, 0,                                                      6105, "Information", 'I', 4) \
    KIND(Overlay,    FILTER_OVERLAY,     15,    "FilterOverlay_cls",     nullptr,      "Overlay",     2, false, FILTER_ROLE_OVERLAY,                                    6109, "Overlay", 'O', 4)
// clang-format on

#define TV3_FILTER_KIND_ENUM(name, value, number, ...) value = number,
enum FilterKind : int { TV3_FILTER_KINDS(TV3_FILTER_KIND_ENUM) };
#undef TV3_FILTER_KIND_ENUM

#define TV3_FILTER_KIND_ONE(...) +1
constexpr int kFilterKindCount = 0 TV3_FILTER_KINDS(TV3_FILTER_KIND_ONE);
#undef TV3_FILTER_KIND_ONE

// What a caller looks a filter up for (FilterCtrl::FindValid and the like); a kind's row
// says which roles it plays.
enum FilterRole : unsigned {
    // Its data is among the scene objects the views pick and the manipulator moves.
    FILTER_ROLE_SCENE_OBJECT = 1u << 0,
    // Particle types take its shape, naming it by its position in its list.
    FILTER_ROLE_PARTICLE_SHAPE = 1u << 1,
    // Draws sticks between the particles, with them, in the views and the scene.
    FILTER_ROLE_STICKS = 1u << 2,
    // The views' and the scene's fog and the views' clear colour: the first valid one.
    FILTER_ROLE_FOG = 1u << 3,
    // Laid over the finished picture: the first valid one.
    FILTER_ROLE_OVERLAY = 1u << 4,
    // Culls the particles by sub-box: the first valid one.
    FILTER_ROLE_BOX_CULLING = 1u << 5,
    // The data box the lights, handles, views and scene writer follow: the first valid one.
    FILTER_ROLE_DATA_BOX = 1u << 6,
    // Repeats the scene in a block of copies (CopyBlock): the first valid one.
    FILTER_ROLE_COPIES = 1u << 7,
};

// One row of the kind table.
struct FilterKindInfo {
    FilterKind kind;
    const char* filterClass;      // "FilterBoolean_cls"
    const char* kindWord;         // English word in filter names, exchanged for its translation; null: none
    const char* defaultNameWord;  // before "%02d" in a new filter's name (through the catalogue)
    int list;                     // 0 "Filtering", 1 "Object", 2 "World"
    bool listed;                  // its transform groups are rows of the parameter panel
    unsigned roles;               // FilterRole bits
    int addMenuId;                // the add-filter menu item that adds the kind
    const char* addMenuWord;      // that item's text (through the catalogue) ...
    char addMenuMnemonic;         // ... and its mnemonic letter
    int addMenuPlace;             // its place in the add-filter menu of its list
};

// What FilterCtrl::WritePovObjects hands each filter of its list.
struct FilterPovObjectsRequest {
    double time = 0.0;      // normalised time
    bool shifted = false;   // in a shifted copy of the periodic cell
    int indent = 0;         // tabs before the objects' lines
    const Pose* camera = nullptr;
    std::string copyTranslate;  // the copy's placement (the list's PovCopyTranslate)
    const PovSceneContext* context = nullptr;
};

// What a particle type's POV-Ray macro hands the filter whose shape its particles take.
struct FilterPovParticleCall {
    double time = 0.0;          // normalised time
    std::string placement;      // the particle's scale and translate, added last
    bool colorModulation = false;  // the macro's "clrMod" argument tints the shape
    const PovSceneContext* context = nullptr;
};

// What a kind does, filled by the kind's own files (Filter<Kind>KindJobs()); a job left
// null is one the kind has no part in.
struct FilterKindJobs {
    // A parameter object with the kind's defaults.
    std::unique_ptr<FilterData_cls> (*makeData)() = nullptr;
    // The filter object with its parameter object (no panel yet).
    std::unique_ptr<FilterBase_cls> (*makeFilter)(FilterCtrl* owner) = nullptr;

    // The visibility pass and the frame preparation (filters/FilterVisibility.cpp)
    // Changes the records' weights (one per record) as the filter says; a kind with this job makes the sorts redo the pass.
    void (*applyVisibility)(FilterBase_cls& filter, const VisibilityRecords& input, float* weights) = nullptr;
    // What the pass's result depends on at the time, appended in list order.
    std::string (*visibilitySignature)(const FilterBase_cls& filter, double time) = nullptr;
    // True when the (valid) filter gives weights between 0 and 1, so particles may not share one colour.
    bool (*softWeights)(const FilterBase_cls& filter) = nullptr;
    // Wraps the frame's positions (every filter of the kind, in list order, under FilterMutex).
    void (*wrapFrame)(const FilterBase_cls& filter, SnapFrame_cls& frame) = nullptr;
    // Marks the frame's particles for culling (the first valid filter with this job only, under FilterMutex).
    void (*markFrame)(const FilterBase_cls& filter, SnapFrame_cls& frame) = nullptr;

    // The render's analytics (FilterCtrl::RunAnalytics)
    // Computes on the displayed frame and gives the six results (the first valid filter with this job only).
    const std::array<float, 6>& (*analyze)(FilterBase_cls& filter, const SnapFrame_cls& frame) = nullptr;

    // The view's particle labels (FilterCtrl::QueueParticleLabels)
    // Labels of the frame's visible records (every filter of the kind, in list order); false
    // when the sink wanted no more.
    bool (*queueLabels)(FilterBase_cls& filter, const SnapFrame_cls& frame, const SortKey* records,
                        std::int32_t recordCount, const InfoLabelSink& addTag) = nullptr;
    // The view's work before it draws a frame (FilterCtrl::PrepareFrame)
    // Brings the filter to the displayed snapshot `source`, `offset` time units past it.
    void (*prepareFrame)(FilterBase_cls& filter, const SnapData_cls& source, double normalizedTime, float offset) = nullptr;

    // The scene writer's objects (FilterCtrl::WritePovObjects)
    // The filter's objects in the scene (or in one shifted copy of it).
    void (*writePovObjects)(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request) = nullptr;

    // The scene writer's declarations before the objects (PovSceneWriter::WritePovFilterObjects)
    // The kind's objects call the tube macros: the scene declares them while a valid filter of such a kind is listed.
    bool callsPovTubeMacros = false;
    // The filter's declarations for the displayed snapshot, `offset` time units past it.
    void (*writePovDeclarations)(FilterBase_cls& filter, std::string& out, int snapshotIndex, float offset) = nullptr;

    // The scene writer's particles (PovSceneWriter::WriteParticlesAndSticks)
    // The filter's sticks between the frame's particles (a kind that plays FILTER_ROLE_STICKS); `suffix` names its macro.
    void (*writePovSticks)(FilterBase_cls& filter, TextPieces& text, const SnapFrame_cls* frame, const SortKey* drawList,
                           std::int32_t drawCount, const std::string& suffix) = nullptr;

    // The lists' scripts (FilterCtrl::CompileScripts, FilterCtrl::CloseScripts)
    // Compiles the filter's scripts for the frames to come.
    void (*compileScripts)(FilterBase_cls& filter) = nullptr;
    // Closes them.
    void (*closeScripts)(FilterBase_cls& filter) = nullptr;

    // What the objects and the particle macros place, declared before them (FilterCtrl::WriteObjectMeshIncludes).
    void (*writePovMeshInclude)(FilterBase_cls& filter, std::string& out, const PovSceneContext& context) = nullptr;
    // The shape of a particle drawn as the filter, in its macro (written even when the filter is off; the macro closes it).
    void (*writePovParticleShape)(FilterBase_cls& filter, std::string& out, const FilterPovParticleCall& call) = nullptr;

    // The views' clear colour (MainGLCanvas_cls::ClearFaceBackground)
    // Blends the filter's colour at normalised time t into `colour`; false, unchanged, when it does not.
    bool (*blendClearColour)(const FilterBase_cls& filter, double t, float colour[4]) = nullptr;
    // The particle drawer's box culling (the application's drawer services)
    // One byte a sub-box, nonzero when it may be seen; empty before the first culling.
    const std::vector<std::uint8_t>& (*visibleBoxes)(const FilterBase_cls& filter) = nullptr;
    // The lights', handles', views' and scene writer's data box (FilterCtrl::FindValidDataBox)
    // The box as they read it, its influence taken from the filter's item.
    const LightDataBox* (*dataBoxRecord)(FilterBase_cls& filter) = nullptr;
    // The scene writer's atmosphere (PovSceneWriter::WritePovScene): the first valid fog, then every background
    // The fog text at normalised time t.
    std::string (*writePovFog)(const FilterBase_cls& filter, double t) = nullptr;
    // Appends the background text at normalised time t, its include files in the work folder.
    void (*writePovBackground)(FilterBase_cls& filter, std::string& out, double t, const std::string& workFolder) = nullptr;
    // The scene writer's include files (RestartPovIncludes): an export starts, the filter writes them anew.
    void (*restartPovIncludes)(FilterBase_cls& filter) = nullptr;
};

// The jobs of a kind of the table; an empty row for any other number.
const FilterKindJobs& KindJobs(int kind);

inline bool IsFilterKind(int kind) { return kind >= 0 && kind < kFilterKindCount; }
// The row of a kind of the table; null for any other number.
const FilterKindInfo* FilterKindInfoOf(int kind);

// The filter list of the kind: 0 selection ("Filtering"), 1 "Object", 2 "World". Kinds
// outside the table belong to list 0.
int FilterListOfKind(int kind);

// True when the kind's row gives it the role; false for numbers outside the table.
bool KindPlays(int kind, FilterRole role);

// The kinds of a list's add-filter menu (0 to 2), in menu order; other lists have none.
int AddFilterMenuKinds(int list, FilterKind kinds[kFilterKindCount]);
