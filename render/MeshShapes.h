#pragma once
// The solid shapes the program draws itself (cube, flat square, sphere, cylinder, cone,
// torus), the subdivided spheres of the icosphere lists, and the triangles-with-adjacency
// index lists of the outline and shadow-volume programs: plain arrays, computed here without
// GL; view/GLMesh uploads them.
#include <array>
#include <cstdint>
#include <vector>

// The 12 unit vertices and 20 triangles of a regular icosahedron with a vertex on +z.
class Icosahedron {
public:
    Icosahedron();

    std::array<std::array<float, 3>, 12> vertices;
    std::array<std::array<std::uint32_t, 3>, 20> triangles;
};

// The "shape built" values of a mesh.
enum class PrimitiveShape : int {
    None = -1,
    Cube = 0,
    FlatSquare = 1,
    Sphere = 2,
    Cylinder = 3,
    Cone = 4,
    Torus = 5,
    Imported = 6,  // filled by its owner
};

// The arrays of one shape.
struct ShapeArrays {
    static constexpr int kTextureSets = 4;

    std::vector<float> positions;                            // 3 a vertex
    std::vector<float> normals;                              // 3 a vertex
    std::array<std::vector<float>, kTextureSets> texCoords;  // 2 a vertex; empty: not made
    std::vector<std::uint32_t> indices;                      // 3 a triangle

    int VertexCount() const { return static_cast<int>(positions.size() / 3); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// The arrays of a built-in shape (not None or Imported, which give empty arrays). Without
// texture coordinates (what adjacency meshes use) no set is made, and the sphere's corners
// then merge by position alone, so it is closed.
ShapeArrays MakeShapeArrays(PrimitiveShape shape, bool withTexCoords, const Icosahedron& icosahedron);

// Triangles with adjacency, 6 indices a triangle: (P, nPQ, Q, nQR, R, nRP), where nPQ is the
// far vertex of the triangle that holds the edge Q-P (vertices compared by index), or R when
// there is none. Triangles are sorted by the mean z of their vertices and a neighbour is
// looked for only within 999 places of that order, as the drawing code always has.
// Triangles with an index outside the positions get no neighbours and give none.
// `AdjacencyRule` changes the search for meshes read from files: the whole order is searched
// (an exact edge look-up: the window misses neighbours of large meshes), a candidate whose
// far vertex equals the asking triangle's own opposite vertex is passed over, and the
// triangles are written in the order of their mean z.
struct AdjacencyRule {
    bool wholeOrder = false;
    bool farMustDiffer = false;
    bool depthOrderOutput = false;
};
std::vector<std::uint32_t> BuildAdjacencyIndices(const std::vector<float>& positions,
                                                 const std::vector<std::uint32_t>& triangles,
                                                 AdjacencyRule rule = {});

// One corner of an icosphere triangle; its normal is its position.
struct IcosphereVertex {
    std::array<float, 3> position;
    std::array<float, 2> texCoord;
};

// The triangle corners of the icosphere of a subdivision level (20 x 4^level triangles), in
// drawing order. Texture types: 0 to 2 the projections along x, y and z, 3 the spherical
// wrap (stored as 1 - u); untextured corners have (0, 0). Levels outside 0 to
// kMaxIcosphereLevel give no corners.
constexpr int kMaxIcosphereLevel = 8;
std::vector<IcosphereVertex> IcosphereCorners(const Icosahedron& icosahedron, int level, bool textured,
                                              int textureType);
