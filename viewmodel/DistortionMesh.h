#pragma once
// The quad mesh a view can show its picture through (for a curved screen or a lens), read
// from "Resource/distortion.obj": the small subset of the Wavefront OBJ text format that
// the file uses.
#include <string>
#include <vector>

#include "viewmodel/Pose.h"
#include "viewmodel/ViewProjection.h"

struct DistortionMesh {
    // The mesh can be drawn: read, with a width and a height to scale by.
    bool loaded = false;
    float xExtent = 0;  // width along x, measured from 0
    float zExtent = 0;  // height along z, measured from 0
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    std::vector<float> x, y, z;         // one per "v" line
    std::vector<float> u, v;            // one per "vt" line, clamped to 0..1
    std::vector<float> uCopy, vCopy;    // u and v as read
    std::vector<float> normalA, normalB;  // the first two numbers of each "vn" line
    // Four per face, 1-based as in the file, each within its list.
    std::vector<int> vertexIndices, textureIndices, normalIndices;

    // Extents from 0 over x and z; the texture coordinate ranges.
    void ComputeExtents();
};

// Appends the file's mesh to the record: three header lines, the vertex section ("v",
// "vt", "vn"; other words ignored) up to an "s" line, one line skipped, then one quad per
// line ("f a/b/c a/b/c a/b/c a/b/c"). A face with fewer than four corners or an index
// outside its list is dropped, with one log line for the file. A file that cannot be read
// leaves the record unloaded and reports nothing.
void ReadObjFile(const std::string& path, DistortionMesh& mesh);

// The orthographic camera the composite draws the mesh under into a target of that size:
// from (0, -10, 0) along +y with +z up, 10 units high and 10 x width / height wide.
void DistortionMeshPassCamera(int width, int height, ViewProjection& projection, Pose& camera);
// GUI-only: BeginDistortionMeshPass loads that camera (viewport, projection and view
// matrix) with GL (view/ViewMatrices.cpp).
void BeginDistortionMeshPass(int width, int height);
