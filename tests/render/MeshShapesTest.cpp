#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "render/MeshShapes.h"

namespace {

using Vec3 = std::array<double, 3>;

Vec3 PositionOf(const ShapeArrays& a, std::uint32_t v) {
    return {a.positions[3 * v], a.positions[3 * v + 1], a.positions[3 * v + 2]};
}
Vec3 NormalOf(const ShapeArrays& a, std::uint32_t v) {
    return {a.normals[3 * v], a.normals[3 * v + 1], a.normals[3 * v + 2]};
}
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

struct ShapeCase {
    PrimitiveShape shape;
    const char* name;
    int vertices;  // 0: not fixed by construction
    int indices;
    int textureSets;
};

const ShapeCase kShapes[] = {
    {PrimitiveShape::Cube, "cube", 24, 36, 4},
    {PrimitiveShape::FlatSquare, "square", 4, 6, 1},
    {PrimitiveShape::Sphere, "sphere", 0, 3840, 4},
    {PrimitiveShape::Cylinder, "cylinder", 100, 276, 4},
    {PrimitiveShape::Cone, "cone", 99, 282, 4},
    {PrimitiveShape::Torus, "torus", 1225, 6912, 4},
};

TEST(MeshShapes, CountsWindingAndNormals) {
    const Icosahedron ico;
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        const ShapeArrays a = MakeShapeArrays(c.shape, true, ico);
        if (c.vertices) EXPECT_EQ(a.VertexCount(), c.vertices);
        EXPECT_EQ(static_cast<int>(a.indices.size()), c.indices);
        ASSERT_EQ(a.normals.size(), a.positions.size());
        for (int set = 0; set < ShapeArrays::kTextureSets; ++set) {
            EXPECT_EQ(a.texCoords[set].size(), set < c.textureSets ? 2u * a.VertexCount() : 0u) << "set " << set;
        }
        for (std::uint32_t index : a.indices) ASSERT_LT(index, static_cast<std::uint32_t>(a.VertexCount()));
        for (int v = 0; v < a.VertexCount(); ++v) EXPECT_NEAR(Length(NormalOf(a, v)), 1.0, 1e-5) << "vertex " << v;
        // Every triangle faces the way its corners' normals point (counter-clockwise outside).
        for (int t = 0; t < a.TriangleCount(); ++t) {
            const std::uint32_t p = a.indices[3 * t], q = a.indices[3 * t + 1], r = a.indices[3 * t + 2];
            const Vec3 face = Cross(Minus(PositionOf(a, q), PositionOf(a, p)), Minus(PositionOf(a, r), PositionOf(a, p)));
            ASSERT_GT(Length(face), 1e-6) << "degenerate triangle " << t;
            for (std::uint32_t v : {p, q, r}) ASSERT_GT(Dot(face, NormalOf(a, v)), 0) << "triangle " << t;
        }

        // Without texture sets (adjacency meshes) the triangles are the same shape.
        const ShapeArrays bare = MakeShapeArrays(c.shape, false, ico);
        EXPECT_EQ(bare.indices.size(), a.indices.size());
        for (const auto& set : bare.texCoords) EXPECT_TRUE(set.empty());
        const std::vector<std::uint32_t> adjacency = BuildAdjacencyIndices(bare.positions, bare.indices);
        EXPECT_EQ(adjacency.size(), 2 * a.indices.size());
        for (std::uint32_t index : adjacency) ASSERT_LT(index, static_cast<std::uint32_t>(bare.VertexCount()));
    }
    EXPECT_TRUE(MakeShapeArrays(PrimitiveShape::Imported, true, ico).positions.empty());
}

TEST(MeshShapes, ShapesHaveTheirSizes) {
    const Icosahedron ico;
    auto extent = [](const ShapeArrays& a) {
        Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (int v = 0; v < a.VertexCount(); ++v) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], double(a.positions[3 * v + k]));
                hi[k] = std::max(hi[k], double(a.positions[3 * v + k]));
            }
        }
        return std::make_pair(lo, hi);
    };
    const auto torus = extent(MakeShapeArrays(PrimitiveShape::Torus, true, ico));
    EXPECT_NEAR(torus.second[0], 1.35, 1e-5);
    EXPECT_NEAR(torus.second[2], 0.35, 1e-5);
    const auto cone = extent(MakeShapeArrays(PrimitiveShape::Cone, true, ico));
    EXPECT_NEAR(cone.first[2], -1, 1e-6);
    EXPECT_NEAR(cone.second[2], 1, 1e-6);

    const ShapeArrays sphere = MakeShapeArrays(PrimitiveShape::Sphere, true, ico);
    for (int v = 0; v < sphere.VertexCount(); ++v) ASSERT_NEAR(Length(PositionOf(sphere, v)), 1.0, 1e-5);
    // Corners shared by triangles are one vertex unless the wrapped set splits them at the seam.
    const ShapeArrays closed = MakeShapeArrays(PrimitiveShape::Sphere, false, ico);
    EXPECT_EQ(closed.VertexCount(), 642);
    EXPECT_GT(sphere.VertexCount(), 642);
    EXPECT_LT(sphere.VertexCount(), 2 * 642);
}

TEST(MeshShapes, WrappedCoordinatesStayTogetherAcrossTheSeam) {
    const Icosahedron ico;
    const ShapeArrays sphere = MakeShapeArrays(PrimitiveShape::Sphere, true, ico);
    const auto& uv = sphere.texCoords[3];
    for (int t = 0; t < sphere.TriangleCount(); ++t) {
        float lo = 1e9f, hi = -1e9f;
        for (int k = 0; k < 3; ++k) {
            const float u = uv[2 * sphere.indices[3 * t + k]];
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        ASSERT_LE(hi - lo, 0.5f) << "triangle " << t << " smears the whole texture";
    }
    // The cylinder's side runs once round, the caps take the corners of the texture.
    const ShapeArrays cylinder = MakeShapeArrays(PrimitiveShape::Cylinder, true, ico);
    EXPECT_NEAR(cylinder.texCoords[3][2 * 48], 1.0, 1e-5);  // last bottom side vertex
    EXPECT_EQ(cylinder.texCoords[3][2 * 60], 0.0f);         // bottom cap
    EXPECT_EQ(cylinder.texCoords[3][2 * 80 + 1], 1.0f);     // top cap
}

TEST(MeshShapes, CubeFindsNeighboursOnlyAcrossItsDiagonals) {
    const ShapeArrays cube = MakeShapeArrays(PrimitiveShape::Cube, false, Icosahedron());
    const std::vector<std::uint32_t> adjacency = BuildAdjacencyIndices(cube.positions, cube.indices);
    ASSERT_EQ(adjacency.size(), 72u);
    int diagonals = 0;
    for (int t = 0; t < 12; ++t) {
        const std::uint32_t* corners = &cube.indices[3 * t];
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = PositionOf(cube, corners[k]);
            const Vec3 b = PositionOf(cube, corners[(k + 1) % 3]);
            const bool diagonal = Length(Minus(a, b)) > 2.5;  // 2 sqrt 2 against 2
            const std::uint32_t own = corners[(k + 2) % 3];
            const std::uint32_t neighbour = adjacency[6 * t + 2 * k + 1];
            EXPECT_EQ(adjacency[6 * t + 2 * k], corners[k]);
            if (diagonal) {
                ++diagonals;
                EXPECT_NE(neighbour, own) << "triangle " << t;
                // The neighbour's far corner lies on the same face.
                EXPECT_EQ(NormalOf(cube, neighbour), NormalOf(cube, own));
            } else {
                EXPECT_EQ(neighbour, own) << "triangle " << t;
            }
        }
    }
    EXPECT_EQ(diagonals, 12);
}

TEST(MeshShapes, AdjacencyOfSmallFixtures) {
    // Two triangles of a quad, wound alike, share the edge 0-2.
    const std::vector<float> quad = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(BuildAdjacencyIndices(quad, {0, 1, 2, 2, 3, 0}),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 2, 3, 2, 0, 3, 2, 0, 1}));
    // The same edge in the same direction is no neighbour (a flipped face).
    EXPECT_EQ(BuildAdjacencyIndices(quad, {0, 1, 2, 2, 0, 3}),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 2, 1, 2, 3, 0, 2, 3, 0}));
    // An index past the positions gives and takes no neighbour.
    EXPECT_EQ(BuildAdjacencyIndices(quad, {0, 1, 2, 2, 9, 0}),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 2, 1, 2, 0, 9, 2, 0, 9}));
    EXPECT_TRUE(BuildAdjacencyIndices(quad, {}).empty());

    // An edge held backwards by two triangles: the one first in mean-z order is the neighbour.
    const std::vector<float> fan = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 6, 0, -1, 3};
    EXPECT_EQ(BuildAdjacencyIndices(fan, {0, 1, 2, 1, 0, 3, 1, 0, 4})[1], 4u);

    // The search looks only 999 places around a triangle in mean-z order: a strip of
    // triangles, each one higher than the last, whose two ends share an edge.
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
    const int count = 1100;
    for (int t = 0; t < count; ++t) {
        const float z = float(t);
        const std::uint32_t base = static_cast<std::uint32_t>(positions.size() / 3);
        positions.insert(positions.end(), {0, 0, z, 1, 0, z, 0, 1, z});
        triangles.insert(triangles.end(), {base, base + 1, base + 2});
    }
    auto farEnd = [&](int partner) {
        std::vector<float> p = positions;
        std::vector<std::uint32_t> t = triangles;
        // The partner holds the first triangle's edge 0-1 backwards and keeps its place in
        // the order (mean z = partner).
        t[3 * partner] = 1;
        t[3 * partner + 1] = 0;
        p[3 * (3 * partner + 2) + 2] = 3.0f * partner;
        return BuildAdjacencyIndices(p, t)[1];
    };
    EXPECT_EQ(farEnd(998), static_cast<std::uint32_t>(3 * 998 + 2));  // within the window: found
    EXPECT_EQ(farEnd(999), 2u);                                       // past it: the own far vertex
}

TEST(MeshShapes, IcosphereLevels) {
    const Icosahedron ico;
    for (int v = 0; v < 12; ++v) {
        EXPECT_NEAR(Length({ico.vertices[v][0], ico.vertices[v][1], ico.vertices[v][2]}), 1.0, 1e-5);
    }
    const std::pair<int, std::size_t> levels[] = {{0, 20}, {1, 80}, {5, 20480}};
    for (const auto& [level, triangles] : levels) {
        const std::vector<IcosphereVertex> corners = IcosphereCorners(ico, level, true, 3);
        EXPECT_EQ(corners.size(), 3 * triangles) << "level " << level;
    }
    // Level 0 is the icosahedron itself, in its own order.
    const std::vector<IcosphereVertex> zero = IcosphereCorners(ico, 0, false, 0);
    for (int t = 0; t < 20; ++t) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(zero[3 * t + k].position, ico.vertices[ico.triangles[t][k]]);
    }
    // Projections along z; the spherical type stores 1 - u.
    const std::vector<IcosphereVertex> alongZ = IcosphereCorners(ico, 0, true, 2);
    EXPECT_FLOAT_EQ(alongZ[0].texCoord[0], 0.5f + 0.5f * ico.vertices[1][0]);
    const IcosphereVertex east = IcosphereCorners(ico, 0, true, 3)[3 * 3];  // vertex 4, (0.53, -0.72, 0.45)
    const double u = (std::atan2(-0.723607, -0.525731) + M_PI) / (2 * M_PI);
    EXPECT_NEAR(east.texCoord[0], 1 - u, 1e-5);
    EXPECT_TRUE(IcosphereCorners(ico, -1, true, 0).empty());
    EXPECT_TRUE(IcosphereCorners(ico, kMaxIcosphereLevel + 1, true, 0).empty());
}

}  // namespace
