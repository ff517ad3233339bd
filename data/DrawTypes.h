#pragma once
// The draw types of "DrawType=", one row each: what the drawing paths, the render
// attribute page, the texture dialog, the shadow volumes and the frame's colours make of a
// type. A new draw type is one row here plus its drawing code.
#include <cstdint>

#include "data/FrameAttributes.h"

// What the fast path (every particle with the attributes of type 0) draws.
enum class FastDrawForm : std::uint8_t { Points, Squares, Spheres, Meshes, Nothing };
// The texture GLAttribute_cls::BindTexture binds.
enum class DrawTexture : std::uint8_t { None, Slot0, Slot1, Baked };
// The shader choice the render attribute page shows: the point shaders ("PointShader="),
// the billboard shaders ("GasShader="), the shading types ("ShaderType="), or none (the
// choices stay as the type before left them).
enum class DrawShaderList : std::uint8_t { Point, Billboard, Shading, None };

struct DrawTypeInfo {
    ParticleDrawType type;
    const char* name;  // as the render attribute page lists it
    FastDrawForm fastForm;
    // Sphere and Object: "BlendTypeObj=" and "AlphaFactorObj=" instead of "BlendType=" and
    // "AlphaFactor=", and the shading choice.
    bool solid;
    // A blend function is set for the type (every type that draws).
    bool blended;
    // The classified path draws a square facing the viewer; the Bill+ types add a sphere or
    // mesh over a square twice the radius and send every draw to the classified path.
    bool square, squareAndMesh;
    // The three facing rules (each only with "DrawQuality=" above Low): the draw's sort key
    // mode 0 (distance to the eye), the next-frame worker's, and a class's facing squares
    // and points in the classified path. The worker's differs from the draw's for the Bill+
    // types, so their prepared sorts are rejected and sorted again when drawn.
    bool drawSortsFacing, workerSortsFacing, classFacing;
    // A time-dependent Color curve, or material curves, force a rebuild of the particles.
    bool colourRebuild, materialRebuild;
    // May draw an Object filter's mesh grid (its atlas cells).
    bool meshGrid;
    // The shadow pass: the eye-inside test counts the type's volumes; the classified shadow
    // form adds them.
    bool shadowEyeTest, shadowVolume;
    // The frame's colour source is the material curves' (else the Color curve's).
    bool materialColours;
    DrawTexture texture;
    // The classified path's texture key: 'B' the billboard image, 'S' the sphere image,
    // 0 the class number.
    char textureKey;
    DrawShaderList shaders;
    // Rows of the render attribute page: Color, Material; ObjectIndex instead of DrawQuality;
    // the blend, shading, shader and scattering rows kept as the type before left them.
    bool colourRow, materialRow, objectIndexRow, keepsModeRows;
};

constexpr int kDrawTypeCount = 9;

// The row of a "DrawType=" value; any other value reads as a type that draws nothing, with
// no name and every flag off.
const DrawTypeInfo& DrawTypeRow(std::uint32_t drawType);

// The point shader names ("PointShader=" 0 to 2) as the render attribute page spells them,
// and as the texture dialog's Point page spells them.
constexpr int kPointShaderCount = 3;
extern const char* const PointShaderNames[kPointShaderCount];
extern const char* const PointShaderNamesTextureDialog[kPointShaderCount];
// The billboard shader names ("GasShader=" 0 to 4), the same on both.
constexpr int kGasShaderCount = 5;
extern const char* const GasShaderNames[kGasShaderCount];
