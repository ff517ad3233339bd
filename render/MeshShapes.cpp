/*
 * Builds vertex and index arrays for the primitive shapes, plus two separate products: adjacency
 * index lists and flat corner lists of a subdivided icosahedron. MakeShapeArrays starts from empty
 * arrays and passes them to one Make function, most of which append through ShapeWriter so that
 * positions, normals and texture sets stay in step. The sphere and IcosphereCorners share the same
 * recursive subdivision and seam handling; the sphere then merges its repeated vertices.
 * BuildAdjacencyIndices works on any triangle list: it ranks triangles by depth, sorts their edges
 * into runs, and searches each run for the neighbour across the edge.
 */
#include "render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace {

using Vec3 = std::array<float, 3>;
using UV = std::array<float, 2>;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;
// How far around a triangle in the sorted order its neighbours are looked for.
constexpr std::ptrdiff_t kNeighbourWindow = 999;

// The vector must not have zero length, since the division is not guarded. The midpoints taken
// below meet this because the two ends of an icosahedron edge are far from opposite each other.
Vec3 Normalised(const Vec3& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Pushes the midpoint of the chord out to the unit sphere. Swapping a and b gives the same bits,
// so two triangles sharing an edge compute an identical new vertex, which MergeEqualVertices
// depends on.
Vec3 UnitMidpoint(const Vec3& a, const Vec3& b) {
    return Normalised({(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f});
}

// Calls emit(P, Q, R) for every triangle of the sphere subdivided level times.
void SubdivideTriangle(const Vec3& p, const Vec3& q, const Vec3& r, int level,
                       const std::function<void(const Vec3&, const Vec3&, const Vec3&)>& emit) {
    if (level <= 0) {
        emit(p, q, r);
        return;
    }
    const Vec3 pq = UnitMidpoint(p, q);
    const Vec3 qr = UnitMidpoint(q, r);
    const Vec3 rp = UnitMidpoint(r, p);
    // The four children keep the winding of the parent. A corner that is third in the parent is
    // also third in the one child that contains it, so a pole stays in the position
    // SphericalCorners expects.
    SubdivideTriangle(p, pq, rp, level - 1, emit);
    SubdivideTriangle(q, qr, pq, level - 1, emit);
    SubdivideTriangle(pq, qr, rp, level - 1, emit);
    SubdivideTriangle(rp, qr, r, level - 1, emit);
}

void SubdivideSphere(const Icosahedron& ico, int level,
                     const std::function<void(const Vec3&, const Vec3&, const Vec3&)>& emit) {
    for (const auto& t : ico.triangles) {
        SubdivideTriangle(ico.vertices[t[0]], ico.vertices[t[1]], ico.vertices[t[2]], level, emit);
    }
}

// Longitude gives u and latitude gives v, from 0 at z = -1 to 1 at z = +1. The seam lies at y = 0
// on the +x side, where u jumps between 0 and 1: (0, -1, 0) has u 0.25, (-1, 0, 0) has 0.5 and (0,
// 1, 0) has 0.75. At a pole the longitude has no meaning.
UV Spherical(const Vec3& p) {
    const float u = (std::atan2(p[1], -p[0]) + kPi) / kTwoPi;
    const float v = (std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1])) + kPi / 2) / kPi;
    return {u, v};
}

// Shifts by whole units, which leaves a repeating texture unchanged. A value of 0.02 near a
// reference of 0.98 becomes 1.02, so results may lie outside 0..1.
float NearReference(float value, float reference) {
    while (value - reference > 0.5f) value -= 1.0f;
    while (reference - value > 0.5f) value += 1.0f;
    return value;
}

// Keeps one triangle's wrapped coordinates together across the seam: the second corner within
// half a unit of the first, the third within half a unit of the second, or, at a pole, at the
// mean u of the other two.
std::array<UV, 3> SphericalCorners(const Vec3& p, const Vec3& q, const Vec3& r) {
    std::array<UV, 3> uv = {Spherical(p), Spherical(q), Spherical(r)};
    for (int k = 0; k < 2; ++k) uv[1][k] = NearReference(uv[1][k], uv[0][k]);
    // The pole test looks at the third corner alone, which is enough because the icosahedron's
    // triangle table lists both poles last. The mean must be taken after the second corner has
    // been shifted, or a triangle across the seam would get a u from the far side of the texture.
    if (uv[2][1] > 0.99f || uv[2][1] < 0.01f) {
        uv[2][0] = (uv[0][0] + uv[1][0]) * 0.5f;
    } else {
        for (int k = 0; k < 2; ++k) uv[2][k] = NearReference(uv[2][k], uv[1][k]);
    }
    return uv;
}

// Drops the coordinate along the axis and maps the other two from -1..1 to 0..1. Any axis other
// than 0 or 1 is treated as z.
UV Projection(const Vec3& p, int axis) {
    switch (axis) {
        case 0: return {0.5f + 0.5f * p[1], 0.5f + 0.5f * p[2]};
        case 1: return {0.5f + 0.5f * p[0], 0.5f + 0.5f * p[2]};
        default: return {0.5f + 0.5f * p[0], 0.5f + 0.5f * p[1]};
    }
}

// Appends vertices one by one.
class ShapeWriter {
public:
    // Keeps a reference, so the arrays must outlive the writer.
    ShapeWriter(ShapeArrays& arrays, bool withTexCoords) : a_(arrays), tex_(withTexCoords) {}

    // Grows all vertex arrays together and returns the number of the new vertex for use in
    // Triangle. When texture coordinates are off, uv is ignored and the sets stay empty.
    std::uint32_t Vertex(const Vec3& p, const Vec3& n, const std::array<UV, 4>& uv) {
        a_.positions.insert(a_.positions.end(), p.begin(), p.end());
        a_.normals.insert(a_.normals.end(), n.begin(), n.end());
        if (tex_) {
            for (int set = 0; set < 4; ++set) {
                a_.texCoords[set].insert(a_.texCoords[set].end(), uv[set].begin(), uv[set].end());
            }
        }
        return static_cast<std::uint32_t>(a_.VertexCount() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { a_.indices.insert(a_.indices.end(), {a, b, c}); }

private:
    ShapeArrays& a_;
    bool tex_;
};

// Uses 24 vertices, four per face, because the faces meeting at a corner need different normals.
// In the unfolded set a face is 1/4 wide and 1/3 high: on the +x face the corner (1, 1, 1) lands
// at u = 0.5 + 2/8 = 0.75 and v = 1/3 + 2/6 = 2/3.
void MakeCube(ShapeArrays& arrays, bool tex) {
    struct Face {
        Vec3 normal;
        std::array<Vec3, 4> corners;  // counter-clockwise seen from outside
        std::function<UV(const Vec3&)> unfolded;
    };
    // The unfolded cross: the four side faces along the middle row, +z above and -z below -y.
    const Face faces[] = {
        {{1, 0, 0}, {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
         [](const Vec3& p) { return UV{0.5f + (p[1] + 1) / 8, 1.0f / 3 + (p[2] + 1) / 6}; }},
        {{-1, 0, 0}, {{{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}},
         [](const Vec3& p) { return UV{(1 - p[1]) / 8, 1.0f / 3 + (p[2] + 1) / 6}; }},
        {{0, 1, 0}, {{{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},
         [](const Vec3& p) { return UV{0.75f + (1 - p[0]) / 8, 1.0f / 3 + (p[2] + 1) / 6}; }},
        {{0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
         [](const Vec3& p) { return UV{0.25f + (p[0] + 1) / 8, 1.0f / 3 + (p[2] + 1) / 6}; }},
        {{0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
         [](const Vec3& p) { return UV{0.25f + (p[0] + 1) / 8, 2.0f / 3 + (p[1] + 1) / 6}; }},
        {{0, 0, -1}, {{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
         [](const Vec3& p) { return UV{0.25f + (p[0] + 1) / 8, 1.0f / 3 - (p[1] + 1) / 6}; }},
    };
    ShapeWriter w(arrays, tex);
    for (const Face& face : faces) {
        std::array<std::uint32_t, 4> v{};
        for (int k = 0; k < 4; ++k) {
            const Vec3& p = face.corners[k];
            v[k] = w.Vertex(p, face.normal,
                            {UV{(p[1] + 1) / 2, (p[2] + 1) / 2}, UV{(p[0] + 1) / 2, (p[2] + 1) / 2},
                             UV{(p[0] + 1) / 2, (p[1] + 1) / 2}, face.unfolded(p)});
        }
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the
        // counter-clockwise order of the corners.
        w.Triangle(v[0], v[1], v[2]);
        w.Triangle(v[2], v[3], v[0]);
    }
}

// Lies in the plane z = 0 and faces +z. Texture sets 1 to 3 stay empty here, so code reading the
// arrays can't assume that all four sets are filled.
void MakeFlatSquare(ShapeArrays& arrays, bool tex) {
    const Vec3 corners[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const UV uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        arrays.positions.insert(arrays.positions.end(), corners[k].begin(), corners[k].end());
        arrays.normals.insert(arrays.normals.end(), {0, 0, 1});
        // The one texture set of the square.
        if (tex) arrays.texCoords[0].insert(arrays.texCoords[0].end(), uv[k].begin(), uv[k].end());
    }
    // Assigns instead of appending, with vertex numbers counted from 0, so the arrays must be
    // empty on entry.
    arrays.indices = {0, 1, 2, 2, 3, 0};
}

// The texture sets of a point of a cylinder or cone: the three projections with the given
// height, and the wrapped set.
std::array<UV, 4> SideSets(const Vec3& p, float height, const UV& wrapped) {
    return {UV{0.5f + 0.5f * p[1], height}, UV{0.5f + 0.5f * p[0], height}, Projection(p, 2), wrapped};
}

void MakeCylinder(ShapeArrays& arrays, bool tex) {
    ShapeWriter w(arrays, tex);
    constexpr int kAngles = 25;  // 15 degrees apart, the last equal to the first
    // Side vertices come in pairs, bottom at 2k and top at 2k + 1. The last pair repeats the first
    // position but has u = 1, so the texture closes without running backwards over the final
    // strip.
    for (int k = 0; k < kAngles; ++k) {
        const float a = k * 0.2617994f;
        const float c = std::cos(a), s = std::sin(a);
        for (int top = 0; top < 2; ++top) {
            const Vec3 p{c, s, top ? 1.0f : -1.0f};
            w.Vertex(p, {c, s, 0}, SideSets(p, float(top), UV{a / kTwoPi, float(top)}));
        }
    }
    for (int k = 0; k + 1 < kAngles; ++k) {
        const std::uint32_t b = 2 * k;
        w.Triangle(b, b + 2, b + 1);
        w.Triangle(b + 1, b + 2, b + 3);
    }
    // The caps get vertices of their own, since their normals point along z while those of the
    // side point outwards.
    for (int top = 0; top < 2; ++top) {
        const std::uint32_t first = static_cast<std::uint32_t>(arrays.VertexCount());
        const float z = top ? 1.0f : -1.0f;
        for (int k = 0; k < kAngles; ++k) {
            const float a = k * 0.2617994f;
            // The bottom runs the other way round, so both caps face outwards.
            const Vec3 p{std::cos(a), top ? std::sin(a) : -std::sin(a), z};
            w.Vertex(p, {0, 0, z}, SideSets(p, float(top), top ? UV{1, 1} : UV{0, 0}));
        }
        // The 25 cap points hold 24 distinct ones, and a fan over 24 points takes 22 triangles.
        // The repeated last point is not referenced.
        for (std::uint32_t i = 0; i < 22; ++i) w.Triangle(first, first + 1 + i, first + 2 + i);
    }
}

void MakeCone(ShapeArrays& arrays, bool tex) {
    ShapeWriter w(arrays, tex);
    constexpr int kRim = 49;  // 7.5 degrees apart, the last equal to the first
    // The tip is vertex 0 and is shared by all side triangles; the side's rim then takes numbers 1
    // to 49.
    w.Vertex({0, 0, 1}, {0, 0, 1}, {UV{0.5f, 1}, UV{0.5f, 1}, UV{0.5f, 0.5f}, UV{0, 1}});
    // The radius shrinks by 1 over a height of 2, so the side's normal has outward and upward
    // parts in the ratio 2 to 1, and dividing by the square root of 5 gives it unit length.
    const float norm = std::sqrt(5.0f);
    for (int k = 0; k < kRim; ++k) {
        const float a = k * 0.1308997f;
        const float c = std::cos(a), s = std::sin(a);
        const Vec3 p{c, s, -1};
        w.Vertex(p, {2 * c / norm, 2 * s / norm, 1 / norm}, SideSets(p, 0, UV{a / kTwoPi, 0}));
    }
    for (std::uint32_t i = 0; i < 48; ++i) w.Triangle(i + 2, 0, i + 1);
    for (int k = 0; k < kRim; ++k) {
        const float a = k * 0.1308997f;
        // The negated sine reverses the direction round the rim, so the base fan faces -z.
        const Vec3 p{std::cos(a), -std::sin(a), -1};
        w.Vertex(p, {0, 0, -1}, SideSets(p, 0, UV{0, 0}));
    }
    // The base rim starts at vertex 50. Its 48 distinct points, 50 to 97, form 46 triangles;
    // vertex 98 repeats vertex 50 and is left out.
    for (std::uint32_t k = 51; k <= 96; ++k) w.Triangle(50, k, k + 1);
}

void MakeTorus(ShapeArrays& arrays, bool tex) {
    ShapeWriter w(arrays, tex);
    constexpr float kTube = 0.35f;
    constexpr float kScale = 0.37037036f;  // 1 / 2.7: the torus spans -1.35 .. 1.35
    // Writes 49 rings of 25 vertices. The last ring and the last vertex of each ring repeat the
    // first positions with the texture coordinate at the other end of its range.
    for (int i = 0; i < 49; ++i) {
        const float theta = i * 0.1308997f;
        for (int j = 0; j < 25; ++j) {
            const float phi = j * 0.2617994f;
            const float ring = 1 + kTube * std::cos(phi);
            const Vec3 p{ring * std::cos(theta), ring * std::sin(theta), kTube * std::sin(phi)};
            const Vec3 n{std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi)};
            w.Vertex(p, n,
                     {UV{0.5f + kScale * p[1], 0.5f + kScale * p[2]}, UV{0.5f + kScale * p[0], 0.5f + kScale * p[2]},
                      UV{0.5f + kScale * p[0], 0.5f + kScale * p[1]}, UV{theta / kTwoPi, 1 - phi / kTwoPi}});
        }
    }
    for (std::uint32_t i = 0; i < 48; ++i) {
        for (std::uint32_t j = 0; j < 24; ++j) {
            // v + 1 is the next vertex round the tube and v + 25 the same one on the next ring.
            // The loops stop one short of the repeated ring and vertex, so the highest number is
            // 25 * 47 + 23 + 26 = 1224, the last vertex.
            const std::uint32_t v = 25 * i + j;
            w.Triangle(v + 1, v, v + 25);
            w.Triangle(v + 25, v + 26, v + 1);
        }
    }
}

// Bitwise key of a vertex record, so equal floats merge exactly.
struct VertexKey {
    // Three words for the position and two for each filled texture set, so 11 with four sets.
    // Comparing bits makes 0.0 and -0.0 different.
    std::vector<std::uint32_t> bits;
    bool operator==(const VertexKey& o) const { return bits == o.bits; }
};
struct VertexKeyHash {
    std::size_t operator()(const VertexKey& k) const {
        std::size_t h = 1469598103934665603ull;
        for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

// Copying the bytes avoids reading a float through an integer pointer, which the language does not
// allow.
void AppendBits(std::vector<std::uint32_t>& bits, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t b = 0;
        std::memcpy(&b, &values[i], sizeof b);
        bits.push_back(b);
    }
}

// Maps every vertex to the lowest-numbered one with the same position and texture sets and
// drops the others.
void MergeEqualVertices(ShapeArrays& arrays) {
    // Normals are not part of the key, and the first vertex's normal is kept. That suits the
    // sphere, where the normal equals the position; on a cube without texture coordinates it would
    // fuse the corners of different faces.
    const int count = arrays.VertexCount();
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> firstOf;
    std::vector<std::uint32_t> newIndex(count);
    ShapeArrays merged;
    for (int v = 0; v < count; ++v) {
        VertexKey key;
        AppendBits(key.bits, &arrays.positions[3 * v], 3);
        for (const auto& set : arrays.texCoords) {
            if (!set.empty()) AppendBits(key.bits, &set[2 * v], 2);
        }
        // The number offered is the one the vertex will get if it is new, so it must be read
        // before the data is appended. For a repeated key the map keeps the earlier entry, and the
        // key is not used again after the move.
        const auto [it, added] = firstOf.emplace(std::move(key), static_cast<std::uint32_t>(merged.VertexCount()));
        newIndex[v] = it->second;
        if (!added) continue;
        merged.positions.insert(merged.positions.end(), &arrays.positions[3 * v], &arrays.positions[3 * v] + 3);
        merged.normals.insert(merged.normals.end(), &arrays.normals[3 * v], &arrays.normals[3 * v] + 3);
        for (int set = 0; set < ShapeArrays::kTextureSets; ++set) {
            const auto& from = arrays.texCoords[set];
            if (!from.empty()) merged.texCoords[set].insert(merged.texCoords[set].end(), &from[2 * v], &from[2 * v] + 2);
        }
    }
    // Must run before the indices are moved out and the arrays replaced.
    for (std::uint32_t& index : arrays.indices) index = newIndex[index];
    merged.indices = std::move(arrays.indices);
    arrays = std::move(merged);
}

void MakeSphere(ShapeArrays& arrays, bool tex, const Icosahedron& ico) {
    ShapeWriter w(arrays, tex);
    auto sets = [](const Vec3& p, const UV& wrapped) {
        return std::array<UV, 4>{Projection(p, 0), Projection(p, 1), Projection(p, 2), wrapped};
    };
    // The icosahedron's corners first, so they keep the lowest numbers.
    for (const Vec3& p : ico.vertices) w.Vertex(p, p, sets(p, Spherical(p)));
    // Three levels turn 20 triangles into 20 * 64 = 1280, written with 3840 separate corners.
    // Without texture coordinates the merge leaves 642 vertices; with them, points on the seam and
    // at the poles can stay split because their wrapped coordinates differ.
    SubdivideSphere(ico, 3, [&](const Vec3& p, const Vec3& q, const Vec3& r) {
        const std::array<UV, 3> uv = SphericalCorners(p, q, r);
        const std::uint32_t a = w.Vertex(p, p, sets(p, uv[0]));
        const std::uint32_t b = w.Vertex(q, q, sets(q, uv[1]));
        const std::uint32_t c = w.Vertex(r, r, sets(r, uv[2]));
        w.Triangle(a, b, c);
    });
    MergeEqualVertices(arrays);
}

}  // namespace

// A unit icosahedron with corners at both poles. Triangles are counter-clockwise seen from
// outside, and those touching vertex 0 or 11 list it last; SphericalCorners relies on that, so
// don't rotate the entries.
Icosahedron::Icosahedron()
    : vertices{{{0, 0, 1},
                {0, 0.894427f, 0.447214f},
                {-0.850651f, 0.276393f, 0.447214f},
                {-0.525731f, -0.723607f, 0.447214f},
                {0.525731f, -0.723607f, 0.447214f},
                {0.850651f, 0.276393f, 0.447214f},
                {-0.525731f, 0.723607f, -0.447214f},
                {-0.850651f, -0.276393f, -0.447214f},
                {0, -0.894427f, -0.447214f},
                {0.850651f, -0.276393f, -0.447214f},
                {0.525731f, 0.723607f, -0.447214f},
                {0, 0, -1}}},
      triangles{{{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 1, 0}, {1, 6, 2}, {2, 6, 7},
                 {2, 7, 3}, {3, 7, 8}, {4, 3, 8}, {4, 8, 9}, {4, 9, 5}, {5, 9, 10}, {5, 10, 1},
                 {1, 10, 6}, {6, 10, 11}, {7, 6, 11}, {8, 7, 11}, {9, 8, 11}, {10, 9, 11}}} {}

// None and Imported give empty arrays. The icosahedron is used for the sphere alone.
ShapeArrays MakeShapeArrays(PrimitiveShape shape, bool withTexCoords, const Icosahedron& icosahedron) {
    ShapeArrays arrays;
    switch (shape) {
        case PrimitiveShape::Cube: MakeCube(arrays, withTexCoords); break;
        case PrimitiveShape::FlatSquare: MakeFlatSquare(arrays, withTexCoords); break;
        case PrimitiveShape::Sphere: MakeSphere(arrays, withTexCoords, icosahedron); break;
        case PrimitiveShape::Cylinder: MakeCylinder(arrays, withTexCoords); break;
        case PrimitiveShape::Cone: MakeCone(arrays, withTexCoords); break;
        case PrimitiveShape::Torus: MakeTorus(arrays, withTexCoords); break;
        case PrimitiveShape::None:
        case PrimitiveShape::Imported: break;
    }
    return arrays;
}

// Returns six indices per triangle: the corners in slots 0, 2 and 4, and after each the far vertex
// of the neighbour across the edge that starts there. This is the layout OpenGL uses for triangles
// with adjacency.
std::vector<std::uint32_t> BuildAdjacencyIndices(const std::vector<float>& positions,
                                                 const std::vector<std::uint32_t>& triangles, AdjacencyRule rule) {
    const std::size_t vertexCount = positions.size() / 3;
    // Places and triangle numbers are kept in 32 bits; no mesh comes near that.
    const std::size_t count = std::min<std::size_t>(triangles.size() / 3, UINT32_MAX);
    auto corner = [&](std::size_t t, int k) { return triangles[3 * t + k]; };
    auto valid = [&](std::size_t t) {
        return corner(t, 0) < vertexCount && corner(t, 1) < vertexCount && corner(t, 2) < vertexCount;
    };

    // The order the neighbours are looked for in: by the mean z of each triangle.
    std::vector<float> key(count, 0.0f);
    for (std::size_t t = 0; t < count; ++t) {
        // A triangle with an index out of range keeps depth 0 and its default answer, and is not
        // offered as a neighbour. Its place in the output remains, so the triangle count doesn't
        // change.
        if (!valid(t)) continue;
        for (int k = 0; k < 3; ++k) key[t] += positions[3 * corner(t, k) + 2] / 3;
    }
    std::vector<std::size_t> order(count);
    for (std::size_t t = 0; t < count; ++t) order[t] = t;
    // The stable sort keeps triangles of equal depth in input order, which makes the choice of
    // neighbour repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    // The inverse of order: place[t] tells where triangle t stands in the depth order.
    std::vector<std::ptrdiff_t> place(count);
    for (std::size_t j = 0; j < count; ++j) place[order[j]] = static_cast<std::ptrdiff_t>(j);

    // Each triangle's answer defaults to its own opposite vertex.
    std::vector<std::uint32_t> adjacency(6 * count);
    for (std::size_t t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            adjacency[6 * t + 2 * k] = corner(t, k);
            // Triangle (4, 7, 9) starts as 4, 9, 7, 4, 9, 7. An edge for which no neighbour is
            // found below keeps this value.
            adjacency[6 * t + 2 * k + 1] = corner(t, (k + 2) % 3);
        }
    }

    // Every edge of a valid triangle, keyed without its direction: the holders of one edge
    // form a run after sorting, in the order's places within each direction.
    struct Holder {
        std::uint64_t edge;     // smaller index high, larger low
        std::uint32_t place;
        std::uint32_t far;
        std::uint32_t triangle;
        std::uint8_t side;      // the edge's first corner in the triangle
        bool forward;           // runs from the smaller index to the larger
    };
    std::vector<Holder> holders;
    holders.reserve(3 * count);
    for (std::size_t t = 0; t < count; ++t) {
        if (!valid(t)) continue;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = corner(t, k), to = corner(t, (k + 1) % 3);
            // Both directions of an edge get the same key: 7 to 4 and 4 to 7 both store 4 high and
            // 7 low, and differ in the forward flag.
            const std::uint64_t edge = from < to ? (std::uint64_t(from) << 32) | to : (std::uint64_t(to) << 32) | from;
            holders.push_back({edge, static_cast<std::uint32_t>(place[t]), corner(t, (k + 2) % 3),
                               static_cast<std::uint32_t>(t), static_cast<std::uint8_t>(k), from < to});
        }
    }
    // The search below needs exactly this order: edges together, the backward holders before the
    // forward ones, and rising places inside each direction for the bisection.
    std::sort(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
        if (a.edge != b.edge) return a.edge < b.edge;
        if (a.forward != b.forward) return a.forward < b.forward;
        return a.place < b.place;
    });

    // The neighbour across an edge holds it the other way round: the first such triangle, in
    // the order, within the window around the asking one.
    // Within the run of one edge the two directions are sub-runs sorted by place, so the
    // first candidate is found by bisection (an edge shared by many triangles stays cheap).
    const auto begin = holders.begin();
    for (std::size_t run = 0; run < holders.size();) {
        // After the loop, run to split holds the backward holders and split to end the forward
        // ones. Either part may be empty, as at an open border, and then the default stays.
        std::size_t split = run, end = run;
        while (end < holders.size() && holders[end].edge == holders[run].edge) {
            if (!holders[end].forward) ++split;
            ++end;
        }
        for (std::size_t a = run; a < end; ++a) {
            const std::ptrdiff_t j = holders[a].place;
            // The odd slot behind the edge's first corner. The number is widened before
            // multiplying so that it can't overflow 32 bits.
            const std::size_t answer = 6 * std::size_t(holders[a].triangle) + 2 * holders[a].side + 1;
            // The other direction's sub-run.
            const auto first = begin + static_cast<std::ptrdiff_t>(holders[a].forward ? run : split);
            const auto last = begin + static_cast<std::ptrdiff_t>(holders[a].forward ? split : end);
            auto b = rule.wholeOrder ? first
                                     : std::lower_bound(first, last, j - kNeighbourWindow,
                                                        [](const Holder& h, std::ptrdiff_t p) {
                                                            return std::ptrdiff_t(h.place) < p;
                                                        });
            // A degenerate triangle holding both ways; a candidate with the same far corner.
            while (b != last && (std::ptrdiff_t(b->place) == j || (rule.farMustDiffer && b->far == holders[a].far))) {
                ++b;
            }
            // The bisection has settled the lower limit, so the upper one is tested here. For j =
            // 2000 the accepted places run from 1001 to 2998.
            if (b != last && (rule.wholeOrder || std::ptrdiff_t(b->place) <= j + kNeighbourWindow - 1)) {
                adjacency[answer] = b->far;
            }
        }
        run = end;
    }
    // Without depth order the groups stay in the order of the input triangles. Otherwise whole
    // groups of six move, and the vertex numbers inside them are unchanged.
    if (!rule.depthOrderOutput) return adjacency;
    std::vector<std::uint32_t> sorted(adjacency.size());
    for (std::size_t j = 0; j < count; ++j) {
        std::copy_n(adjacency.begin() + static_cast<std::ptrdiff_t>(6 * order[j]), 6,
                    sorted.begin() + static_cast<std::ptrdiff_t>(6 * j));
    }
    return sorted;
}

// Returns three corners per triangle without indices or merging. A level outside the permitted
// range gives an empty list, and untextured corners carry zero coordinates.
std::vector<IcosphereVertex> IcosphereCorners(const Icosahedron& icosahedron, int level, bool textured,
                                              int textureType) {
    std::vector<IcosphereVertex> corners;
    if (level < 0 || level > kMaxIcosphereLevel) return corners;
    // 20 triangles of 3 corners make 60, and each level multiplies that by 4, so level 2 needs
    // 960.
    corners.reserve(static_cast<std::size_t>(60) << (2 * level));
    SubdivideSphere(icosahedron, level, [&](const Vec3& p, const Vec3& q, const Vec3& r) {
        std::array<UV, 3> uv{};
        if (textured && textureType == 3) {
            uv = SphericalCorners(p, q, r);
            // Mirrors u after the seam has been handled. The corners keep their distances from
            // each other, so the triangle stays together, though u may lie outside 0..1.
            for (UV& c : uv) c[0] = 1 - c[0];
        } else if (textured) {
            uv = {Projection(p, textureType), Projection(q, textureType), Projection(r, textureType)};
        }
        corners.push_back({p, uv[0]});
        corners.push_back({q, uv[1]});
        corners.push_back({r, uv[2]});
    });
    return corners;
}
