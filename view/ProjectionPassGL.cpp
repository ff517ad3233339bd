// The projection pass in GL: the set-up of one face, its stencil mask, the accumulation
// of the ensemble samples into the face targets, and the warps of the faces into one
// picture through the display lists of the warp meshes.
#include "view/ProjectionPass.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>

#include "core/LongTaskAbort.h"
#include "render/CanvasSettings.h"
#include "view/DrawProgressCheck.h"
#include "view/FrameBufferObject.h"
#include "view/GL20Functions.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "view/StereoSettings.h"
#include "viewmodel/ViewProjection.h"
#include "viewmodel/WarpMesh.h"

namespace {

// Yaw and pitch (degrees) of each face from the camera orientation.
constexpr double kCubeFaceTurns[6][2] = {{45, 0}, {-45, 0}, {-45, 90}, {45, -90}, {-135, 0}, {135, 0}};
// Faces 0 to 3 ring the horizon in quarter turns; 4 and 5 pitch a quarter turn either way to cover
// the two poles.
constexpr double kEquirectFaceTurns[6][2] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {0, 90}, {0, -90}};
// Four yaws a quarter turn apart. With the 90-degree view angle set in SetupFace they close the
// ring, and the camera's own direction falls on the edge shared by faces 0 and 1.
constexpr double kPanoramicYaws[4] = {45, -45, 135, -135};

// Null without a shader controller, or while it records no current program. Callers then skip
// their uniform calls, because glUniform writes to the program in use and fails when there is
// none.
ShaderProgramSlot* CurrentBaseColorProgram() {
    ShaderProgramSlot* base = TheShaderCtrl ? TheShaderCtrl->Program(SHADER_BASE_COLOR) : nullptr;
    return TheShaderCtrl && TheShaderCtrl->currentProgram != 0 ? base : nullptr;
}

// The base-colour program's gamma back to none and no program current.
void EndBaseColorProgram() {
    if (ShaderProgramSlot* base = CurrentBaseColorProgram()) {
        // A uniform keeps its value in the program object after unbinding, so the gamma set by
        // AccumulateEnsembleSample would carry over into later drawing. It must be zeroed while
        // the program is still bound.
        SharedGL20EntryPoints().Uniform4f(base->Location(ShaderUniform::gamma), 0, 0, 0, 0);
        UnbindShaderProgram();
        TheShaderCtrl->currentProgram = 0;
    }
}

// White goes into both the material and the current colour, so the face's texels are multiplied by
// one and keep their own values.
void BeginBaseColorProgram() {
    UseBaseColorShader();
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(true);
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glColor4f(1, 1, 1, 1);
}

// Without stereo settings the colour mask stays as it is and the faces are drawn in plain white
// modulation.
void ApplyEyeColorMask(const StereoSettings* stereo, int eye) {
    if (stereo) {
        stereo->SetEyeColorMask(eye);
    } else {
        glColor4f(1, 1, 1, 1);
    }
}

// The warp's output frame: 1 unit high (y from -0.5 to 0.5), width / height wide, x right,
// y up, origin at the centre; the meshes lie at z = 0.
void BeginWarp(int width, int height) {
    // The stencil has to start out clean: the masks write 1 into it, and BeginFaces then lets just
    // the pixels holding 1 through.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    glViewport(0, 0, width, height);
    // Half the width in units of the height: 1600 x 800 gives 1.0, so x runs from -1 to 1. A
    // height of zero is divided as 1.
    const double halfWidth = 0.5 * width / (height > 0 ? height : 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-halfWidth, halfWidth, -0.5, 0.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A picture, not a lit surface: the composite runs with the scene's lighting on.
    glDisable(GL_LIGHTING);
    // With culling left on, a mesh of the opposite winding would vanish from the picture.
    glDisable(GL_CULL_FACE);  // mirrored meshes (the left back fan) wind the other way
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Texture parameters belong to the texture object bound at this moment, which is not yet a
    // face; BindFaceTexture sets them again on each face's texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glColor4f(1, 1, 1, 1);
}

// Marks the fisheye circle (radius 0.5, two texels of the composite beyond it) in the
// stencil with 1.
void DrawFisheyeStencilCircle() {
    const int edge = TheCanvasSettings ? TheCanvasSettings->FishEyeBufferEdge() : CanvasSettings::kFishEyeBufferEdges[0];
    // The frame is one unit high, so 2 / edge is two texels: an edge of 1000 gives a radius of
    // 0.502. The margin keeps the rim of the picture inside the mask.
    const double radius = 0.5 + 2.0 / edge;
    // Every fragment passes and replaces the stencil value with 1. This takes effect only while
    // the stencil test is enabled, so the warps enable it before calling.
    glStencilFunc(GL_ALWAYS, 1, 255);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    // Red is still written here; ClearInsideMask later paints zero over the same pixels.
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0, 0, 0);
    // Half a degree per step. Index 720 is included so that the last rim vertex comes back to the
    // first and the fan closes.
    for (int i = 0; i <= 720; ++i) {
        const double angle = i / 720.0 * 2 * 3.1416;
        glVertex3d(radius * std::cos(angle), radius * std::sin(angle), 0);
    }
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Inside the stencil mask: transparent black where no face will land.
void ClearInsideMask() {
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    // With blending on, a source alpha of zero would leave the old pixels standing; off, the zeros
    // replace them. A quad is used because glClear ignores the stencil test.
    glDisable(GL_BLEND);
    glColor4f(0, 0, 0, 0);
    glBegin(GL_QUADS);
    // Far larger than the frame, whose y ends at 0.5, so the quad covers outputs up to twenty
    // times as wide as high.
    glVertex3d(-10, -10, 0);
    glVertex3d(10, -10, 0);
    glVertex3d(10, 10, 0);
    glVertex3d(-10, 10, 0);
    glEnd();
    // Leaves blending and texturing on for the faces that follow, so a face pixel with partial
    // alpha mixes with the transparent black.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
}

// Draws the quad strips from client memory. It serves both immediate drawing and list compilation:
// glDrawArrays copies the vertices into the list being compiled, so a temporary mesh may be
// destroyed right afterwards. An empty mesh draws nothing.
void DrawWarpMesh(const WarpMesh& mesh) {
    if (mesh.VertexCount() == 0) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Normal and colour arrays left enabled by other drawing would be read through their old
    // pointers, and a colour array would override the white set for the faces.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, mesh.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
    // Each strip is a separate draw call, so no quad joins one strip to the next. A strip starting
    // at vertex 10 and ending before 20 draws 10 vertices.
    for (int strip = 0; strip < mesh.StripCount(); ++strip) {
        glDrawArrays(GL_QUAD_STRIP, mesh.stripStarts[strip], mesh.StripEnd(strip) - mesh.stripStarts[strip]);
    }
    glPopClientAttrib();
}

// GL_COMPILE records the mesh without drawing it. The caller owns the returned name and frees it
// through DeleteLists.
unsigned CompileWarpList(const WarpMesh& mesh) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    DrawWarpMesh(mesh);
    glEndList();
    return list;
}

// Zeroing each name makes a second call harmless and lets DrawFace recognise a list that does not
// exist.
void DeleteLists(unsigned* lists, int count) {
    for (int i = 0; i < count; ++i) {
        if (lists[i] != 0) glDeleteLists(lists[i], 1);
        lists[i] = 0;
    }
}

}  // namespace

// The turn is relative to the orientation the pose already has, so each face needs a fresh copy of
// the camera pose. Faces 0 and 1 turn 45 degrees to either side, which puts the camera's direction
// on their common edge.
void OrientCubeFace(Pose& pose, unsigned face) {
    if (face >= 6) return;
    pose.orientation.YawPitchRoll(kCubeFaceTurns[face][0], kCubeFaceTurns[face][1], 0);
}

// Replaces all eight lists. The angle is not recorded here: WarpFisheye stores it after the call,
// and without that the next warp would build again.
void BuildFisheyeLists(ProjectionPass& pass, double angle) {
    DeleteLists(pass.fisheyeLists, 8);
    for (unsigned& list : pass.fisheyeLists) list = glGenLists(1);
    for (int i = 0; i < 8; ++i) {
        glNewList(pass.fisheyeLists[i], GL_COMPILE);
        // List 7 is compiled with nothing in it, so FisheyeWarpMesh is asked for indices 0 to 6.
        if (i < 7) DrawWarpMesh(FisheyeWarpMesh(i, angle));
        glEndList();
    }
    ++pass.fisheyeListBuilds;
}

// This mesh depends on no angle, so the flag is enough to keep the lists until ReleaseGLObjects
// clears it.
void BuildEquirectLists(ProjectionPass& pass) {
    DeleteLists(pass.equirectLists, 6);
    for (int i = 0; i < 6; ++i) pass.equirectLists[i] = CompileWarpList(EquirectWarpMesh(i));
    pass.equirectListsBuilt = true;
}

// Six lists, but not one per face: WarpDualFisheye draws lists 0 and 1 for two faces each and uses
// 4 and 5 for the second halves of faces 2 and 3.
void BuildDualFisheyeLists(ProjectionPass& pass) {
    DeleteLists(pass.dualFisheyeLists, 6);
    for (int i = 0; i < 6; ++i) pass.dualFisheyeLists[i] = CompileWarpList(DualFisheyeWarpMesh(i));
    pass.dualFisheyeListsBuilt = true;
}

// Like the equirectangular lists, these take no angle and are built once per set of GL objects.
void BuildSphericalFisheyeLists(ProjectionPass& pass) {
    DeleteLists(pass.sphericalFisheyeLists, 6);
    for (int i = 0; i < 6; ++i) pass.sphericalFisheyeLists[i] = CompileWarpList(SphericalFisheyeWarpMesh(i));
    pass.sphericalFisheyeListsBuilt = true;
}

// Sets the pose turn, view angle and output size by mode, then the GL viewport, and leaves an
// identity projection matrix as the current one. A face index beyond a mode's range keeps the pose
// unturned.
void ProjectionPass::SetupFace(ViewProjection& projection, Pose& pose, unsigned face, int mode) {
    // A face of a non-planar picture is never a tile; a planar one keeps the tiling of a
    // saved image in tiles.
    if (mode >= NONPLANAR_FISHEYE && mode <= NONPLANAR_SPHERICAL_FISHEYE) projection.tiled = false;
    switch (mode) {
        case NONPLANAR_FISHEYE:
        case NONPLANAR_DUAL_FISHEYE:
        case NONPLANAR_SPHERICAL_FISHEYE:
            OrientCubeFace(pose, face);
            // Two degrees more than a cube face on each side. The half width grows from 1 to tan
            // 47 = 1.072, so at a 2048 edge about 69 pixels on each side lie beyond the cube edge.
            projection.viewAngle = 94;
            projection.outputWidth = projection.outputHeight = faceSize;
            break;
        case NONPLANAR_PANORAMIC:
            if (face < 4) pose.orientation.YawPitchRoll(kPanoramicYaws[face], 0, 0);
            projection.viewAngle = 90;
            projection.outputWidth = projection.outputHeight = faceSize;
            break;
        case NONPLANAR_EQUIRECTANGULAR:
            if (face < 6) pose.orientation.YawPitchRoll(kEquirectFaceTurns[face][0], kEquirectFaceTurns[face][1], 0);
            projection.viewAngle = 90;
            projection.outputWidth = projection.outputHeight = faceSize;
            break;
        case NONPLANAR_FISHEYE_B: {
            OrientCubeFace(pose, face);
            // Twice the arctangent of 2, in degrees: the angle whose frustum reaches from -2 to 2
            // at distance 1.
            projection.viewAngle = 126.8698;
            projection.outputWidth = projection.outputHeight = faceSize;
            // The enlarged frustum spans -2 to 2 at distance 1; the face target keeps the 3 x 3
            // window of it that the face's warp reads.
            const int a = (faceSize / 3) * 4, o = -(faceSize / 3);
            // For a face size of 2048, a is 2728 and o is -682, so one unit is 682 pixels. An
            // offset of o pushes the first unit off the target and keeps -1 to 2; an offset of 0
            // keeps -2 to 1. Face 0 is shifted in y alone, face 2 in x alone, face 1 in both.
            const int x = face == 0 ? 0 : o, y = face == 2 ? 0 : o;
            glViewport(x, y, a, a);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Returns early because the common viewport call below would replace the shifted one.
            return;
        }
        default:
            // Planar modes take the size of the output and keep the pose and view angle they came
            // with.
            projection.outputWidth = outputWidth;
            projection.outputHeight = outputHeight;
            break;
    }
    glViewport(0, 0, projection.viewportWidth, projection.viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

// Writes 1 into the stencil for a half of the face cut along a diagonal. The attributes are popped
// at the end, so just the stencil contents remain and the caller sets its own test to skip the
// marked pixels.
bool ProjectionPass::MarkFaceStencil(int face, int mode) {
    if (mode == NONPLANAR_FISHEYE && (face == 0 || face == 1)) return false;
    // The corners below are multiples of this edge, so maskSize has to be set beforehand; at 0 the
    // triangle collapses to a point and marks nothing.
    const int s = maskSize;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    BeginOrtho2D(s, s);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(255);
    glStencilFunc(GL_ALWAYS, 1, 255);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glColor4f(1, 1, 1, 1);
    // The part of the face no warp reads.
    int triangle[3][2] = {};
    bool draw = true;
    if (mode == NONPLANAR_FISHEYE && face == 2) {
        // The half where x exceeds y: for s = 100 the corners are (0, 0), (100, 0) and (100, 100).
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = 0, triangle[2][0] = s,
        triangle[2][1] = s;
    } else if ((mode == NONPLANAR_FISHEYE && face == 3) || (mode == NONPLANAR_FISHEYE_B && face == 0)) {
        // The opposite half, where y exceeds x.
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = s, triangle[2][0] = 0,
        triangle[2][1] = s;
    } else if (mode == NONPLANAR_FISHEYE_B && face == 1) {
        // Cut along the other diagonal: the half where x + y exceeds s.
        triangle[0][0] = s, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = s, triangle[2][0] = 0,
        triangle[2][1] = s;
    } else if (mode == NONPLANAR_FISHEYE_B && face == 2) {
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = 0, triangle[2][0] = s,
        triangle[2][1] = s;
    } else {
        // No triangle for this mode and face: the stencil contents stay as they were and the
        // result is still true.
        draw = false;
    }
    if (draw) {
        glBegin(GL_TRIANGLES);
        for (const auto& corner : triangle) glVertex2i(corner[0], corner[1]);
        glEnd();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EndOrtho2D();
    glPopAttrib();
    return true;
}

// Builds the mean of the samples as a running sum in the face target. The stencil test is turned
// off and the sample's target unbound even when nothing is accumulated, since the early return
// comes after both.
void ProjectionPass::AccumulateEnsembleSample(int face, bool accumulate, bool linear, int sample, int count) {
    glDisable(GL_STENCIL_TEST);
    FrameBufferObject::Unbind();
    if (!accumulate || face < 0 || face >= 6 || !faceTargets[face] || !ensembleTargets[face]) return;
    // Sample 0 has to come first: it alone clears the target, and the later ones add to what is
    // there.
    faceTargets[face]->Bind(sample == 0, false);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glEnable(GL_BLEND);
    if (gl.BlendFuncSeparate) {
        // Colour is scaled by the source alpha and added, alpha is added unscaled. Four opaque
        // samples of weight 0.25 thus sum to alpha 1, where the plain blend function below would
        // give 4 x 0.0625 = 0.25.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    glColor4f(1, 1, 1, 1.0f / static_cast<float>(count > 0 ? count : 1));
    UseBaseColorShader();
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    ShaderProgramSlot* base = CurrentBaseColorProgram();
    // Must follow UseBaseColorShader, because the uniform goes to the program in use.
    if (linear && base) SharedGL20EntryPoints().Uniform4f(base->Location(ShaderUniform::gamma), 2.2f, 2.2f, 2.2f, 2.2f);
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(true);
    // Blending as set above: opaque keeps the caller's state.
    DrawTextureNameQuad2D(ensembleTargets[face]->ColorTexture(), faceSize, faceSize, faceSize, faceSize, 0, 0, true);
    EndBaseColorProgram();
    FrameBufferObject::Unbind();
}

namespace {

// The warp's state pushed and its output frame set; depth test off.
void OpenWarp(int width, int height) {
    // The attribute stack holds the matrix mode but no matrices, so the modelview matrix is pushed
    // separately. CloseWarp undoes both, and each OpenWarp needs exactly one.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    BeginWarp(width, height);
    glDisable(GL_DEPTH_TEST);
}

// After the masks: transparent black inside them, blending, the eye's colour mask and,
// for the listed meshes, the base-colour program.
void BeginFaces(const StereoSettings* stereo, int eye, bool program) {
    // From here on the stencil is read and no longer written. With the test disabled, as in
    // WarpEquirect, this has no effect and the clear reaches the whole target.
    glStencilFunc(GL_EQUAL, 1, 255);
    // Before the eye's colour mask, so that the clear reaches every channel, and before the
    // program, so that the quad is drawn without it.
    ClearInsideMask();
    ApplyEyeColorMask(stereo, eye);
    if (program) BeginBaseColorProgram();
}

void CloseWarp() {
    EndBaseColorProgram();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glMatrixMode(GL_MODELVIEW);
    // The modelview matrix goes first, while its mode is current; glPopAttrib then brings back the
    // caller's matrix mode.
    glPopMatrix();
    glPopAttrib();
}

// The face's picture (its depth texture for depth output, when it has one), clamped and
// linearly filtered.
bool BindFaceTexture(const FrameBufferObject* target, bool depthOutput) {
    // A face without a target is left out, and its area keeps the transparent black.
    if (!target) return false;
    const GLuint depth = target->DepthTexture();
    // Falls back to the colour texture when depth is asked for but the target has no depth
    // texture.
    glBindTexture(GL_TEXTURE_2D, depthOutput && depth != 0 ? depth : target->ColorTexture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

}  // namespace

void ProjectionPass::DrawFace(int face, unsigned list, bool depthOutput, int faces) const {
    // Each face's warp is a batch of its own; after an abort the faces left are not warped.
    if (CheckLongTaskAbort()) return;
    // A missing list or target skips the drawing but still counts as progress below.
    if (list != 0 && BindFaceTexture(faceTargets[face], depthOutput)) glCallList(list);
    ProgressAbort(face + 1, faces);
}

void ProjectionPass::WarpFisheye(double angle, int width, int height, const StereoSettings* stereo, int eye,
                                 bool depthOutput, bool fisheyeB) {
    // The exact comparison is intended: any change of angle needs new meshes. The test for list 0
    // catches the state before the first build and after ReleaseGLObjects.
    if (angle != fisheyeListsAngle || fisheyeLists[0] == 0) {
        BuildFisheyeLists(*this, angle);
        fisheyeListsAngle = angle;
    }
    OpenWarp(width, height);
    glEnable(GL_STENCIL_TEST);
    DrawFisheyeStencilCircle();
    BeginFaces(stereo, eye, true);
    if (fisheyeB) {
        // FisheyeB face 0 uses list 4, face 1 list 5 and face 2 list 6.
        for (int face = 0; face < 3; ++face) DrawFace(face, fisheyeLists[4 + face], depthOutput, 3);
    } else {
        for (int face = 0; face < 4; ++face) DrawFace(face, fisheyeLists[face], depthOutput, 4);
    }
    CloseWarp();
}

void ProjectionPass::WarpPanoramic(double angle, int width, int height, const StereoSettings* stereo, int eye,
                                   bool depthOutput) {
    OpenWarp(width, height);
    glEnable(GL_STENCIL_TEST);
    // The band the panorama fills.
    glStencilFunc(GL_ALWAYS, 1, 255);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    const double band = PanoramicBandHalfHeight(angle);
    glBegin(GL_QUADS);
    // Two units across, the full width of a 2:1 output.
    glVertex3d(-1, -band, 0);
    glVertex3d(1, -band, 0);
    glVertex3d(1, band, 0);
    glVertex3d(-1, band, 0);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    BeginFaces(stereo, eye, false);
    // Few quads, and the angle may change every frame: drawn directly.
    for (int face = 0; face < 4 && !CheckLongTaskAbort(); ++face) {
        // The temporary mesh lives until the end of this statement, which is long enough because
        // its arrays are read during the call.
        if (BindFaceTexture(faceTargets[face], depthOutput)) DrawWarpMesh(PanoramicWarpMesh(face, angle));
        ProgressAbort(face + 1, 4);
    }
    CloseWarp();
}

void ProjectionPass::WarpEquirect(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput) {
    // Built at the first warp, while the caller's context is current.
    if (!equirectListsBuilt) BuildEquirectLists(*this);
    OpenWarp(width, height);
    glDisable(GL_STENCIL_TEST);  // the whole target: no mask
    BeginFaces(stereo, eye, true);
    for (int face = 0; face < 6; ++face) DrawFace(face, equirectLists[face], depthOutput, 6);
    CloseWarp();
}

void ProjectionPass::WarpDualFisheye(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput) {
    if (!dualFisheyeListsBuilt) BuildDualFisheyeLists(*this);
    OpenWarp(width, height);
    glEnable(GL_STENCIL_TEST);
    // Two circles of radius 0.25 centred at x -0.25 and +0.25.
    glPushMatrix();
    glScaled(0.5, 0.5, 1);
    // The translation applies before the scaling: the centre goes to 0.5 x -0.5 = -0.25 and the
    // radius of about 0.5 to 0.25. The next translation by 1 moves the centre to +0.25.
    glTranslated(-0.5, 0, 0);
    DrawFisheyeStencilCircle();
    glTranslated(1, 0, 0);
    DrawFisheyeStencilCircle();
    glPopMatrix();
    BeginFaces(stereo, eye, true);
    for (int face = 0; face < 6; ++face) {
        glPushMatrix();
        glScaled(0.5, 0.5, 0.5);
        if (face < 2) {
            // Left circle: the forward hemisphere.
            glTranslated(-0.5, 0, 0);
            DrawFace(face, dualFisheyeLists[face], depthOutput, 6);
        } else if (face < 4) {
            // The top and bottom faces have a half in each circle.
            glTranslated(-0.5, 0, 0);
            DrawFace(face, dualFisheyeLists[face], depthOutput, 6);
            glTranslated(1, 0, 0);
            // Face 2 draws list 2 on the left and list 4 on the right, face 3 lists 3 and 5. Both
            // calls report the same progress step.
            DrawFace(face, dualFisheyeLists[face + 2], depthOutput, 6);
        } else {
            // Right circle: the backward hemisphere.
            glTranslated(0.5, 0, 0);
            // Faces 4 and 5 reuse the meshes of faces 0 and 1; the translation and the bound
            // texture make the difference.
            DrawFace(face, dualFisheyeLists[face - 4], depthOutput, 6);
        }
        glPopMatrix();
    }
    CloseWarp();
}

void ProjectionPass::WarpSphericalFisheye(int width, int height, const StereoSettings* stereo, int eye, bool depthOutput) {
    if (!sphericalFisheyeListsBuilt) BuildSphericalFisheyeLists(*this);
    OpenWarp(width, height);
    glEnable(GL_STENCIL_TEST);
    // One circle holds all six faces, so it is drawn in the frame's own coordinates.
    DrawFisheyeStencilCircle();
    BeginFaces(stereo, eye, true);
    for (int face = 0; face < 6; ++face) DrawFace(face, sphericalFisheyeLists[face], depthOutput, 6);
    CloseWarp();
}

// Returns the pass to its unbuilt state while keeping its sizes, so the lists are rebuilt on the
// next warp. The targets have to be made again by the views.
void ProjectionPass::ReleaseGLObjects() {
    for (int i = 0; i < 6; ++i) {
        FrameBufferObject::Delete(faceTargets[i]);
        FrameBufferObject::Delete(ensembleTargets[i]);
        faceTargets[i] = ensembleTargets[i] = nullptr;
    }
    DeleteLists(fisheyeLists, 8);
    DeleteLists(equirectLists, 6);
    DeleteLists(dualFisheyeLists, 6);
    DeleteLists(sphericalFisheyeLists, 6);
    // The lists are gone, so the angle and flags must go with them; a flag left true would make a
    // warp skip its build and draw nothing.
    fisheyeListsAngle = 0;
    equirectListsBuilt = dualFisheyeListsBuilt = sphericalFisheyeListsBuilt = false;
}

namespace {

// A function-local static is constructed on first use, so it does not depend on the initialisation
// order of other source files.
std::unique_ptr<ProjectionPass>& SharedProjectionPassHolder() {
    static std::unique_ptr<ProjectionPass> pass;
    return pass;
}

}  // namespace

// The pointer does not own the pass and dangles after ReleaseProjectionPass, so it should be
// fetched again rather than kept.
ProjectionPass* SharedProjectionPass() { return SharedProjectionPassHolder().get(); }

void EnsureProjectionPass() {
    if (!SharedProjectionPassHolder()) SharedProjectionPassHolder() = std::make_unique<ProjectionPass>();
}

// Frees the record alone. The pass has no destructor that deletes GL objects, so their names would
// be lost if they were not released before.
void ReleaseProjectionPass() { SharedProjectionPassHolder().reset(); }
