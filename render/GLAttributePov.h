#pragma once
// The texture of a particle macro: the colours of a particle type driven per particle by
// the macro's value parameters through the type's colour curves, as POV-Ray functions of
// "value1_<k>" with the curves' colour maps. Parts 0, 1 and 2 are the type's Ambient,
// Diffuse and Specular curves.
//
// The macro's FilterAlpha scales every colour map's alpha; `colorModifier` multiplies the
// colours by the macro's "clrMod".
#include <string>

#include "core/PovText.h"

class GLAttribute_cls;

// indent "texture {", the one-value texture under the options' fast colouring, else the
// averaged map of the lit parts, and the closing brace.
void PovParticleTexture(std::string& target, const std::string& indent, const MaterialColors& colors,
                        float roughness, const std::string& reflection, const std::string& normal,
                        const GLAttribute_cls& attributes, bool colorModifier);
// One value pigment over value1_0 (the Ambient curve's map when it is value-driven, else
// the Diffuse curve's, else the Specular curve's) and a fixed finish.
void PovParticleFastTexture(std::string& target, const std::string& indent, const std::string& reflection,
                            const std::string& normal, const GLAttribute_cls& attributes, bool colorModifier);
// An averaged texture map with an entry per part that adds light: value-driven parts as
// value pigments, constant ones as colours; the entry weights make the average a sum.
void PovParticleTextureMap(std::string& target, const std::string& indent, const MaterialColors& colors,
                           float roughness, const std::string& reflection, const std::string& normal,
                           const GLAttribute_cls& attributes, bool colorModifier);
// A function pigment of value1_<parameter> scaled by part `part`'s range (clamped to 0..1
// unless the curve repeats) through that curve's colour map.
void PovValuePigment(std::string& target, const std::string& indent, const GLAttribute_cls& attributes, int part,
                     int parameter, bool colorModifier);
// The finish of map entry `part` with weight `weight`: emission, diffuse or specular.
void PovPartFinish(std::string& target, const std::string& indent, int part, float roughness,
                   const std::string& reflection, const std::string& normal, int weight);
