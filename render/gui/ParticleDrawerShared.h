#pragma once
// What the particle drawer's GL files share: the long-draw check, leaving a program, the
// size factor of an attribute, the Object grid side, the attribute arrays and the view's
// sphere lists. GUI thread, the views' context current.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/ParticleGeometry.h"
#include "view/DrawProgressCheck.h"

class GLAttribute_cls;

// How much a long draw sends the GL between two checks at most, in points sent one by one: a
// batch takes a small part of a second on two cores of a software renderer. A square counts as
// its four corners; placing a mesh (a sphere or an Object filter's list) costs the renderer as
// much as thousands of points. The batches then follow the pace measured (DrawBatches).
constexpr std::int64_t kBatchCost = 100000;
constexpr std::int64_t kSquareCost = 4;
constexpr std::int64_t kMeshesPerBatch = 16;
constexpr std::int64_t kMeshCost = kBatchCost / kMeshesPerBatch;
// Squares (and sprites) in chunks of kBillboardChunk: the chunks of one batch.
constexpr std::int64_t kChunksPerBatch = kBatchCost / kSquareCost / kBillboardChunk;
constexpr std::int32_t kSquaresPerBatch = static_cast<std::int32_t>(kChunksPerBatch * kBillboardChunk);
// A point costs the renderer its vertex and the pixels it fills: a point of s pixels across
// counts as 1 + s^2 / kPointVertexPixels points of one pixel (measured on two cores of the
// software renderer: a pixel filled costs about a 140th of a point sent), so a batch of
// 64-pixel points holds about 3,300 of them, a fraction of a second's drawing.
constexpr double kPointVertexPixels = 140;
inline std::int64_t PointCost(float pointSize) {
    const double side = pointSize > 1.0f ? static_cast<double>(pointSize) : 1.0;
    return 1 + static_cast<std::int64_t>(side * side / kPointVertexPixels + 0.5);
}
inline std::int64_t PointsPerBatch(float pointSize) { return kBatchCost / PointCost(pointSize); }

// The estimates of squares, sprites and meshes leave out the pixels they fill: their loops
// begin with an eighth of a batch, the batches then following the pace measured.
inline DrawBatches UnsizedBatches(std::int64_t most) { return DrawBatches(most, most / 8); }

// Points between two checks: PointsPerBatch of their size, within `most` (what the draw form
// sends in one call), the batches then following the pace measured.
inline DrawBatches PointBatches(float pointSize, std::int64_t most) {
    return DrawBatches(std::min(most, PointsPerBatch(pointSize)));
}

// Back to fixed-function drawing.
void LeaveProgram();
// RadiusFactorForConst= with a constant radius, else RadiusFactor=.
float RadiusFactorOf(const GLAttribute_cls& a);
// The Object filter's mesh grid side: 1 while the attribute uses no grid.
int ObjectGridSide(const GLAttribute_cls& attribute);
// A generic vertex attribute array on or off (nothing for location -1).
void EnableAttributeArray(int location, bool on);
// The view's sphere list of a draw quality (Low, Middle, High), textured or not.
GLuint SphereList(std::uint32_t quality, bool textured);

// Sprites as GL points: the sprite program in use and its point form, with what decides
// which sprites a point draws (ClassifySpritePoints). GL points cost a fraction of the
// strips the sprite programs' geometry stage makes; the point form draws the same pixels.
struct SpritePointForms {
    GLuint strip = 0;  // the program in use (0: fixed function)
    GLuint point = 0;  // its point form; 0: every sprite goes as the program's own strip
    SpritePointView view;
    std::vector<std::uint8_t> spriteForm;  // the SpriteForm of each sprite of the run
    // Sprites drawn each way since the forms were prepared.
    std::int64_t points = 0;
    std::int64_t squares = 0;
    // Between the first run and FinishSpriteRuns: the program in use and the point states
    // to put back.
    bool running = false;
    GLuint current = 0;
    GLboolean smooth = GL_FALSE, programSize = GL_FALSE, sprite = GL_FALSE;
};
// Reads the program in use and prepares its point form (uniforms copied from it), the view's
// matrices, the viewport and the GL's point sizes; squares only while `allowed` is false or a
// clip plane is on (a plane drops a point by its centre). `atlas`: some sprite's sub-index
// code names an atlas cell. With the colour array off, the current colour is the point
// form's one colour: neither changes before FinishSpriteRuns.
void PrepareSpritePoints(SpritePointForms& forms, bool facing, bool allowed, bool atlas);
// Draws the first `count` sprites of the arrays in use, in their order: runs of sprites that
// fit as points with the point form, the others with the program in use. `positions`, `sizes`
// and (facing) `rights` are the arrays' contents. The point form stays current and the point
// states set from one call to the next (a program switch and a state change for every chunk
// cost more than the chunk's points): FinishSpriteRuns puts them back.
void DrawSpriteRuns(SpritePointForms& forms, std::int32_t count, const float* positions, const float* sizes,
                    const float* rights);
// The program in use and the point states as they were before the first run.
void FinishSpriteRuns(SpritePointForms& forms);
