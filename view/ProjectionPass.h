#pragma once
// The projection pass of the non-planar projections: one process-wide record the views
// share, its face set-up, masks, ensemble accumulation and warps. GUI thread, with the
// shared GL context current.
class FrameBufferObject;
class Pose;
class StereoSettings;
struct ViewProjection;

// The state of the projection pass that renders a view's faces and warps them into one
// picture: the face edge, the output size, the face and ensemble targets and the display
// lists of the warp meshes. The targets and lists are GL objects the views make and free
// (ReleaseGLObjects, with their context current). Its operations are in
// view/ProjectionPassGL.cpp.
struct ProjectionPass {
    int faceSize = 2048;
    int outputWidth = 0, outputHeight = 0;
    int maskSize = 0;
    FrameBufferObject* faceTargets[6] = {};
    FrameBufferObject* ensembleTargets[6] = {};
    // The exact view angle the fisheye lists were built for (0: none yet); a whole-number
    // copy would rebuild them on every warp for a fractional angle.
    double fisheyeListsAngle = 0;
    int fisheyeListBuilds = 0;  // how often the fisheye lists were built
    // 0 to 3: Fisheye faces, 4 to 6: FisheyeB faces, 7: empty.
    unsigned fisheyeLists[8] = {};
    bool equirectListsBuilt = false, dualFisheyeListsBuilt = false, sphericalFisheyeListsBuilt = false;
    unsigned equirectLists[6] = {};
    unsigned sphericalFisheyeLists[6] = {};
    unsigned dualFisheyeLists[6] = {};

    // Turns the pose and fills the projection for face `face` of `mode` (NonPlanarMode);
    // the caller then applies the projection and loads the pose.
    void SetupFace(ViewProjection& projection, Pose& pose, unsigned face, int mode);
    // Draws the face mask into the stencil buffer of the bound face target; false when the
    // face needs none.
    bool MarkFaceStencil(int face, int mode);
    // Closes the target bound for the sample and, when accumulating, adds the sample to the
    // face target with weight 1 / count (sample 0 clears it first).
    void AccumulateEnsembleSample(int face, bool accumulate, bool linear, int sample, int count);
    // The warps of the faces into the bound target of width x height (angle in degrees, the
    // stereo settings (null: none) and eye for the colour mask, depth output: the faces'
    // depth textures).
    void WarpFisheye(double angle, int width, int height, const StereoSettings* stereo, int eye, bool depthOutput,
                     bool fisheyeB);
    void WarpPanoramic(double angle, int width, int height, const StereoSettings* stereo, int eye, bool depthOutput);
    void WarpEquirect(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput);
    void WarpDualFisheye(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput);
    void WarpSphericalFisheye(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput);
    void ReleaseGLObjects();

private:
    // Face `face` of `faces` through its warp list, with a progress check after it.
    void DrawFace(int face, unsigned list, bool depthOutput, int faces) const;
};

// The Fisheye (and Dual and Spherical) turn of a face: faces 0 to 5; others keep the pose.
void OrientCubeFace(Pose& pose, unsigned face);
// The warps' display lists (GL context current).
void BuildFisheyeLists(ProjectionPass& pass, double angle);
void BuildEquirectLists(ProjectionPass& pass);
void BuildDualFisheyeLists(ProjectionPass& pass);
void BuildSphericalFisheyeLists(ProjectionPass& pass);

// The views' one pass: made by the first view's GL start (EnsureProjectionPass), freed after
// the last view is gone (ReleaseProjectionPass, its GL objects released first); null before
// and between.
ProjectionPass* SharedProjectionPass();
void EnsureProjectionPass();
void ReleaseProjectionPass();
