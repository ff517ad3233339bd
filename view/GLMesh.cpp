/*
 * Turns the vertex arrays of the primitive shapes into GL buffer objects, compiles sphere display
 * lists on demand and sets up the circle and index buffers that the grids share. The public mesh
 * builders pick a shape and go through BuildPlainMesh or BuildAdjacencyMesh, which drop the mesh's
 * old buffers, generate new names, upload and unbind. Buffer calls run through the table of
 * glproc::SharedEntryPoints(), whose slots start out null, so it must be loaded before a mesh or
 * ring can be built. The display lists need only the classic GL calls and work without that table.
 */
#include "view/GLMesh.h"

#include <cmath>
#include <vector>

#include "view/GLProcAddress.h"

GLuint RingIndexBuffer = 0;
int RingBufferBound = -1;
RingBuffer CircleRing;

namespace {

// The count is in elements, not bytes: 24 floats become 96 bytes. The buffer stays bound to its
// target on return, and the entry points are called unchecked, so they must be non-null here.
template <class T>
void FillBuffer(GLenum target, GLuint buffer, const T* data, std::size_t count) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.BindBuffer(target, buffer);
    gl.BufferData(target, static_cast<GLsizeiptr>(count * sizeof(T)), data, GL_STATIC_DRAW);
}

bool BuffersAvailable() {
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    return gl.GenBuffers && gl.BindBuffer && gl.BufferData && gl.DeleteBuffers;
}

// While a buffer stays bound, glVertexPointer and glDrawElements take their pointer argument as an
// offset into it, so later drawing from client memory would read the wrong data.
void UnbindBuffers() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void BuildPlainMesh(GLMesh_cls& mesh, PrimitiveShape shape, const Icosahedron& icosahedron) {
    // The old names go first, because GenBuffers overwrites them without looking and the old
    // buffers would then be lost in GL.
    mesh.DeleteBuffers();
    if (!BuffersAvailable()) return;
    mesh.GenBuffers(ShapeArrays::kTextureSets);
    const ShapeArrays arrays = MakeShapeArrays(shape, true, icosahedron);
    // A null entry marks a set the shape does not have, and UploadArrays skips it. Emptiness is
    // tested explicitly because data() of an empty vector need not be null.
    std::array<const float*, ShapeArrays::kTextureSets> sets{};
    for (int set = 0; set < ShapeArrays::kTextureSets; ++set) {
        if (!arrays.texCoords[set].empty()) sets[set] = arrays.texCoords[set].data();
    }
    // glBufferData copies the data, so the local arrays may be destroyed when this function ends.
    mesh.UploadArrays(arrays.positions.data(), arrays.normals.data(), sets, arrays.VertexCount());
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer, arrays.indices.data(), arrays.indices.size());
    mesh.indexCount = static_cast<int>(arrays.indices.size());
    UnbindBuffers();
    mesh.shapeBuilt = static_cast<int>(shape);
}

// Follows the order of BuildPlainMesh, but generates no texture-coordinate names and derives the
// index list from the positions and triangles. UploadAdjacency sets indexCount itself.
void BuildAdjacencyMesh(GLMesh_cls& mesh, PrimitiveShape shape, const Icosahedron& icosahedron) {
    mesh.DeleteBuffers();
    if (!BuffersAvailable()) return;
    mesh.GenBuffers(0);
    const ShapeArrays arrays = MakeShapeArrays(shape, false, icosahedron);
    const std::vector<std::uint32_t> adjacency = BuildAdjacencyIndices(arrays.positions, arrays.indices);
    mesh.UploadAdjacency(arrays.positions.data(), arrays.VertexCount(), adjacency.data(), arrays.TriangleCount());
    UnbindBuffers();
    mesh.shapeBuilt = static_cast<int>(shape);
}

// Only the sphere needs one; the other shapes ignore it.
const Icosahedron& NoIcosahedron() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Icosahedron icosahedron;
    return icosahedron;
}

}  // namespace

// A mesh that still holds buffers needs its GL context current here, since glDeleteBuffers acts on
// the current context.
GLMesh_cls::~GLMesh_cls() { DeleteBuffers(); }

// Zeroing each name makes a second call harmless. The names are cleared even when the delete
// function is null.
void GLMesh_cls::DeleteBuffers() {
    const auto deleteBuffers = glproc::SharedEntryPoints().DeleteBuffers;
    auto release = [deleteBuffers](GLuint& buffer) {
        if (buffer != 0 && deleteBuffers) deleteBuffers(1, &buffer);
        buffer = 0;
    };
    release(positionBuffer);
    release(normalBuffer);
    for (GLuint& buffer : texCoordBuffers) release(buffer);
    release(indexBuffer);
    release(spareBuffer);
    indexCount = 0;
}

void GLMesh_cls::GenBuffers(int textureSets) {
    const auto genBuffers = glproc::SharedEntryPoints().GenBuffers;
    if (!genBuffers) return;
    genBuffers(1, &positionBuffer);
    genBuffers(1, &normalBuffer);
    // The second bound keeps the loop inside texCoordBuffers: a request for 7 sets generates 5
    // names.
    for (int set = 0; set < textureSets && set < kTextureBuffers; ++set) genBuffers(1, &texCoordBuffers[set]);
    genBuffers(1, &indexBuffer);
    genBuffers(1, &spareBuffer);
}

// Positions and normals take 3 floats a vertex and texture coordinates 2, so 24 vertices give 72,
// 72 and 48 floats.
void GLMesh_cls::UploadArrays(const float* positions, const float* normals,
                              const std::array<const float*, ShapeArrays::kTextureSets>& texCoords,
                              int vertexCount) {
    const std::size_t count = static_cast<std::size_t>(vertexCount);
    FillBuffer(GL_ARRAY_BUFFER, positionBuffer, positions, 3 * count);
    FillBuffer(GL_ARRAY_BUFFER, normalBuffer, normals, 3 * count);
    for (int set = 0; set < ShapeArrays::kTextureSets; ++set) {
        // A set needs both data and a buffer name; with name 0 bound, glBufferData would raise a
        // GL error.
        if (texCoords[set] && texCoordBuffers[set]) FillBuffer(GL_ARRAY_BUFFER, texCoordBuffers[set], texCoords[set], 2 * count);
    }
}

// GL_TRIANGLES_ADJACENCY takes six indices a primitive: the three corners and, between them, the
// far vertex of the neighbour across each edge. 12 triangles thus give 72 indices of 32 bits.
void GLMesh_cls::UploadAdjacency(const float* positions, int vertexCount, const std::uint32_t* adjacency,
                                 int triangleCount) {
    FillBuffer(GL_ARRAY_BUFFER, positionBuffer, positions, 3 * static_cast<std::size_t>(vertexCount));
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, adjacency, 6 * static_cast<std::size_t>(triangleCount));
    indexCount = 6 * triangleCount;
}

void BuildCubeMesh(GLMesh_cls& mesh) { BuildPlainMesh(mesh, PrimitiveShape::Cube, NoIcosahedron()); }
void BuildFlatSquareMesh(GLMesh_cls& mesh) { BuildPlainMesh(mesh, PrimitiveShape::FlatSquare, NoIcosahedron()); }
void BuildSphereMesh(const Icosahedron& icosahedron, GLMesh_cls& mesh) {
    BuildPlainMesh(mesh, PrimitiveShape::Sphere, icosahedron);
}
void BuildCylinderMesh(GLMesh_cls& mesh) { BuildPlainMesh(mesh, PrimitiveShape::Cylinder, NoIcosahedron()); }
void BuildConeMesh(GLMesh_cls& mesh) { BuildPlainMesh(mesh, PrimitiveShape::Cone, NoIcosahedron()); }
void BuildTorusMesh(GLMesh_cls& mesh) { BuildPlainMesh(mesh, PrimitiveShape::Torus, NoIcosahedron()); }

void BuildCubeAdjacency(GLMesh_cls& mesh) { BuildAdjacencyMesh(mesh, PrimitiveShape::Cube, NoIcosahedron()); }
void BuildFlatSquareAdjacency(GLMesh_cls& mesh) {
    BuildAdjacencyMesh(mesh, PrimitiveShape::FlatSquare, NoIcosahedron());
}
void BuildSphereAdjacency(const Icosahedron& icosahedron, GLMesh_cls& mesh) {
    BuildAdjacencyMesh(mesh, PrimitiveShape::Sphere, icosahedron);
}
void BuildCylinderAdjacency(GLMesh_cls& mesh) { BuildAdjacencyMesh(mesh, PrimitiveShape::Cylinder, NoIcosahedron()); }
void BuildConeAdjacency(GLMesh_cls& mesh) { BuildAdjacencyMesh(mesh, PrimitiveShape::Cone, NoIcosahedron()); }
void BuildTorusAdjacency(GLMesh_cls& mesh) { BuildAdjacencyMesh(mesh, PrimitiveShape::Torus, NoIcosahedron()); }

GLuint IcosphereCache::List(int slot) {
    // The slot is not range-checked and must lie in 0 to 29. Slot 13 is textured level 3 with
    // texture type 1; slot 26 is untextured level 2. A 0 marks a list not yet compiled, and as
    // glGenLists returns 0 on failure, a failed slot is tried again on the next call.
    GLuint& list = lists[static_cast<std::size_t>(slot)];
    if (list == 0) list = slot < 24 ? BuildIcosphereList(*this, true, slot / 4, slot % 4)
                                    : BuildIcosphereList(*this, false, slot - 24, 0);
    return list;
}

IcosphereCache& TheIcosphereCache() {
    static IcosphereCache cache;
    return cache;
}

GLuint BuildIcosphereList(const IcosphereCache& cache, bool textured, int level, int textureType) {
    const GLuint list = glGenLists(1);
    // GL_COMPILE only records the commands, so nothing is drawn until the list is called. Lists
    // cannot be nested, so this must not run while another one is being compiled.
    glNewList(list, GL_COMPILE);
    // This is recorded as well: each call of the list turns GL_NORMALIZE on and leaves it on.
    glEnable(GL_NORMALIZE);
    glBegin(GL_TRIANGLES);
    for (const IcosphereVertex& corner : IcosphereCorners(cache.icosahedron, level, textured, textureType)) {
        // On a sphere around the origin the position points the same way as the normal, so it
        // serves as both. Normal and texture coordinate must come before glVertex3fv, which takes
        // the current values.
        glNormal3fv(corner.position.data());
        if (textured) glTexCoord2fv(corner.texCoord.data());
        glVertex3fv(corner.position.data());
    }
    glEnd();
    glEndList();
    return list;
}

void BindMeshVertexBuffer(const RingBuffer& ring) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glEnableClientState(GL_VERTEX_ARRAY);
    // Texture-coordinate and normal arrays enabled by earlier drawing would otherwise be read
    // along with the ring, through pointers that do not belong to it.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, ring.arrayBuffer);
    // The array buffer must be bound before this call, which captures the binding; nullptr then
    // means byte offset 0 in that buffer.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, RingIndexBuffer);
    RingBufferBound = 1;
}

void BuildCircleAndIndexBuffers() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (!gl.GenBuffers || !gl.BindBuffer || !gl.BufferData) return;
    // The circle and the index buffer are each guarded by their own name, so repeated calls build
    // just what is still 0.
    if (CircleRing.arrayBuffer == 0) {
        std::vector<float> circle;
        // The end is inclusive, so the 73rd point closes the line strip. With the rounded pi it
        // misses the first point by about 0.000005.
        for (int degrees = 0; degrees <= 360; degrees += 5) {
            const double a = degrees * 3.14159 / 180.0;
            circle.push_back(static_cast<float>(std::cos(a)));
            circle.push_back(static_cast<float>(std::sin(a)));
            circle.push_back(0.0f);
        }
        gl.GenBuffers(1, &CircleRing.arrayBuffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, CircleRing.arrayBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(circle.size() * sizeof(float)), circle.data(),
                      GL_STATIC_DRAW);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        CircleRing.vertexCount = static_cast<int>(circle.size() / 3);
    }
    if (RingIndexBuffer == 0) {
        // Each index equals its position, so glDrawElements walks a ring's vertices in order. This
        // serves rings of up to 1024 vertices.
        std::vector<GLushort> indices(1024);
        for (int i = 0; i < 1024; ++i) indices[static_cast<std::size_t>(i)] = static_cast<GLushort>(i);
        gl.GenBuffers(1, &RingIndexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, RingIndexBuffer);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                      indices.data(), GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}
