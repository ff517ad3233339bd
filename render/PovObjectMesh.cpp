/*
 * Turns a mesh file into arrays ready for drawing, choosing the reader by file extension. A
 * successful read is followed by grouping equal faces into batches, then the adjacency list, then
 * the trimming of spare capacity, and only then by a new stamp. The face commands tie the steps
 * together: every walk over them passes two ints for a material switch, three for a batch and one
 * for a single face. Corners have no offsets of their own, so a walk that reads them must advance
 * through the index list in command order.
 */
#include "render/PovObjectMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "render/MeshShapes.h"

namespace {

// Shared by all meshes and atomic, so loads on different threads still get different stamps. The
// first stamp is 1, which keeps 0 for arrays that were never loaded.
std::atomic<std::uint64_t> g_meshLoadCounter{0};

template <typename T>
void FreeVector(std::vector<T>& values) {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<T>().swap(values);
}

}  // namespace

// --- materials ---

MeshMaterial::MeshMaterial(const MeshMaterial& other)
    : name(other.name),
      dissolve(other.dissolve),
      texturePath(other.texturePath),
      overridePath(other.overridePath),
      repeatTexture(other.repeatTexture),
      texture(other.texture ? other.texture->CopySettings() : nullptr) {
    std::copy_n(other.diffuse, 4, diffuse);
    std::copy_n(other.ambient, 4, ambient);
    std::copy_n(other.specular, 4, specular);
}

MeshMaterial& MeshMaterial::operator=(const MeshMaterial& other) {
    if (this == &other) return *this;
    // The copy is made first, so if it throws, this material is unchanged. The line after it picks
    // the move assignment, which takes over the copied texture record and does not come back here.
    MeshMaterial copy(other);
    *this = std::move(copy);
    return *this;
}

MaterialColors MeshMaterial::Colors() const {
    MaterialColors colors;
    std::copy_n(ambient, 4, colors.rgba[0]);
    std::copy_n(diffuse, 4, colors.rgba[1]);
    std::copy_n(specular, 4, colors.rgba[2]);
    return colors;
}

void MeshMaterialList::EnsureDefault() {
    if (materials.empty()) materials.emplace_back();
}

int MeshMaterialList::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].name == name) return static_cast<int>(i);
    }
    // An unknown name falls back to material 0, which exists only once the list is not empty;
    // EnsureDefault sees to that.
    return 0;
}

// --- arrays ---

void MeshArrays::Clear() {
    FreeVector(positions);
    FreeVector(normals);
    FreeVector(texCoords);
    FreeVector(vertexIndices);
    FreeVector(normalIndices);
    FreeVector(texIndices);
    FreeVector(commands);
    FreeVector(adjacency);
    // The load stamp is left alone, so emptied arrays keep the stamp of their last load.
    allTriangles = false;
}

void MeshArrays::ReserveVertices(std::size_t n) {
    positions.reserve(3 * n);
    normals.reserve(3 * n);
    texCoords.reserve(2 * n);
}

void MeshArrays::ReserveFaces(std::size_t n) {
    vertexIndices.reserve(4 * n);
    normalIndices.reserve(4 * n);
    texIndices.reserve(4 * n);
}

void MeshArrays::ShrinkToFit() {
    positions.shrink_to_fit();
    normals.shrink_to_fit();
    texCoords.shrink_to_fit();
    vertexIndices.shrink_to_fit();
    normalIndices.shrink_to_fit();
    texIndices.shrink_to_fit();
    commands.shrink_to_fit();
}

// Walks the commands until one is not a triangle, then returns with the flag false and the list
// empty. Batches are recognised by their mode, so it works on batched commands as well as single
// ones.
void MeshArrays::BuildAdjacency() {
    FreeVector(adjacency);
    allTriangles = true;
    for (std::size_t i = 0; i < commands.size();) {
        const int command = commands[i];
        if (command == kMeshMaterialCommand) {
            i += 2;
        } else if (command == kMeshBatchCommand) {
            if (i + 1 < commands.size() && commands[i + 1] != kMeshTriangles) allTriangles = false;
            i += 3;
        } else {
            if (command != 3) allTriangles = false;
            i += 1;
        }
        if (!allTriangles) return;
    }
    // Cuts the corners to whole triangles: 8 indices give 6.
    const std::size_t whole = vertexIndices.size() - vertexIndices.size() % 3;
    std::vector<std::uint32_t> triangles(vertexIndices.begin(), vertexIndices.begin() + static_cast<std::ptrdiff_t>(whole));
    adjacency = BuildAdjacencyIndices(positions, triangles, AdjacencyRule{true, true, true});
}

// --- the mesh ---

void PovObjectMesh_cls::Clear() {
    materialList.materials.clear();
    arrays.Clear();
    sourcePath.clear();
    declaredName.clear();
    povName.clear();
    loadProblem.clear();
}

bool PovObjectMesh_cls::Load(const std::string& path) {
    const std::string extension = FileExtension(path);
    bool loaded = false;
    // A mesh2 path that is already loaded makes its reader return false without reading, so the
    // note from that earlier load has to survive here.
    if (path != sourcePath) loadProblem.clear();
    try {
        if (extension == "pov" || extension == "POV") {
            loaded = ReadMesh2(path);
        } else if (extension == "obj" || extension == "OBJ") {
            loaded = ReadObj(path);
        } else {
            return false;
        }
        if (!loaded) return false;
        BatchFaces();
        arrays.BuildAdjacency();
        arrays.ShrinkToFit();
    } catch (const std::bad_alloc&) {
        // Drops the partly filled arrays and the source path, so a later call tries the file
        // again. It must come before the problem text is set, because it empties that too.
        Clear();
        loadProblem = "not enough memory to read it";
        commandpost::PostLog("ReadMesh:: not enough memory for " + path + "; the mesh stays empty");
        return false;
    }
    arrays.loadStamp = ++g_meshLoadCounter;
    return true;
}

namespace {

// A run of equal faces being collected by BatchFaces.
struct FaceRun {
    // -1 with a count of 0 means no run. It cannot match a face, since BatchFaces handles material
    // commands before it compares sizes.
    int size = -1;
    int count = 0;

    void Flush(std::vector<int>& out) {
        if (count == 0) return;
        // 20 triangles become -2, 4, 20, while 10 triangles stay ten 3s and 20 pentagons stay
        // twenty 5s.
        if (count >= kMeshBatchMinimum && (size == 3 || size == 4)) {
            out.push_back(kMeshBatchCommand);
            out.push_back(size == 3 ? kMeshTriangles : kMeshQuads);
            out.push_back(count);
        } else {
            out.insert(out.end(), static_cast<std::size_t>(count), size);
        }
        size = -1;
        count = 0;
    }
};

}  // namespace

void PovObjectMesh_cls::BatchFaces() {
    if (!arrays.normalIndices.empty() || !arrays.texIndices.empty()) return;
    std::vector<int> old;
    old.swap(arrays.commands);
    // The result is never longer than the input, as a batch puts 3 ints in place of at least 16.
    arrays.commands.reserve(old.size());
    FaceRun run;
    for (std::size_t i = 0; i < old.size();) {
        const int command = old[i];
        if (command == kMeshMaterialCommand || command == kMeshBatchCommand) {
            const std::size_t length = command == kMeshMaterialCommand ? 2 : 3;
            // The pending run is written before the switch or batch, which keeps faces in index
            // order and under their own material. Existing batches are copied as they are, so a
            // second pass changes nothing.
            run.Flush(arrays.commands);
            for (std::size_t k = 0; k < length && i + k < old.size(); ++k) arrays.commands.push_back(old[i + k]);
            i += length;
            continue;
        }
        if (command == run.size) {
            ++run.count;
        } else {
            run.Flush(arrays.commands);
            run.size = command;
            run.count = 1;
        }
        ++i;
    }
    run.Flush(arrays.commands);
}

// Expects every vertex index to lie within the positions; they are not checked here. Face normals
// have unit length before averaging, so a small face weighs as much as a large one.
void PovObjectMesh_cls::ComputeVertexNormals() {
    const std::size_t vertexCount = arrays.VertexCount();
    std::vector<float>& normals = arrays.normals;
    normals.assign(3 * vertexCount, 0.0f);
    std::vector<std::uint32_t> uses(vertexCount, 0);
    const std::vector<float>& p = arrays.positions;
    std::size_t offset = 0;
    auto faceNormal = [&](std::size_t first, float n[3]) {
        const float* p0 = &p[3 * arrays.vertexIndices[first]];
        const float* p1 = &p[3 * arrays.vertexIndices[first + 1]];
        const float* p2 = &p[3 * arrays.vertexIndices[first + 2]];
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        // The second edge starts at the second corner, which gives the same cross product as two
        // edges from the first. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), so
        // counter-clockwise faces point at the viewer.
        const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        n[0] = a[1] * b[2] - a[2] * b[1];
        n[1] = a[2] * b[0] - a[0] * b[2];
        n[2] = a[0] * b[1] - a[1] * b[0];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0f && std::isfinite(length)) {
            for (int k = 0; k < 3; ++k) n[k] /= length;
        } else {
            n[0] = n[1] = 0.0f;
            n[2] = 1.0f;
        }
    };
    auto addFace = [&](int corners) {
        // A face with fewer than 3 corners, or one running past the index list, adds nothing.
        if (corners >= 3 && offset + static_cast<std::size_t>(corners) <= arrays.vertexIndices.size()) {
            float n[3];
            faceNormal(offset, n);
            for (int c = 0; c < corners; ++c) {
                const std::uint32_t v = arrays.vertexIndices[offset + static_cast<std::size_t>(c)];
                const float k = static_cast<float>(++uses[v]);
                // Running mean over the k faces so far: (0,0,1) then (1,0,0) gives (0.5,0,0.5),
                // which the last loop scales to about (0.707,0,0.707).
                for (int d = 0; d < 3; ++d) normals[3 * v + d] = ((k - 1.0f) * normals[3 * v + d] + n[d]) / k;
            }
        }
        // Advances for skipped faces too, otherwise all later faces would read the wrong corners.
        offset += static_cast<std::size_t>(std::max(corners, 0));
    };
    const std::vector<int>& commands = arrays.commands;
    for (std::size_t i = 0; i < commands.size();) {
        if (commands[i] == kMeshMaterialCommand) {
            i += 2;
        } else if (commands[i] == kMeshBatchCommand) {
            const int corners = i + 1 < commands.size() && commands[i + 1] == kMeshQuads ? 4 : 3;
            // A batch cut off before its count draws on no corners.
            const int count = i + 2 < commands.size() ? commands[i + 2] : 0;
            for (int f = 0; f < count; ++f) addFace(corners);
            i += 3;
        } else {
            addFace(commands[i]);
            ++i;
        }
    }
    // A mean of unit vectors is usually shorter than 1, so it is scaled again. Vertices without a
    // face are still zero here.
    for (std::size_t v = 0; v < vertexCount; ++v) {
        float* n = &normals[3 * v];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Normalising a zero (or unbounded) normal gives no number: such a vertex faces +z.
        if (length > 0.0f && std::isfinite(length)) {
            for (int d = 0; d < 3; ++d) n[d] /= length;
        } else {
            n[0] = n[1] = 0.0f;
            n[2] = 1.0f;
        }
    }
}

// A polygon of n corners counts n - 2 and a batched quad 2, so the commands 5, -2, 7, 20 give 3 +
// 40 = 43. Batch counts are widened to 64 bits before doubling.
std::int64_t PovObjectMesh_cls::TriangleCount() const {
    std::int64_t triangles = 0;
    const std::vector<int>& commands = arrays.commands;
    for (std::size_t i = 0; i < commands.size();) {
        if (commands[i] == kMeshMaterialCommand) {
            i += 2;
        } else if (commands[i] == kMeshBatchCommand) {
            const int mode = i + 1 < commands.size() ? commands[i + 1] : 0;
            const std::int64_t count = i + 2 < commands.size() ? commands[i + 2] : 0;
            triangles += mode == kMeshQuads ? 2 * count : count;
            i += 3;
        } else {
            if (commands[i] > 2) triangles += commands[i] - 2;
            ++i;
        }
    }
    return triangles;
}
