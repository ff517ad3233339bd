#pragma once
// A polygon mesh read from a file: a POV-Ray mesh2 text (".pov") or a Wavefront OBJ file
// (".obj") with its material libraries. The Object filter keeps sixteen, one per mesh slot,
// draws them into its display lists and writes them into POV-Ray scenes.
//
// What can go wrong with the input, and what the readers do about it:
// - OBJ: a face index of 0, beyond what was read, or counting back (-k) past the start; a
//   face of fewer than 3 corners; corners not in the first corner's form: the face is
//   dropped, and one log line per file counts the dropped faces. Per-corner normals and
//   texture coordinates are kept only when every corner of the file has them. Names keep
//   any length and lose a trailing "\r"; "\" in library and texture paths becomes "/".
// - mesh2: a count larger than the bytes left could hold (a vector or a triple takes at
//   least 7 bytes) fails the load before anything is reserved; offsets outside the file
//   are ignored; faces with an index outside the positions are dropped; a normal list not
//   as long as the position list is dropped; a file without "#declare" or
//   "vertex_vectors" is a failed load.
// - Memory that cannot be had leaves the mesh empty.
// Each failure gives one log line ("ReadObj::" or "ReadMesh2::"); nothing stops the program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/PovText.h"

// The GL side of a material's texture (view/ makes it on first use). A copy takes the
// settings and the path but never the GL texture, so no texture name is deleted twice.
class MeshTextureRecord {
public:
    virtual ~MeshTextureRecord() = default;
    virtual std::unique_ptr<MeshTextureRecord> CopySettings() const = 0;
};

// One material of a library file, or the unnamed default one.
struct MeshMaterial {
    MeshMaterial() = default;
    MeshMaterial(const MeshMaterial& other);
    MeshMaterial& operator=(const MeshMaterial& other);
    MeshMaterial(MeshMaterial&&) noexcept = default;
    MeshMaterial& operator=(MeshMaterial&&) noexcept = default;
    ~MeshMaterial() = default;

    // Ambient, diffuse and specular as the texture writers take them.
    MaterialColors Colors() const;

    std::string name;
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float ambient[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float specular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float dissolve = 1.0f;
    std::string texturePath;   // "map_Kd" / "map_Ka"
    std::string overridePath;  // copied from the list before each use
    bool repeatTexture = true; // else clamped
    std::unique_ptr<MeshTextureRecord> texture;
};

// The materials of a mesh in library order, the library's folder (ending in "/") and the
// texture that replaces every material's own when not empty.
class MeshMaterialList {
public:
    // Appends the materials of the library `fileName` in `folder` (an unreadable file adds none).
    void ReadMtl(const std::string& folder, const std::string& fileName);
    // Appends the unnamed default material when the list is empty.
    void EnsureDefault();
    // The first material named `name`, else 0.
    int IndexOf(const std::string& name) const;

    // One texture declaration per material ("<name>_Tex<i>"), with the given colours or,
    // without them, each material's own.
    void WritePovMaterials(std::string& out, const std::string& name, const MaterialColors* colors,
                           const std::string& reflection, const std::string& normal) const;
    // "texture_list { ... }" with two or more materials.
    void WritePovTextureList(std::string& out, const std::string& name) const;
    // "texture { <name>_Tex0}" with exactly one material.
    void WritePovTextureReference(std::string& out, const std::string& name) const;

    std::vector<MeshMaterial> materials;
    std::string folder;
    std::string textureOverride;
};

// A material without an image: "#declare <textureName>=" and one texture block.
void WritePovPlainMaterial(std::string& out, const std::string& textureName, const MaterialColors& colors,
                           const std::string& reflection, const std::string& normal);

// Face commands (MeshArrays::commands): -1, m switches to material m; -2, mode, count draws
// count faces at once (mode GL_TRIANGLES 4 or GL_QUADS 7); n >= 0 is one face of n corners.
constexpr int kMeshMaterialCommand = -1;
constexpr int kMeshBatchCommand = -2;
constexpr int kMeshTriangles = 4;  // GL_TRIANGLES
constexpr int kMeshQuads = 7;      // GL_QUADS
// Runs of this many equal triangles or quads become one batch.
constexpr int kMeshBatchMinimum = 16;

struct MeshArrays {
    // Empties every array and clears the all-triangles flag.
    void Clear();
    // Room for n vertices (positions, normals, texture coordinates) / n faces of 4 corners.
    void ReserveVertices(std::size_t n);
    void ReserveFaces(std::size_t n);
    void ShrinkToFit();
    // Sets allTriangles and, when set, the adjacency list: per triangle in the order of its
    // mean z, (a, across a-b, b, across b-c, c, across c-a); across an edge the far corner
    // of the first triangle in that order holding the edge reversed with another far corner
    // than this one's, else this triangle's own opposite corner.
    void BuildAdjacency();

    std::size_t VertexCount() const { return positions.size() / 3; }

    // Changes with every load (a counter: two loads never share a stamp).
    std::uint64_t loadStamp = 0;
    std::vector<float> positions;      // 3 a vertex
    std::vector<float> normals;        // 3 a normal
    std::vector<float> texCoords;      // 2 a coordinate
    std::vector<std::uint32_t> vertexIndices;  // one a corner
    std::vector<std::uint32_t> normalIndices;  // empty or one a corner
    std::vector<std::uint32_t> texIndices;     // empty or one a corner
    std::vector<int> commands;
    bool allTriangles = false;
    std::vector<std::uint32_t> adjacency;  // 6 a triangle
};

class PovObjectMesh_cls : public PovSerialize_cls {
public:
    // GUI-only: DrawGL, ApplyMaterialTexture and ApplyMaterial draw and bind with GL
    // (view/PovObjectMeshGL.cpp).

    // Loads by extension ("pov"/"POV" mesh2, "obj"/"OBJ" OBJ; any other loads nothing).
    // True when the mesh was read anew: faces batched, adjacency built, a new stamp.
    bool Load(const std::string& path);
    bool ReadObj(const std::string& path);
    bool ReadMesh2(const std::string& path);
    void Clear();

    // Long runs of equal triangles or quads become batches (only without per-corner
    // normal and texture indices).
    void BatchFaces();
    // One normal per vertex: the mean of the normals of the faces using it.
    void ComputeVertexNormals();

    // Draws the faces; with `useMaterialColors` the materials' colours are set too. With a
    // `nextPiece` call, every `pieceCorners` corners or so (whole faces, never between begin
    // and end) it is called between two faces, so that a large mesh goes into display lists
    // of bounded size, drawn one after the other.
    void DrawGL(bool useMaterialColors, std::size_t pieceCorners = 0, const std::function<void()>& nextPiece = {});
    // Applies material `index`, or every material for -1; other indices do nothing.
    void ApplyMaterialTexture(int index, bool useMaterialColors);
    void ApplyMaterial(int index);

    // "MESH_<suffix>" declared: an include of a mesh2 source, a mesh2 of the arrays, or an
    // empty union without positions.
    void WritePov(std::string& out, const std::string& suffix, bool useMeshMaterials, const MaterialColors& colors,
                  const std::string& reflection, const std::string& normal, const PovSceneContext& context);
    void WriteMesh2(std::string& out, bool useMeshMaterials, const MaterialColors& colors,
                    const std::string& reflection, const std::string& normal) const;
    // The triangles the faces make (a fan per polygon).
    std::int64_t TriangleCount() const;

    MeshMaterialList materialList;
    MeshArrays arrays;
    bool useMaterialColors = false;
    std::string sourcePath;    // the file last loaded (or last tried, for OBJ)
    std::string declaredName;  // after "#declare" in a mesh2 file
    std::string povName;       // "MESH_<suffix>" of the last WritePov
    // What the last load could not use (a file that does not read, dropped faces, no face
    // at all); empty when it used the whole file. The readers log the same.
    std::string loadProblem;
    int currentMaterial = -1;
};
