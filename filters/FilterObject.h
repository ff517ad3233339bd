#pragma once
// The Object filter: a solid in the scene, one of six primitive forms (cube, plane, sphere,
// cylinder, cone, torus) or a polygon mesh read from a file (the Import form). It is drawn
// once as a scene object and it is the shape of every particle whose render attributes
// draw it as an object. Up to sixteen meshes (mesh index 0 to 15), one chosen per particle
// by a Lua sub-index script, each compiled into its own display list; the lists are built
// again only when a setting they were built with or a sub-mesh transform changes.
//
// What can go wrong with the input: an import path that names no file, or a mesh file that
// yields no vertex, marks the filter failed (the panel's path entry turns light red) and
// nothing is drawn; a sub-index script that fails is logged ("FilterObject::"), closed,
// and gives mesh index 0 until the scripts are compiled again; any index it returns is
// clamped to 0..15 before it is used or stored.
//
// GUI thread, except the next-frame sub-index state, which only the next-frame build uses.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ConfItemArray.h"
#include "core/LuaBase.h"
#include "data/FrameAttributes.h"
#include "filters/FilterBase.h"
#include "render/PovObjectMesh.h"
#include "render/SceneObjTexture.h"

// "ObjectType=".
enum ObjectForm : std::uint32_t {
    OBJECT_CUBE = 0,
    OBJECT_PLANE = 1,
    OBJECT_SPHERE = 2,
    OBJECT_CYLINDER = 3,
    OBJECT_CONE = 4,
    OBJECT_TORUS = 5,
    OBJECT_IMPORT = 6,
};

class FilterObjectData_cls : public FilterData_cls {
public:
    FilterObjectData_cls();
    ~FilterObjectData_cls() override;

    SceneObjTexture* Material() override { return &texture; }
    // The material curves keep their own labels ("Ambient", "Diffuse", "Specular").
    void RenameColorCurves(const std::string& name) override;

    // "\tmatrix<" the nine components of the three array vectors with "%f", then 0,0,0 ">".
    std::string AffineMatrixText() const;
    // The linear map as a column-major 4 x 4 matrix: the array vectors are its columns.
    void AffineMatrix(float m[16]) const;

    ConfItemUINT_cls ObjectType;          // "ObjectType=": ObjectForm
    ConfItemUINT_cls MaterialType;        // "MaterialType=": 0 the filter's colours, 1 the mesh's own
    ConfItemPATH_cls ImportPath;          // "ImportPath=": mesh file, may hold one integer conversion
    ConfItemBOOL_cls DrawLater;           // "DrawLater="
    ConfItemBOOL_cls CullFace;            // "CullFace="
    ConfItemBOOL_cls WorldCoord;          // "WorldCoord=": not repeated in the Copy filter's copies
    ConfItemBOOL_cls DataBoxCoord;        // "DataBoxCoord="
    ConfItemBOOL_cls MultipleMesh;        // "MultipleMesh="
    ConfItemUINT_cls MeshGrid;            // "MeshGrid=": 0 1x1, 1 2x2, 2 4x4
    ConfItemSTR_cls SubIndexExpression;   // "SubIndexExpression=": body of script(t, nt, i)
    std::array<ConfItemFLOATARRAY_cls, 3> ArrayVector;  // "ArrayVector0=" .. "ArrayVector2="
    SceneObjTexture texture;
};

// What WritePov writes for one caller.
struct ObjectPovRequest {
    double time = 0.0;
    std::string extra;        // a transform text added last (the copy's placement)
    bool inCopy = false;      // written for a shifted copy of the Copy filter
    std::string indent;
    bool force = false;       // written even when the filter is off (particle macros)
    bool colorModulation = false;  // the macro's "clrMod" argument tints the object
    bool close = true;        // the closing "} //" line
};

class TimeLine_cls;

// Told of a mesh file the Import form could not use in whole: its path and what was
// dropped or why nothing could be used. The GUI shows it to the user; without one (tests,
// scripts) the readers' log lines are all there is.
using MeshProblemReporter = std::function<void(const std::string& path, const std::string& problem)>;
void SetMeshProblemReporter(MeshProblemReporter reporter);

// The Object filter's model; its display lists, GL meshes and texture are its drawing's
// (FilterObjectGL, filters/gui/FilterObjectGL.*).
class FilterObject_cls : public FilterBase_cls {
public:
    static constexpr int kMeshSlots = 16;

    explicit FilterObject_cls(FilterCtrl* ownerList);
    ~FilterObject_cls() override;
    FilterObjectData_cls* ObjectData() const { return static_cast<FilterObjectData_cls*>(data.get()); }

    // --- the sub-index script ---
    // "function script(t, nt, i)" around "SubIndexExpression=" into the current-frame state.
    void CompileScript();
    void CloseScript();
    // The script's result truncated to an int (not clamped); 0 without a state or on an
    // error, which is logged and closes the state.
    int EvalSubIndex(int i, double t, double nt);
    // The same in the next-frame state, compiled on first use with the next-frame read
    // functions; CloseNextScript when the build is done.
    int EvalNextSubIndex(int i, double t, double nt);
    void CloseNextScript();
    // A mesh index in 0..15 (NaN and the like give 0).
    static int ClampMeshIndex(double index);
    // The mesh index of the object drawn once: 0, or the script's for index 0 with
    // "MultipleMesh=".
    int ObjectMeshIndex();
    // Meshes per side of the pseudo-object atlas: 1, 2 or 4.
    int GetMeshGridSize() const;
    // Whether the object casts its shadow in ensemble sample `sample` (its position in the
    // list as `filterIndex`): always, unless the time line averages an ensemble with
    // transparent shadows; then only while entry (filterIndex x 100 + sample) mod 4096 of
    // the random table is at most its opacity ("Alpha=" with a transmit type, else 1), so
    // over the samples a translucent object casts a partial shadow.
    bool CastsShadowInSample(const TimeLine_cls* line, const float* randomTable, int filterIndex, int sample) const;

    // --- what the lists were built with ---
    struct BuiltSettings {
        std::uint32_t form = 0xFFFFFFFFu;
        std::uint32_t materialType = 0;
        std::uint32_t mapping = 0;
        std::uint32_t textureMatrix = 0;
        std::array<float, 3> textureTranslate{};
        std::array<float, 3> textureScale{};
        bool multipleMesh = false;
        std::string importPath;
        bool operator==(const BuiltSettings& other) const;
    };
    // The settings and the sub-mesh poses the lists were last built with; the drawing that
    // holds the lists holds it (nothing built yet when new).
    struct ListBuild {
        ListBuild();
        BuiltSettings settings;
        std::array<std::array<double, 16>, kMeshSlots> matrices{};
        std::array<std::array<double, 3>, kMeshSlots> scales;
    };
    BuiltSettings CurrentSettings() const;
    // The lists are stale: a setting differs from the last build of list 0, or the pose or
    // scale of a tested sub-mesh (n = grid side squared) differs from the one list k was
    // built with. Evaluates the transform for index 0 again at the end.
    bool ListsStale(const ListBuild& built, double t);
    // Records the pose and scale of index k at t (and the settings when k is 0), as a
    // build of list k does.
    void RecordBuild(ListBuild& built, int k, double t);
    // The identity flag: set when the current pose is exactly the identity with scale 1;
    // the sub-transforms test clears it when a tested sub-mesh's pose is not.
    void CheckIdentityTransform();
    void CheckIdentitySubTransforms(double t);

    // --- the Import form ---
    // "ImportPath=" as PatternToOpen finds it (a project made on Windows names its mesh
    // with backslashes).
    std::string ImportPattern() const;
    // Counts the files of the import pattern once (marks the filter failed when none exists).
    void CountImportFiles();
    // Fills mesh slot k from file index f (falling back to file 0, copying a lower slot that
    // holds the same file, or emptying the slot when no file exists).
    void LoadMeshSlot(int k, int f);
    // 0 loaded, 1 failed, -1 not known; the panel is told of every change.
    void SetImportState(int state);
    // Hands a mesh file's load problem (empty: none) to the process's reporter, once until
    // the file or the problem changes.
    void ReportImportProblem(const std::string& path, const std::string& problem);

    // --- material ---
    // Ambient, diffuse and specular from the three curves at x (constant colours when off);
    // alpha "Alpha=" when "TransmitType=" is not 0, else 1.
    void GetMaterialColors(MaterialColors& colors, double x) const;

    // --- POV-Ray (FilterObjectPov.cpp) ---
    // The name the mesh of slot 0 is declared under: "MESH_" and the filter's name (kind
    // words in English) as an identifier. The particle macros of the scene writer place it.
    std::string PovMeshName() const;
    // The object statement (Import: an object of the declared mesh). Nothing for a filter
    // that is off unless forced, nor for a world-fixed filter in a copy.
    void WritePov(std::string& out, const ObjectPovRequest& request, const PovSceneContext& context);
    // "<name>_PIGMENT" and "<name>_TEXTURE" of a primitive form with a texture image.
    void WritePovMaterialDeclarations(std::string& out, const std::string& name, const MaterialColors& colors,
                                      bool sphericalMap, const std::string& reflection, const std::string& normal,
                                      bool colorModulation);
    // The declaration of the Import form's mesh (slot 0 loaded first when it is empty).
    void WriteMeshInclude(std::string& out, const PovSceneContext& context);

    LuaBase_cls lua;
    std::array<PovObjectMesh_cls, kMeshSlots> meshes;
    int importState = -1;
    int importFileCount = -1;
    std::uint8_t identity = 0;
    // Told when the import state changes (the panel marks its path entry).
    std::function<void(int state)> importStateChanged;
    // The last problem reported, as "<path>\n<problem>".
    std::string reportedImport;

private:
    // The world pose and scale of index k at t, evaluated into the data.
    void PoseOf(int k, double t, double matrix[16], double scale[3]);
    bool nextScriptCompiled = false;
};

class SnapFrame_cls;
// The sub-index bytes of a frame being built: when some particle type draws an Object mesh
// grid, every particle whose type draws an Object filter's meshes gets its script's mesh
// index, clamped to 0..15 (the current frame with the current-frame script, the next frame
// with the next-frame one, closed afterwards). Takes FilterMutex.
void FillObjectSubIndices(SnapFrame_cls& frame, const FrameAttributes& attributes);
// Hands the frame builds and the render attributes the Object filters' mesh grid and
// sub-index pass; once at start-up.
void InstallObjectFilterPasses();
