#pragma once
// Meshes in GL buffer objects (the Object filter's primitive shapes, plain and with
// adjacency), the icosphere display lists, and the shared ring buffer of the grids. The
// arrays come from render/MeshShapes; this file only uploads and draws them.
//
// GUI thread only, with the views' GL context current; the buffer entry points come from
// glproc::SharedEntryPoints() (without them the builders leave the mesh empty).
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>

#include "render/MeshShapes.h"

class GLMesh_cls {
public:
    static constexpr int kTextureBuffers = 5;

    GLMesh_cls() = default;
    ~GLMesh_cls();
    GLMesh_cls(const GLMesh_cls&) = delete;
    GLMesh_cls& operator=(const GLMesh_cls&) = delete;

    // Deletes every buffer whose name is not 0 and sets it to 0.
    void DeleteBuffers();
    // Generates the position, normal, textureSets texture-coordinate, index and spare buffers.
    void GenBuffers(int textureSets);
    // Fills the position and normal buffers and each given texture set (null: none).
    void UploadArrays(const float* positions, const float* normals,
                      const std::array<const float*, ShapeArrays::kTextureSets>& texCoords, int vertexCount);
    // Fills the position buffer and the index buffer with 6 indices a triangle.
    void UploadAdjacency(const float* positions, int vertexCount, const std::uint32_t* adjacency, int triangleCount);

    GLuint positionBuffer = 0;
    GLuint normalBuffer = 0;
    std::array<GLuint, kTextureBuffers> texCoordBuffers{};
    GLuint indexBuffer = 0;
    GLuint spareBuffer = 0;  // generated and deleted with the others, filled by no builder
    int shapeBuilt = static_cast<int>(PrimitiveShape::None);
    int textureSetInUse = 0;
    int indexCount = 0;
    std::string name;
};

// Plain meshes (GL_TRIANGLES) of the built-in shapes.
void BuildCubeMesh(GLMesh_cls& mesh);
void BuildFlatSquareMesh(GLMesh_cls& mesh);
void BuildSphereMesh(const Icosahedron& icosahedron, GLMesh_cls& mesh);
void BuildCylinderMesh(GLMesh_cls& mesh);
void BuildConeMesh(GLMesh_cls& mesh);
void BuildTorusMesh(GLMesh_cls& mesh);

// Their triangles-with-adjacency meshes (GL_TRIANGLES_ADJACENCY; no normals, no texture sets).
void BuildCubeAdjacency(GLMesh_cls& mesh);
void BuildFlatSquareAdjacency(GLMesh_cls& mesh);
void BuildSphereAdjacency(const Icosahedron& icosahedron, GLMesh_cls& mesh);
void BuildCylinderAdjacency(GLMesh_cls& mesh);
void BuildConeAdjacency(GLMesh_cls& mesh);
void BuildTorusAdjacency(GLMesh_cls& mesh);

// The sphere display lists of six subdivision levels: slot 4 * level + texture type for the
// textured ones, 24 + level for the untextured ones.
struct IcosphereCache {
    static constexpr int kLevels = 6;
    static constexpr int kSlots = 30;

    std::array<GLuint, kSlots> lists{};
    Icosahedron icosahedron;

    // The list of a slot, compiled on its first use: a frame that draws no sphere (or one
    // kind) does not wait for the others, the finest of which hold 20480 triangles.
    GLuint List(int slot);
};

// The process-wide cache.
IcosphereCache& TheIcosphereCache();

// Compiles one sphere list (normals on, GL_NORMALIZE enabled inside) and returns its name.
GLuint BuildIcosphereList(const IcosphereCache& cache, bool textured, int level, int textureType);

// The shared circle of the grids: an array buffer of 3-float vertices and their count. The
// 16-bit index buffer is shared by every ring; RingBufferBound is 1 while a ring is bound
// and -1 otherwise.
struct RingBuffer {
    GLuint arrayBuffer = 0;
    int vertexCount = 0;
};
extern GLuint RingIndexBuffer;
extern int RingBufferBound;
// The unit circle of the views' grid and the Grid filter's rings: 73 points (cos, sin, 0)
// every 5 degrees, the last repeating the first.
extern RingBuffer CircleRing;

// Builds CircleRing and RingIndexBuffer (the indices 0 to 1023) where they are not built
// yet; nothing without buffer objects. The context must be current.
void BuildCircleAndIndexBuffers();

// Binds the ring for drawing with glDrawElements (line strip, its count, 16-bit indices).
void BindMeshVertexBuffer(const RingBuffer& ring);
