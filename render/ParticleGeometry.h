#pragma once
// The display-free geometry of the particle draw paths: the size and opacity factors of
// downsizing, the inverse data-box scale, the squares of billboards and the axes of point
// sprites, the atlas cells of an Object mesh grid, the ensemble sampling of a draw call,
// and the vertex arrays the GL half hands to the GL (billboard squares, point buffers and
// point-sprite attributes), built on any thread from the displayed frame and its keys.
#include <cstdint>

#include "render/SortKeys.h"

class SnapFrame_cls;

// Particle colours are 16-bit with 4096 = 1.0.
constexpr float kColorScale = 1.0f / 4096.0f;
// Squares of one chunk of the chunk forms (the shared index list holds 4 x this).
constexpr std::int32_t kBillboardChunk = 1600;

// The factors of "DownSizing=" k: sizes grow and opacity rises so that every k-th particle
// covers about what all of them did. Both are 1 for k = 1 (and below).
struct DownsizeFactorPair {
    float size = 1.0f;
    float opacity = 1.0f;
};
DownsizeFactorPair DownsizeFactors(std::int32_t k);

// The inverse of the data box's scale per axis; `scaled` unless all three are 1.
struct InverseScale {
    float diagonal[3] = {1.0f, 1.0f, 1.0f};
    bool scaled = false;
};
// From the data box's scale (null or a zero axis: identity on that axis).
InverseScale InverseScaleOf(const float* dataBoxScale);

// The four corner offsets of a square parallel to the screen: (-1,-1,0), (1,-1,0), (1,1,0),
// (-1,1,0) through the upper-left 3x3 of the transposed model-view matrix (column-major as
// GL gives it), then the inverse scale applied twice per axis.
void ComputeFixedQuad(const float modelview[16], const InverseScale& inverse, float corners[12]);

// A square of a particle at p facing the eye with up u: corners -r-v, r-v, r+v, v-r, the
// normal n towards the eye and the right axis r.
void ComputeFacingQuad(const float p[3], const float eye[3], const float up[3], const InverseScale& inverse,
                       float corners[12], float normal[3], float right[3]);
// The normal and right axis of a point sprite at p; (0,0,-1) and a right axis with x 0
// where the eye sits on the particle or up is along the view.
void ComputeFacingAxes(const float p[3], const float eye[3], const float up[3], const InverseScale& inverse,
                       float normal[3], float right[3]);

// The side of an Object mesh grid by its grid type: 2 for 1, 4 for 2, else 1.
int MeshGridSide(std::uint32_t gridType);
// The texture coordinates of atlas cell `subIndex` on a grid of `side`: (left, bottom),
// (right, bottom), (right, top), (left, top).
void AtlasCell(std::uint32_t subIndex, int side, float uv[8]);
// The sub-index code of point sprites for a grid side: 256, 512 or 1024.
int AtlasCode(int side);

// Which listed particles one draw call paints: every stride-th from start. With
// "EnsembleDownsize=" 2 point sizes grow by sqrt(stride).
struct EnsembleSampling {
    std::int32_t stride = 1;
    std::int32_t start = 0;
    float pointSizeFactor = 1.0f;
    bool on = false;
};
EnsembleSampling EnsembleSamplingOf(bool useEnsemble, std::uint32_t ensembleDownsize, std::int32_t samples,
                                    std::int32_t sample);
// Points of `keyCount` keys drawn under the sampling: ceil((keyCount - start) / stride).
std::int32_t SampledCount(std::int32_t keyCount, const EnsembleSampling& sampling);

// One colour byte of a 16-bit colour (4096 = 1.0): saturated at 255, never wrapped.
std::uint8_t ColorByte(float value);

// The squares of billboards for a range of keys.
struct BillboardJob {
    const SortKey* keys = nullptr;
    const SnapFrame_cls* frame = nullptr;
    const float* fixedCorners = nullptr;  // 12 floats: the screen-aligned form; null: facing
    const float* eye = nullptr;
    const float* up = nullptr;
    InverseScale inverse;
    float baseSize = 1.0f;
    bool constantSize = true;
    bool oneColor = false;
    int gridSide = 0;  // 0: no atlas, texture coordinates are not written
};
// Arrays for squares first .. first+count-1 of the job, starting at square 0 of each
// output (null outputs are skipped): 12 floats of vertices, 8 of texture coordinates, 16 of
// colours, 12 of normals and 12 of right axes a square.
struct BillboardArrays {
    float* vertices = nullptr;
    float* texCoords = nullptr;
    float* colors = nullptr;
    float* normals = nullptr;
    float* rights = nullptr;
};
void BuildBillboards(const BillboardJob& job, std::int32_t first, std::int32_t count, const BillboardArrays& out);

// The point buffers of the vertex-buffer form: positions (3 floats), colours (4 bytes) and
// sizes (1 float) of the listed particles start, start + stride, ... in key order. Sizes
// are `size` x the radius when `radiusSizes`, else `size`. Large counts are built on
// several workers. Returns the number of points written.
struct PointBufferJob {
    const SortKey* keys = nullptr;
    const SnapFrame_cls* frame = nullptr;
    std::int32_t keyCount = 0;
    EnsembleSampling sampling;
    float size = 1.0f;
    bool radiusSizes = false;
};
std::int32_t BuildPointBuffers(const PointBufferJob& job, float* positions, std::uint8_t* colors, float* sizes);

// The attributes of point sprites for keys first .. first+count-1: positions, normals and
// right axes (facing), colours (RGBA x 2^-12, alpha times the key weight); null outputs
// are skipped.
struct SpriteJob {
    const SortKey* keys = nullptr;
    const SnapFrame_cls* frame = nullptr;
    const float* eye = nullptr;
    const float* up = nullptr;
    InverseScale inverse;
};
void BuildSpriteAttributes(const SpriteJob& job, std::int32_t first, std::int32_t count, float* positions,
                           float* normals, float* rights, float* colors);

// Which sprites a single GL point draws exactly as its square would be drawn. A point is
// dropped whole when its centre leaves the view volume, is never larger than the GL's
// largest point side and has one depth; a square is clipped where it leaves the volume.
// So a sprite goes as a point only while its centre lies inside the volume, its whole
// square lies in front of the eye and within the depth range, and a bound on its side in
// pixels plus 2 (more than the point programs add: a plain point is rounded to the pixel
// grid) fits `maxPointSide`. A square
// wholly outside one side of the volume draws nothing either way and is not drawn at all: a
// vertex outside the volume sends its whole draw through the GL's clipping stage.
struct SpritePointView {
    float clip[16] = {};        // model to clip coordinates (projection x model-view), column-major
    float projection[16] = {};  // eye to clip coordinates, column-major
    float halfViewport[2] = {0.0f, 0.0f};  // half the viewport's width and height in pixels
    float maxPointSide = 0.0f;  // the GL's largest point side in pixels
    bool facing = false;        // squares facing along each sprite's normal; else parallel to the screen
};
// How a sprite is drawn: as its program's square, as a single point, or not at all.
enum SpriteForm : std::uint8_t { kSpriteSquare = 0, kSpritePoint = 1, kSpriteHidden = 2 };
// spriteForm[q] = the SpriteForm of sprite q (centre positions[3q..], half side sizes[q], right
// axis rights[3q..] when facing: its up axis has the same length).
void ClassifySpritePoints(const SpritePointView& view, std::int32_t count, const float* positions,
                          const float* sizes, const float* rights, std::uint8_t* spriteForm);
