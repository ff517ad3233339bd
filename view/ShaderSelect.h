#pragma once
// The entry points through which drawing code switches to a GLSL program and feeds it.
// Each looks at the manager's availability and in-use flags: without shaders in use it
// returns to fixed-function drawing, so the caller draws the same geometry with plain GL
// state. None releases the program at the end: the caller draws, then calls
// ShaderCtrl_cls::ReleaseProgram or CheckShaderErrorOnce.
//
// GUI thread only, with the views' context current.
#include <cstdint>

class SceneObjTexture;

// The program of a kind made current on the manager when shaders are in use and its last
// build worked; otherwise fixed-function drawing and null.
struct ShaderProgramSlot;
ShaderProgramSlot* UseBuiltProgram(int kind);

// The program of a material's shading type (ShaderType=): 0 fixed function, 1 Gouraud,
// 2 Phong, 3 toon (Outline when OutlineBold= is not 0 and geometry programs can be set up,
// else Cartoon), 4 ProjectedNormal, 5 to 7 the custom slots, 8 keeps the current program,
// 9 (or pointObject set) PointObjectUnicolor; above 9 nothing. No material: fixed function.
void UseShadingProgram(const SceneObjTexture* material, int lightNumber, bool pointObject);
// Scatter, or ScatterTgt when target; factorAmb is the material's ScatterAmbient=.
void UseScatterShader(bool fogOn, const SceneObjTexture* material, int lightNumber, const std::uint8_t receive[7],
                      float scatter, float clipThreshold, int dissolve, bool target, float aspectAngleFactor);

// Fog (when fogOn) and dissolve as given; PointSprite, or PointSpriteTarget when target.
void UsePointSpriteShader(bool fogOn, float clipThreshold, int dissolve, bool target, float aspectAngleFactor);
// BasicLine with the fixed-function fog and the dissolve mode.
void UseBasicLineShader(int dissolve);
// BaseColor; textureMode follows GL_TEXTURE_2D.
void UseBaseColorShader();
// The uniforms of UseNormalPSTgt, which the caller has made current.
void SetUseNormalPSTgtUniforms(int lightNumber, int fogMode, float clipThreshold, int dissolve,
                               const std::uint8_t receive[7]);
// The uniforms of ShadowVolumeTriangleMeshOpt, which the caller has made current.
void SetShadowVolumeUniforms(float shadowLength, int cullingSide);
