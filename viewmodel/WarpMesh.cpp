/*
 * Builds the triangle strips that bend flat cube-face pictures into fisheye, dual fisheye,
 * spherical, equirectangular and panoramic output. For the fisheye kinds a face function turns a
 * point of the face into a view direction, and the direction's angle from +z and its azimuth
 * become a radius and an angle in the picture. The equirectangular and panoramic meshes compute
 * longitude and latitude directly from the face point. Each builder opens a strip with BeginStrip
 * before adding its vertices, and an unknown list or face number yields an empty mesh.
 */
#include "viewmodel/WarpMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr int kSteps = 320;  // rows and strip points of every listed mesh

using DirectionOf = std::function<WarpDirection(double u, double v)>;

double Azimuth(const WarpDirection& d) { return std::atan2(d.y, d.x); }

// Radius of the fisheye mapping for a direction.
double FisheyeRadius(const WarpDirection& d, double angle) {
    // A zero vector counts as straight ahead, which avoids dividing by zero. The clamp keeps
    // rounding from pushing the ratio past 1, where asin would return NaN.
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double sine = length > 0 ? std::clamp(d.z / length, -1.0, 1.0) : 1.0;
    // The angle from the +z axis in degrees, as a share of the field of view, so angle must not be
    // zero. A direction square to the axis gives about 0.5 at angle 180 and 0.25 at 360.
    return (1.570796 - std::asin(sine)) / 3.1415926 * 180.0 / angle;
}

// True for straight ahead and straight back alike; the azimuth means nothing in either.
bool OnAxis(const WarpDirection& d) { return d.x == 0 && d.y == 0; }

// Rows v from k / 320 to (k + 1) / 320, each one strip over the points u = l / 320.
WarpMesh FisheyeFaceMesh(int rows, int firstPoint, int lastPoint, double angle, const DirectionOf& direction) {
    // The rows and points may run past 0..1 on purpose: the direction functions continue the
    // face's plane, and FaceTexel still lands inside the texture for a few extra steps.
    WarpMesh mesh;
    for (int k = 0; k < rows; ++k) {
        const double v0 = k / double(kSteps), v1 = (k + 1) / double(kSteps);
        mesh.BeginStrip();
        for (int l = firstPoint; l <= lastPoint; ++l) {
            const double u = l / double(kSteps);
            EmitWarpStripPair(mesh, FaceTexel(u), FaceTexel(v0), FaceTexel(v1), direction(u, v0),
                              direction(u, v1), angle);
        }
    }
    return mesh;
}

// Faces 0 and 1 are cube faces at distance 1, turned 45 degrees about y, so they meet straight
// ahead at x = 0, z = sqrt 2. The 0.001 pushes face 0 slightly over that seam.
WarpDirection FisheyeFace0(double u, double v) { return {(u - 1) * kSqrt2 + 0.001, 2 * v - 1, u * kSqrt2}; }
WarpDirection FisheyeFace1(double u, double v) { return {u * kSqrt2, 2 * v - 1, (1 - u) * kSqrt2}; }
// Faces 2 and 3 are the whole squares y = -1 and y = 1 with a diagonal along x, so the half with
// negative z lies behind the viewer.
WarpDirection FisheyeFace2(double u, double v) { return {(u + v - 1) * kSqrt2, -1, (v - u) * kSqrt2}; }
WarpDirection FisheyeFace3(double u, double v) { return {(u + v - 1) * kSqrt2, 1, (u - v) * kSqrt2}; }

// The FisheyeB faces hold a 3 x 3 window of their face square; the camera is pitched so that
// the corner the three faces share lies on the axis.
WarpDirection FisheyeBFace(int list, double s, double t) {
    // The face itself is p and q in -1..1, and the window reaches one unit further on the two
    // sides away from the shared corner. That corner is (s, t) = (1, 0) in list 4, (0, 0) in list
    // 5 and (0, 1) in list 6, and each gives about (0, 0, 1.732).
    const double c = std::cos(0.7853975), s45 = std::sin(0.7853975);
    const double ce = std::cos(-0.6154776235388889), se = std::sin(-0.6154776235388889);
    if (list == 4) {
        const double p = 3 * s - 2, q = 3 * t - 1, a = c * p + s45;
        return {s45 * p - c, ce * q - se * a, se * q + ce * a};
    }
    if (list == 5) {
        const double p = 3 * s - 1, q = 3 * t - 1, a = c - s45 * p;
        return {s45 + c * p, ce * q - se * a, se * q + ce * a};
    }
    const double p = 3 * t - 2, q = 3 * s - 1, a = c * p - s45 * q;
    return {s45 * p + c * q, -ce - se * a, ce * a - se};
}

// Equirectangular output units: one full turn of longitude is 1.
double EquirectUnits(double radians) { return radians / 3.14159 * 0.5; }

}  // namespace

// Both arrays grow by two floats per call, so vertex i has its position and its texture coordinate
// at the same index.
void WarpMesh::Add(double s, double t, double x, double y) {
    positions.push_back(static_cast<float>(x));
    positions.push_back(static_cast<float>(y));
    texCoords.push_back(static_cast<float>(s));
    texCoords.push_back(static_cast<float>(t));
}

// Straight ahead lands on the origin; with angle 180, +x lands near (0.5, 0). Straight back has no
// azimuth of its own and falls on the +x side, so meshes touching that point use
// EmitWarpStripPairAxis.
WarpPoint FisheyeProject(const WarpDirection& direction, double angle) {
    const double r = FisheyeRadius(direction, angle);
    const double phi = Azimuth(direction);
    return {r * std::cos(phi), r * std::sin(phi)};
}

double FaceTexel(double p) {
    // The face covers only the middle 0.9325 of its texture: p = 0 gives about 0.034 and p = 1
    // about 0.966. The border left over feeds the points that overshoot the face.
    static const float H = static_cast<float>(std::tan(0.7853975) / std::tan(0.8203040555555555));
    return (2 * p - 1) * H / 2 + 0.5;
}

void EmitWarpStripPair(WarpMesh& mesh, double s, double t0, double t1, const WarpDirection& first,
                       const WarpDirection& second, double angle) {
    // The t1 point goes in before the t0 point, as in EmitWarpStripPairAxis; swapping them would
    // reverse the winding of the strip.
    const WarpPoint b = FisheyeProject(second, angle);
    const WarpPoint a = FisheyeProject(first, angle);
    mesh.Add(s, t1, b.x, b.y);
    mesh.Add(s, t0, a.x, a.y);
}

void EmitWarpStripPairAxis(WarpMesh& mesh, double s0, double s1, double t0, double t1, const WarpDirection& first,
                           const WarpDirection& second, double angle) {
    double phiFirst = Azimuth(first), phiSecond = Azimuth(second);
    // An on-axis end borrows the azimuth of its partner, so the edge runs along one ray. Without
    // this, a back point at angle 360 would always go to (0.5, 0) and its triangles would cut
    // across the disc.
    if (OnAxis(first)) phiFirst = phiSecond;
    if (OnAxis(second)) phiSecond = phiFirst;
    const double rFirst = FisheyeRadius(first, angle), rSecond = FisheyeRadius(second, angle);
    mesh.Add(s1, t1, rSecond * std::cos(phiSecond), rSecond * std::sin(phiSecond));
    mesh.Add(s0, t0, rFirst * std::cos(phiFirst), rFirst * std::sin(phiFirst));
}

WarpMesh FisheyeWarpMesh(int list, double angle) {
    switch (list) {
        // Two extra points at the outer side of faces 0 and 1 carry the mesh just beyond 90
        // degrees off axis, to a radius of about 0.502 at angle 180, so the rim is covered.
        case 0: return FisheyeFaceMesh(kSteps, -2, kSteps, angle, FisheyeFace0);
        case 1: return FisheyeFaceMesh(kSteps, 0, kSteps + 2, angle, FisheyeFace1);
        case 2: return FisheyeFaceMesh(kSteps, 0, kSteps, angle, FisheyeFace2);
        case 3: return FisheyeFaceMesh(kSteps, 0, kSteps, angle, FisheyeFace3);
        case 4:
        case 5:
        case 6: {
            WarpMesh mesh;
            for (int i = 0; i < kSteps; ++i) {
                const double t0 = i / double(kSteps), t1 = (i + 1) / double(kSteps);
                mesh.BeginStrip();
                for (int j = 0; j <= kSteps; ++j) {
                    const double s = j / double(kSteps);
                    // The window fills its whole texture, so s and t are used directly, without
                    // FaceTexel.
                    EmitWarpStripPair(mesh, s, t0, t1, FisheyeBFace(list, s, t0), FisheyeBFace(list, s, t1), angle);
                }
            }
            return mesh;
        }
        default: return {};
    }
}

WarpMesh DualFisheyeWarpMesh(int list) {
    const auto negatedXZ = [](WarpDirection (*face)(double, double)) {
        // The face pointer is captured by value because the returned function outlives this call.
        // Negating x and z is a half turn about y: the backward half of faces 2 and 3 comes to the
        // front while its texels stay the same.
        return [face](double u, double v) {
            const WarpDirection d = face(u, v);
            return WarpDirection{-d.x, d.y, -d.z};
        };
    };
    switch (list) {
        // The extra row, up to v = 321/320, laps over the edge shared with face 3.
        case 0: return FisheyeFaceMesh(kSteps + 1, -2, kSteps, 180, FisheyeFace0);
        case 1: return FisheyeFaceMesh(kSteps + 1, 0, kSteps + 2, 180, FisheyeFace1);
        case 2: return FisheyeWarpMesh(2, 180);
        case 3: return FisheyeWarpMesh(3, 180);
        case 4: return FisheyeFaceMesh(kSteps, 0, kSteps, 180, negatedXZ(FisheyeFace2));
        case 5: return FisheyeFaceMesh(kSteps, 0, kSteps, 180, negatedXZ(FisheyeFace3));
        default: return {};
    }
}

WarpMesh SphericalFisheyeWarpMesh(int list) {
    switch (list) {
        case 0: return FisheyeFaceMesh(kSteps, 0, kSteps, 360, FisheyeFace0);
        case 1: return FisheyeFaceMesh(kSteps, 0, kSteps, 360, FisheyeFace1);
        case 2: return FisheyeWarpMesh(2, 360);
        case 3: return FisheyeWarpMesh(3, 360);
        case 4:
        case 5: break;
        default: return {};
    }
    // Every direction near the backward axis lands on the rim: fans of rings around the back
    // point, over the border of the face square except its back edge.
    constexpr int kBorder = 241, kRings = 240;
    // The walk takes three edges of 80 steps, both ends included. The edge left out, a = -0.5,
    // holds the back point at its middle, so triangles along it would have no area.
    double borderA[kBorder], borderB[kBorder];
    for (int m = 0; m < kBorder; ++m) {
        if (m < 80) {
            borderA[m] = -0.5 + m / 80.0, borderB[m] = -0.5;
        } else if (m < 160) {
            borderA[m] = 0.5, borderB[m] = -0.5 + (m - 80) / 80.0;
        } else {
            borderA[m] = 0.5 - (m - 160) / 80.0, borderB[m] = 0.5;
        }
    }
    struct Vertex {
        double u, w;
        WarpDirection direction;
    };
    // f scales the border towards the back point: f = 0 gives direction (0, 0, -sqrt 2) in both
    // lists, f = 1 the border itself. List 4 covers the side of positive x, list 5 that of
    // negative x.
    const auto vertexAt = [list](double a, double b, double f) {
        Vertex v;
        v.w = b * f + 0.5;
        if (list == 4) {
            v.u = 1 - (a + 0.5) * f;
            v.direction = {(1 - v.u) * kSqrt2, 2 * v.w - 1, -v.u * kSqrt2};
        } else {
            v.u = (a + 0.5) * f;
            v.direction = {-v.u * kSqrt2, 2 * v.w - 1, -(1 - v.u) * kSqrt2};
        }
        return v;
    };
    WarpMesh mesh;
    for (int j = 0; j < kRings; ++j) {
        const double f0 = j / double(kRings), f1 = (j + 1) / double(kRings);
        mesh.BeginStrip();
        for (int m = 0; m < kBorder; ++m) {
            const Vertex a = vertexAt(borderA[m], borderB[m], f0), b = vertexAt(borderA[m], borderB[m], f1);
            // In the first ring every inner vertex is the back point, at radius 0.5; the axis
            // variant spreads these along the rim by the azimuths of the outer vertices.
            EmitWarpStripPairAxis(mesh, FaceTexel(a.u), FaceTexel(b.u), FaceTexel(a.w), FaceTexel(b.w), a.direction,
                                  b.direction, 360);
        }
    }
    return mesh;
}

WarpMesh EquirectWarpMesh(int list) {
    WarpMesh mesh;
    if (list < 0 || list > 5) return mesh;
    // The face stands 0.5 away, so the root is the horizontal distance to the column. At t = 1 the
    // middle column gives 45 degrees, or 0.125, and a side column 35.26 degrees, or 0.098.
    const auto latitude = [](double s, double t) {
        const double c = s - 0.5;
        return EquirectUnits(std::atan((t - 0.5) / std::sqrt(c * c + 0.25)));
    };
    if (list == 0 || list == 1 || list == 3) {
        // The faces centre on longitude 0 (list 0), -0.25 (list 1) and 0.25 (list 3), each
        // spanning a quarter turn.
        const auto longitude = [list](double s) {
            const double c = s - 0.5;
            if (list == 0) return EquirectUnits(std::atan2(c, 0.5));
            if (list == 1) return EquirectUnits(std::atan2(-0.5, c));
            return EquirectUnits(std::atan2(0.5, 0.5 - s));
        };
        for (int i = 0; i < kSteps; ++i) {
            const double t0 = i / double(kSteps), t1 = (i + 1) / double(kSteps);
            mesh.BeginStrip();
            for (int j = 0; j <= kSteps; ++j) {
                const double s = j / double(kSteps), x = longitude(s);
                mesh.Add(s, t1, x, latitude(s, t1));
                mesh.Add(s, t0, x, latitude(s, t0));
            }
        }
        return mesh;
    }
    if (list == 2) {
        // Backward face: columns, so the one crossing +-180 degrees can be moved whole to
        // the left edge instead of stretching across the picture.
        const auto longitude = [](double s) { return EquirectUnits(std::atan2(0.5 - s, -0.5)); };
        for (int k = 0; k < kSteps; ++k) {
            const double s0 = k / double(kSteps), s1 = (k + 1) / double(kSteps);
            double left = longitude(s0);
            const double right = longitude(s1);
            // Longitude climbs from 0.375 to 0.5 at s = 0.5, then jumps to about -0.5. Column 160
            // starts at 0.5 and ends near -0.499, so its left edge becomes -0.5.
            if (left > right) left -= 1;
            mesh.BeginStrip();
            for (int l = 0; l <= kSteps; ++l) {
                const double t = l / double(kSteps);
                mesh.Add(s0, t, left, latitude(s0, t));
                mesh.Add(s1, t, right, latitude(s1, t));
            }
        }
        return mesh;
    }
    // Bottom (4) and top (5): rings around the pole over the border of the face square,
    // starting at the middle of its back edge so the seam falls on +-180 degrees.
    constexpr int kBorder = 321;
    double borderX[kBorder], borderY[kBorder], borderLongitude[kBorder];
    for (int m = 0; m < kBorder; ++m) {
        const int n = m % 320;
        if (n < 40) {
            borderX[m] = n / 80.0, borderY[m] = -0.5;
        } else if (n < 120) {
            borderX[m] = 0.5, borderY[m] = (n - 40) / 80.0 - 0.5;
        } else if (n < 200) {
            borderX[m] = 0.5 - (n - 120) / 80.0, borderY[m] = 0.5;
        } else if (n < 280) {
            borderX[m] = -0.5, borderY[m] = 0.5 - (n - 200) / 80.0;
        } else {
            borderX[m] = (n - 280) / 80.0 - 0.5, borderY[m] = -0.5;
        }
        borderLongitude[m] = EquirectUnits(std::atan2(borderX[m], borderY[m]));
    }
    // Both ends of the walk are the same point, for which atan2 gives +180 degrees. The last one
    // must be -0.5, or the final segment would stretch back across the picture.
    borderLongitude[0] = 0.5;
    borderLongitude[kBorder - 1] = -0.5;
    const bool bottom = list == 4;
    const double side = bottom ? -0.5 : 0.5;
    for (int l = 0; l < kSteps; ++l) {
        const double fInner = l / double(kSteps), fOuter = (l + 1) / double(kSteps);
        mesh.BeginStrip();
        for (int m = 0; m < kBorder; ++m) {
            const double X = borderX[m], Y = borderY[m], r = std::sqrt(X * X + Y * Y);
            const double x = borderLongitude[m];
            const auto emit = [&](double f) {
                // The pole has no single longitude, so each border point keeps its own x there,
                // and 0.252 lies just past the 0.25 of a true pole to cover the picture's edge. At
                // f = 1 the latitude matches the side faces: 0.125 mid-edge, 0.098 at a corner.
                const double y = f == 0 ? (bottom ? -0.252 : 0.252) : EquirectUnits(std::atan(side / (f * r)));
                mesh.Add(0.5 + f * X, bottom ? 0.5 + f * Y : 0.5 - f * Y, x, y);
            };
            // Here x runs from right to left, so the lower vertex goes first in both cases, which
            // keeps the triangles counterclockwise like those of the side faces.
            if (bottom) {
                emit(fInner);
                emit(fOuter);
            } else {
                emit(fOuter);
                emit(fInner);
            }
        }
    }
    return mesh;
}

WarpMesh PanoramicWarpMesh(int face, double angle) {
    static const double kOffsets[4] = {-45, 45, -135, 135};
    WarpMesh mesh;
    if (face < 0 || face > 3) return mesh;
    const auto azimuthDegrees = [](int edge) {
        // The outer edges go slightly past 45 degrees so that neighbouring faces overlap: face 0
        // ends at azimuth 0.001 and face 1 begins at -0.001.
        if (edge == 0) return -45.001;
        if (edge == 40) return 45.001;
        return std::atan2(edge / 40.0 - 0.5, 0.5) * 180 / 3.14159;
    };
    for (int c = 0; c < 40; ++c) {
        mesh.BeginStrip();
        for (int j = 0; j <= 40; ++j) {
            const double t = j / 40.0;
            for (int edge = c; edge <= c + 1; ++edge) {
                const double alpha = azimuthDegrees(edge);
                // Dividing by twice the angle puts azimuths of plus and minus angle at x = 0.5 and
                // -0.5. With angle 180, the four faces fill the whole width.
                const double x = (kOffsets[face] + alpha) / (2 * angle);
                const double y = std::atan2(t - 0.5, 0.5 / std::cos(alpha * 3.14159 / 180)) * 180 / 3.14159 / (2 * angle);
                mesh.Add(edge / 40.0, t, x, y);
            }
        }
    }
    return mesh;
}

// At angle 180 this gives 0.098, about the height PanoramicWarpMesh reaches at the side edges of a
// face, where its top edge is lowest.
double PanoramicBandHalfHeight(double angle) { return 180 / (2 * angle) * 0.196; }
