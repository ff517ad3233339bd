/*
 * Models a scene object, a primitive or an imported mesh, and picks which of its sixteen mesh
 * slots a particle shows. A Lua expression gives the mesh index: the current frame and the next
 * frame run it in separate states, and FillObjectSubIndices stores the clamped results as one byte
 * per particle. For the drawing, the filter compares its present settings and sub-mesh poses with
 * those recorded at the last build, so that unchanged lists can be kept. Evaluating a sub-mesh
 * pose overwrites the pose held in the settings object, so index 0 has to be evaluated again
 * before that pose is used. Import slots are filled from a numbered file pattern and share files
 * already read by lower slots. InstallObjectFilterPasses and ObjectKindJobs connect all this to
 * the frame builds and the filter list.
 */
#include "filters/FilterObject.h"
#include "filters/FilterKind.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/CommandPost.h"
#include "core/FileSequence.h"
#include "core/FileUtil.h"
#include "core/LuaSandbox.h"
#include "core/NumberFormat.h"
#include "core/NumberPattern.h"
#include "data/DrawTypes.h"
#include "data/FilterMutex.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ParticleExprStates.h"

namespace {

// The order must match the order in which CallSubIndex pushes its values, since Lua binds
// arguments by position.
constexpr const char* kSubIndexArguments = "t, nt, i";

// CompileScript uses this text only to select the read functions, while EvalNextSubIndex also runs
// it as the chunk that defines "script".
std::string SubIndexWrapper(const std::string& body) {
    return ScriptFunctionText(kSubIndexArguments, body);
}

// Calls "script"(t, nt, i) in the state; the result truncated (a non-number gives 0). On an
// error the message is logged and false returned.
bool CallSubIndex(lua_State* L, int i, double t, double nt, int& result) {
    // Starts from an empty stack, so nothing left by an earlier call piles up over thousands of
    // particles.
    lua_settop(L, 0);
    luasandbox::BeginScript(L);
    // If the chunk never defined "script", this pushes nil and the protected call below fails, so
    // that case takes the same error path as a fault inside the script.
    lua_getglobal(L, "script");
    lua_pushnumber(L, t);
    lua_pushnumber(L, nt);
    lua_pushnumber(L, static_cast<double>(i));
    if (lua_pcall(L, 3, 1, 0) != LUA_OK) {
        LogLuaError(L, "FilterObject::");
        return false;
    }
    // lua_tonumberx also converts numeric strings, so a script returning "3" counts as a number.
    int isNumber = 0;
    const double value = lua_tonumberx(L, -1, &isNumber);
    lua_settop(L, 0);
    // Infinity is treated like NaN and gives 0, not the largest int.
    if (!isNumber || !std::isfinite(value)) {
        result = 0;
    } else {
        // Limits the value before the cast, because converting an out-of-range double to int is
        // undefined. For example -2.7 gives -2 and 1e12 gives 2147483647.
        result = static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, std::trunc(value))));
    }
    return true;
}

// Compares exactly, without a tolerance, so a pose that is off by rounding alone is not the
// identity. The diagonal entries are 0, 5, 10 and 15, the indices divisible by 5.
bool IsIdentityPose(const double m[16], const double scale[3]) {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
    }
    return scale[0] == 1.0 && scale[1] == 1.0 && scale[2] == 1.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

FilterObjectData_cls::FilterObjectData_cls() : FilterData_cls(FILTER_OBJECT) {
    config.Add(ObjectType, "ObjectType=", "0");
    config.Add(MaterialType, "MaterialType=", "0");
    config.Add(ImportPath, "ImportPath=", "NONE");
    config.Add(DrawLater, "DrawLater=", "0");
    config.Add(CullFace, "CullFace=", "1");
    config.Add(WorldCoord, "WorldCoord=", "1");
    config.Add(DataBoxCoord, "DataBoxCoord=", "1");
    config.Add(MultipleMesh, "MultipleMesh=", "0");
    config.Add(MeshGrid, "MeshGrid=", "0");
    // The default body selects mesh 0 for every index, so turning on "MultipleMesh=" alone does
    // not change which mesh is chosen.
    config.Add(SubIndexExpression, "SubIndexExpression=", "return 0");
    config.Add(ArrayVector[0], "ArrayVector0=", "1 0 0");
    config.Add(ArrayVector[1], "ArrayVector1=", "0 1 0");
    config.Add(ArrayVector[2], "ArrayVector2=", "0 0 1");
    texture.InitConfig(config, TEXTURE_SURFACES, "");
    // GetMaterialColors reads these curves by position, so ambient, diffuse and specular must stay
    // at 0, 1 and 2.
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Ambient", "Ambient", "0.2 0.2 0.2 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Diffuse", "Diffuse", "0.7 0.7 0.7 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Specular", "Specular", "0.7 0.7 0.7 1"));
    // PoseOf evaluates these groups with the sub-mesh number k as the index, not with a particle
    // number.
    for (ParamGroup_cls* group : {translateGroup.get(), rotationGroup.get(), scaleGroup.get()}) {
        group->indexDescription = "Multiobject index";
    }
}

FilterObjectData_cls::~FilterObjectData_cls() = default;

void FilterObjectData_cls::RenameColorCurves(const std::string&) {}

// With the default vectors the text is a tab, then "matrix<1.000000,0.000000,0.000000," and so on
// for the other two vectors, ending in "0,0,0>", which is a zero translation.
std::string FilterObjectData_cls::AffineMatrixText() const {
    std::string text = "\tmatrix<";
    for (const ConfItemFLOATARRAY_cls& column : ArrayVector) {
        for (int c = 0; c < 3; ++c) text += numfmt::Format("%f", static_cast<double>(column.values[c])) + ",";
    }
    return text + "0,0,0>";
}

// ArrayVector1 fills m[4] to m[6], so "0 2 0" puts the 2 in m[5] and doubles y.
void FilterObjectData_cls::AffineMatrix(float m[16]) const {
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) m[4 * column + row] = ArrayVector[column].values[row];
        m[4 * column + 3] = 0.0f;
    }
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// ---------------------------------------------------------------------------------------
// The filter

FilterObject_cls::FilterObject_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_OBJECT, std::make_unique<FilterObjectData_cls>()) {}

FilterObject_cls::~FilterObject_cls() {
    // The drawing first: its lists and buffers belong to this filter's meshes.
    drawing.reset();
}

void FilterObject_cls::CompileScript() {
    const std::string& body = ObjectData()->SubIndexExpression.valueText;
    lua.CompileScript(body, kSubIndexArguments, ExpressionFunctionsFor(SubIndexWrapper(body)));
    // Drops whatever compiling left on the stack.
    if (lua_State* L = lua.State()) lua_settop(L, 0);
}

void FilterObject_cls::CloseScript() { lua.CloseState(); }

int FilterObject_cls::EvalSubIndex(int i, double t, double nt) {
    lua_State* L = lua.State();
    if (!L) return 0;
    int result = 0;
    if (!CallSubIndex(L, i, t, nt, result)) {
        // Closing the state makes a broken script log once; otherwise it would log again for each
        // particle of each frame.
        lua.CloseState();
        return 0;
    }
    return result;
}

int FilterObject_cls::EvalNextSubIndex(int i, double t, double nt) {
    if (!nextScriptCompiled) {
        // Set before the attempt, so a script that does not compile is tried once per build and
        // not once per particle. CloseNextScript clears it, and the next build then compiles the
        // expression text of that time.
        nextScriptCompiled = true;
        const std::string wrapper = LuaBase_cls::AsciiScriptText(SubIndexWrapper(ObjectData()->SubIndexExpression.valueText));
        if (lua.RunNextChunk(wrapper, ParticleExprFunctionTable(wrapper, false)) != LUA_OK) {
            if (lua_State* L = lua.NextState()) LogLuaError(L, "FilterObject::");
            lua.CloseNextState();
        }
    }
    lua_State* L = lua.NextState();
    if (!L) return 0;
    int result = 0;
    if (!CallSubIndex(L, i, t, nt, result)) {
        lua.CloseNextState();
        return 0;
    }
    return result;
}

void FilterObject_cls::CloseNextScript() {
    lua.CloseNextState();
    nextScriptCompiled = false;
}

// Compares before casting, so a huge value cannot overflow the int. For example -3 and 0.7 give 0,
// 15.9 and 1000 give 15.
int FilterObject_cls::ClampMeshIndex(double index) {
    if (!(index > 0.0)) return 0;  // NaN too
    return index >= kMeshSlots - 1 ? kMeshSlots - 1 : static_cast<int>(index);
}

int FilterObject_cls::ObjectMeshIndex() {
    if (!ObjectData()->MultipleMesh.value) return 0;
    // The script runs with t, nt and i all 0, so an expression that depends on time does not
    // animate the object drawn once.
    return ClampMeshIndex(EvalSubIndex(0, 0.0, 0.0));
}

int FilterObject_cls::GetMeshGridSize() const {
    const FilterObjectData_cls& d = *ObjectData();
    if (!d.MultipleMesh.value) return 1;
    // An unknown "MeshGrid=" value counts as 1x1. The largest side, 4, gives 16 meshes, exactly
    // kMeshSlots, so loops over side * side stay inside the slot arrays.
    return d.MeshGrid.value == 1 ? 2 : d.MeshGrid.value == 2 ? 4 : 1;
}

bool FilterObject_cls::BuiltSettings::operator==(const BuiltSettings& o) const {
    // A setting missing from this comparison does not make the lists stale, so one that gets
    // compiled into a list must be added to BuiltSettings, here and in CurrentSettings. Sub-mesh
    // poses are compared apart, in ListsStale.
    return form == o.form && materialType == o.materialType && mapping == o.mapping &&
           textureMatrix == o.textureMatrix && textureTranslate == o.textureTranslate &&
           textureScale == o.textureScale && multipleMesh == o.multipleMesh && importPath == o.importPath;
}

bool FilterObject_cls::CastsShadowInSample(const TimeLine_cls* line, const float* randomTable, int filterIndex,
                                           int sample) const {
    // Without the ensemble there is one pass: an entry of the table would decide alone
    // whether a translucent object has a shadow at all.
    if (!line || !randomTable || !line->TimeUseEnsemble.value || !line->TimeUseTransparentShadowEnsemble.value) return true;
    const SceneObjTexture& texture = ObjectData()->texture;
    const float threshold = texture.TransmitType.value != 0 ? texture.Alpha.value : 1.0f;
    constexpr long long kTableSize = 4096;
    // The table must hold at least 4096 entries. Filter 41 with sample 7 gives 4107, which wraps
    // to entry 11; adding the table size before the second modulo keeps a negative filter index in
    // range too.
    const long long entry = ((static_cast<long long>(filterIndex) * 100 + sample) % kTableSize + kTableSize) % kTableSize;
    return !(randomTable[entry] > threshold);
}

FilterObject_cls::ListBuild::ListBuild() {
    // A slot never recorded keeps a zero matrix and scale -1, which an ordinary pose does not
    // match. So going from a 2x2 to a 4x4 grid makes the lists stale through slots 4 to 15,
    // although the grid size is not among the compared settings.
    for (auto& scale : scales) scale = {-1.0, -1.0, -1.0};
}

FilterObject_cls::BuiltSettings FilterObject_cls::CurrentSettings() const {
    const FilterObjectData_cls& d = *ObjectData();
    BuiltSettings s;
    s.form = d.ObjectType.value;
    s.materialType = d.MaterialType.value;
    s.mapping = d.texture.Mapping.value;
    s.textureMatrix = d.texture.TextureMatrix.value;
    for (int c = 0; c < 3; ++c) {
        s.textureTranslate[c] = d.texture.TextureTranslate.values[c];
        s.textureScale[c] = d.texture.TextureScale.values[c];
    }
    s.multipleMesh = d.MultipleMesh.value;
    s.importPath = d.ImportPath.valueText;
    return s;
}

// Overwrites worldPose in the settings object. A caller whose successors expect the pose of index
// 0 must evaluate that index again.
void FilterObject_cls::PoseOf(int k, double t, double matrix[16], double scale[3]) {
    FilterObjectData_cls& d = *ObjectData();
    d.EvaluateWorldTransform(t, k, {});
    d.worldPose.ToMatrix(matrix);
    for (int c = 0; c < 3; ++c) scale[c] = d.worldPose.scale[c];
}

bool FilterObject_cls::ListsStale(const ListBuild& built, double t) {
    // Settings go first: they are cheap to compare, and a difference returns before the pose is
    // touched.
    if (!(CurrentSettings() == built.settings)) return true;
    const int side = GetMeshGridSize();
    bool stale = false;
    for (int k = 0; k < side * side && !stale; ++k) {
        double m[16], scale[3];
        PoseOf(k, t, m, scale);
        stale = !std::equal(m, m + 16, built.matrices[static_cast<std::size_t>(k)].begin()) ||
                !std::equal(scale, scale + 3, built.scales[static_cast<std::size_t>(k)].begin());
    }
    // Puts back the pose of index 0, which the loop replaced with that of the last sub-mesh
    // tested.
    ObjectData()->EvaluateWorldTransform(t, 0, {});
    return stale;
}

void FilterObject_cls::RecordBuild(ListBuild& built, int k, double t) {
    if (k < 0 || k >= kMeshSlots) return;
    // Settings are stored with list 0 only, so a rebuild that skips list 0 would still be found
    // stale after a settings change.
    if (k == 0) built.settings = CurrentSettings();
    double m[16], scale[3];
    PoseOf(k, t, m, scale);
    std::copy(m, m + 16, built.matrices[static_cast<std::size_t>(k)].begin());
    std::copy(scale, scale + 3, built.scales[static_cast<std::size_t>(k)].begin());
}

// Tests the pose as last evaluated, so index 0 must be evaluated beforehand. Call this before
// CheckIdentitySubTransforms, which can clear the flag but does not set it.
void FilterObject_cls::CheckIdentityTransform() {
    FilterObjectData_cls& d = *ObjectData();
    double m[16];
    d.worldPose.ToMatrix(m);
    identity = IsIdentityPose(m, d.worldPose.scale) ? 1 : 0;
}

void FilterObject_cls::CheckIdentitySubTransforms(double t) {
    if (!ObjectData()->MultipleMesh.value) return;
    const int side = GetMeshGridSize();
    for (int k = 0; k < side * side; ++k) {
        double m[16], scale[3];
        PoseOf(k, t, m, scale);
        if (!IsIdentityPose(m, scale)) identity = 0;
    }
    ObjectData()->EvaluateWorldTransform(t, 0, {});
}

// ---------------------------------------------------------------------------------------
// The Import form

void FilterObject_cls::SetImportState(int state) {
    if (importState == state) return;
    // Stored before the callback runs, so a listener that reads importState sees the new value.
    importState = state;
    if (importStateChanged) importStateChanged(state);
}

std::string FilterObject_cls::ImportPattern() const { return PatternToOpen(ObjectData()->ImportPath.valueText); }

void FilterObject_cls::CountImportFiles() {
    // -1 means not counted yet. Any other value is kept, so the count must be set back to -1 for a
    // new path to be counted.
    if (importFileCount != -1) return;
    FileSequence_cls sequence(ImportPattern());
    const bool found = sequence.CalcMaxOffset();
    // A found pattern counts as at least one file, which leaves 0 to mean that none exists.
    importFileCount = found ? std::max(1, sequence.FileCount()) : 0;
    if (!found && importState != 1) SetImportState(1);
}

// For a pattern such as "part%d.obj" and f = 3 this tries part3.obj, then part0.obj. The slot is
// then kept, copied from a lower slot, or read from disk, in that order of preference.
void FilterObject_cls::LoadMeshSlot(int k, int f) {
    if (k < 0 || k >= kMeshSlots) return;
    const std::string pattern = ImportPattern();
    std::string path = numpattern::Expand(pattern, f);
    if (!CanOpenForReading(path)) path = numpattern::Expand(pattern, 0);
    PovObjectMesh_cls& slot = meshes[static_cast<std::size_t>(k)];
    if (!CanOpenForReading(path)) {
        // Empties the slot so that the mesh of an earlier path does not stay in it.
        slot.Clear();
        commandpost::PostLog("ClearMesh meshIndex=" + std::to_string(k));
        return;
    }
    // A file read before is not read again; nor is one whose read failed, until the path
    // changes (each slot would read it again on every paint).
    auto holds = [&path](const PovObjectMesh_cls& mesh) {
        return mesh.sourcePath == path && (!mesh.arrays.positions.empty() || !mesh.loadProblem.empty());
    };
    if (holds(slot)) return;
    // Looks only at lower slots, so filling the slots in ascending order reads a file shared by
    // several of them once. The copy takes over a recorded load problem as well, without reporting
    // it again.
    for (int j = 0; j < k; ++j) {
        const PovObjectMesh_cls& other = meshes[static_cast<std::size_t>(j)];
        if (holds(other)) {
            slot = other;
            commandpost::PostLog("Copy meshIndex=" + std::to_string(k) + " from " + std::to_string(j));
            return;
        }
    }
    slot.sourcePath.clear();  // a path changed back and forth is read again
    slot.Load(path);
    commandpost::PostLog("ReadMesh meshIndex=" + std::to_string(k));
    // Called after a successful read too, since an empty problem resets the memory of the last
    // report.
    ReportImportProblem(path, slot.loadProblem);
}

namespace {
MeshProblemReporter g_meshProblemReporter;
}  // namespace

void SetMeshProblemReporter(MeshProblemReporter reporter) { g_meshProblemReporter = std::move(reporter); }

void FilterObject_cls::ReportImportProblem(const std::string& path, const std::string& problem) {
    if (problem.empty()) {
        reportedImport.clear();  // the same file failing again later is told again
        return;
    }
    const std::string report = path + "\n" + problem;
    // Only the latest report is remembered: if file A fails, then B, then A again, A is reported
    // twice.
    if (report == reportedImport) return;
    reportedImport = report;
    if (g_meshProblemReporter) g_meshProblemReporter(path, problem);
}

// ---------------------------------------------------------------------------------------
// Material

void FilterObject_cls::GetMaterialColors(MaterialColors& colors, double x) const {
    const FilterObjectData_cls& d = *ObjectData();
    colors = MaterialColors();
    // Stops early if there are fewer than three curves; the missing colours keep the defaults of
    // MaterialColors, apart from alpha.
    for (std::size_t i = 0; i < 3 && i < d.colorParams.size(); ++i) {
        const ColorCurve_cls& curve = *d.colorParams[i];
        if (curve.UseColorCurve.value) {
            curve.tracks->EvaluateRGBA(colors.rgba[i], x, curve.WrapType.value == 1);
        } else {
            for (int c = 0; c < 4; ++c) colors.rgba[i][c] = curve.ConstantColor.values[c];
        }
    }
    const float alpha = d.texture.TransmitType.value != 0 ? d.texture.Alpha.value : 1.0f;
    // Replaces the alpha that came from the curves or constant colours, so opacity is governed by
    // the texture settings alone.
    for (int i = 0; i < 3; ++i) colors.rgba[i][3] = alpha;
}

namespace {

FilterObject_cls* ObjectFilterAt(int objectIndex) {
    FilterCtrl* list = FilterCtrlForKind(FILTER_OBJECT);
    FilterBase_cls* filter = list ? list->At(objectIndex) : nullptr;
    // The kind check is what makes the static_cast valid: an index that names a filter of another
    // kind gives null.
    return filter && filter->Kind() == FILTER_OBJECT ? static_cast<FilterObject_cls*>(filter) : nullptr;
}

// The Object filter whose meshes a particle type draws (a draw type that may draw a mesh
// grid, "ObjectIndex=" naming an Object filter), or null.
FilterObject_cls* ObjectDrawnBy(const FrameTypeAttributes* attributes) {
    // dynamic_cast of a null pointer gives null, so a particle type without attributes simply
    // draws no object.
    const auto* attribute = dynamic_cast<const GLAttribute_cls*>(attributes);
    if (!attribute || !DrawTypeRow(attribute->DrawType.value).meshGrid) return nullptr;
    return ObjectFilterAt(attribute->ObjectIndex.value);
}

}  // namespace

void FillObjectSubIndices(SnapFrame_cls& frame, const FrameAttributes& attributes) {
    // Held for the whole pass, because the filter pointers and their Lua states are used until the
    // end. The mutex is not recursive, so the caller must not hold it already.
    const std::lock_guard<std::mutex> lock(FilterMutex);
    std::array<FilterObject_cls*, 4> objects{};
    bool anyGrid = false;
    for (std::size_t t = 0; t < objects.size(); ++t) {
        objects[t] = ObjectDrawnBy(attributes[t]);
        const auto* attribute = dynamic_cast<const GLAttribute_cls*>(attributes[t]);
        if (attribute && attribute->UsesMeshGrid()) anyGrid = true;
    }
    // Leaves the frame's existing sub-index bytes untouched when no type uses a grid.
    if (!anyGrid || frame.Count <= 0 || frame.Types == nullptr) return;
    const std::int64_t n = frame.Count;
    // An array the frame does not own is replaced, not written into or freed. One it does own must
    // already hold Count bytes, because it is not resized here.
    if (!frame.OwnsSubIndex) {
        frame.SubIndex = new std::uint8_t[static_cast<std::size_t>(n)];
        frame.OwnsSubIndex = 1;
    }
    // Particles skipped by the stride, or whose type draws no Object filter, therefore read as
    // mesh 0.
    std::memset(frame.SubIndex, 0, static_cast<std::size_t>(n));
    const bool current = frame.IsCurrent != 0;
    const std::int64_t stride = frame.Stride();
    for (std::int64_t i = 0; i < n; i += stride) {
        const std::uint8_t type = frame.Types[i];
        // Types from 4 upward have no entry in the table and are skipped.
        FilterObject_cls* object = type < 4 ? objects[type] : nullptr;
        if (!object) continue;
        const int index = static_cast<int>(i);
        const int mesh = current ? object->EvalSubIndex(index, frame.Time, frame.NormalizedTime)
                                 : object->EvalNextSubIndex(index, frame.Time, frame.NormalizedTime);
        // The clamp must come before the narrowing to a byte: 256 would otherwise wrap to 0,
        // whereas it is stored as 15.
        frame.SubIndex[i] = static_cast<std::uint8_t>(FilterObject_cls::ClampMeshIndex(mesh));
    }
    // The next-frame states live for one build.
    if (!current) {
        // Closing them lets the next build compile again and pick up an edited expression.
        for (FilterObject_cls* object : objects) {
            if (object) object->CloseNextScript();
        }
    }
}

void InstallObjectFilterPasses() {
    GLAttribute_cls::objectUsesMeshGrid = [](int objectIndex) {
        FilterObject_cls* object = ObjectFilterAt(objectIndex);
        return object && object->GetMeshGridSize() != 1;
    };
    // Setting empty hooks hands back the installed ones, so the passes others registered survive
    // when the set is put back with this one added. No frame may be built between the two calls,
    // while the hooks are empty.
    SnapFrameHooks hooks = SetSnapFrameHooks({});
    hooks.subIndex = FillObjectSubIndices;
    SetSnapFrameHooks(std::move(hooks));
}

// The jobs cast the filter without checking its kind, so they may be called only for filters of
// the Object kind. The two POV-Ray jobs that take a request also dereference its context pointer,
// which must not be null.
FilterKindJobs ObjectKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterObjectData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterObject_cls>(owner)); };
    jobs.compileScripts = [](FilterBase_cls& filter) { static_cast<FilterObject_cls&>(filter).CompileScript(); };
    jobs.closeScripts = [](FilterBase_cls& filter) { static_cast<FilterObject_cls&>(filter).CloseScript(); };
    jobs.writePovObjects = [](FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& objects) {
        ObjectPovRequest request;
        request.time = objects.time;
        request.extra = objects.copyTranslate;
        request.inCopy = objects.shifted;
        request.indent = PovTabs(objects.indent);
        static_cast<FilterObject_cls&>(filter).WritePov(out, request, *objects.context);
    };
    jobs.writePovMeshInclude = [](FilterBase_cls& filter, std::string& out, const PovSceneContext& context) {
        static_cast<FilterObject_cls&>(filter).WriteMeshInclude(out, context);
    };
    jobs.writePovParticleShape = [](FilterBase_cls& filter, std::string& out, const FilterPovParticleCall& call) {
        ObjectPovRequest request;
        request.time = call.time;
        request.extra = call.placement;
        request.indent = "\t";
        request.force = true;
        request.colorModulation = call.colorModulation;
        // Without the closing line the text ends inside an open statement, which whoever calls
        // this job has to complete.
        request.close = false;
        static_cast<FilterObject_cls&>(filter).WritePov(out, request, *call.context);
    };
    return jobs;
}
