#pragma once
// The meshes the non-planar warps draw the cube faces of an eye onto: quad strips at z = 0
// in the warp's output frame (1 unit high, x right, y up, origin at the centre), each vertex
// placed where the projection puts the direction of its texel. Computed here without GL;
// the views compile them into display lists (view/ProjectionPassGL.cpp).
#include <vector>

// Quad strips: vertex i has position (positions[2i], positions[2i + 1]) and texture
// coordinates (texCoords[2i], texCoords[2i + 1]); strip k runs from stripStarts[k] to the
// next start (the last one to the end).
struct WarpMesh {
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<int> stripStarts;

    void BeginStrip() { stripStarts.push_back(VertexCount()); }
    void Add(double s, double t, double x, double y);
    int VertexCount() const { return static_cast<int>(positions.size() / 2); }
    int StripCount() const { return static_cast<int>(stripStarts.size()); }
    int StripEnd(int strip) const { return strip + 1 < StripCount() ? stripStarts[strip + 1] : VertexCount(); }
};

struct WarpPoint {
    double x, y;
};
struct WarpDirection {
    double x, y, z;
};

// Fisheye mapping with field of view `angle` (degrees) of a direction in the mesh frame
// (z the optical axis): a direction at a degrees from the axis lands at radius a / angle.
WarpPoint FisheyeProject(const WarpDirection& direction, double angle);
// Where a position p (0..1) across the central 90 degrees of a 94-degree face is read.
double FaceTexel(double p);

// Two strip vertices: (s, t1) at the second point's projection, then (s, t0) at the first's.
void EmitWarpStripPair(WarpMesh& mesh, double s, double t0, double t1, const WarpDirection& first,
                       const WarpDirection& second, double angle);
// The same with (s1, t1) for the second point and (s0, t0) for the first; a point on the
// axis takes its azimuth from the other one, so a fan around the axis has no spoke meeting
// at one point.
void EmitWarpStripPairAxis(WarpMesh& mesh, double s0, double s1, double t0, double t1, const WarpDirection& first,
                           const WarpDirection& second, double angle);

// Fisheye lists 0 to 6 for the view angle (0 to 3: Fisheye faces, 4 to 6: FisheyeB faces);
// list 7 is empty.
WarpMesh FisheyeWarpMesh(int list, double angle);
// Dual fisheye lists 0 to 5 (field of view 180 in each circle).
WarpMesh DualFisheyeWarpMesh(int list);
// Spherical fisheye lists 0 to 5 (the whole sphere in one circle, 360).
WarpMesh SphericalFisheyeWarpMesh(int list);
// Equirectangular lists 0 to 5 (x from -0.5 to 0.5, y from -0.25 to 0.25).
WarpMesh EquirectWarpMesh(int list);
// The panoramic grid of face 0 to 3 for the view angle (drawn without a list).
WarpMesh PanoramicWarpMesh(int face, double angle);
// Half the height of the panoramic band for the view angle.
double PanoramicBandHalfHeight(double angle);
