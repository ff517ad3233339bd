#pragma once
// The entry points through which drawing code switches to a GLSL program and feeds it.
// Each looks at the manager's availability and in-use flags: without shaders in use it
// returns to fixed-function drawing, so the caller draws the same geometry with plain GL
// state. None releases the program at the end: the caller draws, then calls
// ShaderCtrl_cls::ReleaseProgram or CheckShaderErrorOnce.
//
// GUI thread only, with the views' context current.
#include <cstdint>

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
